// SPDX-License-Identifier: MIT
#include "app/recorded_run.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "app/program_version.h"
#include "engine/quoted_words.h"
#include "engine/state_dump.h"
#include "engine/world.h"
#include "game/game_constants.h"
#include "platform/audio.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/level_replays.h"
#include "platform/number_text.h"
#include "platform/run_state.h"
#include "platform/screen.h"

namespace curbside {
namespace {

// Records a run's start and inputs, and plays recordings back through two players: player_ replays
// a whole run, watch_ replays one kept level inside a run. Load and Begin come before the first
// pass; each pass then asks ReplayStep for its step and has Feed put in the inputs, and Finish
// writes the recording. Watching a level swaps the installed saved values, analytics and run state
// for the level's own, and StopWatching puts back what StartWatching set aside. The game's
// requests arrive through the LevelReplays backend, mostly as flags that ReplayStep and Feed act
// on.
std::string RunValueText(const RunStateValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return ShortestText(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::get<std::string>(v);
}

std::vector<ReplayStart::RunValue> RunStateNow() {
    std::vector<ReplayStart::RunValue> out;
    for (auto& [section, entries] : CollectRunState())
        for (auto& entry : entries) out.push_back({section, entry.name, RunValueText(entry.value)});
    return out;
}

void PutRunState(const std::vector<ReplayStart::RunValue>& values) {
    for (const ReplayStart::RunValue& r : values) {
        std::string ignored;  // a value the game only reports, and sets itself
        SetRunState(r.section, r.name, r.value, ignored);
    }
}

// The kept level replays, oldest first: their names count up.
std::vector<std::filesystem::path> KeptLevels(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Errors go to the code instead of throwing, so a folder that does not exist yet gives an
    // empty list.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("level-") && name.ends_with(".replay")) files.push_back(it->path());
    }
    // Numbers are padded to eight digits, so order by name is order by number: level-00000009
    // sorts before level-00000010.
    std::sort(files.begin(), files.end());
    return files;
}

constexpr const char* kLevelScene = "Game";
constexpr const char* kMenuScene = "MainMenu";

}  // namespace

// Starts from the program file's hash and folds in the path and bytes of each data file, so an
// edited, renamed or added scene gives another identity.
std::string RecordedRun::BuildIdentity(const std::filesystem::path& assets) {
    uint64_t hash = ProgramFileHash();
    for (const char* folder : {"scenes", "prefabs", "ads"}) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(assets / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        // The directory walk has no fixed order; unsorted, the same files could give different
        // hashes.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The path is taken relative to the assets folder, so moving the whole folder leaves
            // the identity as it was.
            hash = Fnv1a(std::filesystem::relative(file, assets, ec).generic_string(), hash);
            hash = HashFile(file, hash);
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool RecordedRun::Load(const AppOptions& options, const std::filesystem::path& assets,
                       std::string& error) {
    options_ = options;
    assets_ = assets;
    // In a plain run build_ stays empty here; the level replays work it out when they first need
    // it.
    if (options.record.empty() && options.replay.empty()) return true;
    build_ = BuildIdentity(assets);
    if (!options.record.empty()) {
        error = OutputOptionProblem("--record", options.record);
        if (!error.empty()) return false;
    }
    if (options.replay.empty()) return true;
    auto replay = Replay::Load(options.replay, build_, error);
    if (!replay) return false;
    replayStore_ = std::make_unique<MemoryPreferenceBackend>();
    // The saved values are copied before the replay is moved into the player below, which leaves
    // nothing to read here.
    for (const auto& entry : replay->start.savedKeys) replayStore_->Set(entry.key, entry.value);
    player_ = std::make_unique<ReplayPlayer>(std::move(*replay));
    return true;
}

// Reads the screen, the run state and the installed store as they are at the call, so all three
// must be in place before a recording starts.
ReplayStart RecordedRun::StartNow(std::uint32_t seed, const std::string& scene) const {
    ReplayStart start;
    start.build = build_;
    start.seed = seed;
    start.scene = scene;
    start.width = Screen::Width();
    start.height = Screen::Height();
    start.ads = options_.ads;
    start.runState = RunStateNow();
    start.savedKeys = PreferenceStore::Backend().All();
    return start;
}

void RecordedRun::Begin(World& world, std::uint32_t seed) {
    World::Use use(world);
    seed_ = seed;
    if (player_) {
        // Comes before StartNow below, so a recording made of a replayed run starts from the
        // replayed run state.
        PutRunState(player_->Data().start.runState);
        player_->Attach(world);
        // The levels it completes are not kept again; what it watches, its recording says.
        LevelReplays::Backend backend{.keepCompleted = [] { return false; }, .watchLast = [] {}};
        AddWatchControls(backend);
        LevelReplays::Install(std::move(backend));
    }
    if (!options_.record.empty())
        ReplayTap::Of(world).StartRecording(StartNow(seed, options_.scene));
}

// The callbacks installed here hold this object and the world by address, so both must outlive
// them.
void RecordedRun::KeepLevelReplays(World& world, std::filesystem::path folder,
                                   PreferenceBackend& playerStore) {
    levelFolder_ = std::move(folder);
    storeBefore_ = &playerStore;
    // Each level is recorded from its scene's load; a replay records none, and nor does free
    // roam: it has no end to keep, so its recording would only grow, a step every frame.
    world.SubscribeSceneLoaded([this, &world](const Scene& scene, LoadSceneMode) {
        ReplayTap& tap = ReplayTap::Of(world);
        // Any scene load ends the level recording, so a level left before its completion is
        // dropped unsaved.
        tap.StopRecording(ReplayTap::Slot::Level);
        if (scene.name != kLevelScene || tap.Replaying()) return;
        if (GameConstants::gameMode == GameMode::FreeRoam) return;
        if (build_.empty()) build_ = BuildIdentity(assets_);
        tap.StartRecording(StartNow(seed_, kLevelScene), ReplayTap::Slot::Level);
    });
    World::Use use(world);
    // A completed level is saved at once, but a request to watch only raises a flag: ReplayStep
    // starts the watch at the beginning of a pass, not inside the game's own call.
    LevelReplays::Backend backend{.keepCompleted = [this, &world] { return KeepLevel(world); },
                                  .watchLast = [this] { watchAsked_ = true; }};
    AddWatchControls(backend);
    LevelReplays::Install(std::move(backend));
}

void RecordedRun::AddWatchControls(LevelReplays::Backend& backend) {
    backend.watching = [this] { return watch_ != nullptr; };
    // Taking the press also clears it, which is how Feed learns that a control used it and the
    // watch goes on.
    backend.takeWatchPress = [this] { return std::exchange(offeredPress_, std::nullopt); };
    // Out-of-range speeds are pulled in: 0 plays at 1, 9 plays at 4.
    backend.setWatchSpeed = [this](int times) { watchSpeed_ = std::clamp(times, 1, 4); };
    backend.watchSpeed = [this] { return WatchSpeed(); };
    // With no level being watched the request is dropped, so it cannot stop a later one.
    backend.stopWatching = [this] { stopAsked_ = watch_ != nullptr; };
}

// Returns true only when the replay reached the disk; a pass with no level recording has nothing
// to keep.
bool RecordedRun::KeepLevel(World& world) {
    ReplayTap& tap = ReplayTap::Of(world);
    if (!tap.Recording(ReplayTap::Slot::Level)) return false;
    // The copy is taken before the slot is stopped.
    Replay level = tap.Recorded(ReplayTap::Slot::Level);
    tap.StopRecording(ReplayTap::Slot::Level);
    std::error_code ec;
    std::filesystem::create_directories(levelFolder_, ec);
    std::vector<std::filesystem::path> kept = KeptLevels(levelFolder_);
    long next = 1;
    if (!kept.empty()) {
        // Skips the six characters of "level-": level-00000012 leaves 00000012, read in base 10 as
        // 12, so the next file is 13. Going by the newest name rather than the count keeps numbers
        // rising after old files are removed.
        std::string last = kept.back().stem().string().substr(6);
        next = std::strtol(last.c_str(), nullptr, 10) + 1;
    }
    char name[48];
    std::snprintf(name, sizeof name, "level-%08ld.replay", next);
    std::string error;
    // A failed save returns before the removal below, so the older replays stay.
    if (!level.Save((levelFolder_ / name).string(), error)) {
        DebugLog("The level's replay was not kept: " + error);
        return false;
    }
    // The new file counts towards the limit: with six files only i = 0 satisfies i + 5 < 6, so
    // just the oldest goes.
    kept.push_back(levelFolder_ / name);
    // Bounded: the oldest go once there are more than a few.
    for (size_t i = 0; i + kKeptLevels < kept.size(); ++i) std::filesystem::remove(kept[i], ec);
    return true;
}

void RecordedRun::WatchLastKept(World& world) {
    // Cleared before anything can fail, so a missing or refused replay is reported once and not
    // again in each pass.
    watchAsked_ = false;
    std::vector<std::filesystem::path> kept = KeptLevels(levelFolder_);
    if (kept.empty()) {
        DebugLog("No replay to watch");
        return;
    }
    if (build_.empty()) build_ = BuildIdentity(assets_);
    std::string error;
    auto replay = Replay::Load(kept.back().string(), build_, error);
    if (!replay) {
        DebugLog("The replay cannot be watched: " + error);
        return;
    }
    // A recording of this run keeps the level whole, so its replay watches it too.
    ReplayTap::Of(world).Record({.kind = ReplayEvent::Kind::Watch, .text = replay->Serialize()});
    // Moves the replay away, so it has to follow the Serialize call above.
    StartWatching(world, std::move(*replay));
}

void RecordedRun::StartWatching(World& world, Replay replay) {
    // A watch that starts while another plays takes its place: what the game
    // goes back to afterwards is still what it had before the first, never the
    // store of the watch being replaced.
    if (!watch_) {
        runStateBefore_ = RunStateNow();
        analyticsBefore_ = AnalyticsClient::Installed();
        storeBefore_ = &PreferenceStore::Backend();
    }
    AnalyticsClient::Install(nullptr);
    auto store = std::make_unique<MemoryPreferenceBackend>();
    for (const auto& entry : replay.start.savedKeys) store->Set(entry.key, entry.value);
    // The new store is installed before the assignment below frees the one of a watch being
    // replaced, so the installed pointer stays valid.
    PreferenceStore::Install(store.get());
    watchStore_ = std::move(store);
    PutRunState(replay.start.runState);
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    // Copied out because the replay is moved into the player on the next line.
    std::string scene = replay.start.scene;
    watch_ = std::make_unique<ReplayPlayer>(std::move(replay));
    watch_->recordFeeds = false;  // a recording of the run keeps the level whole instead
    watch_->Attach(world);
    lingerPasses_ = kLingerPasses;
    // The speed and any press or stop request left from an earlier watch must not carry over into
    // this one.
    watchSpeed_ = 1;
    offeredPress_.reset();
    stopAsked_ = false;
    // A level being recorded is given up here, so watched play is not kept as the player's own.
    ReplayTap::Of(world).StopRecording(ReplayTap::Slot::Level);
    // If the scene will not load, the store, analytics and run state set aside above are put back
    // at once.
    if (!world.LoadSceneNow(scene)) StopWatching(world);
}

void RecordedRun::StopWatching(World& world) {
    watch_.reset();
    // The earlier store must be installed before watchStore_ is freed, or the game would be left
    // with a dangling one.
    PreferenceStore::Install(storeBefore_);
    watchStore_.reset();
    AnalyticsClient::Install(analyticsBefore_);
    PutRunState(runStateBefore_);
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    world.RequestSceneLoad(kMenuScene);
}

std::optional<float> RecordedRun::ReplayStep(World& world) {
    World::Use use(world);
    if (watchAsked_) WatchLastKept(world);
    // A replayed run that watched a level starts watching it where it did.
    if (player_)
        if (const ReplayEvent* e = player_->Upcoming(ReplayEvent::Kind::Watch)) {
            std::string error;
            if (auto level = Replay::Parse(e->text, "", error))
                StartWatching(world, std::move(*level));
        }
    // A replayed run keeps to its own recorded steps even while it watches a level; only a live
    // run takes its step from the watched level.
    if (player_) return player_->NextStep();
    if (watch_) return watch_->NextFrameStep();
    return std::nullopt;
}

void RecordedRun::BeginPass(World& world, float step) { ReplayTap::Of(world).BeginPass(step); }

// Feeds the whole run's inputs first, since they may end the watch, then deals with the watched
// level. Only the end of the --replay makes it return false; a watch that ends does not.
bool RecordedRun::Feed(World& world, bool held) {
    World::Use use(world);
    bool more = true;
    if (player_) {
        if (!player_->Finished()) {
            player_->PlayPass(world);
        } else {
            player_->PlayRest(world);
            more = false;
        }
    }
    if (!watch_) {
        watchEnded_ = false;  // a stop with nothing watched stops nothing later
        return more;
    }
    // Escape, the replay's SKIP, or a press that is not on its controls stops
    // watching a level (in a replayed run, where the run's own recording says).
    ReplayTap& tap = ReplayTap::Of(world);
    // A press offered in one pass and still here in the next was taken by no control, so it counts
    // as a stop.
    bool stop = std::exchange(stopAsked_, false) || offeredPress_.has_value();
    offeredPress_.reset();
    // Taken even when a press arrives in the same pass; the press then goes first and gets its
    // chance at the controls instead of stopping the watch.
    const bool skip = tap.TakeSkip();
    if (std::optional<Vector2> press = tap.TakeLivePress())
        offeredPress_ = press;  // the game's replay controls may take it this frame
    else if (skip)
        stop = true;
    // In a replayed run the person's stop is ignored and only the recorded end, raised through
    // watchEnded_, counts.
    if ((stop && !player_) || watchEnded_) {
        offeredPress_.reset();
        watchEnded_ = false;
        // Recorded so that a replay of this run ends the watch where the person did.
        if (!player_) tap.Record({.kind = ReplayEvent::Kind::WatchEnd});
        StopWatching(world);
        return more;
    }
    if (!watch_->Finished()) {
        // While an ad holds the game the watched level waits, so its inputs stay in line with the
        // frames that run.
        if (!held) watch_->PlayFrame(world);
        return more;
    }
    // Called in each lingering pass too: lingerPasses_ starts at 150, so the 150th pass after the
    // last frame goes back to the menu.
    watch_->PlayRest(world);
    // The end of a watched level stays on screen a moment before the menu.
    if (--lingerPasses_ <= 0) StopWatching(world);
    return more;
}

void RecordedRun::EndPass(World& world, bool held) { ReplayTap::Of(world).EndPass(held); }

bool RecordedRun::AdmitAdPress(World& world, int x, int y) {
    if (watch_ && !player_) return true;  // the ads around a watched level are live
    return ReplayTap::Of(world).Admit({.kind = ReplayEvent::Kind::AdPress,
                                       .x = static_cast<float>(x),
                                       .y = static_cast<float>(y)});
}

void RecordedRun::SetAdPress(std::function<void(int, int)> pressAd) {
    if (!player_) return;
    player_->adPress = std::move(pressAd);
    // Only raises a flag; Feed does the stopping, after it has fed the run's inputs for the pass.
    player_->watchEnd = [this] { watchEnded_ = true; };
}

// A replay that diverged is reported but leaves the exit code at 0; only a recording that cannot
// be written makes it 1.
int RecordedRun::Finish(World& world) {
    int code = 0;
    if (player_ && !player_->Divergence().empty())
        std::fprintf(stderr, "curbside: the replay went its own way at %s\n",
                     PrintableText(player_->Divergence()).c_str());  // it quotes the file
    if (!options_.record.empty()) {
        std::string error;
        ReplayTap& tap = ReplayTap::Of(world);
        // Saved before StopRecording below, while the tap still holds the recording.
        if (!tap.Recorded().Save(options_.record, error)) {
            std::fprintf(stderr, "curbside: %s\n", error.c_str());
            code = 1;
        }
        tap.StopRecording();
    }
    return code;
}

}  // namespace curbside
