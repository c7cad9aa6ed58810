// SPDX-License-Identifier: MIT
#include "engine/input_state.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/replay.h"
#include "engine/world.h"

namespace curbside {
namespace {
// Turns device events fed at any time into a picture of the input that holds still for a whole
// frame. The feeding methods first ask Admit, then queue pointer and key events stamped with the
// world and frame count, while controller, acceleration and named values go straight into
// devices_. The Input getters read through Current, which latches once per world and frame: due
// events leave the queues and change frame_, and the device values are copied over. Without a
// world there is no frame to wait for, so a read latches whatever is pending.
template <class E>
size_t Index(E e) {
    return static_cast<size_t>(e);
}
// Count itself is refused along with negatives, because the arrays are sized by Count and Index
// does no check of its own. Callers must test this before indexing.
template <class E>
bool Valid(E e) {
    return static_cast<int>(e) >= 0 && static_cast<int>(e) < static_cast<int>(E::Count);
}
using Kind = ReplayEvent::Kind;

// Every input passes here: while a replay plays, only its own feeds get
// through; while a run is recorded, what gets through is kept.
bool Admit(const ReplayEvent& event) {
    World* world = World::CurrentOrNull();
    // The replay tap belongs to a world, so with none there is nothing to play or record and the
    // event goes through.
    if (!world) return true;
    return ReplayTap::Of(*world).Admit(event);
}
bool AdmitPointer(Kind kind, int id, Vector2 p) {
    return Admit({.kind = kind, .id = id, .x = p.x, .y = p.y});
}
}  // namespace

InputState& InputState::Instance() { return World::Current().Local<InputState>(); }

void InputState::Reset() {
    // The reset is itself an event of the run: one that is refused must leave the whole state
    // alone.
    if (!Admit({.kind = Kind::InputReset})) return;
    // The assignment below wipes the queues, the frame, the held flags and the latch stamps
    // together, so the named values are taken out first and put back after it.
    auto named = std::move(devices_.named);
    *this = InputState();
    devices_.named = std::move(named);
    // frame_.named is now empty while devices_.named may not be. Without the flag LatchNamed would
    // skip the copy and the held inputs would read 0.
    namedChanged_ = true;
}

// Without a world every event is due at once.
long long InputState::FrameNow() {
    World* w = World::CurrentOrNull();
    // The lowest value lies before any frame count, so an event stamped with it never has to wait.
    return w ? w->Time().frameCount : std::numeric_limits<long long>::min();
}

// An event fed in frame 7 is due in frame 8, not in 7. When the worlds differ, their frame counts
// can't be compared, so the event is due at once.
bool InputState::Due(const World* fedWorld, long long fedIn, const World* world, long long frame) {
    return fedWorld != world || fedIn < frame;
}

void InputState::Feed(PointerEvent e) {
    pendingPointer_.push_back({e, World::CurrentOrNull(), FrameNow()});
}
void InputState::PointerDown(int id, Vector2 p) {
    if (AdmitPointer(Kind::PointerDown, id, p)) Feed({PointerEvent::Type::Down, id, p});
}
void InputState::PointerMove(int id, Vector2 p) {
    if (AdmitPointer(Kind::PointerMove, id, p)) Feed({PointerEvent::Type::Move, id, p});
}
void InputState::PointerUp(int id, Vector2 p) {
    if (AdmitPointer(Kind::PointerUp, id, p)) Feed({PointerEvent::Type::Up, id, p});
}

void InputState::PointerCancel(int id) {
    if (!Admit({.kind = Kind::PointerCancel, .id = id})) return;
    // A cancelled pointer ends where it last was.
    Vector2 at = frame_.primaryPosition;
    // Reads frame_ directly and not through Current, so that feeding an event never causes a
    // latch.
    for (auto& t : frame_.touches)
        if (t.fingerId == id) at = t.position;
    // Queued events are newer than the frame's touches, and the last match wins: a touch at (10,
    // 10) with a queued move to (30, 10) is cancelled at (30, 10).
    for (auto& e : pendingPointer_)
        if (e.event.pointerId == id) at = e.event.position;
    Feed({PointerEvent::Type::Cancel, id, at});
}

void InputState::KeyDown(KeyCode key) {
    // Valid comes before Admit, so a key out of range is dropped before it can reach a recording.
    if (Valid(key) && Admit({.kind = Kind::KeyDown, .id = static_cast<int>(key)}))
        pendingKeys_.push_back({key, true, World::CurrentOrNull(), FrameNow()});
}
void InputState::KeyUp(KeyCode key) {
    if (Valid(key) && Admit({.kind = Kind::KeyUp, .id = static_cast<int>(key)}))
        pendingKeys_.push_back({key, false, World::CurrentOrNull(), FrameNow()});
}
void InputState::SetGamepadConnected(bool connected) {
    if (!Admit({.kind = Kind::GamepadConnected, .id = connected ? 1 : 0})) return;
    devices_.gamepadConnected = connected;
    // An unplugged controller can't report its releases, so its sticks and buttons go back to rest
    // here.
    if (!connected) {
        devices_.axes = {};
        devices_.buttons = {};
    }
}
void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    if (!Valid(axis)) return;
    // Clamped before Admit, so a recording holds the same value that the game gets: 1.5 is both
    // kept and stored as 1.
    value = std::clamp(value, -1.0f, 1.0f);
    if (Admit({.kind = Kind::GamepadAxis, .id = static_cast<int>(axis), .x = value}))
        devices_.axes[Index(axis)] = value;
}
void InputState::SetGamepadButton(GamepadButton button, bool down) {
    if (!Valid(button)) return;
    if (Admit(
            {.kind = Kind::GamepadButton, .id = static_cast<int>(button), .x = down ? 1.0f : 0.0f}))
        devices_.buttons[Index(button)] = down;
}
void InputState::SetAcceleration(Vector3 g) {
    if (Admit({.kind = Kind::Acceleration, .x = g.x, .y = g.y, .z = g.z}))
        devices_.acceleration = g;
}

void InputState::SetNamed(std::string_view name, float value) {
    if (!Admit({.kind = Kind::Named, .x = value, .text = std::string(name)})) return;
    // An absent name already reads as 0, so releasing removes the entry. Releasing a name that
    // isn't held leaves the flag alone and costs no copy.
    if (value == 0) {
        if (auto it = devices_.named.find(name); it != devices_.named.end()) {
            devices_.named.erase(it);
            namedChanged_ = true;
        }
        return;
    }
    devices_.named.insert_or_assign(std::string(name), value);
    namedChanged_ = true;
}

// The returned reference is always to frame_, so what it shows changes at the next latch.
const InputState::Frame& InputState::Current() {
    World* world = World::CurrentOrNull();
    if (world) {
        long long frame = world->Time().frameCount;
        // The first read in a frame latches and later ones get the same picture. Testing for a
        // difference, not for a larger count, also covers a count that starts again.
        if (world != latchedWorld_ || frame != latchedFrame_) {
            latchedWorld_ = world;
            latchedFrame_ = frame;
            Latch(frame);
        }
    } else if (!pendingPointer_.empty() || !pendingKeys_.empty()) {
        // Latches only when something is pending, so without a world the edges of the last events
        // stay readable until another event is fed.
        Latch(std::numeric_limits<long long>::max());
    } else {
        // Nothing to latch, so edges and touch phases stay as they are, but values set on the
        // devices still show at once.
        frame_.gamepadConnected = devices_.gamepadConnected;
        frame_.axes = devices_.axes;
        frame_.buttons = devices_.buttons;
        frame_.acceleration = devices_.acceleration;
        LatchNamed();
    }
    return frame_;
}

// The order matters: last frame's edges and phases are cleared first, then the due events set new
// ones on top.
void InputState::Latch(long long frame) {
    Frame& f = frame_;
    // Touches that ended last frame are gone; the others stand still until moved.
    std::erase_if(f.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : f.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // primaryHeld and keys are not cleared, since a press lasts until its release arrives.
    f.primaryDown = f.primaryUp = false;
    f.keysDown = {};
    f.keysUp = {};

    f.pointerEvents.clear();
    size_t due = 0;
    const World* world = World::CurrentOrNull();
    auto isDue = [&](const World* fedWorld, long long fedIn) {
        return !world || Due(fedWorld, fedIn, world, frame);
    };
    // Stops at the first event that is not due, even if a later one would be, so events are
    // applied in the order they were fed.
    while (due < pendingPointer_.size() &&
           isDue(pendingPointer_[due].fedWorld, pendingPointer_[due].fedIn)) {
        // The event goes both into the list that PointerEvents returns and into the touch and
        // primary state, so the two agree within a frame.
        f.pointerEvents.push_back(pendingPointer_[due].event);
        ApplyPointer(pendingPointer_[due].event);
        ++due;
    }
    // Only the applied events at the front are removed; the others keep their stamps and wait.
    pendingPointer_.erase(pendingPointer_.begin(),
                          pendingPointer_.begin() + static_cast<long>(due));

    due = 0;
    while (due < pendingKeys_.size() &&
           isDue(pendingKeys_[due].fedWorld, pendingKeys_[due].fedIn)) {
        const KeyEvent& k = pendingKeys_[due++];
        size_t i = Index(k.key);
        // Edges compare with the state left by earlier events of this same latch. A press and
        // release between two frames sets both keysDown and keysUp and leaves keys false, so a
        // quick tap is not lost. A repeated KeyDown on a held key gives no new edge.
        if (k.down && !f.keys[i]) f.keysDown[i] = true;
        if (!k.down && f.keys[i]) f.keysUp[i] = true;
        f.keys[i] = k.down;
    }
    pendingKeys_.erase(pendingKeys_.begin(), pendingKeys_.begin() + static_cast<long>(due));

    f.gamepadConnected = devices_.gamepadConnected;
    f.axes = devices_.axes;
    f.buttons = devices_.buttons;
    f.acceleration = devices_.acceleration;
    LatchNamed();
}

void InputState::LatchNamed() {
    // Copying the map each frame cost more than all the rest of the latch.
    if (!namedChanged_) return;
    frame_.named = devices_.named;
    namedChanged_ = false;
}

void InputState::ApplyPointer(const PointerEvent& e) {
    Frame& f = frame_;
    using Type = PointerEvent::Type;
    if (e.pointerId >= 0) {
        // Ended touches don't match, so a finger that lifts and lands again within one latch gets
        // a second entry, and both the end and the new start can be seen.
        auto it = std::find_if(f.touches.begin(), f.touches.end(), [&](const Touch& t) {
            return t.fingerId == e.pointerId && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
        switch (e.type) {
            case Type::Down:
                // A second Down without an Up restarts the live entry, which keeps one live touch
                // per finger.
                if (it != f.touches.end()) {
                    *it = Touch{e.pointerId, e.position, {}, TouchPhase::Began};
                } else {
                    f.touches.push_back(Touch{e.pointerId, e.position, {}, TouchPhase::Began});
                }
                break;
            case Type::Move:
                // With no live touch, for example after a Reset with the finger still on the
                // screen, moves are ignored until the next Down.
                if (it == f.touches.end()) break;
                // Adds up all the moves of one latch: x going from 10 to 14 to 20 gives a delta of
                // 10, not 6.
                it->deltaPosition = it->deltaPosition + (e.position - it->position);
                it->position = e.position;
                // A touch that starts and moves in the same latch still reports Began, or its
                // start would go unseen.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                break;
            case Type::Up:
            case Type::Cancel:
                if (it == f.touches.end()) break;
                it->deltaPosition = it->deltaPosition + (e.position - it->position);
                it->position = e.position;
                // This phase lasts one frame; the next Latch drops the touch from the list. It
                // replaces Began when both fall in one latch.
                it->phase = e.type == Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
    }
    // The mouse and the first finger drive the primary pointer.
    if (e.pointerId != -1 && e.pointerId != 0) return;
    // Mouse and finger 0 are tracked apart but act as one button: with the mouse held, finger 0
    // going down gives no primaryDown, and primaryUp comes only when both are released.
    bool& held = e.pointerId == -1 ? mouseHeld_ : touch0Held_;
    bool wasHeld = mouseHeld_ || touch0Held_;
    if (e.type == Type::Down) held = true;
    if (e.type == Type::Up || e.type == Type::Cancel) held = false;
    bool nowHeld = mouseHeld_ || touch0Held_;
    if (nowHeld && !wasHeld) f.primaryDown = true;
    if (!nowHeld && wasHeld) f.primaryUp = true;
    f.primaryHeld = nowHeld;
    // Follows moves while nothing is held too, so a hovering mouse has a position.
    f.primaryPosition = e.position;
}

// ---------------------------------------------------------------- Input

Vector2 Input::MousePosition() { return InputState::Instance().Current().primaryPosition; }
bool Input::GetMouseButton() { return InputState::Instance().Current().primaryHeld; }
bool Input::GetMouseButtonDown() { return InputState::Instance().Current().primaryDown; }
bool Input::GetMouseButtonUp() { return InputState::Instance().Current().primaryUp; }
int Input::TouchCount() {
    return static_cast<int>(InputState::Instance().Current().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& touches = InputState::Instance().Current().touches;
    // An index out of range gives a default Touch, so a loop with a stale count doesn't read past
    // the list.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<size_t>(index)];
}

// The span looks into frame_, so it must not be kept past the next latch or Reset.
std::span<const Touch> Input::Touches() { return InputState::Instance().Current().touches; }

bool Input::GetKey(KeyCode key) {
    return Valid(key) && InputState::Instance().Current().keys[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return Valid(key) && InputState::Instance().Current().keysDown[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return Valid(key) && InputState::Instance().Current().keysUp[Index(key)];
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    return Valid(axis) ? InputState::Instance().Current().axes[Index(axis)] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button) {
    return Valid(button) && InputState::Instance().Current().buttons[Index(button)];
}
bool Input::GamepadConnected() { return InputState::Instance().Current().gamepadConnected; }

Vector3 Input::Acceleration() { return InputState::Instance().Current().acceleration; }

float Input::GetNamed(std::string_view name) {
    auto& named = InputState::Instance().Current().named;
    // The map's std::less<> lets it search by string_view without building a string for each read.
    auto it = named.find(name);
    return it == named.end() ? 0.0f : it->second;
}

std::span<const PointerEvent> Input::PointerEvents() {
    return InputState::Instance().Current().pointerEvents;
}

}  // namespace curbside
