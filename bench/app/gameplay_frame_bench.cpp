// SPDX-License-Identifier: MIT
// A headless gameplay frame against the same world's physics alone.
//
// The gameplay side runs the program's passes over parking level 0 with the
// city traffic, on the program's wiring: the store's retries, the ad network's
// clock, and whole frames (behaviours, UI, input, audio and the fixed steps),
// the car driving up the street and put back at its start every 15 m.
//
// The physics side then steps the same Bullet world (every body, collider,
// trigger volume and the car's raycast vehicle, the same settings) as many
// fixed ticks as the gameplay side ran: each tick the traffic's kinematic bodies
// are put where the traffic had them on that tick, the vehicles' drive is
// applied and Bullet steps; the car goes back to its start every 15 m too. It
// leaves out what the game does around Bullet: the traffic's driving and looking
// ahead, poses read back into the objects, trigger reports, behaviours, UI.
//
// "ratio" is the gameplay side over the physics side in thread CPU time, which
// a shared machine's other loads do not inflate; "ratio_wall" is the same in
// wall time. "x_realtime" is play time over wall time on the gameplay side.
// Both sides read the CPU clock once around their whole run: it is a system
// call, which read per frame would weigh on the gameplay side alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <vector>

#include "engine/engine_system.h"
#include "engine/world.h"
#include "game_scene.h"
#include "physics/physics_scene.h"
#include "platform/physics.h"

namespace curbside {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kTick = 0.02f;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Notes, after each fixed step, where every kinematic body stood in it.
class KinematicRecorder final : public EngineSystem {
public:
    explicit KinematicRecorder(btDiscreteDynamicsWorld& world) {
        auto& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (auto* body = btRigidBody::upcast(objects[i]); body && body->isKinematicObject())
                bodies.push_back(body);
    }
    void FixedStep(float) override {
        for (btRigidBody* body : bodies) poses.push_back(body->getWorldTransform());
    }
    std::vector<btRigidBody*> bodies;
    std::vector<btTransform> poses;  // bodies.size() a tick
};

void BM_GameplayFrameHeadless(benchmark::State& state) {
    GameScene game;
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    World& world = game.TheWorld();
    PhysicsScene& scene = game.Physics().Scene();
    btRigidBody* chassis = PhysicsScene::BuiltBody(*game.Car()->GetComponent<Rigidbody>());
    if (!chassis) {
        state.SkipWithError("the car has no body");
        return;
    }
    const btTransform start = chassis->getWorldTransform();
    KinematicRecorder recorder(scene.BulletWorld());
    // Touched before the run, so that no page of it is first written inside a frame.
    recorder.poses.assign(recorder.bodies.size() * static_cast<size_t>(state.max_iterations),
                          btTransform::getIdentity());
    recorder.poses.clear();
    world.AddSystem(&recorder);

    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    const int64_t ticksBefore = world.Time().fixedTicks;
    double gameplay = 0;
    const double gameplayCpuStart = CpuMicros();
    for (auto _ : state) {
        const auto begin = Clock::now();
        game.Frame();
        const auto end = Clock::now();
        frames.push_back(Micros(begin, end));
        gameplay += frames.back();
    }
    const double gameplayCpu = CpuMicros() - gameplayCpuStart;
    world.RemoveSystem(&recorder);
    const int64_t ticks = world.Time().fixedTicks - ticksBefore;

    // The same ticks, Bullet alone.
    const size_t perTick = recorder.bodies.size();
    const double cpu = CpuMicros();
    const auto begin = Clock::now();
    for (int64_t i = 0; i < ticks; ++i) {
        const btTransform* pose = &recorder.poses[static_cast<size_t>(i) * perTick];
        for (size_t k = 0; k < perTick; ++k) recorder.bodies[k]->setWorldTransform(pose[k]);
        if (chassis->getWorldTransform().getOrigin().distance(start.getOrigin()) > kTurnBackAfter) {
            chassis->setWorldTransform(start);
            chassis->setInterpolationWorldTransform(start);
            chassis->setLinearVelocity(btVector3(0, 0, 0));
            chassis->setAngularVelocity(btVector3(0, 0, 0));
        }
        scene.StepBulletOnly(kTick);
    }
    const double physics = Micros(begin, Clock::now());
    const double physicsCpu = CpuMicros() - cpu;

    const double n = static_cast<double>(frames.size());
    state.counters["median_us"] = Percentile(frames, 0.5);
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["cpu_us"] = gameplayCpu / n;
    state.counters["physics_cpu_us"] = physicsCpu / n;
    state.counters["ratio"] = physicsCpu > 0 ? gameplayCpu / physicsCpu : 0;
    state.counters["ratio_wall"] = physics > 0 ? gameplay / physics : 0;
    state.counters["x_realtime"] = gameplay > 0 ? n * (1e6 / 60) / gameplay : 0;
    state.counters["laps"] = game.Laps();
    state.counters["traffic"] = static_cast<double>(perTick);
}
BENCHMARK(BM_GameplayFrameHeadless)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000)
    ->Repetitions(3);

}  // namespace
}  // namespace curbside
