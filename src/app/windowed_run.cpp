// SPDX-License-Identifier: MIT
#include "app/windowed_run.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "app/frame_driver.h"
#include "engine/input_state.h"
#include "engine/script_runner.h"
#include "engine/world.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "platform/screen.h"
#include "render/ad_pass.h"
#include "render/renderer.h"

namespace curbside {
namespace {

// Connects the game's quality level and the scripts' screenshots to the
// renderer, and disconnects them however the run ends.
struct RendererHooks {
    // The current level is applied at once, since the hook only passes on later changes. Both
    // lambdas keep a reference to the renderer, which must outlive this object.
    explicit RendererHooks(Renderer& r) {
        r.SetQualityLevel(Application::QualityLevel());
        Application::SetQualityHook([&r](int level) { r.SetQualityLevel(level); });
        ScriptRunner::SetScreenshotHook(
            [&r](const std::filesystem::path& file, std::string& error) {
                // Between frames the back buffer is undefined: draw the scene as it stands again.
                r.Render();
                int w = 0, h = 0;
                auto pixels = r.ReadScreen(w, h);
                return WritePng(file, pixels, w, h, error);
            });
    }
    ~RendererHooks() {
        Application::SetQualityHook(nullptr);
        ScriptRunner::SetScreenshotHook(nullptr);
    }
};

}  // namespace

// One run's window, renderer and the state that carries from one pass to the next.
struct WindowedRun::Parts {
    World& world;
    WindowedRunOptions options;  // a copy: the run may outlive its caller's (in the browser)
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::optional<RendererHooks> hooks;
    bool attached = false;
    bool fixedSteps = false;
    Uint64 last = 0;
    double ticksPerSecond = 1;
    std::vector<uint8_t> shot;
    int shotWidth = 0, shotHeight = 0;
    bool pressed = false;

    Parts(World& w, const WindowedRunOptions& o) : world(w), options(o) {}
    ~Parts() {
        if (attached) world.RemoveSystem(renderer.get());
        Screen::SetResizer(nullptr);
    }
};

std::unique_ptr<WindowedRun> WindowedRun::Start(World& world, const WindowedRunOptions& options,
                                                int& status) {
    std::unique_ptr<WindowedRun> run(new WindowedRun());
    run->parts_ = std::make_unique<Parts>(world, options);
    Parts& p = *run->parts_;
    Window::Failure failure;
    std::string error;
    p.window = Window::Open(options.window, failure, error);
    if (!p.window) {
        if (failure == Window::Failure::NoDisplay)
            std::fprintf(stderr,
                         "curbside: there is no display to open the game's window on (%s).\n"
                         "Run `curbside --headless` to play without a window, or set "
                         "SDL_VIDEODRIVER=offscreen "
                         "to draw screenshots without a display.\n",
                         error.c_str());
        else
            std::fprintf(stderr, "curbside: the game's window has no OpenGL 3.3 drawing: %s\n",
                         error.c_str());
        status = 2;
        return nullptr;
    }
    p.renderer = Renderer::Create(world, options.assetDir, error);
    if (!p.renderer) {
        std::fprintf(stderr, "curbside: the renderer could not start: %s\n", error.c_str());
        status = 2;
        return nullptr;
    }
    p.hooks.emplace(*p.renderer);
    if (options.adPictures) p.renderer->SetAdSource(options.adPictures);
    world.AddSystem(p.renderer.get());
    p.attached = true;

    // A script's "screen W H" resizes the window.
    Screen::SetResizer([w = p.window.get()](int width, int height) { w->Resize(width, height); });

    if (options.onOpen) options.onOpen();
    if (!world.LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "curbside: cannot start on the scene '%s'\n", options.scene.c_str());
        status = 1;
        return nullptr;
    }

    p.fixedSteps = !options.screenshot.empty();
    p.last = SDL_GetPerformanceCounter();
    p.ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    run->running_ = !options.limits.Reached(world);
    status = 0;
    return run;
}

WindowedRun::~WindowedRun() = default;

double WindowedRun::RefreshRate() const { return parts_->window->RefreshRate(); }
bool WindowedRun::FixedSteps() const { return parts_->fixedSteps; }

bool WindowedRun::Step() {
    Parts& p = *parts_;
    const WindowedRunOptions& options = p.options;
    World& world = p.world;
    if (!running_ || !p.window->PumpEvents(world)) return running_ = false;
    Uint64 now = SDL_GetPerformanceCounter();
    float real = static_cast<float>(static_cast<double>(now - p.last) / p.ticksPerSecond);
    float step = p.fixedSteps ? 1.0f / 60.0f : real;
    if (std::optional<float> replayed = options.replayStep ? options.replayStep() : std::nullopt) {
        step = *replayed;
        // Real speed (or a multiple of it): the pass waits until its step has gone by.
        const float paced =
            step / static_cast<float>(options.replaySpeed ? options.replaySpeed() : 1);
        if (!p.fixedSteps && real < paced) {
            SDL_Delay(static_cast<Uint32>((paced - real) * 1000.0f));
            now = SDL_GetPerformanceCounter();
        }
    }
    p.last = now;
    const bool back = p.window->TakeBackPressed();
    if (options.beginPass) options.beginPass(step);
    if (options.holdFrame && options.holdFrame(step)) {
        // The ad covers the game: its presses go to the ad, never to the game below.
        InputState::Instance().Reset();
        int x = 0, y = 0;
        bool down = (SDL_GetMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
        if (down && !p.pressed && options.heldPress) options.heldPress(x, Screen::Height() - 1 - y);
        p.pressed = down;
        // The back key closes the ad as a press on its close control would,
        // and like that press does nothing until the control shows.
        if (back && options.heldPress) {
            AdRect close = AdCloseControl(Screen::Width(), Screen::Height());
            options.heldPress(close.x + close.width / 2, close.y + close.height / 2);
        }
        p.renderer->Render();
        p.window->Present();
        if (!p.fixedSteps) SDL_Delay(8);
        return true;
    }
    p.pressed = false;
    if (options.beforeFrame && !options.beforeFrame(world)) return running_ = false;
    world.RunFrame(step);
    running_ = !options.limits.Reached(world) && !Application::QuitRequested();
    // The picture is read before the swap, while the back buffer still holds it.
    if (!running_ && !options.screenshot.empty())
        p.shot = p.renderer->ReadScreen(p.shotWidth, p.shotHeight);
    p.window->Present();
    if (p.window->Minimised() && !p.fixedSteps) SDL_Delay(16);
    return running_;
}

int WindowedRun::Finish() {
    Parts& p = *parts_;
    const WindowedRunOptions& options = p.options;
    if (options.screenshot.empty()) return 0;
    if (p.shot.empty()) {
        // The run ended between frames (the window closed, the script ended): draw it as it
        // stands.
        p.renderer->Render();
        p.shot = p.renderer->ReadScreen(p.shotWidth, p.shotHeight);
    }
    std::string error;
    if (!WritePng(options.screenshot, p.shot, p.shotWidth, p.shotHeight, error)) {
        std::fprintf(stderr, "curbside: screenshot failed: %s\n", error.c_str());
        return 1;
    }
    DebugLog("Screenshot " + options.screenshot.string() + " (" + std::to_string(p.shotWidth) +
             "x" + std::to_string(p.shotHeight) + ")");
    return 0;
}

void RunWindowed(World& world, const WindowedRunOptions& options,
                 std::function<void(int status)> finished) {
    int status = 0;
    std::shared_ptr<WindowedRun> run = WindowedRun::Start(world, options, status);
    if (!run) {
        finished(status);
        return;
    }
    DriveFrames([run] { return run->Step(); },
                [run, finished = std::move(finished)] { finished(run->Finish()); },
                run->RefreshRate(), !run->FixedSteps());
}

int RunWindowed(World& world, const WindowedRunOptions& options) {
    int result = 0;
    RunWindowed(world, options, [&result](int status) { result = status; });
    return result;
}

}  // namespace curbside
