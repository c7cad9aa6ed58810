// SPDX-License-Identifier: MIT
// Scripted runs set the game's run state the way the menu does.
#include <gtest/gtest.h>

#include "engine/script_runner.h"
#include "game/game_constants.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// The commands run in order and the run stops with an error at the bad mode. What the first three
// set stays in force, so gameMode is still DragRace afterwards.
TEST(RunStateScriptTest, SetsModeAndLevelsAndRefusesBadValues) {
    testing::TestWorld t;
    std::string error;
    // Parsing accepts "Flying", because a value is checked when its command runs.
    auto script = ScriptRunner::Parse(
        "set run GameConstants gameMode DragRace\n"
        "set run GameConstants currentParkingLevel 4\n"
        "set run GameConstants currentRampMission 2\n"
        "set run GameConstants gameMode Flying\n",
        "menu.script", error);
    ASSERT_TRUE(script) << error;
    ScriptRunner runner(*script);
    EXPECT_FALSE(RunScript(runner, t.world));
    EXPECT_EQ(GameConstants::gameMode, GameMode::DragRace);
    EXPECT_EQ(GameConstants::currentParkingLevel, 4);
    EXPECT_EQ(GameConstants::currentRampMission, 2);
    EXPECT_NE(runner.Error().find("menu.script:4"), std::string::npos) << runner.Error();
    EXPECT_NE(runner.Error().find("Flying"), std::string::npos) << runner.Error();
    // There is no fixture to reset these statics, so the test does it itself for the ones after
    // it.
    GameConstants::gameMode = GameMode::FreeRoam;
    GameConstants::currentParkingLevel = 0;
    GameConstants::currentRampMission = 0;
}

// An unknown name parses and fails when run, while a missing value already fails in Parse.
TEST(RunStateScriptTest, UnknownValuesAndMalformedLinesNameTheirLine) {
    testing::TestWorld t;
    std::string error;
    auto script = ScriptRunner::Parse("set run GameConstants cash 5\n", "a.script", error);
    ASSERT_TRUE(script);
    ScriptRunner runner(*script);
    EXPECT_FALSE(RunScript(runner, t.world));
    EXPECT_NE(runner.Error().find("GameConstants.cash"), std::string::npos) << runner.Error();
    EXPECT_FALSE(ScriptRunner::Parse("\nset run GameConstants gameMode\n", "b.script", error));
    EXPECT_NE(error.find("b.script:2"), std::string::npos) << error;
}

}  // namespace
}  // namespace curbside
