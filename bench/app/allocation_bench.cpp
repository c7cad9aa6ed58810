// SPDX-License-Identifier: MIT
// Heap allocations of steady frames in gameplay and in the menu: a counting
// operator new over N frames and then over 2N more, headless and windowed at
// each quality level.
// A steady frame allocates nothing when both counts are 0; "per_frame" is the
// difference of the two over N, so set-up and warm-up costs drop out of it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game_scene.h"

namespace {
std::atomic<long> allocations{0};

void* Allocate(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace curbside {
namespace {

constexpr int kFrames = 600;  // N

long AllocationsOver(GameScene& game, int frames) {
    long before = allocations.load();
    for (int i = 0; i < frames; ++i) game.Frame();
    return allocations.load() - before;
}

void CountSteadyFrames(benchmark::State& state, GameScene& game) {
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    AllocationsOver(game, kFrames);  // warm: caches filled, pools grown
    long n = 0, twoN = 0;
    for (auto _ : state) {
        n = AllocationsOver(game, kFrames);
        twoN = AllocationsOver(game, 2 * kFrames);
    }
    state.counters["over_N"] = static_cast<double>(n);
    state.counters["over_2N"] = static_cast<double>(twoN);
    state.counters["per_frame"] = static_cast<double>(twoN - n) / kFrames;
}

// range(0): the quality level, -1 headless.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    GameScene game(static_cast<int>(state.range(0)));
    CountSteadyFrames(state, game);
    state.counters["laps"] = game.Laps();
}
BENCHMARK(BM_SteadyFrameAllocations)
    ->DenseRange(-1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The main menu left open: its focus walk and UI run every frame.
void BM_MenuFrameAllocations(benchmark::State& state) {
    GameScene menu(static_cast<int>(state.range(0)), "MainMenu");
    CountSteadyFrames(state, menu);
}
BENCHMARK(BM_MenuFrameAllocations)->DenseRange(-1, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curbside
