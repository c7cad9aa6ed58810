// SPDX-License-Identifier: MIT
// --record FILE and --replay FILE for the program. A recording keeps how the
// run started (this build, the random seed, the scene, the screen, the ads,
// the run state and every saved value) and every input of every pass of the
// loop; a replay starts the same way, on a copy of those saved values in
// memory (the player's own saves are left alone), and feeds the inputs back
// where the script would run, pass by pass, so a headless replay ends in the
// same state as the run it recorded.
//
// In play it also keeps the replay of each completed level under the data
// folder (the last few), and plays the last one back when the result screen
// asks, on a copy of the saves of that level's start, then returns to the menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/replay.h"
#include "platform/analytics.h"
#include "platform/level_replays.h"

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
    // Keeps level replays in `folder` (at most kKeptLevels) and lets the game
    // watch them; `playerStore` is the store the game goes back to after one.
    void KeepLevelReplays(World& world, std::filesystem::path folder,
                          PreferenceBackend& playerStore);
    static constexpr int kKeptLevels = 5;

    // First in each pass: starts a replay the game asked to watch, and gives
    // the replay's frame step, or nullopt when the pass steps in real time.
    std::optional<float> ReplayStep(World& world);
    void BeginPass(World& world, float step);
    // The replay's inputs of this pass (where the script would run); false
    // once a --replay has ended, after feeding what came after its last pass.
    // A watched level's replay ends by going back to the menu; it goes by the
    // game's frames, since the ads around it are not those of its recording.
    // `held`: a full-screen ad holds the game in this pass.
    bool Feed(World& world, bool held = false);
    // The pass went through (a frame runs, or a full-screen ad held it).
    void EndPass(World& world, bool held = false);
    // A press on a full-screen ad: recorded, and dropped while a replay plays
    // (it presses the ad itself, through `pressAd`).
    bool AdmitAdPress(World& world, int x, int y);
    void SetAdPress(std::function<void(int, int)> pressAd);

    // How many times real speed a watched level plays (the window's pacing;
    // the frames and their steps stay the recorded ones).
    int WatchSpeed() const { return watch_ ? watchSpeed_ : 1; }

    // At exit: writes the recording; says on stderr when the replay went its
    // own way. The program's exit code for these (0 or 1).
    int Finish(World& world);

private:
    ReplayStart StartNow(std::uint32_t seed, const std::string& scene) const;
    bool KeepLevel(World& world);
    void WatchLastKept(World& world);
    void StartWatching(World& world, Replay replay);
    void StopWatching(World& world);
    // What the game asks of a watched level: whether one plays, the person's
    // presses, its speed and its end.
    void AddWatchControls(LevelReplays::Backend& backend);

    AppOptions options_;
    std::filesystem::path levelFolder_;
    PreferenceBackend* storeBefore_ = nullptr;  // the store to go back to after watching
    std::uint32_t seed_ = 1;
    bool watchAsked_ = false;
    bool watchEnded_ = false;  // a replayed run's watch was stopped here
    static constexpr int kLingerPasses = 150;
    int lingerPasses_ = 0;
    std::vector<ReplayStart::RunValue> runStateBefore_;
    AnalyticsBackend* analyticsBefore_ = nullptr;
    std::filesystem::path assets_;
    std::string build_;
    std::unique_ptr<ReplayPlayer> player_;
    std::unique_ptr<MemoryPreferenceBackend> replayStore_;
    std::unique_ptr<ReplayPlayer> watch_;  // the level being watched
    std::unique_ptr<MemoryPreferenceBackend> watchStore_;
    int watchSpeed_ = 1;
    // A press handed to the game's replay controls for one frame; still here
    // after it, nobody took it and it stops the watching.
    std::optional<Vector2> offeredPress_;
    bool stopAsked_ = false;
};

}  // namespace curbside
