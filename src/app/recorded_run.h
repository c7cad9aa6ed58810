// --record FILE and --replay FILE for the program. A recording keeps how the
// run started (this build, the random seed, the scene, the screen, the ads,
// the run state and every saved value) and every input of every pass of the
// loop; a replay starts the same way, on a copy of those saved values in
// memory (the player's own saves are left alone), and feeds the inputs back
// where the script would run, pass by pass, so a headless replay ends in the
// same state as the run it recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/replay.h"

namespace curbside {

class World;

class RecordedRun {
public:
    // The identity of this program file and the data under `assets` that
    // plays a part in a run (scenes, prefabs, the ad network's file).
    static std::string BuildIdentity(const std::filesystem::path& assets);

    // Reads --replay's file, if one was asked for; false with a one-line
    // `error` for a missing, damaged or cut-short file or another build's.
    bool Load(const AppOptions& options, const std::filesystem::path& assets, std::string& error);
    // The replay being played, if any.
    const Replay* Playing() const { return player_ ? &player_->Data() : nullptr; }
    // The store a replay plays on: the recorded saved values, in memory.
    PreferenceBackend* ReplayStore() { return replayStore_.get(); }

    // Right before the first pass, with the store, screen and ads in place:
    // starts the recording and puts the replay's run state in place.
    void Begin(World& world, std::uint32_t seed);
    // The frame step of the next pass: the replay's, else `live`.
    float Step(float live) const { return player_ ? player_->NextStep() : live; }
    void BeginPass(World& world, float step);
    // The replay's inputs of this pass (where the script would run); false
    // once the replay has ended, after feeding what came after its last pass.
    bool Feed(World& world);
    // The pass went through (a frame runs, or a full-screen ad held it).
    void EndPass(World& world);
    // A press on a full-screen ad: recorded, and dropped while a replay plays
    // (it presses the ad itself, through `pressAd`).
    bool AdmitAdPress(World& world, int x, int y);
    void SetAdPress(std::function<void(int, int)> pressAd);

    // At exit: writes the recording; says on stderr when the replay went its
    // own way. The program's exit code for these (0 or 1).
    int Finish(World& world);

private:
    AppOptions options_;
    std::filesystem::path assets_;
    std::string build_;
    std::unique_ptr<ReplayPlayer> player_;
    std::unique_ptr<MemoryPreferenceBackend> replayStore_;
};

}  // namespace curbside
