// SPDX-License-Identifier: MIT
// The input of the current frame: pointer, touches, keyboard, game controller,
// accelerometer and named driving inputs. The window feeds it from the devices;
// tests and scripts feed it directly. Screen positions are pixels, y up from the
// bottom; the mouse is pointer id -1, touches have ids from 0.
//
// What a frame sees is fixed when the frame first reads it: events fed between
// two frames belong to the next one, and key and button edges last one frame.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace curbside {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Every key the game reads, named as scripts write it. The one list: the enum
// and the names below both come from it.
// clang-format off
#define CURBSIDE_KEY_CODES(KEY)                                                         \
    KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow)                          \
    KEY(W) KEY(A) KEY(S) KEY(D) KEY(Space) KEY(LeftShift) KEY(RightShift)               \
    KEY(Escape) KEY(Return) KEY(Backspace) KEY(F11) KEY(P) KEY(R)
// clang-format on

#define CURBSIDE_KEY_ENUMERATOR(name) name,
enum class KeyCode { None, CURBSIDE_KEY_CODES(CURBSIDE_KEY_ENUMERATOR) Count };
#undef CURBSIDE_KEY_ENUMERATOR

#define CURBSIDE_KEY_NAME(name) #name,
inline constexpr std::string_view kKeyNames[] = {"None", CURBSIDE_KEY_CODES(CURBSIDE_KEY_NAME)};
#undef CURBSIDE_KEY_NAME
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

// The key named `name` ("UpArrow", "Space"); KeyCode::None for any other word.
constexpr KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    Back,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// One pointer event of the frame, in the order it happened. A cancelled touch
// (the system took it away) ends without a click.
struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int pointerId = -1;
    Vector2 position;
};

class Input {
public:
    // The primary pointer: the mouse, or the first finger (touch id 0) on a touch
    // screen, whichever moved last.
    static Vector2 MousePosition();
    static bool GetMouseButton();      // the primary pointer is held
    static bool GetMouseButtonDown();  // went down this frame
    static bool GetMouseButtonUp();
    // Touches that are down, or ended this frame, in the order they went down.
    static int TouchCount();
    // The touch at `index` (0..TouchCount()-1); a default Touch outside that range.
    static Touch GetTouch(int index);
    static std::span<const Touch> Touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);

    // -1..1 sticks, 0..1 triggers; 0 without a controller.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GamepadConnected();

    // In units of g; (0, 0, -1) lying flat face up, x along the long side in
    // landscape; (0, 0, 0) on a device without an accelerometer.
    static Vector3 Acceleration();

    // Named inputs held by scripts or tests: "throttle", "brake", "left", "right",
    // "handbrake", "nitro"; 0 when not held.
    static float GetNamed(std::string_view name);

    static std::span<const PointerEvent> PointerEvents();
};

}  // namespace curbside
