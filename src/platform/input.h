// The input of the current frame: pointer, touches, keyboard, game controller,
// accelerometer and named driving inputs. The window feeds it from the devices;
// tests and scripts feed it directly. Screen positions are pixels, y up from the
// bottom; the mouse is pointer id -1, touches have ids from 0.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace curbside {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, UpArrow, DownArrow, LeftArrow, RightArrow, W, A, S, D, Space, LeftShift, RightShift,
    Escape, Return, Backspace, F11, P, R, Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Start, Back, Count };

// One pointer event of the frame, in the order it happened.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    int pointerId = -1;
    Vector2 position;
};

class Input {
public:
    static Vector2 MousePosition();
    static bool GetMouseButton();  // the primary button is held
    static int TouchCount();
    static Touch GetTouch(int index);
    static std::span<const Touch> Touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);

    // -1..1 sticks, 0..1 triggers; 0 without a controller.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);

    // In units of g; (0, 0, -1) lying flat face up, x along the long side in landscape.
    static Vector3 Acceleration();

    // Named inputs held by scripts or tests: "throttle", "brake", "left", "right",
    // "handbrake", "nitro"; 0 when not held.
    static float GetNamed(std::string_view name);

    static std::span<const PointerEvent> PointerEvents();
};

}  // namespace curbside
