// SPDX-License-Identifier: MIT
// What each traffic car costs a tick, at 20, 80 and 200 cars, running round one
// square lane loop at the same density whatever their number, on a ground box,
// in a world with the UI system as the program has it. "us_per_car" is the
// tick's cost above the same world without cars, divided by the cars: flat
// across the three counts means linear.
//
// BM_TrafficPrefabTick runs the game's own traffic: the five traffic prefabs of
// the assets in turn (body, box, lights, 30-odd child objects), placed through a
// scene file as the city places them. BM_TrafficTick runs plainer cars built in
// code (a body, its box and 23 child objects of which 19 draw a mesh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/debug_log.h"
#include "engine/engine_types.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "physics/physics_system.h"
#include "physics/physics_types.h"
#include "platform/physics.h"
#include "platform/render_components.h"
#include "platform/traffic.h"

namespace curbside {
namespace {

constexpr float kTick = 0.02f;
constexpr float kMetresPerCar = 25;

constexpr const char* kTrafficPrefabs[] = {"TrafficSedan", "TrafficTaxi", "TrafficHatch",
                                           "TrafficVan", "TrafficCoupe"};

// A scene file of a ground box and, under one traffic object as in the city, a
// square lane loop and `cars` traffic prefabs spread evenly round it.
std::string PrefabTrafficScene(int cars, float side) {
    auto num = [](float v) { return std::to_string(v); };
    const float h = side / 2;
    std::string s = R"({"objects": [{"name": "Ground", "transform": {"position": [0, -0.5, 0]},)";
    s += R"("components": [{"type": "BoxCollider", "fields": {"size": [)" + num(side + 100) +
         ", 1, " + num(side + 100) + "]}}]},";
    s += R"({"name": "Traffic", "children": [)";
    s += R"({"name": "Lane", "components": [{"type": "TrafficLane"}], "children": [)";
    const float corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    for (int i = 0; i < 4; ++i)
        s += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
             R"(", "transform": {"position": [)" + num(corners[i][0]) + ", 0, " +
             num(corners[i][1]) + "]}}";
    s += "]}";
    const float length = 4 * side;
    for (int i = 0; i < cars; ++i)
        s += R"(,{"name": "Car)" + std::to_string(i) + R"(", "prefab": ")" +
             kTrafficPrefabs[i % 5] +
             R"(", "components": [{"type": "TrafficCar", "fields": {"lane": "/Traffic/Lane", )" +
             R"("startDistance": )" +
             num(static_cast<float>(i) * length / static_cast<float>(cars)) + "}}]}";
    return s + "]}]}";
}

class TrafficWorld {
public:
    // `prefabs`: the game's traffic prefabs, else cars built in code.
    explicit TrafficWorld(int cars, bool prefabs = false) {
        SetLogToStderr(false);
        RegisterEngineTypes();
        RegisterPhysicsTypes();
        world_.prefabFolders = {std::string(CURBSIDE_ASSET_DIR) + "/prefabs"};
        world_.AddSystem(&ui_);
        world_.RunFrame(0);
        physics_ = InstallPhysics(world_);
        const float side = static_cast<float>(std::max(cars, 4)) * kMetresPerCar / 4;
        if (prefabs) {
            const auto file = std::filesystem::temp_directory_path() /
                              ("traffic_bench_" + std::to_string(cars) + ".json");
            std::ofstream(file) << PrefabTrafficScene(cars, side);
            loaded_ = world_.LoadAdditive(file);
            std::filesystem::remove(file);
            for (int i = 0; i < 50; ++i) Tick();
            return;
        }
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
    bool Loaded() const { return loaded_; }
    // The cars' mean speed in km/h: a figure of cars that do not drive means nothing.
    double MeanSpeed() const {
        double sum = 0;
        int n = 0;
        world_.ForEachObject([&](SceneObject& o) {
            if (auto* car = o.GetComponent<TrafficCar>()) sum += car->Speed(), ++n;
        });
        return n ? sum / n : 0;
    }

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
    bool loaded_ = true;
};

double MicrosPerTick(TrafficWorld& w, int ticks) {
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) w.Tick();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
               .count() /
           ticks;
}

void TrafficTick(benchmark::State& state, bool prefabs) {
    const int cars = static_cast<int>(state.range(0));
    double base = 0;
    {
        TrafficWorld empty(0, prefabs);
        base = MicrosPerTick(empty, 500);
    }
    TrafficWorld world(cars, prefabs);
    if (!world.Loaded()) {
        state.SkipWithError("the traffic scene does not load");
        return;
    }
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
    state.counters["kmh"] = world.MeanSpeed();
}
void BM_TrafficTick(benchmark::State& state) { TrafficTick(state, false); }
void BM_TrafficPrefabTick(benchmark::State& state) { TrafficTick(state, true); }
BENCHMARK(BM_TrafficTick)->Arg(20)->Arg(80)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficPrefabTick)->Arg(20)->Arg(80)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curbside
