// What each traffic car costs a tick, at 20, 80 and 200 cars: cars built like
// the game's traffic prefabs (a kinematic body, its box and 23 child objects of
// which 19 draw a mesh) running round one square lane loop at the same density
// whatever their number, on a ground box, in a world with the UI system as the
// program has it. "us_per_car" is the tick's cost above the same world without
// cars, divided by the cars: flat across the three counts means linear.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/debug_log.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "physics/physics_system.h"
#include "platform/physics.h"
#include "platform/render_components.h"
#include "platform/traffic.h"

namespace curbside {
namespace {

constexpr float kTick = 0.02f;
constexpr float kMetresPerCar = 25;

class TrafficWorld {
public:
    explicit TrafficWorld(int cars) {
        SetLogToStderr(false);
        world_.AddSystem(&ui_);
        world_.RunFrame(0);
        physics_ = InstallPhysics(world_);
        const float side = static_cast<float>(std::max(cars, 4)) * kMetresPerCar / 4;
        auto& ground = SceneObject::Create("Ground");
        ground.SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {side + 100, 1, side + 100};
        auto& laneObject = SceneObject::Create("Lane");
        for (Vector3 p : {Vector3{-side / 2, 0, -side / 2}, Vector3{-side / 2, 0, side / 2},
                          Vector3{side / 2, 0, side / 2}, Vector3{side / 2, 0, -side / 2}})
            SceneObject::Create("Point", &laneObject).SetPosition(p);
        auto& lane = laneObject.AddComponent<TrafficLane>();
        auto& traffic = SceneObject::Create("Traffic");
        for (int i = 0; i < cars; ++i)
            BuildCar(traffic, lane,
                     static_cast<float>(i) * lane.Length() / static_cast<float>(cars));
        for (int i = 0; i < 50; ++i) Tick();  // everything built and moving
    }
    ~TrafficWorld() {
        physics_.reset();
        world_.RemoveSystem(&ui_);
    }
    void Tick() { world_.RunFrame(kTick); }

private:
    static void Mesh(SceneObject& parent, const char* name) {
        SceneObject::Create(name, &parent).AddComponent<MeshRenderer>();
    }
    static void BuildCar(SceneObject& traffic, TrafficLane& lane, float at) {
        auto& car = SceneObject::Create("TrafficCar", &traffic);
        car.AddComponent<Rigidbody>().isKinematic = true;
        auto& shape = car.AddComponent<BoxCollider>();
        shape.center = {0, 0.8f, 0};
        shape.size = {1.8f, 1.2f, 4.2f};
        auto& tc = car.AddComponent<TrafficCar>();
        tc.lane = Ref<TrafficLane>(&lane);
        tc.startDistance = at;
        for (const char* part :
             {"Body", "Cabin", "Windows", "Bumper", "HeadlightL", "HeadlightR", "TailLights"})
            Mesh(car, part);
        for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
            auto& w = SceneObject::Create(wheel, &car);
            for (const char* part : {"Tyre", "Rim", "Spoke"}) Mesh(w, part);
        }
    }

    World world_;
    UiSystem ui_;
    std::unique_ptr<PhysicsSystem> physics_;
};

double MicrosPerTick(TrafficWorld& w, int ticks) {
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) w.Tick();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
               .count() /
           ticks;
}

void BM_TrafficTick(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    double base = 0;
    {
        TrafficWorld empty(0);
        base = MicrosPerTick(empty, 500);
    }
    TrafficWorld world(cars);
    double total = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        world.Tick();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                     .count();
        ++ticks;
    }
    const double perTick = total / static_cast<double>(std::max<int64_t>(ticks, 1));
    state.counters["empty_us"] = base;
    state.counters["us_per_car"] = (perTick - base) / cars;
}
BENCHMARK(BM_TrafficTick)->Arg(20)->Arg(80)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curbside
