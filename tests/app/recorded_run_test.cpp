// SPDX-License-Identifier: MIT
// The program's recording and replaying of runs, played in a test world: what
// a recording holds, in whatever order, plays without harm.
#include "app/recorded_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

// A recording of this build on the "Watched" scene, with `events`, played by
// the program's --replay as it does headless, to its end, on the recording's
// own store.
class RecordedRunTest : public ::testing::Test {
protected:
    void Play(std::vector<ReplayEvent> events, int64_t passes) {
        Replay run;
        run.start.build = RecordedRun::BuildIdentity(kAssets);
        run.start.scene = "Watched";
        run.start.savedKeys = {{"Cash", 5}, {"Play1", 1}};  // the menu it ends on writes nothing
        run.events = std::move(events);
        run.passes = passes;
        // A file of this process's own: ctest runs the cases side by side.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("curbside_recorded_run_test_" + std::to_string(getpid()) + ".replay");
        std::string error;
        ASSERT_TRUE(run.Save(file.string(), error)) << error;
        AppOptions options;
        options.replay = file.string();
        ASSERT_TRUE(recorded.Load(options, kAssets, error)) << error;
        std::filesystem::remove(file);
        PreferenceStore::Install(recorded.ReplayStore());
        recorded.Begin(t.world, 1);
        ASSERT_TRUE(t.world.LoadSceneNow("Watched"));
        for (int pass = 0; pass < 10000; ++pass) {
            float step = recorded.ReplayStep(t.world).value_or(1.0f / 60.0f);
            recorded.BeginPass(t.world, step);
            if (!recorded.Feed(t.world)) return;
            recorded.EndPass(t.world);
            t.world.RunFrame(step);
        }
        FAIL() << "the replay did not end";
    }
    ~RecordedRunTest() override { PreferenceStore::Install(nullptr); }

    testing::TestWorld t{kScenes};
    World::Use use{t.world};
    RecordedRun recorded;
};

TEST_F(RecordedRunTest, AWatchStartedDuringAnotherGoesBackToTheRunsOwnStore) {
    // The second watch begins while the first still plays.
    Play({{.pass = 1, .kind = ReplayEvent::Kind::Watch, .text = WatchedLevel(100).Serialize()},
          {.pass = 2, .kind = ReplayEvent::Kind::Watch, .text = WatchedLevel(200).Serialize()}},
         400);
    ASSERT_EQ(&PreferenceStore::Backend(), recorded.ReplayStore());
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 5);
}

TEST_F(RecordedRunTest, AReplayThatGoesItsOwnWaySaysSoWithTheFilesWordsEscaped) {
    Play({{.pass = 1, .kind = ReplayEvent::Kind::Command, .text = "load \"No\x1b[2JScene\""}}, 3);
    ::testing::internal::CaptureStderr();
    recorded.Finish(t.world);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("went its own way at pass 1: load"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
}

}  // namespace
}  // namespace curbside
