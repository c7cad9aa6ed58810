// SPDX-License-Identifier: MIT
// A window on SDL's offscreen driver with the renderer attached to a test
// world, and the drawn picture to check pixels in. Without an OpenGL context
// the test is skipped with a message saying so.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/window.h"
#include "support/test_world.h"

namespace curbside::testing {

inline std::filesystem::path RenderFixtures() {
    return std::filesystem::path(CURBSIDE_TEST_DIR) / "render" / "fixtures";
}
// The renderer's asset folder in tests: textures the tests write themselves.
inline std::filesystem::path AssetDir() {
    auto dir = std::filesystem::path(CURBSIDE_BINARY_DIR) / "render_test_assets";
    std::filesystem::create_directories(dir / "textures");
    return dir;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool Near(Rgb o, int tolerance = 6) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    // y counts from the bottom, as screen positions do.
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the rect [x0, x1) x [y0, y1) differ from `background`.
    int CountDifferent(int x0, int y0, int x1, int y1, Rgb background, int tolerance = 6) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                if (!At(x, y).Near(background, tolerance)) ++n;
        return n;
    }
};

// Keeps one small GL window for the whole test program, so the GL driver is
// loaded once and stays: closing the last window would unload it, and the
// leak checker could then no longer tell the driver's own leftovers (kept out
// by lsan.supp) from ours.
class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window_ =
                SDL_CreateWindow("driver", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }

private:
    SDL_Window* window_ = nullptr;  // never closed: the process ends with it
};
inline ::testing::Environment* const keepGlDriverLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

// Opens the offscreen window for the duration of a test; skips without GL.
class OffscreenWindow {
public:
    explicit OffscreenWindow(int width = 640, int height = 360) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        Window::Failure failure;
        window = Window::Open(o, failure, error);
    }
    std::unique_ptr<Window> window;
    std::string error;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Open(640, 360); }

    void Open(int width, int height) {
        world_ = std::make_unique<TestWorld>(
            RenderFixtures());  // first: the window sets its screen size
        offscreen_ = std::make_unique<OffscreenWindow>(width, height);
        if (!offscreen_->window)
            GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver: " << offscreen_->error;
        std::string error;
        renderer_ = Renderer::Create(world_->world, AssetDir(), error);
        ASSERT_TRUE(renderer_) << error;
        world_->world.AddSystem(renderer_.get());
    }

    void TearDown() override {
        if (world_ && renderer_) world_->world.RemoveSystem(renderer_.get());
        renderer_.reset();
        world_.reset();
        offscreen_.reset();
    }

    World& world() { return world_->world; }
    Renderer& renderer() { return *renderer_; }

    void Load(const std::string& scene) { ASSERT_TRUE(world().LoadSceneNow(scene)) << Log(); }
    // Runs a frame and reads what it drew.
    Picture Frame() {
        world_->Frames(1);
        Picture p;
        p.rgba = renderer_->ReadScreen(p.width, p.height);
        // CURBSIDE_SAVE_FRAMES=1 keeps every checked frame as a PNG to look at.
        if (const char* save = std::getenv("CURBSIDE_SAVE_FRAMES"); save && *save == '1') {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            auto dir = std::filesystem::path(CURBSIDE_BINARY_DIR) / "render_frames";
            std::filesystem::create_directories(dir);
            std::string error;
            WritePng(dir / (std::string(info->test_suite_name()) + "." + info->name() + "." +
                            std::to_string(++saved_) + ".png"),
                     p.rgba, p.width, p.height, error);
        }
        return p;
    }
    std::string Log() const {
        std::string all;
        for (auto& l : world_->log.Lines()) all += l + "\n";
        return all;
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world().FindByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    int saved_ = 0;
    std::unique_ptr<OffscreenWindow> offscreen_;
    std::unique_ptr<TestWorld> world_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace curbside::testing
