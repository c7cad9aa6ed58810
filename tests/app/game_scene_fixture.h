// SPDX-License-Identifier: MIT
// The real gameplay scene of assets/ in a test world with physics and the UI,
// set up as the menu leaves it for a mode; shared by the scene's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "engine/script_runner.h"
#include "engine/ui_system.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "physics/physics_system.h"
#include "platform/game_time.h"
#include "platform/minimap.h"
#include "platform/preference_store.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside::testing {

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        PreferenceStore::Install(&prefs);
        t.world.AddSystem(&ui);
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
        GameConstants::currentRampMission = 0;
        GameConstants::isGameStarted = false;
        Time::SetTimeScale(1);
    }
    ~GameSceneTest() override { t.world.RemoveSystem(&ui); }

    void Play(GameMode mode, int level = 0) {
        GameConstants::gameMode = mode;
        GameConstants::currentParkingLevel = level;
        GameConstants::currentRampMission = level;
        ASSERT_TRUE(t.world.LoadSceneNow("Game")) << Log();
        t.Frames(1);
        ASSERT_TRUE(GameManager::instance) << Log();
    }
    void Script(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::Parse(text, "game.script", error);
        ASSERT_TRUE(script) << error;
        ScriptRunner runner(*script);
        ASSERT_TRUE(RunScript(runner, t.world)) << runner.Error() << "\n" << Log();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        double until = Time::PlayTime() + seconds;
        while (!done()) {
            if (Time::PlayTime() > until) return false;
            t.Frames(1);
        }
        return true;
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    SceneObject& Car() { return GameManager::instance->ownCar.Get(); }
    VehicleController& Vehicle() { return GameManager::instance->playerCar.Get(); }
    std::vector<TrafficCar*> Traffic() {
        std::vector<TrafficCar*> cars;
        for (auto& child : Find("/Traffic").Children())
            if (auto* c = child->GetComponent<TrafficCar>()) cars.push_back(c);
        return cars;
    }
    // The angle between the car's axle line and a wheel's, degrees about the up
    // axis, positive to the right: the spin about the axle does not change it.
    float WheelYaw(const char* wheel) {
        Vector3 car = Car().Right();
        Vector3 w = Find(Car().Path() + "/" + wheel).Right();
        return std::atan2(car.z * w.x - car.x * w.z, car.x * w.x + car.z * w.z) * 57.29578f;
    }
    std::string Log() const {
        std::string all;
        for (auto& l : t.log.Lines()) all += l + "\n";
        return all;
    }

    MemoryPreferenceBackend prefs;  // outlives the world
    TestWorld t;
    RecordingAnalytics analytics;
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
    UiSystem ui;
};

}  // namespace curbside::testing
