// SPDX-License-Identifier: MIT
// Each mission played from its start to its result screen by a script, as
// `--script` plays it, and judged by the state dump: the saved cash, XP and
// unlock marks and the run state. The menu's choice of mode is made here.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/script_runner.h"
#include "engine/state_dump.h"
#include "engine/ui_system.h"
#include "mission_fixture.h"

namespace curbside {
namespace {

// Plays whole missions from scripts: a test seeds the saved cash, loads the scene with Play, then
// RunScript drives the world and hands back the final state as JSON to be checked. Saved keys, run
// state and visible UI are read from that one dump, taken after the script has ended.
class ScriptedMissionTest : public testing::MissionTest {
protected:
    ScriptedMissionTest() { t.world.AddSystem(&ui); }
    // `ui` is a member of this class, so it is destroyed before the base's world; it has to leave
    // the world here or the world would keep a dangling pointer.
    ~ScriptedMissionTest() override { t.world.RemoveSystem(&ui); }

    nlohmann::json RunScript(const std::string& name) {
        std::string error;
        auto script = ScriptRunner::ParseFile(std::string(kPlayFolder) + "/scripts/" + name, error);
        EXPECT_TRUE(script) << error;
        // A function that returns a value can't use ASSERT, so a parse failure is recorded above
        // and a null JSON goes back to the caller.
        if (!script) return {};
        ScriptRunner runner(*script);
        // Qualified because the member of the same name hides the free function.
        EXPECT_TRUE(curbside::RunScript(runner, t.world)) << runner.Error() << "\n" << Log();
        return nlohmann::json::parse(StateDumpJson(t.world));
    }
    static bool Shows(const nlohmann::json& dump, const std::string& path) {
        // A prefix match: an entry counts if it begins with `path`, so a child of the panel
        // matches too.
        for (auto& p : dump["uiObjects"])
            if (p.get<std::string>().rfind(path, 0) == 0) return true;
        return false;
    }
    UiSystem ui;
};

TEST_F(ScriptedMissionTest, ParkingLevelZeroToItsCompletionAndOnToLevelOne) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::Parking, 0);
    auto dump = RunScript("parking.script");
    // Completing level 0 pays entry 1 of the rewards: 150 + 100 = 250.
    EXPECT_EQ(dump["savedKeys"]["Cash"], 250);
    EXPECT_EQ(dump["savedKeys"]["XPPoints"], 10);
    EXPECT_EQ(dump["savedKeys"]["ParkingLevelUnlocked"], 1);
    EXPECT_EQ(dump["runState"]["GameConstants"]["currentParkingLevel"], 1);
    EXPECT_EQ(dump["runState"]["GameConstants"]["gameMode"], "Parking");
}

TEST_F(ScriptedMissionTest, StuntTrackZeroThroughCheckpointHazardsAndFinish) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::MegaRamp, 0);
    auto dump = RunScript("stunt.script");
    EXPECT_EQ(dump["savedKeys"]["Cash"], 280);
    EXPECT_EQ(dump["savedKeys"]["XPPoints"], 10);
    EXPECT_EQ(dump["savedKeys"]["RampLevel"], 1);
    EXPECT_EQ(dump["runState"]["GameConstants"]["currentRampMission"], 1);
    EXPECT_EQ(dump["runState"]["GameConstants"]["isGameStarted"], false);
    EXPECT_TRUE(Shows(dump, "/Canvas/Hud/Complete"));
    EXPECT_TRUE(Shows(dump, "/Canvas/Hud/Fail"));
    int fails = 0;
    for (auto& e : analytics.events) fails += e.status == ProgressionStatus::Fail;
    EXPECT_EQ(fails, 2);
}

TEST_F(ScriptedMissionTest, DragRaceWonAndLost) {
    struct Case {
        const char* script;
        int cash, xp;
        const char* screen;
    } cases[] = {{"drag_win.script", 300, 10, "/Canvas/Hud/Complete"},
                 {"drag_lose.script", 150, 0, "/Canvas/Hud/Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Assigned in place, so the installed backend pointer stays valid while the win's cash and
        // XP are dropped before the losing case.
        prefs = MemoryPreferenceBackend();
        PreferenceStore::SetInt("Cash", 150);
        Play(GameMode::DragRace);
        auto dump = RunScript(c.script);
        EXPECT_EQ(dump["savedKeys"]["Cash"], c.cash);
        // With no XP saved the key may be absent; the default makes that compare as 0.
        EXPECT_EQ(dump["savedKeys"].value("XPPoints", 0), c.xp);
        EXPECT_TRUE(Shows(dump, c.screen));
        EXPECT_EQ(dump["runState"]["GameConstants"]["isGameStarted"], false);
    }
}

}  // namespace
}  // namespace curbside
