// A backend that takes part in the frame: physics steps with the fixed ticks,
// the UI and collider picking handle input, the renderer draws.
#pragma once

namespace curbside {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Once per fixed tick, after the behaviours' FixedUpdate: step and report triggers.
    virtual void FixedStep(float /*dt*/) {}
    // Once per frame, before starts and updates: presses, releases, drags.
    virtual void ProcessInput() {}
    virtual void Render() {}
    // Before the objects of the old scene are destroyed, and after the new scene's
    // objects are created (before the scene-loaded notification).
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
};

}  // namespace curbside
