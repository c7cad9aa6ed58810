// SPDX-License-Identifier: MIT
// A scripted run drives a car into a trigger volume by holding the throttle,
// as `--script` does, and the enter shows in the state dump's log.
#include <nlohmann/json.hpp>

#include "engine/script_runner.h"
#include "engine/state_dump.h"
#include "physics_fixture.h"
#include "platform/driving_controls.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

class ScriptedDriveTest : public testing::PhysicsTest {
protected:
    // The dump's log holds every line of the process; count this run's only.
    void SetUp() override {
        Load("scripted_drive");
        before_ = Entered(nlohmann::json::parse(StateDumpJson(t.world)));
    }
    static long Entered(const nlohmann::json& dump) {
        auto log = dump["log"].get<std::vector<std::string>>();
        return std::count(log.begin(), log.end(), "Car entered Goal (Finish)");
    }
    void Run(const char* text) {
        std::string error;
        auto script = ScriptRunner::Parse(text, "drive.script", error);
        ASSERT_TRUE(script) << error;
        ScriptRunner runner(*script);
        ASSERT_TRUE(RunScript(runner, t.world)) << runner.Error();
    }
    long before_ = 0;
};

TEST_F(ScriptedDriveTest, HoldingThrottleDrivesIntoTheVolume) {
    Run("# let the car settle, then drive\nwait 0.5\nhold throttle\nwait 6\nrelease throttle\nwait "
        "0.5\n");
    auto dump = nlohmann::json::parse(StateDumpJson(t.world));
    EXPECT_EQ(Entered(dump) - before_, 1) << dump["log"].dump(1);
    // It got there by driving: past the line, and let go at the end.
    EXPECT_GT(Find("/Car").Position().z, 41);
    EXPECT_EQ(Find("/Controls").GetComponent<DrivingControls>()->CurrentInput().throttle, 0);
}

TEST_F(ScriptedDriveTest, WithoutThrottleTheCarStaysShortOfIt) {
    Run("wait 6\n");
    EXPECT_EQ(Entered(nlohmann::json::parse(StateDumpJson(t.world))), before_);
    EXPECT_LT(Find("/Car").Position().z, 1);
}

}  // namespace
}  // namespace curbside
