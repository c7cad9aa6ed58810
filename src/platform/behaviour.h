// SPDX-License-Identifier: MIT
// The base of every component on a scene object: the game's behaviours, UI
// elements, colliders, cameras. The engine calls the hooks below; a type
// overrides only those it needs. Every call is guarded: an exception escaping a
// hook becomes one debug-log line and the frame goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/ref.h"

namespace curbside {

class SceneObject;
class World;
class Collider;
struct Collision;
class TimedRoutine;
class RoutineHandle;
struct TypeDescription;

// A pointer (mouse: id -1, touches: ids from 0) at a screen position in pixels,
// y up from the bottom of the screen.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
};

class Behaviour : public EngineObject {
public:
    ~Behaviour() override;

    SceneObject& Owner() const { return *owner_; }
    // The registered description of this type, or nullptr for an undescribed type.
    const TypeDescription* Description() const;
    std::string TypeName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Runs the routine on this behaviour's object until its first wait. The routine
    // ends when the object is deactivated or destroyed, or this behaviour removed.
    RoutineHandle StartRoutine(TimedRoutine routine);
    // Calls one of this type's described operations (no argument) after `seconds` of
    // scaled time, owned like a routine.
    void Invoke(std::string_view operation, float seconds);
    // Calls `call` after `seconds` of scaled time, owned like a routine.
    void CallLater(float seconds, std::function<void()> call);

    // Removes this behaviour from its object (OnDisable, OnDestroy, then gone).
    void RemoveSelf();

    // Hooks, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The three per-frame hooks note when a type leaves them out, so the engine
    // stops calling them on it.
    virtual void Update() { unusedHooks_ |= kUnusedUpdate; }
    virtual void LateUpdate() { unusedHooks_ |= kUnusedLateUpdate; }
    virtual void FixedUpdate() { unusedHooks_ |= kUnusedFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // A solid contact began: the object's body and something else pushed on each
    // other in a physics step after a step in which they did not.
    virtual void OnCollisionEnter(const Collision&) {}
    // Pointer presses on a UI element go to the nearest object, from the element
    // up through its parents, that has a behaviour answering true here.
    virtual bool HandlesPointerEvents() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    // The app left the foreground (minimised, hidden; true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The window lost (false) or regained (true) the keyboard focus while it
    // stays on screen: the player looked at another window.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // The object's pose was set by code (not by the physics step itself). Types
    // that leave it out are not told again.
    virtual void OnTransformChanged() { unusedHooks_ |= kUnusedTransformChanged; }

protected:
    // The world of its object (the current one for an object not in a world
    // yet); engine components keep their lists there.
    World& OwnWorld() const;

    static constexpr unsigned char kUnusedUpdate = 1, kUnusedLateUpdate = 2, kUnusedFixedUpdate = 4;
    static constexpr int kHookLists = 3;  // one per kUnused... bit above, in bit order
    static constexpr unsigned char kUnusedTransformChanged = 8;

private:
    friend class World;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool onEnableCalled_ = false;               // OnEnable ran and OnDisable has not
    int listIndex_ = -1;                        // slot in the world's list of running behaviours
    int hookSlots_[kHookLists] = {-1, -1, -1};  // slots in the world's per-hook lists
    unsigned char unusedHooks_ = 0;             // kUnused... bits of the hooks this type leaves out
    mutable const TypeDescription* description_ = nullptr;
};

}  // namespace curbside
