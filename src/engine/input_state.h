// SPDX-License-Identifier: MIT
// The engine side of Input: the window, the script runner and tests feed device
// events and states here, at any time. A frame sees the events fed before it
// began; events fed during or after it wait for the next frame. Key and button
// edges, touch phases and the list of pointer events last one frame.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace curbside {

class World;

class InputState {
public:
    // The current world's input.
    static InputState& Instance();

    // Forgets every pointer, touch, key and controller value (a full-screen ad
    // took them). The named inputs a script or a replay holds stay held: no
    // device set them, and the run's own inputs go on after the ad.
    void Reset();

    // Pointer events: the mouse is id -1, touches have ids from 0.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // The system took the touch away: it ends without a click.
    void PointerCancel(int pointerId);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void SetGamepadConnected(bool connected);
    void SetGamepadAxis(GamepadAxis axis, float value);  // clamped to -1..1
    void SetGamepadButton(GamepadButton button, bool down);
    void SetAcceleration(Vector3 g);
    // A named driving input held at `value` (0 releases it).
    void SetNamed(std::string_view name, float value);

    // What the current frame sees.
    struct Frame {
        std::vector<PointerEvent> pointerEvents;
        std::vector<Touch> touches;
        Vector2 primaryPosition;
        bool primaryHeld = false;
        bool primaryDown = false;
        bool primaryUp = false;
        std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
        std::array<bool, static_cast<size_t>(KeyCode::Count)> keysDown{};
        std::array<bool, static_cast<size_t>(KeyCode::Count)> keysUp{};
        bool gamepadConnected = false;
        std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
        std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};
        Vector3 acceleration;
        std::map<std::string, float, std::less<>> named;
    };
    const Frame& Current();

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
        const World* fedWorld;  // the world and frame count when it was fed
        long long fedIn;
    };
    struct StampedPointer {
        PointerEvent event;
        const World* fedWorld;
        long long fedIn;
    };
    struct Devices {
        bool gamepadConnected = false;
        std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
        std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};
        Vector3 acceleration;
        std::map<std::string, float, std::less<>> named;
    };
    // Moves the events fed before frame `frame` into what the frame sees.
    void Latch(long long frame);
    void ApplyPointer(const PointerEvent& e);
    // The frame's named inputs from the devices', if they changed since.
    void LatchNamed();
    void Feed(PointerEvent e);
    static long long FrameNow();
    // Whether an event fed then belongs to a frame before `frame` of `world`.
    static bool Due(const World* fedWorld, long long fedIn, const World* world, long long frame);

    std::vector<StampedPointer> pendingPointer_;
    std::vector<KeyEvent> pendingKeys_;
    Devices devices_;
    bool namedChanged_ = false;  // devices_.named differs from frame_.named
    Frame frame_;
    bool mouseHeld_ = false;
    bool touch0Held_ = false;
    World* latchedWorld_ = nullptr;
    long long latchedFrame_ = -1;
};

}  // namespace curbside
