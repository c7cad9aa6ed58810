// SPDX-License-Identifier: MIT
// Two headless worlds in one process, their frames interleaved, each end
// exactly where they end alone: physics, input, triggers, saved values, the
// screen and time belong to each world, with nothing shared between them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "engine/script_runner.h"
#include "physics/physics_system.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/preference_store.h"
#include "platform/screen.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Drives through the goal volume, on a screen of its own size.
constexpr const char* kThroughTheGoal =
    "screen 800 600\nwait 0.5\nhold throttle\nwait 6\nrelease throttle\nwait 0.5\n";
// Creeps off to the left, stopping short of it.
constexpr const char* kOffToTheLeft =
    "hold throttle 0.4\nhold left\nwait 2\nrelease left\nwait 2\n";

// Counts the car's passes through trigger volumes in the saved values.
class PassCounter : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override {
        PreferenceStore::SetInt("Passes", PreferenceStore::GetInt("Passes") + 1);
    }
};

struct Outcome {
    Vector3 position;
    Quaternion rotation;
    int passes = 0;
    int screenWidth = 0;
    int64_t fixedTicks = 0;
    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        return os << "car at (" << o.position.x << ", " << o.position.y << ", " << o.position.z
                  << "), " << o.passes << " passes, screen " << o.screenWidth << " wide, "
                  << o.fixedTicks << " ticks";
    }
};

// One world with physics and its own store, driving the car of the scripted
// drive fixture by a script.
class Drive {
public:
    explicit Drive(const char* text) {
        World::Use use(t.world);
        PreferenceStore::Install(&prefs);
        EXPECT_TRUE(t.world.LoadSceneNow("scripted_drive"));
        t.world.FindByPath("/Car")->AddComponent<PassCounter>();
        std::string error;
        auto script = ScriptRunner::Parse(text, "drive.script", error);
        EXPECT_TRUE(script) << error;
        if (script) runner.emplace(std::move(*script));
    }
    // One frame of this world; false once its script has ended.
    bool Step() {
        if (!runner || runner->BeforeFrame(t.world) != ScriptRunner::Status::Running) return false;
        t.world.RunFrame(testing::TestWorld::kFrame);
        return true;
    }
    Outcome Result() {
        World::Use use(t.world);
        EXPECT_EQ(runner->State(), ScriptRunner::Status::Finished) << runner->Error();
        SceneObject& car = *t.world.FindByPath("/Car");
        return {car.Position(), car.Rotation(), PreferenceStore::GetInt("Passes"), Screen::Width(),
                Time::FixedTicks()};
    }

private:
    MemoryPreferenceBackend prefs;  // outlives the world
    testing::TestWorld t{std::filesystem::path(CURBSIDE_TEST_DIR) / "physics" / "fixtures"};
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
    std::optional<ScriptRunner> runner;
};

Outcome Alone(const char* script) {
    Drive d(script);
    while (d.Step()) {
    }
    return d.Result();
}

TEST(TwoWorlds, SideBySideWithFramesInterleavedEachEndsAsItDoesAlone) {
    const Outcome through = Alone(kThroughTheGoal);
    const Outcome left = Alone(kOffToTheLeft);
    // The two runs differ, so a world that leaked into the other would show.
    EXPECT_EQ(through.passes, 1);
    EXPECT_EQ(through.screenWidth, 800);
    EXPECT_GT(through.position.z, 41);
    EXPECT_EQ(left.passes, 0);
    EXPECT_EQ(left.screenWidth, 1280);
    EXPECT_LT(left.position.x, -0.5f);
    EXPECT_NE(through.fixedTicks, left.fixedTicks);

    Drive a(kThroughTheGoal);
    Drive b(kOffToTheLeft);
    for (bool more = true; more;) {
        const bool aRan = a.Step();
        const bool bRan = b.Step();
        more = aRan || bRan;
    }
    EXPECT_EQ(a.Result(), through);
    EXPECT_EQ(b.Result(), left);
}

}  // namespace
}  // namespace curbside
