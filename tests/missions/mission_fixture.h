// SPDX-License-Identifier: MIT
// A gameplay scene for mission tests: the fixture "Game" of fixtures/play with
// its persistent objects, real physics, a fresh save and recorded analytics.
// The run state is set the way the menu leaves it before loading the scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/input_state.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "physics/physics_system.h"
#include "platform/game_time.h"
#include "platform/preference_store.h"
#include "platform/vehicle.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside::testing {

class MissionTest : public ::testing::Test {
protected:
    static constexpr const char* kPlayFolder = CURBSIDE_TEST_DIR "/missions/fixtures/play";

    MissionTest() {
        PreferenceStore::Install(&prefs);
        t.world.prefabFolders.insert(t.world.prefabFolders.begin(),
                                     std::string(kPlayFolder) + "/prefabs");
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
        GameConstants::currentRampMission = 0;
        GameConstants::isGameStarted = false;
        Time::SetTimeScale(1);
    }

    // Loads the gameplay fixture in `mode`, as the menu would leave the run state.
    void Play(GameMode mode, int level = 0) {
        GameConstants::gameMode = mode;
        GameConstants::currentParkingLevel = level;
        GameConstants::currentRampMission = level;
        if (!t.world.FindByPath("/Persistent")) {
            ASSERT_TRUE(
                t.world.LoadAdditive(std::string(kPlayFolder) + "/scenes/MissionPersistent.json"))
                << Log();
        }
        ASSERT_TRUE(t.world.LoadSceneNow("Game")) << Log();
        t.Frames(1);
        ASSERT_TRUE(GameManager::instance) << Log();
    }

    SceneObject& Find(const std::string& path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }
    bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }

    // The player's pedals through the named driving inputs, as a script holds
    // them; the driving controls pass them on from the next frame.
    void Pedals(float throttle, float brake = 0) {
        InputState::Instance().SetNamed("throttle", throttle);
        InputState::Instance().SetNamed("brake", brake);
    }
    // Frames until `done` holds, at most `seconds` of play time; false on time-out.
    // `each` runs after every frame.
    bool RunUntil(const std::function<bool()>& done, double seconds,
                  const std::function<void()>& each = {}) {
        double until = Time::PlayTime() + seconds;
        while (!done()) {
            if (Time::PlayTime() > until) return false;
            t.Frames(1);
            if (each) each();
        }
        return true;
    }
    // Drives forward at half throttle until the car's z passes `z`, then brakes
    // to a stop.
    bool DriveTo(float z, const std::function<void()>& each = {}, double seconds = 20) {
        SceneObject& car = GameManager::instance->ownCar.Get();
        Pedals(0.5f);
        bool reached = RunUntil([&] { return car.Position().z >= z; }, seconds, each);
        Pedals(0, 1);
        bool stopped =
            RunUntil([&] { return std::abs(GameManager::instance->playerCar->Speed()) < 0.1f; },
                     seconds, each);
        Pedals(0);
        return reached && stopped;
    }
    int SavedInt(std::string_view key, int def = 0) { return PreferenceStore::GetInt(key, def); }
    std::string Log() const {
        std::string all;
        for (auto& l : t.log.Lines()) all += l + "\n";
        return all;
    }

    MemoryPreferenceBackend prefs;  // outlives the world
    TestWorld t{std::string(kPlayFolder) + "/scenes"};
    RecordingAnalytics analytics;
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
};

}  // namespace curbside::testing
