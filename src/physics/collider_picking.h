// SPDX-License-Identifier: MIT
// Presses on colliders by pointer: the primary pointer (the mouse, or the first
// finger) pressed over a collider, seen along a ray from the main camera, sends
// OnMouseDown to the behaviours of the collider's object, OnMouseDrag on each
// later frame while it is held, and OnMouseUp when it is let go. A press that
// lands on a UI element is the UI's and presses no collider behind it.
#pragma once

#include "engine/engine_system.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class World;

class ColliderPicking final : public EngineSystem {
public:
    explicit ColliderPicking(World& world) : world_(world) {}
    void ProcessInput() override;
    void AfterSceneLoad() override { pressed_.Reset(); }

private:
    void Send(const char* hook, void (Behaviour::*fn)());
    World& world_;
    Ref<SceneObject> pressed_;
    int pointer_ = 0;
};

}  // namespace curbside
