// SPDX-License-Identifier: MIT
// A whole gameplay frame of the parking mission fixture: the game's behaviours,
// the UI layout and presses, silent audio and the physics step with the car
// driving towards the bay, everything but drawing. Reports the median and the
// 99th percentile of single frames besides the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "audio/silent_audio.h"
#include "engine/debug_log.h"
#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "physics/physics_system.h"
#include "platform/preference_store.h"
#include "platform/vehicle.h"
#include "support/game_types.h"

namespace curbside {
namespace {

constexpr const char* kPlay = CURBSIDE_TEST_DIR "/missions/fixtures/play";
constexpr float kFrame = 1.0f / 60;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_ParkingGameplayFrame(benchmark::State& state) {
    testing::RegisterGameTypesAndBelow();
    SetLogToStderr(false);
    MemoryPreferenceBackend prefs;
    World world;
    PreferenceStore::Install(&prefs);
    world.sceneFolders = {std::string(kPlay) + "/scenes"};
    world.prefabFolders = {std::string(kPlay) + "/prefabs"};
    UiSystem ui;
    world.AddSystem(&ui);
    SilentAudio audio;
    InstallAudioBackend(&audio);
    world.AddSystem(&audio);
    auto physics = InstallPhysics(world);
    world.RunFrame(0);

    GameConstants::gameMode = GameMode::Parking;
    GameConstants::currentParkingLevel = 0;
    if (!world.LoadAdditive(std::string(kPlay) + "/scenes/MissionPersistent.json") ||
        !world.LoadSceneNow("Game")) {
        state.SkipWithError("the parking fixture does not load");
        return;
    }
    for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);  // the car is placed after 0.5 s
    SceneObject& car = GameManager::instance->ownCar.Get();
    SceneObject& start = *world.FindByPath("/Levels/Level0/StartPoint");
    InputState::Instance().SetNamed("throttle", 0.3f);

    std::vector<double> frames;
    int laps = 0;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        world.RunFrame(kFrame);
        auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        // Short of the bay: back to the start, so the run keeps driving the same stretch
        // and never parks.
        if (car.Position().z > 12) {
            car.SetPositionAndRotation(start.Position(), Quaternion::Identity());
            GameManager::instance->playerCar->SetSpeed(0);
            ++laps;
        }
    }
    state.counters["median_us"] = Percentile(frames, 0.5);
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["max_us"] = Percentile(frames, 1.0);
    // How many times the car drove the stretch: proof that it was driving.
    state.counters["laps"] = laps;

    InputState::Instance().Reset();
    world.RemoveSystem(&audio);
    InstallAudioBackend(nullptr);
    PreferenceStore::Install(nullptr);
}
BENCHMARK(BM_ParkingGameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
}  // namespace curbside
