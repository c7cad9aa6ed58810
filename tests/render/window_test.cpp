// The window around the renderer: app pause and resume, input devices, the
// close button, shaders for phones, screenshots and the missing-display path.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/app_services.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "render/shaders.h"
#include "render/windowed_runner.h"
#include "render_fixture.h"

namespace curbside::testing {

class PauseRecorder : public Behaviour {
  public:
    static inline std::vector<std::pair<int64_t, bool>> calls;
    void OnApplicationPause(bool paused) override {
        calls.emplace_back(Time::FrameCount(), paused);
    }
};

namespace {

void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

TEST_F(RenderTest, FocusLossAndMinimisingPauseOnceAndFocusResumes) {
    PauseRecorder::calls.clear();
    world().CreateObject("Recorder").AddComponent<PauseRecorder>();
    Window& window = *offscreen_->window;
    world_->Frames(1);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(window.PumpEvents(world()));
    EXPECT_TRUE(PauseRecorder::calls.empty())
        << "delivered at the start of the next frame, not inside the event pump";
    world_->Frames(1);
    int64_t frame = Time::FrameCount();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window.PumpEvents(world()));
    world_->Frames(1);
    ASSERT_EQ(PauseRecorder::calls.size(), 2u);
    EXPECT_EQ(PauseRecorder::calls[0], std::make_pair(frame, true));
    EXPECT_EQ(PauseRecorder::calls[1], std::make_pair(frame + 1, false));
}

TEST_F(RenderTest, CloseButtonEndsTheEventPump) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(offscreen_->window->PumpEvents(world()));
}

TEST_F(RenderTest, TouchesKeepTheirIdsAndPositionsCountFromTheBottom) {
    Window& window = *offscreen_->window;
    PushFinger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.5f);
    window.PumpEvents(world());
    world_->Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 160);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 270);

    // The first finger lifts; the next one to touch takes the free id 0, and
    // the second finger keeps 1 throughout.
    PushFinger(SDL_FINGERUP, 7001, 0.25f, 0.25f);
    PushFinger(SDL_FINGERMOTION, 42, 0.5f, 0.5f);
    window.PumpEvents(world());
    world_->Frames(1);
    PushFinger(SDL_FINGERDOWN, 555, 0.1f, 0.9f);
    window.PumpEvents(world());
    world_->Frames(1);
    std::map<int, Vector2> byId;
    for (const Touch& t : Input::Touches()) byId[t.fingerId] = t.position;
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_FLOAT_EQ(byId.at(1).x, 320);
    EXPECT_FLOAT_EQ(byId.at(0).x, 64);
    EXPECT_FLOAT_EQ(byId.at(0).y, 36);
}

TEST_F(RenderTest, MouseAndKeysReachTheInputState) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&k);
    offscreen_->window->PumpEvents(world());
    world_->Frames(1);
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 340);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));

    // A controller's stick: down on the device is negative for the game.
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = 32767;
    SDL_PushEvent(&axis);
    offscreen_->window->PumpEvents(world());
    world_->Frames(1);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), -1);

    // Losing focus lets go of everything without a click.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    offscreen_->window->PumpEvents(world());
    world_->Frames(1);
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    bool cancelled = false;
    for (auto& p : Input::PointerEvents())
        cancelled |= p.type == PointerEvent::Type::Cancel && p.pointerId == -1;
    EXPECT_TRUE(cancelled);
}

TEST(ShaderDialects, EveryShaderCompilesAsGlslEs300) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) {
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context with SDL's offscreen driver: " << SDL_GetError();
    }
    std::string error;
    ASSERT_TRUE(gl.Load(error)) << error;
    for (auto* const* s = AllShaders(); *s; ++s) {
        ShaderProgram program;
        EXPECT_TRUE(program.Build(**s, GlslDialect::Es300, error)) << error;
    }
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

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
    o.frames = 1;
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
    o.frames = 3;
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

// A script's "screen W H" asks for a screen size: the window takes it, and the
// screen and the picture follow.
TEST(WindowedRun, AskedForAScreenSizeTheWindowResizes) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    TestWorld t(RenderFixtures());
    WindowedRunOptions o;
    o.scene = "Box";
    o.frames = 3;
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
        o.frames = 3;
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
