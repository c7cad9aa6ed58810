// SPDX-License-Identifier: MIT
// Windowed frames of the gameplay scene at 1280x720 on SDL's offscreen driver
// (software GL here), glFinish after each so the time is the GPU's too, one run
// per quality level: the median and the 99th percentile of single frames.
// "cpu_ms" is the CPU time of the whole process a frame, the software driver's
// threads included: on a shared machine it tells the work done apart from the
// time spent waiting for a core. "main_ms" is the CPU time of the thread that
// runs the game and issues the GL calls: the part of a frame the driver's
// threads cannot share (its vertex work and binning included).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "game_scene.h"

namespace curbside {
namespace {

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void RunWindowed(benchmark::State& state, GameScene& game) {
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    std::vector<double> frames;
    const int layerDrawsBefore = game.TheRenderer()->MapLayerDraws();
    const int sceneryDrawsBefore = game.TheRenderer()->ShadowSceneryDraws();
    const double cpuBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double mainBefore = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        game.Frame();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    const auto count = static_cast<double>(frames.size());
    state.counters["cpu_ms"] = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) / count;
    state.counters["main_ms"] = (CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainBefore) / count;
    state.counters["draw_calls"] = game.TheRenderer()->LastFrame().drawCalls;
    state.counters["moving_vertices"] = game.TheRenderer()->LastFrame().movingVertices;
    // Times the minimap's still city was drawn again while the car drove: 0 when it is kept.
    state.counters["map_redraws"] = game.TheRenderer()->MapLayerDraws() - layerDrawsBefore;
    // Times the scenery's depth in the sun's shadow map was drawn again (quality 3).
    state.counters["shadow_redraws"] =
        game.TheRenderer()->ShadowSceneryDraws() - sceneryDrawsBefore;
}
void BM_GameplayFrameWindowed(benchmark::State& state) {
    GameScene game(static_cast<int>(state.range(0)));
    RunWindowed(state, game);
}
BENCHMARK(BM_GameplayFrameWindowed)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// A phone's screen: 2400x1080 at quality 1, where the render scale and the
// fragments' cost tell most.
void BM_GameplayFrameWindowedPhone(benchmark::State& state) {
    GameScene game(static_cast<int>(state.range(0)));
    game.ResizeWindow(2400, 1080);
    for (int i = 0; i < 30; ++i) game.Frame();  // the minimap and the view at the new size
    RunWindowed(state, game);
}
BENCHMARK(BM_GameplayFrameWindowedPhone)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

// Levels beside parking level 0: the one with the most draw calls (parking 2,
// at a city crossing), the busiest car park (parking 9, with crossing
// traffic) and the longest stunt track with its hazards (stunt 9). Parking 2
// is the heaviest of all levels (the most draws and the most work a frame), so
// it runs at every quality.
// range(0): the quality, range(1): the mode (1 parking, 3 stunt), range(2): the level.
void BM_LevelFrameWindowed(benchmark::State& state) {
    GameScene game(static_cast<int>(state.range(0)), static_cast<GameMode>(state.range(1)),
                   static_cast<int>(state.range(2)));
    RunWindowed(state, game);
}
BENCHMARK(BM_LevelFrameWindowed)
    ->ArgsProduct({{0, 1, 2, 3}, {1}, {2}})
    ->ArgsProduct({{0, 3}, {1}, {9}})
    ->ArgsProduct({{0, 3}, {3}, {9}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
}  // namespace curbside
