// SPDX-License-Identifier: MIT
// An invisible touch area of the menu: while a pointer holds it, it measures
// every frame how far the pointer moved since the frame before. The orbit
// camera reads the last enabled area through `instance`.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace curbside {

class FixedTouchField : public Behaviour {
public:
    static inline Ref<FixedTouchField> instance;

    Vector2 TouchDist;
    Vector2 PointerOld;
    int PointerId = 0;
    bool Pressed = false;

    void OnEnable() override;
    // Empties `instance` whichever area it names: the orbit stops until an area is enabled again.
    void OnDisable() override;
    void Update() override;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
};

}  // namespace curbside
