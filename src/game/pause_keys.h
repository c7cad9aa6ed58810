// SPDX-License-Identifier: MIT
// The back action in play: Escape (a phone's system back too) or a controller's
// B or Back pauses the game and, paused, resumes it; P and the controller's
// Start do the same. On a result screen the back action presses its HOME (P
// and Start do nothing there), and nothing happens while a
// loading cover hides the level (the overlay between scenes or one of `covers`):
// a pause then would freeze the timed hide of the cover and leave it up for
// good. Over the touch-layout editor they close the editor, back to the pause
// panel. The window losing the focus in play opens the pause panel too (with
// no ad), so the car does not drive on while the player looks elsewhere.
#pragma once

#include "game/back_action.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

#include <vector>

namespace curbside {

class GameManager;

class PauseKeys : public Behaviour {
public:
    // The level's own loading covers, e.g. the parking mission's.
    std::vector<Ref<SceneObject>> covers;
    // The result screens' HOME buttons.
    std::vector<Ref<Button>> homeButtons;

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    bool CoverShowing() const;
    // Not on a result screen, under a loading cover or already paused.
    bool InPlay(const GameManager& manager) const;
    void PressHome();

    BackAction back_;
    bool startHeld_ = false;
};

}  // namespace curbside
