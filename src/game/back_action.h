// SPDX-License-Identifier: MIT
// The back action of every device: Escape on a keyboard (a phone's system back
// arrives as Escape too), and B or Back on a game controller. Controller
// buttons report only whether they are held, so this keeps the last state to
// see a press once.
#pragma once

#include "platform/input.h"

namespace curbside {

class BackAction {
public:
    // True on the frame the back action is pressed; call once a frame.
    bool Pressed() {
        bool pad = Input::GetGamepadButton(GamepadButton::East) ||
                   Input::GetGamepadButton(GamepadButton::Back);
        bool padPressed = pad && !padHeld_;
        padHeld_ = pad;
        return Input::GetKeyDown(KeyCode::Escape) || padPressed;
    }

private:
    bool padHeld_ = false;
};

}  // namespace curbside
