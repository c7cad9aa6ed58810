// SPDX-License-Identifier: MIT
// The game's window: SDL2 with an OpenGL 3.3 core context (vsync on), landscape
// 1280x720 by default, resizable, full screen with F11 or Alt+Enter. It keeps
// Screen's size equal to its drawable pixels, feeds the input devices to the
// engine, tells the running behaviours of app pause when it is minimised or
// hidden and of resume when it comes back, and of a focus lost or regained
// while it stays on screen (which is no pause of the app). The screen saver stays off
// while it is open. Its icon is the game's, and the desktop knows it by the
// class "curbside", which the desktop entry names.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/math.h"

struct SDL_Surface;
struct SDL_Window;

namespace curbside {

class World;
class InputDevices;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    std::string title = "Curbside";
    // A square PNG; none, a missing or a damaged one leaves the desktop's default icon.
    std::filesystem::path icon;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// The icon in `file` as an RGBA surface, or nullptr with `error` when it is
// missing, damaged or not a square of at most 1024 pixels a side.
SurfacePtr LoadWindowIcon(const std::filesystem::path& file, std::string& error);

class Window {
public:
    enum class Failure {
        None,
        NoDisplay,  // no X11 or Wayland display to open a window on
        NoOpenGL,   // a display, but no OpenGL 3.3 context
    };

    // The window with its context current and the GL entry points loaded, or
    // nullptr with `failure` and a readable `error`.
    static std::unique_ptr<Window> Open(const WindowOptions& options, Failure& failure,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event. False once the player closed the window.
    bool PumpEvents(World& world);
    void Present();
    void SetFullScreen(bool on);
    // A windowed size in screen pixels (leaves full screen); Screen follows at once.
    void Resize(int width, int height);
    bool FullScreen() const;
    bool Minimised() const;
    Vector2 DrawableSize() const;
    // The refresh rate of the display the window is on; 0 when it does not say.
    double RefreshRate() const;
    // True once after the back key (Escape, a phone's system back) went down in
    // the events pumped: the loop's own use while the game gets no frames.
    bool TakeBackPressed() { return std::exchange(backPressed_, false); }

private:
    Window() = default;
    void UpdateScreenSize();
    void SetPaused(World& world, bool paused);
    void SetFocused(World& world, bool focused);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<InputDevices> devices_;
    bool paused_ = false;
    bool focused_ = true;
    bool backPressed_ = false;
};

// Delivers OnApplicationPause(paused) to every running behaviour at the start
// of the next frame, where the engine runs platform callbacks.
void PostApplicationPause(World& world, bool paused);

}  // namespace curbside
