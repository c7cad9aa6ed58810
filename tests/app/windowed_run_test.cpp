// SPDX-License-Identifier: MIT
// The program's windowed run: the missing-display path, screenshots of the last
// frame, a screen size asked for by a script, and the quality level the game sets.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/windowed_run.h"
#include "platform/app_services.h"
#include "platform/screen.h"
#include "render/ad_pass.h"
#include "render/render_fixture.h"

namespace curbside::testing {
namespace {

// Saves and restores the environment variables a test changes.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        if (!saved_.count(name))
            saved_[name] =
                std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(WindowedRun, WithoutADisplaySaysHowToRunHeadlessAndExits2) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("XDG_RUNTIME_DIR", nullptr);
    TestWorld t(RenderFixtures());
    WindowedRunOptions o;
    o.scene = "Box";
    o.limits.frames = 1;
    ::testing::internal::CaptureStderr();
    int status = RunWindowed(t.world, o);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    // The display libraries may print their own complaints; ours is one message.
    size_t ours = 0;
    for (size_t at = 0; (at = err.find("curbside:", at)) != std::string::npos; ++at) ++ours;
    EXPECT_EQ(ours, 1u) << err;
}

TEST(WindowedRun, ScreenshotOfTheLastFrameUnderTheOffscreenDriver) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    TestWorld t(RenderFixtures());
    WindowedRunOptions o;
    o.scene = "Box";
    o.limits.frames = 3;
    o.window.width = 320;
    o.window.height = 180;
    o.screenshot = std::filesystem::path(CURBSIDE_BINARY_DIR) / "render_screenshot_test.png";
    std::filesystem::remove(o.screenshot);
    int status = RunWindowed(t.world, o);
    if (status == 2) GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(t.world.Time().frameCount, 3) << "frames count from the world's start";
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(o.screenshot.string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(png) << "no PNG at " << o.screenshot;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    auto at = [&](int x, int yFromTop) {
        const stbi_uc* p = png + (yFromTop * w + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(at(160, 90).Near({255, 0, 0})) << at(160, 90);
    EXPECT_TRUE(at(5, 5).Near({0, 0, 255})) << at(5, 5);
    stbi_image_free(png);
}

// While a full-screen ad holds the game, Escape (a phone's back) presses the ad's
// close control; before it, and once the ad is gone, the key presses nothing.
TEST(WindowedRun, TheBackKeyPressesAHeldAdsCloseControl) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    TestWorld t(RenderFixtures());
    WindowedRunOptions o;
    o.scene = "Box";
    o.limits.frames = 2;
    o.window.width = 320;
    o.window.height = 180;
    auto escape = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    };
    int passes = 0;
    std::vector<std::pair<int, int>> presses;
    // Three held passes: the key comes in the second.
    o.holdFrame = [&](float) {
        ++passes;
        if (passes == 1) escape();
        if (passes == 4) escape();  // after the ad: the game's own key
        return passes <= 3;
    };
    o.heldPress = [&](int x, int y) { presses.emplace_back(x, y); };
    int status = RunWindowed(t.world, o);
    if (status == 2) GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver";
    ASSERT_EQ(status, 0);
    ASSERT_EQ(presses.size(), 1u);
    AdRect close = AdCloseControl(320, 180);
    EXPECT_TRUE(close.Contains(presses[0].first, presses[0].second))
        << presses[0].first << "," << presses[0].second;
}

// A script's "screen W H" asks for a screen size: the window takes it, and the
// screen and the picture follow.
TEST(WindowedRun, AskedForAScreenSizeTheWindowResizes) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    TestWorld t(RenderFixtures());
    WindowedRunOptions o;
    o.scene = "Box";
    o.limits.frames = 3;
    o.window.width = 320;
    o.window.height = 180;
    o.screenshot = std::filesystem::path(CURBSIDE_BINARY_DIR) / "render_resize_test.png";
    std::filesystem::remove(o.screenshot);
    o.beforeFrame = [](World& w) {
        if (w.Time().frameCount == 1) Screen::RequestSize(400, 240);
        return true;
    };
    int status = RunWindowed(t.world, o);
    if (status == 2) GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 240);
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(o.screenshot.string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(png) << "no PNG at " << o.screenshot;
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 240);
    stbi_image_free(png);
    // Without a window the size is simply set.
    Screen::RequestSize(500, 300);
    EXPECT_EQ(Screen::Width(), 500);
}

// The game sets the quality level between two frames; the next frame drawn
// follows it (here: the car's flattened shadow appears at level 2).
TEST(WindowedRun, QualityLevelTheGameSetsAppliesAtOnce) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    auto shoot = [](std::optional<int> levelOnLastFrame) {
        TestWorld t(RenderFixtures());
        Application::SetQualityLevel(0);
        WindowedRunOptions o;
        o.scene = "ShadowCar";
        o.limits.frames = 3;
        o.window.width = 320;
        o.window.height = 180;
        o.screenshot = std::filesystem::path(CURBSIDE_BINARY_DIR) / "render_quality_test.png";
        o.beforeFrame = [&](World& w) {
            if (levelOnLastFrame && w.Time().frameCount == 2)
                Application::SetQualityLevel(*levelOnLastFrame);
            return true;
        };
        Picture p;
        if (RunWindowed(t.world, o) != 0) return p;
        int n = 0;
        stbi_uc* png = stbi_load(o.screenshot.string().c_str(), &p.width, &p.height, &n, 4);
        if (png) p.rgba.assign(png, png + p.width * p.height * 4);
        stbi_image_free(png);
        return p;
    };
    Picture before = shoot(std::nullopt);
    if (before.rgba.empty()) GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver";
    Picture after = shoot(2);
    ASSERT_FALSE(after.rgba.empty());
    // The ground is green; the shadow darkens some of it.
    auto darkGround = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Rgb c = p.At(x, y);
                if (c.r < 10 && c.b < 10 && c.g > 120 && c.g < 190) ++n;
            }
        return n;
    };
    EXPECT_EQ(darkGround(before), 0);
    EXPECT_GT(darkGround(after), 200);
}

}  // namespace
}  // namespace curbside::testing
