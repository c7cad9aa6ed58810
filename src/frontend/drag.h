// SPDX-License-Identifier: MIT
// A held orbit camera for the menu: while a control is held, the camera turns
// round `lookAt` like a joystick, faster the further the pointer is from where
// the press began. HoldControl is the control that calls OnDown and OnUp.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

class Drag : public Behaviour {
public:
    static constexpr float YMin = -50;
    static constexpr float YMax = 50;

    Ref<SceneObject> lookAt;
    Ref<SceneObject> Player;  // scene data; nothing reads it
    float distance = 10;
    float sensivity = 4;  // degrees per second per pixel of offset

    void OnDown();
    void OnUp();
    void LateUpdate() override;

    float CurrentX() const { return currentX; }
    float CurrentY() const { return currentY; }

private:
    float currentX = 0;
    float currentY = 0;
    Quaternion rotation;
    Vector2 mousepos;
    Vector2 lastMousePos;
    Vector2 currentMousePos;  // nothing reads it
    bool canRotate = false;
};

// A UI area that runs its bound operations when a pointer presses it and when
// that pointer lets go, wherever it is then.
class HoldControl : public Behaviour {
public:
    std::vector<OperationBinding> onDown;
    std::vector<OperationBinding> onUp;

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
};

}  // namespace curbside
