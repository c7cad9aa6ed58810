// SPDX-License-Identifier: MIT
#include "physics/collider_picking.h"

#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace curbside {
namespace {
bool IsPrimary(int pointerId) { return pointerId == -1 || pointerId == 0; }
}  // namespace

void ColliderPicking::Send(const char* hook, void (Behaviour::*fn)()) {
    SceneObject* o = pressed_.TryGet();
    if (!o || !o->ActiveInHierarchy()) return;
    // A hook may destroy or add components, so the list is copied as refs first and each one is
    // looked up again just before its call.
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : o->Components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Behaviour* b = t.TryGet();
        if (b && b->IsActiveAndEnabled()) world_.Guarded(*b, hook, [&] { (b->*fn)(); });
    }
}

void ColliderPicking::ProcessInput() {
    bool pressedNow = false;
    for (const PointerEvent& e : Input::PointerEvents()) {
        if (!IsPrimary(e.pointerId)) continue;
        if (e.type == PointerEvent::Type::Down) {
            // A press that arrives while another is held ends the old one first, so its object
            // still gets its OnMouseUp.
            if (pressed_) Send("OnMouseUp", &Behaviour::OnMouseUp);
            // Cleared before the UI and ray tests: a press that lands on the UI or on nothing must
            // not leave the old object held and dragged.
            pressed_.Reset();
            if (UiSystem::HitTest(world_, e.position)) continue;  // the UI's press
            Camera* cam = Camera::Main();
            if (!cam) continue;
            Ray ray = cam->ScreenPointToRay(e.position);
            RaycastHit hit;
            // The last argument lets the ray hit trigger colliders too.
            if (!Physics::Raycast(ray.origin, ray.direction, cam->farClipPlane, hit, true) ||
                !hit.collider)
                continue;
            pressed_ = Ref<SceneObject>(&hit.collider->Owner());
            // Both primary ids pass the filter above, so the one that pressed is kept: only its
            // own release ends the press.
            pointer_ = e.pointerId;
            pressedNow = true;
            Send("OnMouseDown", &Behaviour::OnMouseDown);
        } else if (e.type != PointerEvent::Type::Move && pressed_ && e.pointerId == pointer_) {
            Send("OnMouseUp", &Behaviour::OnMouseUp);  // let go, or taken away by the system
            pressed_.Reset();
        }
    }
    // Drags come on every frame after the press's, for as long as it is held.
    if (pressed_ && !pressedNow) Send("OnMouseDrag", &Behaviour::OnMouseDrag);
}

}  // namespace curbside
