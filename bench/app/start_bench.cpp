// SPDX-License-Identifier: MIT
// From the menu to play, windowed at 1280x720 on SDL's offscreen driver at
// quality 1, a fresh window and menu each time: "load_ms" is the gameplay
// scene's load (its objects, the survivors' scene-loaded calls), "frame_ms"
// the first gameplay frame after it, drawn and finished (the static batches
// built and the minimap's still picture drawn), and "drive_ms" the two: what
// a player waits between DRIVE and the first picture of play.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/game_constants.h"
#include "game_scene.h"

namespace curbside {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// range(0): the mode (0 free roam, 1 parking), range(1): the level.
void BM_DriveToFirstGameplayFrame(benchmark::State& state) {
    double load = 0, frame = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            GameScene menu(1, "MainMenu");
            if (!menu.Error().empty()) {
                state.SkipWithError(menu.Error().c_str());
                return;
            }
            GameConstants::gameMode = static_cast<GameMode>(state.range(0));
            GameConstants::currentParkingLevel = static_cast<int>(state.range(1));
            state.ResumeTiming();
            const auto begin = Clock::now();
            const bool loaded = menu.TheWorld().LoadSceneNow("Game");
            const auto between = Clock::now();
            menu.Frame();
            const auto end = Clock::now();
            state.PauseTiming();
            if (!loaded) {
                state.SkipWithError("the Game scene does not load");
                return;
            }
            load += Ms(begin, between);
            frame += Ms(between, end);
            ++runs;
        }
        state.ResumeTiming();
    }
    state.counters["load_ms"] = load / runs;
    state.counters["frame_ms"] = frame / runs;
    state.counters["drive_ms"] = (load + frame) / runs;
}
BENCHMARK(BM_DriveToFirstGameplayFrame)
    ->Args({0, 0})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace curbside
