// SPDX-License-Identifier: MIT
// The window around the renderer: app pause and resume, input devices, the
// close button, shaders for phones and the window's icon.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "platform/game_time.h"
#include "platform/input.h"
#include "render/shaders.h"
#include "render_fixture.h"

namespace curbside::testing {

// Drives the window with made-up SDL events and checks what the game sees of them. The input and
// pause tests push events into SDL's queue, let PumpEvents take them in, then run a world frame,
// after which the recorder's calls or the Input state can be read; without that frame the effects
// are not yet visible. The recorder's list is static, so the test can read it without holding the
// component. The shader and icon tests stand apart: one makes its own OpenGL ES context, the
// others load image files from disk.
class PauseRecorder : public Behaviour {
public:
    // Each call: the frame, the hook ('p' pause, 'f' focus) and its argument.
    static inline std::vector<std::tuple<int64_t, char, bool>> calls;
    void OnApplicationPause(bool paused) override {
        calls.emplace_back(Time::FrameCount(), 'p', paused);
    }
    void OnApplicationFocus(bool hasFocus) override {
        calls.emplace_back(Time::FrameCount(), 'f', hasFocus);
    }
};

namespace {

void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&e);
}

// As in SDL's touch events, x and y are fractions of the window from 0 to 1, with y counted from
// the top.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Minimised or hidden, the app leaves the foreground (once, however many of the
// two come); the focus going to another window is no pause of the app, only a
// focus change.
TEST_F(RenderTest, MinimisingPausesTheAppOnceAndAFocusChangeIsOnlyAFocusChange) {
    // The list is static and outlives each recorder, so calls from an earlier run in the same
    // process must go first.
    PauseRecorder::calls.clear();
    world().CreateObject("Recorder").AddComponent<PauseRecorder>();
    Window& window = *offscreen_->window;
    world_->Frames(1);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(window.PumpEvents(world()));
    EXPECT_TRUE(PauseRecorder::calls.empty())
        << "delivered at the start of the next frame, not inside the event pump";
    world_->Frames(1);
    // Read after the frame that delivered the first three events, so it is that frame's own
    // number; the expected calls count on from it.
    const int64_t frame = Time::FrameCount();
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window.PumpEvents(world()));
    world_->Frames(1);
    // Clicking to another window and back: focus only, no pause and resume.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(window.PumpEvents(world()));
    world_->Frames(1);
    // Sent twice on purpose: a focus the app already has must not be reported again.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window.PumpEvents(world()));
    world_->Frames(1);
    using Call = std::tuple<int64_t, char, bool>;
    // Nine events make six calls. On the way out the focus call comes before the pause, on the way
    // back the resume comes before the focus call, and each round of events lands in the next
    // frame.
    EXPECT_EQ(PauseRecorder::calls, (std::vector<Call>{{frame, 'f', false},
                                                       {frame, 'p', true},
                                                       {frame + 1, 'p', false},
                                                       {frame + 1, 'f', true},
                                                       {frame + 2, 'f', false},
                                                       {frame + 3, 'f', true}}));
}

TEST_F(RenderTest, CloseButtonEndsTheEventPump) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The pump's false is the signal to quit, which is why the other tests can assert true after
    // ordinary events.
    EXPECT_FALSE(offscreen_->window->PumpEvents(world()));
}

TEST_F(RenderTest, TouchesKeepTheirIdsAndPositionsCountFromTheBottom) {
    Window& window = *offscreen_->window;
    // In the 640x360 window this is x 0.25 * 640 = 160 and, turned to count from the bottom, y (1
    // - 0.25) * 360 = 270. The device's ids 7001 and 42 become 0 and 1 in order of touching.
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
    // Pushed after a frame has passed since the lift, so id 0 is free again by now.
    PushFinger(SDL_FINGERDOWN, 555, 0.1f, 0.9f);
    window.PumpEvents(world());
    world_->Frames(1);
    // Looked up by id, so the test does not depend on the order in which the touches are listed.
    std::map<int, Vector2> byId;
    for (const Touch& t : Input::Touches()) byId[t.fingerId] = t.position;
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_FLOAT_EQ(byId.at(1).x, 320);
    EXPECT_FLOAT_EQ(byId.at(0).x, 64);
    // (1 - 0.9) * 360 = 36, near the bottom edge.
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
    // SDL's 20 from the top is 360 - 20 = 340 from the bottom.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 340);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));

    // A controller's stick: down on the device is negative for the game.
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The largest value an SDL axis can have, so the scaled result must be exactly -1.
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
    // Other pointer events may share the frame, so any cancel for id -1 counts. No finger is used
    // in this test; the held press is the mouse's.
    for (auto& p : Input::PointerEvents())
        cancelled |= p.type == PointerEvent::Type::Cancel && p.pointerId == -1;
    EXPECT_TRUE(cancelled);
}

TEST(ShaderDialects, EveryShaderCompilesAsGlslEs300) {
    // SDL reads this when the video subsystem starts, so it must be set before the next line.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The context attributes act on windows and contexts made later, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    // Null when either the window or the context could not be made. What was made is released
    // before skipping, because the skip leaves the test at once.
    if (!c) {
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context with SDL's offscreen driver: " << SDL_GetError();
    }
    std::string error;
    // Needs a current context, which SDL_GL_CreateContext has just provided.
    ASSERT_TRUE(gl.Load(error)) << error;
    // The list ends with a null pointer. A failed build does not stop the loop, so one run names
    // all the shaders that do not compile.
    for (auto* const* s = AllShaders(); *s; ++s) {
        // Lives for one pass of the loop, so it is gone before the context is deleted.
        ShaderProgram program;
        EXPECT_TRUE(program.Build(**s, GlslDialect::Es300, error)) << error;
    }
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(WindowIcon, EachOfTheGamesSizesLoadsAsAnOpaqueSquare) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        auto file = std::filesystem::path(CURBSIDE_ASSET_DIR) / "icons" /
                    ("curbside_" + std::to_string(size) + ".png");
        std::string error;
        SurfacePtr icon = LoadWindowIcon(file, error);
        // Stops here on a failed load, since the checks below read through the pointer.
        ASSERT_TRUE(icon) << error;
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        // This format keeps the bytes in the order red, green, blue, alpha on any machine, so the
        // fourth byte read below is the alpha.
        EXPECT_EQ(icon->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        // The tile covers the middle, and its rounded corners leave the corner pixel clear.
        const auto* middle =
            static_cast<const Uint8*>(icon->pixels) + (size / 2) * icon->pitch + (size / 2) * 4;
        // For size 16 this pixel is in row 8, 8 * 4 = 32 bytes into the row.
        EXPECT_EQ(middle[3], 255) << size;
        EXPECT_EQ(static_cast<const Uint8*>(icon->pixels)[3], 0) << size;
    }
}

TEST(WindowIcon, AMissingDamagedOrOddlyShapedFileIsRefusedWithItsName) {
    auto dir = std::filesystem::path(CURBSIDE_BINARY_DIR) / "window_icon_test";
    std::filesystem::create_directories(dir);
    std::string error;
    // Readable as a picture, 32 * 16 * 4 bytes of one value, so its shape is the sole reason to
    // refuse it.
    ASSERT_TRUE(WritePng(dir / "wide.png", std::vector<uint8_t>(32 * 16 * 4, 200), 32, 16, error))
        << error;
    // Begins with the true PNG signature, so it passes for a PNG until its contents are decoded.
    // The stream is a temporary and closes at the end of this statement, before the file is
    // loaded.
    std::ofstream(dir / "damaged.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not the rest";
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c :
         {Case{"missing.png", "cannot be read"}, Case{"damaged.png", "cannot be read"},
          Case{"wide.png", "32x16 pixels, not a square"}}) {
        // Emptied for each case, so a message left by the one before cannot satisfy the checks.
        error.clear();
        EXPECT_FALSE(LoadWindowIcon(dir / c.file, error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace curbside::testing
