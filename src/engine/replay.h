// SPDX-License-Identifier: MIT
// Recorded runs: every input a run was given (pointers, keys, the controller,
// the accelerometer, the named driving inputs, a script's presses and its
// other actions), each stamped with the loop pass it arrived in, and the
// frame step of every pass. Played back from the same start (the header), a
// headless run gives the same state byte for byte.
//
// A pass is one turn of the program's loop: a frame of the game, or a turn in
// which a full-screen ad holds the game and no frame runs. Events of a pass are
// fed in the order they came, where the script would run in that pass.
//
// The file is text, one record a line, numbers as exact hexadecimal floats:
//   curbside-replay 1
//   build HEX                the identity of the program and its scene data
//   seed N                   the random source of the run
//   scene NAME               the scene the run started on
//   screen W H
//   ads CHOICE               --ads as given ("" for the default file)
//   run SECTION NAME VALUE   the run state at the start, one line each
//   key NAME int|float VALUE every saved value at the start
//   events
//   PASS KIND ...            see ReplayEvent
//   end PASSES CHECKSUM      FNV-1a of every byte before this line
// Words are quoted when they hold a space, a quote or a backslash.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/preference_store.h"

namespace curbside {

class World;

struct ReplayEvent {
    enum class Kind {
        PointerDown,       // id, x, y
        PointerMove,       // id, x, y
        PointerUp,         // id, x, y
        PointerCancel,     // id
        KeyDown,           // id (the key code)
        KeyUp,             // id
        GamepadConnected,  // id 1 or 0
        GamepadAxis,       // id (the axis), x
        GamepadButton,     // id (the button), x 1 or 0
        Acceleration,      // x, y, z
        Named,             // text (the input), x
        InputReset,        // every input forgotten (a full-screen ad took the screen)
        Step,              // x: the seconds of this and the following passes
        Command,           // text: a script line that acts outside input ("load Game")
        AdPress,           // x, y: a press on the full-screen ad, in screen pixels
        Resize,            // id, x: the screen's new width and height in pixels
        Held,              // a full-screen ad held the game: no frame ran in this pass
        Watch,             // text: a level's replay, which the run started watching
        WatchEnd,          // a person stopped watching it
        Focus,             // id 1 the window gained the focus, 0 it lost it
    };
    int64_t pass = 0;
    Kind kind = Kind::Step;
    int id = 0;
    float x = 0, y = 0, z = 0;
    std::string text;

    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayStart {
    std::string build;
    uint32_t seed = 1;
    std::string scene;
    int width = 0, height = 0;
    std::string ads;
    struct RunValue {
        std::string section, name, value;
        bool operator==(const RunValue&) const = default;
    };
    std::vector<RunValue> runState;
    std::vector<PreferenceBackend::Entry> savedKeys;
};

struct Replay {
    static constexpr int kFormatVersion = 1;
    static constexpr size_t kMaxBytes = 64u << 20;

    ReplayStart start;
    std::vector<ReplayEvent> events;  // by pass, in the order they came
    int64_t passes = 0;               // the passes the run went through
                                      // (events of pass `passes` came after the last)

    std::string Serialize() const;
    // Refuses, with one line in `error`, a file that is not a replay, of another
    // format version, of another build (unless `build` is empty), damaged or cut short.
    static std::optional<Replay> Parse(std::string_view text, std::string_view build,
                                       std::string& error);
    static std::optional<Replay> Load(const std::string& file, std::string_view build,
                                      std::string& error);
    bool Save(const std::string& file, std::string& error) const;
};

// The loop's side of recording and playing back, kept per world: the program
// calls BeginPass at the start of every pass; while a recorder is on, every
// input fed to the world (InputState), every script action and the ad presses
// are stamped with the pass and kept.
class ReplayTap {
public:
    static ReplayTap& Of(World& world);
    static ReplayTap& Current();

    // Two recordings may run at once: the whole run's (--record) and the
    // level's, which starts anew with each level.
    enum class Slot { Run, Level };
    // Recording: from now on, with pass 0 the next BeginPass.
    void StartRecording(ReplayStart start, Slot slot = Slot::Run);
    void StopRecording(Slot slot = Slot::Run) { slots_[Index(slot)].on = false; }
    bool Recording(Slot slot = Slot::Run) const { return slots_[Index(slot)].on; }
    // What was recorded so far, with the passes gone through.
    Replay Recorded(Slot slot = Slot::Run) const;

    // A pass starts with its frame step in seconds, and counts once the loop
    // goes through with it (a run that ends in the middle of a pass keeps that
    // pass's events as the run's last, with no frame after them).
    void BeginPass(float step);
    void EndPass(bool held = false);
    // Stamps the event with the pass it came in and keeps it, while recording.
    void Record(const ReplayEvent& event);

    // While a replay plays, the inputs of the window and the device are
    // dropped; only the replay's own feeds reach the world.
    bool Replaying() const { return replayers_ > 0; }
    bool LiveInputAllowed() const { return replayers_ == 0 || feeding_; }
    // Whether a person pressed, clicked or hit Escape during the replay (to
    // stop watching it); reading it forgets it.
    bool TakeSkip() { return std::exchange(skipAsked_, false); }
    // Where a person pressed or clicked during the replay, if they did; reading it
    // forgets it.
    std::optional<Vector2> TakeLivePress() { return std::exchange(livePress_, std::nullopt); }
    // Every input passes here as it is fed: false when it is dropped (a
    // replay plays), else it is kept by the recordings that run.
    bool Admit(const ReplayEvent& event);

    // A recording that reaches this many inputs stops there, so its file
    // stays one that can be read back.
    static constexpr size_t kMaxEvents = 1'000'000;

private:
    friend class ReplayPlayer;
    struct Recorder {
        bool on = false;
        Replay data;
        int64_t pass = 0;  // the pass under way, counted from 0
        float lastStep = -1;
    };
    void Keep(Recorder& r, const ReplayEvent& event);
    static size_t Index(Slot slot) { return static_cast<size_t>(slot); }
    Recorder slots_[2];
    int replayers_ = 0;  // players attached
    bool feeding_ = false;
    bool recordFeeds_ = true;  // what the player feeds is recorded too
    bool skipAsked_ = false;
    std::optional<Vector2> livePress_;
};

// Plays a replay into a world, one pass at a time.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Blocks the world's live input until the player is gone.
    void Attach(World& world);
    // The frame step of the next pass.
    float NextStep() const;
    // The frame step of the next pass that ran a frame, for PlayFrame: the
    // held passes before it fold into it and their steps with them.
    float NextFrameStep() const;
    // Feeds the events of the current pass and moves on to the next.
    void PlayPass(World& world);
    // Feeds the inputs of every pass up to the next one that ran a frame (the
    // recording's held passes fold into it; their ad presses are left out, as
    // they pressed ads of their own) and moves on past it.
    void PlayFrame(World& world);
    // Every pass has been played: feed what came after the last with PlayRest.
    bool Finished() const { return pass_ >= replay_.passes; }
    void PlayRest(World& world);
    int64_t PassesPlayed() const { return pass_; }
    const Replay& Data() const { return replay_; }
    // A recorded action that failed: the replay has gone its own way.
    const std::string& Divergence() const { return divergence_; }
    // The event of that kind among the current pass's, if any, handed out once
    // (the program acts on it before the pass).
    const ReplayEvent* Upcoming(ReplayEvent::Kind kind);
    // Ad presses and stops of a watched level played back, taken by the
    // program (which owns the ad network and the watching).
    std::function<void(int x, int y)> adPress;
    std::function<void()> watchEnd;
    // Whether what it feeds is kept by a recording that runs meanwhile.
    bool recordFeeds = true;

private:
    void Feed(World& world, const ReplayEvent& e);

    Replay replay_;
    World* world_ = nullptr;
    size_t next_ = 0;
    int64_t pass_ = 0;
    int64_t handedOut_ = -1;  // the pass whose Upcoming event went out
    float step_ = 1.0f / 60.0f;
    std::string divergence_;
};

// FNV-1a, 64 bits: the file's checksum and the build's identity.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace curbside
