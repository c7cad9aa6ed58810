// SPDX-License-Identifier: MIT
// The game in a window: opens it, draws every frame of the world with the
// renderer, follows the quality level the game sets, and ends when the player
// closes the window, the game quits, or a frame or time limit is reached. With
// a screenshot file the frames advance exactly 1/60 s each, so the picture of a
// run is repeatable, and the last frame is written as a PNG; this works under
// SDL's offscreen video driver, without any display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_limits.h"
#include "render/ad_pass.h"
#include "render/window.h"

namespace curbside {

class World;

struct WindowedRunOptions {
    WindowOptions window;
    std::filesystem::path assetDir;  // textures are read from its "textures" folder
    std::string scene = "Splash";
    RunLimits limits;                  // frames or play time to stop after
    std::filesystem::path screenshot;  // the last frame's PNG, when set
    // Called once the window is open, before the scene loads (the sound device
    // starts here, so a run without a display says nothing about sound).
    std::function<void()> onOpen;
    // Called first in each pass with the seconds it steps (a recording keeps them).
    std::function<void(float seconds)> beginPass;
    // A replay's step for a pass, instead of the real time (nullopt: none
    // plays); the loop keeps to real speed, waiting out what is left of each step.
    std::function<std::optional<float>()> replayStep;
    // How many times real speed that replay plays (a watched level fast-forwarded).
    std::function<int()> replaySpeed;
    // Called before each frame (a scripted run's commands); false ends the run.
    std::function<bool(World&)> beforeFrame;
    // Called first in each pass with its real (or fixed) seconds; true while a
    // full-screen ad is up, when the world gets no frame and the screen is
    // drawn again as it stands, with the ad above it.
    std::function<bool(float seconds)> holdFrame;
    // While held: a press of the first button or finger, in pixels from the bottom-left.
    std::function<void(int x, int y)> heldPress;
    // What the ad network shows, into the list given.
    std::function<void(std::vector<AdPicture>&)> adPictures;
};

// One windowed run, a pass at a time: the frame driver of the build calls
// Step once a frame (a loop on the desktop, the page's animation frame in the
// browser). While it runs, a script's "screenshot" command draws the current
// frame to a PNG.
class WindowedRun {
public:
    // Opens the window and the renderer and loads the scene; nullptr with the
    // exit status (1 the scene failed, 2 no display, after one message saying
    // how to run without one) when it cannot.
    static std::unique_ptr<WindowedRun> Start(World& world, const WindowedRunOptions& options,
                                              int& status);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // One pass: events, then a frame of the world (or the held ad drawn
    // again), presented. False once the run is over; then nothing more runs.
    bool Step();
    // After the last pass: writes the screenshot; 0, or 1 when it failed.
    int Finish();
    // The window's display rate, and whether every pass steps exactly 1/60 s
    // (a screenshot run, which need not keep to real time).
    double RefreshRate() const;
    bool FixedSteps() const;

private:
    WindowedRun() = default;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool running_ = false;
};

// Starts the run and hands its passes to the frame driver; `finished` gets the
// exit status (0 done, 1 the scene or the screenshot failed, 2 no display).
// On the desktop it has been called when this returns; in the browser this
// does not return, and `finished` is called after the last frame.
void RunWindowed(World& world, const WindowedRunOptions& options,
                 std::function<void(int status)> finished);
// The desktop's blocking form, for the program's tests: the exit status.
int RunWindowed(World& world, const WindowedRunOptions& options);

}  // namespace curbside
