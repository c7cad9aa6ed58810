// SPDX-License-Identifier: MIT
#include "render/window.h"

#include <SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/replay.h"
#include "engine/world.h"
#include "platform/behaviour.h"
#include "platform/debug_log.h"
#include "platform/screen.h"
#include "render/gl_api.h"
#include "render/gl_context.h"
#include "render/input_devices.h"

namespace curbside {
namespace {

// Opens an SDL window with an OpenGL context and carries SDL's events into the running world.
// Window::Open goes from display check to subsystems, window, context, GL entry points and input
// devices, and a step that fails reports which kind of thing was lacking. PumpEvents then sends
// window events to the size, pause and focus methods and the remaining input to the devices. Pause
// and focus notices are posted to the world's main thread queue instead of running inside the
// pump, and size and focus changes first pass the replay tap.
constexpr Uint32 kSubsystems =
    SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
constexpr int kLargestIcon = 1024;
// The window class the desktop entry's StartupWMClass names, whatever the
// program file is called; a class the player set in the environment stays.
constexpr const char* kWindowClass = "curbside";

// Drivers that open no visible window. SDL falls back to one of them when there
// is no display, so one that nobody asked for means there is no display.
bool Invisible(const char* driver) {
    // A null name, which SDL gives when no video driver is running, does not count as invisible.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether any display could be there, before SDL probes for one (the probing
// libraries print their own complaints when there is none).
bool DisplayMayExist() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return v && *v;
    };
    // A chosen SDL_VIDEODRIVER is enough by itself, so a run that asks for the offscreen driver
    // gets past this check without a display.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // wayland-0 is the socket name Wayland clients try when WAYLAND_DISPLAY is unset. With ec
    // passed in, a path that cannot be examined gives false instead of an exception.
    return runtime && *runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec);
}

bool Requested(const char* driver) {
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!wanted || !*wanted) wanted = std::getenv("SDL_VIDEODRIVER");
    // A substring match, because SDL accepts a comma-separated list here: "x11,offscreen" counts
    // as a request for offscreen.
    return wanted && driver && std::strstr(wanted, driver) != nullptr;
}

void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (file.empty()) return;
    std::string error;
    SurfacePtr icon = LoadWindowIcon(file, error);
    if (!icon) {
        // A bad icon is only logged; opening the window goes on without it.
        DebugLog("The window keeps the desktop's icon: " + error);
        return;
    }
    SDL_SetWindowIcon(window, icon.get());
}

}  // namespace

SurfacePtr LoadWindowIcon(const std::filesystem::path& file, std::string& error) {
    // The deleter is a plain function pointer, so even an empty SurfacePtr has to be given one.
    SurfacePtr none(nullptr, SDL_FreeSurface);
    int w = 0, h = 0, channels = 0;
    const std::string name = file.string();
    if (!stbi_info(name.c_str(), &w, &h, &channels)) {
        error = "the icon " + name + " cannot be read: " + stbi_failure_reason();
        return none;
    }
    // Judged from the file's header alone, so an oversized picture is refused before memory for
    // its pixels is needed.
    if (w != h || w > kLargestIcon) {
        error = "the icon " + name + " is " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels, not a square of at most " + std::to_string(kLargestIcon);
        return none;
    }
    // The final 4 asks for RGBA whatever channels the file has, matching the surface's 32 bits a
    // pixel.
    stbi_uc* pixels = stbi_load(name.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = "the icon " + name + " cannot be decoded: " + stbi_failure_reason();
        return none;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                       SDL_FreeSurface);
    if (surface) {
        // Rows are copied one at a time because the surface chooses its own pitch, which may be
        // more than the w * 4 bytes of a decoded row.
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<Uint8*>(surface->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                        pixels + static_cast<size_t>(y) * row, row);
    } else {
        error = std::string("no surface for the icon: ") + SDL_GetError();
    }
    // The surface holds its own copy by now, and this also runs when no surface could be made, so
    // the decoded pixels are released on both paths.
    stbi_image_free(pixels);
    return surface;
}

void PostApplicationPause(World& world, bool paused) {
    // The lambda holds the world by reference until that world's queue runs it; paused is captured
    // by value.
    world.PostToMainThread([&world, paused] { world.NotifyApplicationPause(paused); });
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, Failure& failure,
                                     std::string& error) {
    failure = Failure::None;
    if (!DisplayMayExist()) {
        failure = Failure::NoDisplay;
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    // Set before the video subsystem starts, because its X11 and Wayland backends take the class
    // from the environment. The final 0 leaves a value that is already there.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        failure = Failure::NoDisplay;
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (Invisible(driver) && !Requested(driver)) {
        failure = Failure::NoDisplay;
        error = "no X11 or Wayland display is available";
        // No Window exists yet to do this in its destructor, so the subsystems are shut down by
        // hand.
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }

    // From here on an early return destroys w, and ~Window undoes whatever has been set up so far.
    std::unique_ptr<Window> w(new Window());
    RequestGlContext();
    // SDL reads the GL attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!w->window_) {
        // An invisible driver that got this far was asked for, so a missing display is not the
        // reason and OpenGL is blamed. With a driver such as x11 the display is blamed.
        failure = Invisible(driver) ? Failure::NoOpenGL : Failure::NoDisplay;
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    SetIcon(w->window_, options.icon);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        failure = Failure::NoOpenGL;
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Needs the context to be current, which SDL_GL_CreateContext has seen to. Load receives error
    // itself, so only the kind of failure is set here.
    if (!gl.Load(error)) {
        failure = Failure::NoOpenGL;
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    SDL_DisableScreenSaver();
    w->devices_ = std::make_unique<InputDevices>();
    // Gives Screen its size before the first frame, without waiting for a resize event.
    w->UpdateScreenSize();
    return w;
}

Window::~Window() {
    // Teardown runs against the order of Open: devices while SDL's subsystems still run, then the
    // context, then its window. The null checks serve a window that Open gave up halfway.
    devices_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(kSubsystems);
}

Vector2 Window::DrawableSize() const {
    int w = 0, h = 0;
    // Drawable pixels can outnumber window units on a high-DPI display: a 1280x720 window at scale
    // 2 has 2560x1440 of them.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

double Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::Resize(int width, int height) {
    if (FullScreen()) SetFullScreen(false);
    // SDL accepts only positive sizes, hence the lower bound of 1.
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    UpdateScreenSize();
}

void Window::UpdateScreenSize() {
    Vector2 size = DrawableSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    // A replay sets the screen as it was recorded; a recording keeps each change.
    World* world = World::CurrentOrNull();
    // The event carries the width in id and the height in x, so 1280x720 is id 1280 and x 720.
    // Without a current world there is nothing to record or replay, and the size is set directly.
    if (world &&
        !ReplayTap::Of(*world).Admit(
            {.kind = ReplayEvent::Kind::Resize, .id = width, .x = static_cast<float>(height)}))
        return;
    Screen::SetSize(width, height);
}

bool Window::FullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also holds for the mode
    // SetFullScreen uses.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}
bool Window::Minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::SetFullScreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateScreenSize();
}

void Window::SetPaused(World& world, bool paused) {
    if (paused == paused_) return;  // minimised and hidden arrive together
    paused_ = paused;
    // Input held at this moment may be let go while the app is away, so it is released now.
    if (paused) devices_->ReleaseAll();
    PostApplicationPause(world, paused);
}

void Window::SetFocused(World& world, bool focused) {
    if (focused == focused_) return;
    // The window's real state and the held keys are settled before the replay tap is asked, so an
    // event it refuses holds back only the notice to the world.
    focused_ = focused;
    // Keys held when the focus went never see their release.
    if (!focused) devices_->ReleaseAll();
    // A recording keeps the change; a replay plays its own instead.
    if (!ReplayTap::Of(world).Admit({.kind = ReplayEvent::Kind::Focus, .id = focused ? 1 : 0}))
        return;
    world.PostToMainThread([&world, focused] { world.NotifyApplicationFocus(focused); });
}

bool Window::PumpEvents(World& world) {
    World::Use use(world);  // the devices feed this world's input and screen
    bool open = true;
    SDL_Event e;
    int ww = 0, wh = 0;
    // SDL reports mouse positions in window units while Screen counts drawable pixels, so the
    // devices get both sizes. They are read once per pump and again after a size event.
    SDL_GetWindowSize(window_, &ww, &wh);
    Vector2 windowSize{static_cast<float>(ww), static_cast<float>(wh)};
    Vector2 drawable = DrawableSize();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing does not stop the loop: the events still queued are handled and the
                // devices polled before false is returned.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        SDL_GetWindowSize(window_, &ww, &wh);
                        windowSize = {static_cast<float>(ww), static_cast<float>(wh)};
                        drawable = DrawableSize();
                        break;
                    // The focus going elsewhere leaves the game on screen; minimised
                    // or hidden (a browser tab left) the app leaves the foreground.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetFocused(world, false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetFocused(world, true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        SetPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        SetPaused(world, false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN: {
                SDL_Keycode key = e.key.keysym.sym;
                bool altEnter =
                    (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
                // Key repeats are ignored, so holding the key counts as one press. The flag stays
                // up until TakeBackPressed reads it, and the key still goes on to the devices
                // below.
                if (!e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK))
                    backPressed_ = true;
                if (!e.key.repeat && (key == SDLK_F11 || altEnter)) {
                    // F11 continues to the devices after the switch; only Alt+Enter is kept from
                    // them.
                    SetFullScreen(!FullScreen());
                    if (altEnter) break;  // the Enter of Alt+Enter is not the game's
                }
                devices_->Handle(e, windowSize, drawable);
                break;
            }
            default:
                devices_->Handle(e, windowSize, drawable);
                break;
        }
    }
    // Runs once per pump after the queue is empty, even when no event came.
    devices_->Poll();
    return open;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace curbside
