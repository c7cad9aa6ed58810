// SPDX-License-Identifier: MIT
// The runtime's own cost: a frame of many updating behaviours, many waiting
// routines, and the preference store's memory backend.
#include <benchmark/benchmark.h>

#include "engine/debug_log.h"
#include "engine/world.h"
#include "platform/preference_store.h"
#include "platform/timed_routine.h"

namespace curbside {
namespace {

// Times whole World frames under two loads, and a single preference read. The two frame benchmarks
// fill a world with objects and run one zero-length frame untimed before measuring frames of 1/60
// s. The store benchmark runs no frames and reads one key from memory.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

class Waiter : public Behaviour {
public:
    int wakes = 0;
    TimedRoutine Loop() {
        // The loop never ends. A 0.5 s wait spans about 30 frames, so most timed frames wake
        // nobody.
        for (;;) {
            co_await WaitForSeconds(0.5f);
            ++wakes;
        }
    }
};

void BM_FrameOf10000UpdatingBehaviours(benchmark::State& state) {
    SetLogToStderr(false);
    World world;
    for (int i = 0; i < 10000; ++i)
        SceneObject::Create("S" + std::to_string(i)).AddComponent<Spinner>();
    world.RunFrame(0);
    for (auto _ : state) world.RunFrame(1.0f / 60);
    // Counts one item per behaviour update, so the reported rate is updates, not frames.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000UpdatingBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000WaitingRoutines(benchmark::State& state) {
    SetLogToStderr(false);
    World world;
    for (int i = 0; i < 1000; ++i) {
        auto& w = SceneObject::Create("W" + std::to_string(i)).AddComponent<Waiter>();
        w.StartRoutine(w.Loop());
    }
    world.RunFrame(0);
    for (auto _ : state) world.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameWith1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_MemoryStoreGetInt(benchmark::State& state) {
    World world;
    MemoryPreferenceBackend store;
    PreferenceStore::Install(&store);
    for (int i = 0; i < 20; ++i) PreferenceStore::SetInt("Key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(PreferenceStore::GetInt("Key7", 0));
    // The backend is a local, so its pointer must not stay installed after return.
    PreferenceStore::Install(nullptr);
}
BENCHMARK(BM_MemoryStoreGetInt);

}  // namespace
}  // namespace curbside
