// A headless gameplay frame against the same world's physics alone. The first
// runs whole frames of the parking level with traffic: behaviours, UI, input,
// audio and the fixed steps. The second steps only the Bullet scene of that
// same world, as many fixed ticks as the frames had. "ratio" is the first over
// the second per frame: what the game costs on top of its physics.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game_scene.h"
#include "physics/physics_scene.h"

namespace curbside {
namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

void BM_GameplayFrameHeadless(benchmark::State& state) {
    GameScene game;
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    World& world = game.TheWorld();
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    const int64_t ticksBefore = world.Time().fixedTicks;
    double gameplay = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        game.Frame();
        auto end = Clock::now();
        frames.push_back(Micros(begin, end));
        gameplay += frames.back();
    }
    const int64_t ticks = world.Time().fixedTicks - ticksBefore;

    // The same number of fixed steps, physics alone, on the same world.
    PhysicsScene& scene = game.Physics().Scene();
    auto begin = Clock::now();
    for (int64_t i = 0; i < ticks; ++i) scene.FixedStep(0.02f);
    double physics = Micros(begin, Clock::now());

    const double n = static_cast<double>(frames.size());
    state.counters["median_us"] = Percentile(frames, 0.5);
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["physics_us"] = physics / n;
    state.counters["ratio"] = physics > 0 ? gameplay / physics : 0;
    state.counters["x_realtime"] = gameplay > 0 ? n * (1e6 / 60) / gameplay : 0;
    state.counters["laps"] = game.Laps();
}
BENCHMARK(BM_GameplayFrameHeadless)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000)
    ->Repetitions(3);

}  // namespace
}  // namespace curbside
