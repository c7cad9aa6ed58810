// SPDX-License-Identifier: MIT
// The UI system's share of a frame: layout of a HUD-sized canvas inside a
// world of scenery, and hit-testing a press against it.
#include <benchmark/benchmark.h>

#include "engine/debug_log.h"
#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace curbside {
namespace {

// 1000 plain scenery objects and a canvas of 20 panels with 10 buttons each.
void BuildScene() {
    for (int i = 0; i < 1000; ++i) SceneObject::Create("Prop" + std::to_string(i));
    auto& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    for (int p = 0; p < 20; ++p) {
        auto& panel = SceneObject::Create("Panel" + std::to_string(p), &canvas);
        auto& rt = panel.AddComponent<RectTransform>();
        // Anchors at opposite corners stretch the panel with the canvas, and the negative size
        // delta makes it 40 units smaller each way. The 20 panels therefore lie on top of each
        // other.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({-40, -40});
        panel.AddComponent<Image>();
        for (int b = 0; b < 10; ++b) {
            auto& button = SceneObject::Create("Button" + std::to_string(b), &panel);
            auto& brt = button.AddComponent<RectTransform>();
            brt.SetSizeDelta({160, 80});
            // Buttons 160 wide at steps of 170 leave gaps of 10 in a row. Rows step by 40 but are
            // 80 high, so neighbouring panels' buttons overlap by half.
            brt.SetAnchoredPosition(
                {-800.0f + static_cast<float>(170 * b), -400.0f + static_cast<float>(40 * p)});
            button.AddComponent<Image>();
            button.AddComponent<Button>();
            auto& label = SceneObject::Create("Label", &button);
            label.AddComponent<Text>().text = "Go";
        }
    }
}

void BM_FrameWithUiLayout(benchmark::State& state) {
    SetLogToStderr(false);
    World world;
    Screen::SetSize(1920, 1080);
    UiSystem ui;
    world.AddSystem(&ui);
    BuildScene();
    // This untimed frame takes the first-frame costs, so the loop measures a scene already
    // running.
    world.RunFrame(0);
    for (auto _ : state) world.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameWithUiLayout)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAPressAndRelease(benchmark::State& state) {
    SetLogToStderr(false);
    World world;
    Screen::SetSize(1920, 1080);
    UiSystem ui;
    world.AddSystem(&ui);
    BuildScene();
    world.RunFrame(0);
    InputState& in = InputState::Instance();
    for (auto _ : state) {
        // Both events arrive before the frame, at the same point, so one frame handles the whole
        // press and no pointer stays down into the next iteration.
        in.PointerDown(0, {900, 500});
        in.PointerUp(0, {900, 500});
        world.RunFrame(1.0f / 60);
    }
    // The input state is shared by the process, so it is cleared for whatever runs next.
    in.Reset();
}
BENCHMARK(BM_FrameWithAPressAndRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curbside
