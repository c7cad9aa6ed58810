// SPDX-License-Identifier: MIT
// A prop the player turns by dragging it with the pointer: a straight drag turns
// it about its local Z axis (a pixel right or up is a degree), a circular drag
// about its local Y axis by the pointer's angle around its screen point. Its
// object needs a collider to receive the press.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

namespace curbside {

class RotateZViaDrag : public Behaviour {
public:
    static constexpr float kRadToDeg = 57.29578f;

    bool RotateAroundAxis = false;
    Vector3 lastPosition;  // pointer, screen pixels

    void OnMouseDown() override;
    void OnMouseDrag() override;
};

}  // namespace curbside
