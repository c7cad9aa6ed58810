// SPDX-License-Identifier: MIT
#include "render/input_devices.h"

#include <algorithm>
#include <optional>

#include "engine/input_state.h"

namespace curbside {
namespace {

// Translates SDL events into calls on the shared InputState, with lookup functions that turn SDL's
// keys, axes and buttons into the engine's own and report those without a counterpart. Handle is
// the main path: it converts positions to pixels with y up, and gives each finger a small id that
// lasts from its press to its release. Controllers are kept by instance id, opened at construction
// or when SDL announces them. Poll feeds acceleration separately from the events, and ReleaseAll
// ends held pointers and keys, forgetting the fingers so that their later events are ignored.
KeyCode KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's system back
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_r:
            return KeyCode::R;
        default:
            return KeyCode::None;
    }
}

// On false, out is left untouched; Handle passes an uninitialised variable, so it must check the
// result before using it.
bool AxisOf(Uint8 axis, GamepadAxis& out) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::TriggerLeft;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::TriggerRight;
            return true;
        default:
            return false;
    }
}

// Maps by SDL's button names to positions on the pad, so A is South. Buttons without a case, such
// as the stick clicks, return false and leave out unset.
bool ButtonOf(Uint8 button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

}  // namespace

InputDevices::InputDevices() {
    // Touches arrive as touches; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: mouse events must not come back as made-up fingers either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Picks up pads plugged in before the start. SDL may also announce them with an added event,
    // which OpenController recognises as a duplicate.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenController(i);
}

InputDevices::~InputDevices() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// A device index is only a position in SDL's current list and can shift as pads come and go, so
// the map is keyed by the instance id, which stays with the device while it is connected.
void InputDevices::OpenController(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts opens of the same controller, so this close gives back only the second open and
    // the stored handle stays usable.
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    controllers_[id] = c;
    InputState::Instance().SetGamepadConnected(true);
}

void InputDevices::CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    // Covers a device that was never opened here, such as a joystick that isn't a game controller.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // With two pads and one unplugged, the state stays connected; it turns false when the last one
    // goes.
    InputState::Instance().SetGamepadConnected(!controllers_.empty());
}

int InputDevices::TouchId(SDL_FingerID finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // Distinct from the mouse's -1 and below 0, so callers can test for an unknown finger with id
    // >= 0.
    if (!allocate) return -2;
    // The lowest id no finger holds, as phones number their touches.
    auto taken = [&](int candidate) {
        for (auto& [f, used] : fingers_)
            if (used == candidate) return true;
        return false;
    };
    // If fingers hold 0 and 1 and the first lifts, the next finger gets 0 while the other keeps 1.
    // The search ends because n fingers can't fill the ids 0 to n.
    int id = 0;
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool InputDevices::Handle(const SDL_Event& e, Vector2 windowSize, Vector2 drawableSize) {
    InputState& input = InputState::Instance();
    // Window units to pixels: an 800x600 window with a 1600x1200 drawable gives a scale of 2, so
    // the mouse at (100, 50) lands at (200, 1100). A zero window size uses 1 to avoid dividing by
    // zero.
    float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1;
    float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1;
    auto mouseAt = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * sx, drawableSize.y - static_cast<float>(y) * sy};
    };
    // SDL gives finger positions as fractions of the window, so they scale by the drawable alone:
    // (0.25, 0.1) on 1600x1200 becomes (400, 1080).
    auto fingerAt = [&](float x, float y) {
        return Vector2{x * drawableSize.x, (1 - y) * drawableSize.y};
    };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // A mouse event SDL made from a touch is consumed unused, since the finger events
            // already carry that touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            lastMouse_ = mouseAt(e.motion.x, e.motion.y);
            input.PointerMove(-1, lastMouse_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only the left button acts as a pointer; the others still count as handled input.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            lastMouse_ = mouseAt(e.button.x, e.button.y);
            // Remembered so that ReleaseAll knows whether there is a mouse press to cancel.
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            if (mouseDown_)
                input.PointerDown(-1, lastMouse_);
            else
                input.PointerUp(-1, lastMouse_);
            return true;
        }
        case SDL_FINGERDOWN:
            input.PointerDown(TouchId(e.tfinger.fingerId, true),
                              fingerAt(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            // A finger with no entry, for instance one cleared by ReleaseAll while still down,
            // gets -2 and its movement is dropped.
            if (int id = TouchId(e.tfinger.fingerId, false); id >= 0)
                input.PointerMove(id, fingerAt(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (int id = TouchId(e.tfinger.fingerId, false); id >= 0) {
                input.PointerUp(id, fingerAt(e.tfinger.x, e.tfinger.y));
                // Erased only after the release is sent; from here the id is free for the next
                // finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat is dropped, so a held key gives a single KeyDown.
            if (e.key.repeat) return true;
            // The symbol follows the keyboard layout, so W is the key that types w, wherever it
            // sits.
            KeyCode key = KeyOf(e.key.keysym.sym);
            if (key == KeyCode::None) return true;
            if (e.type == SDL_KEYDOWN)
                input.KeyDown(key);
            else
                input.KeyUp(key);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added event, which is a device index; for the removed event below it is an
            // instance id. The two must not be swapped.
            OpenController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis;
            if (!AxisOf(e.caxis.axis, axis)) return true;
            // SDL's range is -32768 to 32767, so the lowest value gives about -1.00003, which the
            // clamp below brings to -1, or to 1 on a flipped vertical axis.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            // Sticks report down as positive; the game's up is positive.
            if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
            input.SetGamepadAxis(axis, std::clamp(v, -1.0f, 1.0f));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (ButtonOf(e.cbutton.button, button))
                input.SetGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        // False tells the caller that the event is not input and is left for it to deal with.
        default:
            return false;
    }
}

void InputDevices::Poll() {
    // Without a reading, the input state is not touched and keeps its last acceleration.
    if (std::optional<Vector3> g = accelerometer_.Read())
        InputState::Instance().SetAcceleration(*g);
}

void InputDevices::ReleaseAll() {
    InputState& input = InputState::Instance();
    // Taken away, not released: a press cut short by a focus change is no click.
    if (mouseDown_) {
        input.PointerCancel(-1);
        mouseDown_ = false;
    }
    // Cancelled before the map is cleared, as the ids are known only from it. A finger still on
    // the glass needs a new press to count again.
    for (auto& [finger, id] : fingers_) input.PointerCancel(id);
    fingers_.clear();
    // No record of held keys is kept here, so every code from 1 up to Count gets a KeyUp, pressed
    // or not. New keys must be placed before Count to be included.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) input.KeyUp(static_cast<KeyCode>(k));
}

}  // namespace curbside
