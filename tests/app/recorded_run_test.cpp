// The program's recording and replaying of runs, played in a test world: what
// a recording holds, in whatever order, plays without harm.
#include "app/recorded_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/preference_store.h"
#include "support/test_world.h"

namespace curbside {
namespace {

const std::filesystem::path kAssets = CURBSIDE_ASSET_DIR;
const std::filesystem::path kScenes =
    std::filesystem::path(CURBSIDE_TEST_DIR) / "app/fixtures/scenes";

// A short level to watch, with saves of its own.
Replay WatchedLevel(int cash) {
    Replay level;
    level.start.scene = "Watched";
    level.start.savedKeys = {{"Cash", cash}};
    level.passes = 2;
    return level;
}

// Plays `replay` as the program does headless, until it ends.
void PlayToEnd(World& world, RecordedRun& run) {
    for (int pass = 0; pass < 10000; ++pass) {
        float step = run.ReplayStep(world).value_or(1.0f / 60.0f);
        run.BeginPass(world, step);
        if (!run.Feed(world)) return;
        run.EndPass(world);
        world.RunFrame(step);
    }
    FAIL() << "the replay did not end";
}

TEST(RecordedRun, AWatchStartedDuringAnotherGoesBackToTheRunsOwnStore) {
    testing::TestWorld t(kScenes);
    Replay run;
    run.start.build = RecordedRun::BuildIdentity(kAssets);
    run.start.scene = "Watched";
    run.start.savedKeys = {{"Cash", 5}, {"Play1", 1}};  // the menu it ends on writes nothing
    run.passes = 400;
    // The second watch begins while the first still plays.
    run.events.push_back(
        {.pass = 1, .kind = ReplayEvent::Kind::Watch, .text = WatchedLevel(100).Serialize()});
    run.events.push_back(
        {.pass = 2, .kind = ReplayEvent::Kind::Watch, .text = WatchedLevel(200).Serialize()});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "curbside_overlapping_watches.replay";
    std::string error;
    ASSERT_TRUE(run.Save(file.string(), error)) << error;

    RecordedRun recorded;
    AppOptions options;
    options.replay = file.string();
    ASSERT_TRUE(recorded.Load(options, kAssets, error)) << error;
    std::filesystem::remove(file);
    World::Use use(t.world);
    PreferenceStore::Install(recorded.ReplayStore());
    recorded.Begin(t.world, 1);
    ASSERT_TRUE(t.world.LoadSceneNow("Watched"));
    PlayToEnd(t.world, recorded);

    ASSERT_EQ(&PreferenceStore::Backend(), recorded.ReplayStore());
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 5);
    PreferenceStore::Install(nullptr);
}

TEST(RecordedRun, AReplayThatGoesItsOwnWaySaysSoWithTheFilesWordsEscaped) {
    testing::TestWorld t(kScenes);
    Replay run;
    run.start.build = RecordedRun::BuildIdentity(kAssets);
    run.start.scene = "Watched";
    run.passes = 3;
    run.events.push_back(
        {.pass = 1, .kind = ReplayEvent::Kind::Command, .text = "load \"No\x1b[2JScene\""});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "curbside_divergent.replay";
    std::string error;
    ASSERT_TRUE(run.Save(file.string(), error)) << error;
    RecordedRun recorded;
    AppOptions options;
    options.replay = file.string();
    ASSERT_TRUE(recorded.Load(options, kAssets, error)) << error;
    std::filesystem::remove(file);
    World::Use use(t.world);
    PreferenceStore::Install(recorded.ReplayStore());
    recorded.Begin(t.world, 1);
    ASSERT_TRUE(t.world.LoadSceneNow("Watched"));
    PlayToEnd(t.world, recorded);
    ::testing::internal::CaptureStderr();
    recorded.Finish(t.world);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("went its own way at pass 1: load"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    PreferenceStore::Install(nullptr);
}

}  // namespace
}  // namespace curbside
