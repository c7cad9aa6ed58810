// SPDX-License-Identifier: MIT
// The touch-layout editor on the real play screen, driven the way a player
// drives it: pause, EDIT, drag with a finger or the mouse, the bar's buttons.
// What it changes is saved, comes back with the next play screen and is where
// the controls then drive from.
#include <cmath>
#include <limits>
#include <string>

#include "game/touch_layout_editor.h"
#include "game_scene_fixture.h"
#include "platform/driving_controls.h"
#include "platform/screen.h"

namespace curbside::testing {
namespace {

constexpr const char* kEditor = "/Canvas/Hud/LayoutEditor";
constexpr const char* kButtons = "/Canvas/Hud/Driving/Buttons";

class TouchLayoutEditorTest : public GameSceneTest {
protected:
    static std::string At(Vector2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    }
    Rect ScreenRect(const std::string& path) {
        return Find(path).GetComponent<RectTransform>()->ScreenRect();
    }
    Vector2 Centre(const std::string& path) { return ScreenRect(path).Center(); }
    void OpenEditor() {
        Script(
            "press /Canvas/Hud/PauseButton\nframes 1\npress "
            "/Canvas/Hud/Pause/Box/EditLayout\nframes 1\n");
        ASSERT_TRUE(Active(kEditor));
    }
    void Press(const std::string& bar) {
        Script("press " + std::string(kEditor) + "/Bar/" + bar + "\n");
    }
    // A drag by a finger (or the mouse, id -1) from `from` by `by` pixels, in steps.
    void Drag(int id, Vector2 from, Vector2 by) {
        std::string s = "pointer down " + std::to_string(id) + " " + At(from) + "\nframes 1\n";
        for (int i = 1; i <= 4; ++i)
            s += "pointer move " + std::to_string(id) + " " +
                 At(from + by * (static_cast<float>(i) / 4.0f)) + "\nframes 1\n";
        s += "pointer up " + std::to_string(id) + " " + At(from + by) + "\nframes 1\n";
        Script(s);
    }
    const VehicleInput& Input() {
        return Find("/Controls").GetComponent<DrivingControls>()->CurrentInput();
    }
    // What the car gets while a finger holds `p`.
    VehicleInput HeldAt(Vector2 p) {
        Script("pointer down 3 " + At(p) + "\nframes 1\n");
        VehicleInput in = Input();
        Script("pointer up 3 " + At(p) + "\nframes 1\n");
        return in;
    }
};

TEST_F(TouchLayoutEditorTest, AControlMovedAndResizedStaysSoOnTheNextPlayScreenAndDrivesFromThere) {
    Play(GameMode::FreeRoam);
    const std::string throttle = std::string(kButtons) + "/Throttle";
    const Rect before = ScreenRect(throttle);
    OpenEditor();
    EXPECT_FALSE(Active("/Canvas/Hud/Pause"));
    Drag(-1, before.Center(), {-300, 200});  // the mouse
    Press("Bigger");
    Press("Bigger");
    EXPECT_EQ(Find(kEditor + std::string("/Bar/Caption")).GetComponent<Text>()->text,
              "BUTTONS: THROTTLE 121%");
    Script("press " + std::string(kEditor) +
           "/Bar/Done\nframes 1\npress /Canvas/Hud/Pause/Box/Resume\nframes 1\n");
    EXPECT_FALSE(Active(kEditor));
    EXPECT_GT(PreferenceStore::GetFloat("Layout0_Throttle_Y", 0), 0);
    EXPECT_NEAR(PreferenceStore::GetFloat("Layout0_Throttle_Size", 0), 1.21f, 1e-5f);

    // The next play screen reads the saved layout.
    Play(GameMode::FreeRoam);
    const Rect after = ScreenRect(throttle);
    // It grows from its pivot, the corner nearest the screen's: that corner moved with the drag.
    EXPECT_NEAR(after.x + after.width, before.x + before.width - 300, 1);
    EXPECT_NEAR(after.y, before.y + 200, 1);
    EXPECT_NEAR(after.width, before.width * 1.21f, 1);
    EXPECT_EQ(HeldAt(after.Center()).throttle, 1);
    EXPECT_EQ(HeldAt(before.Center()).throttle, 0);  // nothing is left where it stood
}

TEST_F(TouchLayoutEditorTest, ResetPutsEveryControlOfTheLayoutBackWhereTheSceneHasIt) {
    Play(GameMode::FreeRoam);
    const char* names[] = {"Left", "Right", "Throttle", "Brake", "Handbrake", "Nitro"};
    std::vector<Rect> scene;
    for (const char* n : names) scene.push_back(ScreenRect(std::string(kButtons) + "/" + n));
    OpenEditor();
    Drag(0, Centre(std::string(kButtons) + "/Brake"), {-500, 100});
    Press("Smaller");
    Press("Mirror");
    Press("Reset");
    for (size_t i = 0; i < std::size(names); ++i) {
        Rect now = ScreenRect(std::string(kButtons) + "/" + names[i]);
        EXPECT_NEAR(now.x, scene[i].x, 0.01f) << names[i];
        EXPECT_NEAR(now.y, scene[i].y, 0.01f) << names[i];
        EXPECT_NEAR(now.width, scene[i].width, 0.01f) << names[i];
    }
    EXPECT_EQ(PreferenceStore::GetInt("Layout0_Mirror", 7), 0);
    EXPECT_EQ(PreferenceStore::GetFloat("Layout0_Brake_X", 7), 0);
    EXPECT_EQ(PreferenceStore::GetFloat("Layout0_Brake_Size", 7), 1);
}

TEST_F(TouchLayoutEditorTest, MirroredControlsChangeSidesAndStillSteerTheirOwnWay) {
    Play(GameMode::FreeRoam);
    const float middle = static_cast<float>(Screen::Width()) / 2;
    OpenEditor();
    Press("Mirror");
    Script("press " + std::string(kEditor) + "/Bar/TabWheel\nframes 1\n");
    Press("Mirror");
    Script("press " + std::string(kEditor) +
           "/Bar/Done\nframes 1\npress /Canvas/Hud/Pause/Box/Resume\nframes 1\n");

    Vector2 left = Centre(std::string(kButtons) + "/Left");
    Vector2 right = Centre(std::string(kButtons) + "/Right");
    EXPECT_GT(left.x, middle);
    EXPECT_LT(left.x, right.x);  // the pair keeps its order
    EXPECT_LT(Centre(std::string(kButtons) + "/Throttle").x, middle);
    EXPECT_EQ(HeldAt(left).steer, -1);
    EXPECT_EQ(HeldAt(right).steer, 1);

    // The wheel, now on the right, still steers right when turned clockwise.
    GameManager::instance->Steering();
    t.Frames(1);
    const std::string wheel = "/Canvas/Hud/Driving/Wheel/Wheel";
    const Rect w = ScreenRect(wheel);
    EXPECT_GT(w.Center().x, middle);
    const Vector2 c = w.Center();
    const float r = w.width * 0.35f;
    Script("pointer down 0 " + At({c.x, c.y + r}) + "\nframes 2\npointer move 0 " +
           At({c.x + r * 0.7f, c.y + r * 0.7f}) + "\nframes 2\npointer move 0 " +
           At({c.x + r, c.y}) + "\nframes 2\n");
    EXPECT_GT(Input().steer, 0.5f);
    Script("pointer up 0 " + At({c.x + r, c.y}) + "\nframes 1\n");
}

TEST_F(TouchLayoutEditorTest, SizesStopAtTheirLimitsAndADragStopsAtTheScreensEdge) {
    Play(GameMode::FreeRoam);
    const std::string nitro = std::string(kButtons) + "/Nitro";
    const float width = ScreenRect(nitro).width;
    OpenEditor();
    Drag(0, Centre(nitro), {5000, 5000});
    EXPECT_NEAR(Centre(nitro).x, static_cast<float>(Screen::Width()), 0.5f);
    EXPECT_NEAR(Centre(nitro).y, static_cast<float>(Screen::Height()), 0.5f);
    std::string presses;
    for (int i = 0; i < 12; ++i) presses += "press " + std::string(kEditor) + "/Bar/Bigger\n";
    Script(presses);
    EXPECT_NEAR(ScreenRect(nitro).width, width * 2, 0.5f);
    for (int i = 0; i < 24; ++i) Press("Smaller");
    EXPECT_NEAR(ScreenRect(nitro).width, width / 2, 0.5f);
    // With nothing chosen, the size buttons change nothing.
    Script("pointer down 0 5 5\nframes 1\npointer up 0 5 5\nframes 1\n");
    EXPECT_EQ(Find(kEditor).GetComponent<TouchLayoutEditor>()->Selected(), nullptr);
    Press("Bigger");
    EXPECT_NEAR(ScreenRect(nitro).width, width / 2, 0.5f);
}

TEST_F(TouchLayoutEditorTest, DamagedSavedValuesLeaveTheControlsUsable) {
    PreferenceStore::SetFloat("Layout0_Throttle_X", std::numeric_limits<float>::quiet_NaN());
    PreferenceStore::SetFloat("Layout0_Throttle_Size", 1e30f);
    PreferenceStore::SetInt("Layout0_Brake_Y", 5);  // an integer where a float belongs
    Play(GameMode::FreeRoam);
    const Rect throttle = ScreenRect(std::string(kButtons) + "/Throttle");
    EXPECT_TRUE(std::isfinite(throttle.x));
    EXPECT_LE(throttle.width, 2 * 210 * static_cast<float>(Screen::Width()) / 1920 + 1);
    EXPECT_EQ(HeldAt(throttle.Center()).throttle, 1);
}

TEST_F(TouchLayoutEditorTest, TheBackActionLeavesTheEditorForThePausePanel) {
    Play(GameMode::FreeRoam);
    OpenEditor();
    Script("press " + std::string(kEditor) + "/Bar/TabTilt\nframes 1\n");
    EXPECT_TRUE(Active("/Canvas/Hud/Driving/Tilt"));
    EXPECT_FALSE(Active(kButtons));
    Script("key down Escape\nframes 1\nkey up Escape\nframes 1\n");
    EXPECT_FALSE(Active(kEditor));
    EXPECT_TRUE(Active("/Canvas/Hud/Pause"));
    // The layout in play is shown again, not the one last edited.
    EXPECT_TRUE(Active(kButtons));
    EXPECT_FALSE(Active("/Canvas/Hud/Driving/Tilt"));
    EXPECT_EQ(Time::TimeScale(), 0);  // still paused
}

}  // namespace
}  // namespace curbside::testing
