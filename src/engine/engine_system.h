// SPDX-License-Identifier: MIT
// A backend that takes part in the frame: physics steps with the fixed ticks,
// the UI and collider picking handle input, the renderer draws.
#pragma once

namespace curbside {

class World;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // The three frame hooks note when a system leaves them out, so the world
    // stops calling them on it (and touching it for them).
    // Once per fixed tick, after the behaviours' FixedUpdate: step and report triggers.
    virtual void FixedStep(float /*dt*/) { unusedHooks_ |= kUnusedFixedStep; }
    // Once per frame, before starts and updates: presses, releases, drags.
    virtual void ProcessInput() { unusedHooks_ |= kUnusedProcessInput; }
    virtual void Render() { unusedHooks_ |= kUnusedRender; }
    // Before the objects of the old scene are destroyed, and after the new scene's
    // objects are created (before the scene-loaded notification).
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}

private:
    friend class World;
    static constexpr unsigned char kUnusedFixedStep = 1, kUnusedProcessInput = 2, kUnusedRender = 4;
    static constexpr int kHooks = 3;  // one per kUnused... bit above, in bit order
    unsigned char unusedHooks_ = 0;
};

}  // namespace curbside
