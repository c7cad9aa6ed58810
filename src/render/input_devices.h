// SPDX-License-Identifier: MIT
// The window's input devices, fed to the engine's input state: the mouse
// (pointer -1), touches (ids from 0, kept for as long as the finger is down),
// the keyboard, game controllers and an accelerometer where there is one.
// Positions become screen pixels with y up from the bottom.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/math.h"
#include "render/accelerometer.h"

namespace curbside {

class InputDevices {
public:
    InputDevices();
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // `windowSize` in SDL's window units and `drawableSize` in pixels, which
    // differ on high-density screens. True if the event was an input event.
    bool Handle(const SDL_Event& event, Vector2 windowSize, Vector2 drawableSize);
    // Reads the accelerometer; once per frame.
    void Poll();
    // Lets every held pointer, key and button go (the window lost focus).
    void ReleaseAll();

private:
    int TouchId(SDL_FingerID finger, bool allocate);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);

    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    Accelerometer accelerometer_;
    bool mouseDown_ = false;
    Vector2 lastMouse_;
};

}  // namespace curbside
