// SPDX-License-Identifier: MIT
#include "frontend/drag.h"

#include <algorithm>

#include "platform/game_time.h"
#include "platform/input.h"

namespace curbside {

CURBSIDE_DESCRIBE(Drag, t) {
    CURBSIDE_FIELD(t, lookAt);
    CURBSIDE_FIELD(t, Player);
    CURBSIDE_FIELD(t, distance);
    CURBSIDE_FIELD(t, sensivity);
    CURBSIDE_OPERATION(t, OnDown);
    CURBSIDE_OPERATION(t, OnUp);
}

CURBSIDE_DESCRIBE(HoldControl, t) {
    CURBSIDE_FIELD(t, onDown);
    CURBSIDE_FIELD(t, onUp);
}

void Drag::OnDown() {
    canRotate = true;
    lastMousePos = Input::MousePosition();
}

void Drag::OnUp() { canRotate = false; }

void Drag::LateUpdate() {
    // The angles follow the pointer only while held: a pointer that drifts while
    // nothing is held must not swing the camera at the next press.
    if (canRotate) {
        Vector2 p = Input::MousePosition();
        // Measured from the press point, which stays fixed during the hold, so the offset sets a
        // turning speed: 100 pixels at sensivity 2 and dt 0.02 adds 4 degrees each frame.
        mousepos = {p.x - lastMousePos.x, p.y - lastMousePos.y};
        float dt = Time::DeltaTime();
        currentX += mousepos.x * sensivity * dt;
        currentY = std::clamp(currentY + mousepos.y * sensivity * dt, YMin, YMax);
        rotation = Quaternion::Euler(currentY, currentX, 0);
    }
    Vector3 centre = lookAt->Position();
    Owner().SetPosition(centre + rotation * Vector3{0, 0, -distance});
    // Reads the position set just above, so the order matters.
    Owner().SetRotation(Quaternion::LookRotation(centre - Owner().Position()));
    mousepos = {0, 0};
}

void HoldControl::OnPointerDown(const PointerEventData&) {
    for (const OperationBinding& b : onDown) b.Invoke();
}

void HoldControl::OnPointerUp(const PointerEventData&) {
    for (const OperationBinding& b : onUp) b.Invoke();
}

}  // namespace curbside
