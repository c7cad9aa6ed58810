// SPDX-License-Identifier: MIT
// Whole frames of a city at 1280x720 on SDL's offscreen driver, with glFinish
// after each so the time is the GPU's too: a grid of streets with about 2,600
// static buildings, kerbs and lamp posts, twenty moving cars of six parts each
// (shadow casters), a minimap camera into a texture, and a HUD canvas. One run
// per quality level; the counters give draw calls and cameras per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/debug_log.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/camera.h"
#include "platform/render_components.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "render/renderer.h"
#include "render/window.h"

namespace curbside {
namespace {

// Builds the same city for each run, then times frames of it while its cars drive. BM_CityFrame
// opens the window and renderer, lets BuildCity fill the World, runs two frames to get one-off
// work done, and then repeats moving the cars, RunFrame and Present as the measured loop. The
// benchmark argument reaches the renderer as its quality level before the city is built. Random
// numbers come from a locally seeded generator, so every level draws the same scene.
constexpr int kBlocks = 12;             // blocks along each side
constexpr float kBlock = 40;            // metres from street to street
constexpr int kBuildingsPerBlock = 16;  // 4 x 4 lots
constexpr int kCars = 20;

// A fixed sequence, so every run builds the same city.
struct Lcg {
    uint32_t s = 12345;
    // The 32-bit wrap of s is the generator's modulus. The low 8 bits, the least random ones in
    // such a generator, are dropped; the other 24 fit a float exactly, so the result is at least 0
    // and below 1. From the seed, s becomes 87628868, s >> 8 is 342300, and the value is about
    // 0.0204.
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

// Callers pass the mesh's centre as at, relative to parent, so a box standing on the ground gets
// half its height as y.
MeshRenderer& Mesh(World& w, SceneObject* parent, Vector3 at, Vector3 size, Color color,
                   bool isStatic, MeshShape shape = MeshShape::Box) {
    SceneObject& o = w.CreateObject("Mesh", parent);
    o.SetLocalPosition(at);
    auto& m = o.AddComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.material.color = color;
    m.isStatic = isStatic;
    return m;
}

// The order of draws from rng shapes the city: each building takes height, red, green and blue, so
// one draw more or less changes every building after it.
void BuildCity(World& w) {
    Lcg rng;
    SceneObject& env = w.CreateObject("Environment");
    env.AddComponent<EnvironmentSettings>();
    SceneObject& sun = w.CreateObject("Sun");
    sun.SetRotation(Quaternion::Euler(50, 30, 0));
    sun.AddComponent<DirectionalLight>();

    SceneObject& city = w.CreateObject("City");
    float extent = kBlocks * kBlock;
    // With extent at 480 the ground is 680 wide and centred on 240, so it runs from -100 to 580,
    // past the grid on every side.
    Mesh(w, &city, {extent / 2, 0, extent / 2}, {extent + 200, 1, extent + 200},
         {0.3f, 0.32f, 0.3f, 1}, true, MeshShape::Plane);
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            // The kerb slab spans corner - 0.5 to corner + 28.5. Block 0 thus covers 5.5 to 34.5
            // and block 1 starts at 45.5, which leaves an 11 m street centred on 40.
            Vector3 corner{static_cast<float>(bx) * kBlock + 6, 0,
                           static_cast<float>(bz) * kBlock + 6};
            Mesh(w, &city, corner + Vector3{14, 0.1f, 14}, {29, 0.2f, 29}, {0.6f, 0.6f, 0.58f, 1},
                 true);  // kerb
            for (int i = 0; i < kBuildingsPerBlock; ++i) {
                float h = 6 + rng.Next() * 30;
                // Lots are 7 m apart and buildings 6 m wide, so neighbours stand 1 m apart. Lot 5
                // is column 1, row 1, at 10.5, 10.5 from the corner.
                Vector3 at = corner + Vector3{3.5f + static_cast<float>(i % 4) * 7.0f, h / 2,
                                              3.5f + static_cast<float>(i / 4) * 7.0f};
                Color c{0.5f + rng.Next() * 0.4f, 0.45f + rng.Next() * 0.4f,
                        0.4f + rng.Next() * 0.4f, 1};
                Mesh(w, &city, at, {6, h, 6}, c, true);
            }
            Mesh(w, &city, corner + Vector3{-2, 3, -2}, {0.2f, 6, 0.2f}, {0.2f, 0.2f, 0.2f, 1},
                 true, MeshShape::Cylinder);
        }

    for (int i = 0; i < kCars; ++i) {
        SceneObject& car = w.CreateObject("Car");
        // Five streets with four cars each: car 7 is column 2, row 1, so x = 82 and z = 35. The
        // measured loop keeps x and y and replaces z.
        car.SetPosition({2.0f + static_cast<float>(i % 5) * kBlock, 0.4f,
                         10.0f + static_cast<float>(i / 5) * 25.0f});
        car.AddComponent<ShadowCaster>();
        Mesh(w, &car, {0, 0.3f, 0}, {1.8f, 0.6f, 4.2f}, {0.8f, 0.1f, 0.1f, 1}, false);
        Mesh(w, &car, {0, 0.85f, -0.3f}, {1.6f, 0.5f, 2.2f}, {0.2f, 0.2f, 0.25f, 1}, false);
        for (int k = 0; k < 4; ++k) {
            SceneObject& wheel = w.CreateObject("Wheel", &car);
            // The parity of k picks the side and k < 2 the front pair, so k = 1 sits at 0.85, 1.3.
            wheel.SetLocalPosition({k % 2 ? 0.85f : -0.85f, 0, k < 2 ? 1.3f : -1.3f});
            // A cylinder's axis is y, as with the lamp posts; the turn about z lays it across the
            // car, and the 0.3 becomes the wheel's width.
            wheel.SetLocalRotation(Quaternion::Euler(0, 0, 90));
            auto& m = wheel.AddComponent<MeshRenderer>();
            m.shape = MeshShape::Cylinder;
            m.size = {0.7f, 0.3f, 0.7f};
            m.material.color = {0.1f, 0.1f, 0.1f, 1};
        }
    }

    SceneObject& eye = w.CreateObject("Camera");
    eye.SetPositionAndRotation({0, 2.5f, -8},
                               Quaternion::Euler(4, 8, 0));  // down a street, cars ahead
    eye.AddComponent<Camera>().isMain = true;
    SceneObject& map = w.CreateObject("MapCamera");
    map.SetPositionAndRotation({extent / 2, 150, extent / 2}, Quaternion::Euler(90, 0, 0));
    auto& mapCamera = map.AddComponent<Camera>();
    mapCamera.orthographic = true;
    mapCamera.orthographicSize = 120;
    // The RawImage below finds the picture by this same name, so the two strings must change
    // together.
    mapCamera.targetTexture = "minimap";
    mapCamera.targetTextureSize = {256, 256};

    SceneObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Both anchors and the pivot share one point, so size is the element's own size and offset
    // counts from that point: {1, 1} needs negative offsets to move inwards.
    auto element = [&](Vector2 anchor, Vector2 size, Vector2 offset) -> SceneObject& {
        SceneObject& o = w.CreateObject("Element", &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin(anchor);
        rt.SetAnchorMax(anchor);
        rt.SetPivot(anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(offset);
        return o;
    };
    element({1, 1}, {360, 360}, {-20, -20}).AddComponent<RawImage>().texture = "minimap";
    for (int i = 0; i < 6; ++i) {
        auto& b = element({0, 0}, {180, 180}, {static_cast<float>(40 + i * 200), 40})
                      .AddComponent<Image>();
        b.cornerRadius = 40;
        b.color = {1, 1, 1, 0.6f};
    }
    auto& gauge = element({0.5f, 0}, {500, 40}, {0, 60}).AddComponent<Image>();
    gauge.filled = true;
    gauge.fillAmount = 0.6f;
    for (int i = 0; i < 3; ++i)
        element({0, 1}, {500, 80}, {40, static_cast<float>(-40 - i * 90)})
            .AddComponent<Text>()
            .text = "Cash 1234" + std::to_string(i);
}

void BM_CityFrame(benchmark::State& state) {
    SetLogToStderr(false);
    // Must come before Window::Open, because SDL reads the variable when its video starts. The 1
    // overwrites a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    Window::Failure failure;
    std::string error;
    WindowOptions wo;
    // With vsync on, Present could wait for the display and the wait would be counted as frame
    // time.
    wo.vsync = false;
    auto window = Window::Open(wo, failure, error);
    if (!window) {
        // SkipWithError only marks the run, so the function has to return by itself.
        state.SkipWithError(("no OpenGL context with the offscreen driver: " + error).c_str());
        return;
    }
    auto renderer = Renderer::Create(world, std::filesystem::path(CURBSIDE_ASSET_DIR), error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    UiSystem ui;
    world.AddSystem(&ui);
    world.AddSystem(renderer.get());
    renderer->SetFinishEachFrame(true);
    renderer->SetQualityLevel(static_cast<int>(state.range(0)));
    BuildCity(world);
    world.RunFrame(0);
    world.RunFrame(1.0f / 60);  // batches built, text rendered
    std::vector<SceneObject*> cars;
    for (auto* r : world.Roots())
        if (r->Name() == "Car") cars.push_back(r);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < cars.size(); ++i) {
            Vector3 p = cars[i]->Position();
            // Cars drive 8 m/s and wrap within 460 m, so z stays from 10 to below 470. On the
            // first pass car 19 has 0.13 + 475, which wraps to 15.13 and gives z = 25.13.
            cars[i]->SetPosition(
                {p.x, p.y,
                 10 + std::fmod(t * 8 + static_cast<float>(i) * 25.0f, kBlocks * kBlock - 20)});
        }
        world.RunFrame(1.0f / 60);
        window->Present();
    }
    // CURBSIDE_BENCH_SHOT=DIR keeps the last frame of each level to look at.
    if (const char* dir = std::getenv("CURBSIDE_BENCH_SHOT"); dir && *dir) {
        int w = 0, h = 0;
        auto pixels = renderer->ReadScreen(w, h);
        WritePng(std::filesystem::path(dir) /
                     ("city_quality_" + std::to_string(state.range(0)) + ".png"),
                 pixels, w, h, error);
    }
    // These describe the last frame alone; they are not averaged over the run.
    state.counters["draw_calls"] = renderer->LastFrame().drawCalls;
    state.counters["cameras"] = renderer->LastFrame().cameras;
    state.counters["static_batches"] = static_cast<double>(renderer->StaticBatchCount());
    // The world holds plain pointers to both systems, and both locals are destroyed before it, so
    // they are taken out first.
    world.RemoveSystem(renderer.get());
    world.RemoveSystem(&ui);
}
// DenseRange includes both ends, giving levels 1, 2 and 3. The library may call the function
// several times per level to reach the minimum time, and each call builds a new world outside the
// timed loop.
BENCHMARK(BM_CityFrame)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace curbside
