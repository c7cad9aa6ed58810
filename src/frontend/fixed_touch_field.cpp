// SPDX-License-Identifier: MIT
#include "frontend/fixed_touch_field.h"

#include "platform/input.h"
#include "platform/type_registry.h"

namespace curbside {

// Turns a held pointer into movement per frame: a press records which pointer it is and where it
// landed, Update then stores the step since the last position in TouchDist, and a release brings
// it back to zero.
CURBSIDE_DESCRIBE(FixedTouchField, t) {
    CURBSIDE_FIELD(t, TouchDist);
    CURBSIDE_FIELD(t, PointerOld);
    CURBSIDE_FIELD(t, PointerId);
    CURBSIDE_FIELD(t, Pressed);
}

void FixedTouchField::OnEnable() { instance = Ref<FixedTouchField>(this); }

void FixedTouchField::OnDisable() { instance = nullptr; }

void FixedTouchField::OnPointerDown(const PointerEventData& event) {
    Pressed = true;
    PointerId = event.pointerId;
    // Measuring starts at the press itself, so the first held frame has no jump from where an
    // earlier drag ended.
    PointerOld = event.position;
}

void FixedTouchField::OnPointerUp(const PointerEventData&) { Pressed = false; }

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = {0, 0};
        return;
    }
    Vector2 p = PointerId >= 0 && PointerId < Input::TouchCount()
                    ? Input::GetTouch(PointerId).position
                    : Input::MousePosition();
    TouchDist = p - PointerOld;
    PointerOld = p;
}

}  // namespace curbside
