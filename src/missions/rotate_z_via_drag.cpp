// SPDX-License-Identifier: MIT
#include "missions/rotate_z_via_drag.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(RotateZViaDrag, t) {
    CURBSIDE_FIELD(t, RotateAroundAxis);
    CURBSIDE_FIELD(t, lastPosition);
}

namespace {
Vector3 PointerNow() {
    Vector2 p = Input::MousePosition();
    return {p.x, p.y, 0};
}
}  // namespace

void RotateZViaDrag::OnMouseDown() { lastPosition = PointerNow(); }

void RotateZViaDrag::OnMouseDrag() {
    Vector3 p = PointerNow();
    SceneObject& self = Owner();
    if (!RotateAroundAxis) {
        float d = (p.x - lastPosition.x) + (p.y - lastPosition.y);
        lastPosition = p;
        self.SetLocalRotation(self.LocalRotation() * Quaternion::Euler(0, 0, d));
        return;
    }
    // Without a camera there is no screen point to turn around; the drag still
    // follows the pointer so a camera appearing later does not cause a jump.
    Camera* camera = Camera::Main();
    if (!camera) {
        lastPosition = p;
        return;
    }
    Vector3 c = camera->WorldToScreenPoint(self.Position());
    float a1 = std::atan2(c.x - lastPosition.x, lastPosition.y - c.y);
    float a2 = std::atan2(c.x - p.x, p.y - c.y);
    lastPosition = p;
    self.SetLocalRotation(self.LocalRotation() * Quaternion::Euler(0, (a2 - a1) * kRadToDeg, 0));
}

}  // namespace curbside
