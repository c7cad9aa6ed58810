#include "frontend/fixed_touch_field.h"

#include "platform/input.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(FixedTouchField, t) {
    t.Field("TouchDist", &FixedTouchField::TouchDist);
    t.Field("PointerOld", &FixedTouchField::PointerOld);
    t.Field("PointerId", &FixedTouchField::PointerId);
    t.Field("Pressed", &FixedTouchField::Pressed);
}

void FixedTouchField::OnEnable() { instance = Ref<FixedTouchField>(this); }

void FixedTouchField::OnDisable() { instance = nullptr; }

void FixedTouchField::OnPointerDown(const PointerEventData& event) {
    Pressed = true;
    PointerId = event.pointerId;
    PointerOld = event.position;
}

void FixedTouchField::OnPointerUp(const PointerEventData&) { Pressed = false; }

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = {0, 0};
        return;
    }
    Vector2 p = PointerId >= 0 && PointerId < Input::TouchCount() ? Input::GetTouch(PointerId).position
                                                                   : Input::MousePosition();
    TouchDist = p - PointerOld;
    PointerOld = p;
}

}  // namespace curbside
