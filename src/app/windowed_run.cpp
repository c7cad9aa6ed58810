#include "app/windowed_run.h"

#include <SDL.h>

#include <cstdio>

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

int RunWindowed(World& world, const WindowedRunOptions& options) {
    Window::Failure failure;
    std::string error;
    auto window = Window::Open(options.window, failure, error);
    if (!window) {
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
        return 2;
    }
    auto renderer = Renderer::Create(world, options.assetDir, error);
    if (!renderer) {
        std::fprintf(stderr, "curbside: the renderer could not start: %s\n", error.c_str());
        return 2;
    }
    RendererHooks hooks(*renderer);
    if (options.adPictures) renderer->SetAdSource(options.adPictures);
    world.AddSystem(renderer.get());
    struct Detach {
        World& w;
        Renderer* r;
        ~Detach() { w.RemoveSystem(r); }
    } detach{world, renderer.get()};

    // A script's "screen W H" resizes the window.
    Screen::SetResizer([w = window.get()](int width, int height) { w->Resize(width, height); });
    struct Unhook {
        ~Unhook() { Screen::SetResizer(nullptr); }
    } unhook;

    if (options.onOpen) options.onOpen();
    if (!world.LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "curbside: cannot start on the scene '%s'\n", options.scene.c_str());
        return 1;
    }

    const bool fixedSteps = !options.screenshot.empty();
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    std::vector<uint8_t> shot;
    int shotWidth = 0, shotHeight = 0;
    bool running = !options.limits.Reached(world);
    bool pressed = false;
    while (running && window->PumpEvents(world)) {
        Uint64 now = SDL_GetPerformanceCounter();
        float real = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
        float step = fixedSteps ? 1.0f / 60.0f : real;
        if (std::optional<float> replayed =
                options.replayStep ? options.replayStep() : std::nullopt) {
            step = *replayed;
            // Real speed (or a multiple of it): the pass waits until its step has gone by.
            const float paced =
                step / static_cast<float>(options.replaySpeed ? options.replaySpeed() : 1);
            if (!fixedSteps && real < paced) {
                SDL_Delay(static_cast<Uint32>((paced - real) * 1000.0f));
                now = SDL_GetPerformanceCounter();
            }
        }
        last = now;
        const bool back = window->TakeBackPressed();
        if (options.beginPass) options.beginPass(step);
        if (options.holdFrame && options.holdFrame(step)) {
            // The ad covers the game: its presses go to the ad, never to the game below.
            InputState::Instance().Reset();
            int x = 0, y = 0;
            bool down = (SDL_GetMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
            if (down && !pressed && options.heldPress)
                options.heldPress(x, Screen::Height() - 1 - y);
            pressed = down;
            // The back key closes the ad as a press on its close control would,
            // and like that press does nothing until the control shows.
            if (back && options.heldPress) {
                AdRect close = AdCloseControl(Screen::Width(), Screen::Height());
                options.heldPress(close.x + close.width / 2, close.y + close.height / 2);
            }
            renderer->Render();
            window->Present();
            if (!fixedSteps) SDL_Delay(8);
            continue;
        }
        pressed = false;
        if (options.beforeFrame && !options.beforeFrame(world)) break;
        world.RunFrame(step);
        running = !options.limits.Reached(world) && !Application::QuitRequested();
        // The picture is read before the swap, while the back buffer still holds it.
        if (!running && !options.screenshot.empty())
            shot = renderer->ReadScreen(shotWidth, shotHeight);
        window->Present();
        if (window->Minimised() && !fixedSteps) SDL_Delay(16);
    }

    if (!options.screenshot.empty()) {
        if (shot.empty()) {
            // The run ended between frames (the window closed, the script ended): draw it as it
            // stands.
            renderer->Render();
            shot = renderer->ReadScreen(shotWidth, shotHeight);
        }
        if (!WritePng(options.screenshot, shot, shotWidth, shotHeight, error)) {
            std::fprintf(stderr, "curbside: screenshot failed: %s\n", error.c_str());
            return 1;
        }
        DebugLog("Screenshot " + options.screenshot.string() + " (" + std::to_string(shotWidth) +
                 "x" + std::to_string(shotHeight) + ")");
    }
    return 0;
}

}  // namespace curbside
