// The back action in play: Escape (a phone's system back too) or a controller's
// B or Back pauses the game and, paused, resumes it; P and the controller's
// Start do the same. Nothing happens once a result screen is up. Over the
// touch-layout editor they close the editor, back to the pause panel.
#pragma once

#include "game/back_action.h"
#include "platform/behaviour.h"

namespace curbside {

class PauseKeys : public Behaviour {
public:
    void Update() override;

private:
    BackAction back_;
    bool startHeld_ = false;
};

}  // namespace curbside
