// SPDX-License-Identifier: MIT
// The destination indicator's two modes, their texts and the arrow's turn, with
// the real camera projections.
#include <gtest/gtest.h>

#include <string>

#include "missions/intelligent_distance_calculator.h"
#include "platform/camera.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Each test moves the target or the camera, runs a frame, and reads which images are on and what
// the texts say. The camera starts at the origin looking along +z, so a target's coordinates give
// its distance and side directly. The pointers are borrowed from the loaded scene and last as long
// as it does.
class IndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.world.LoadSceneNow("Indicator"));
        indicator = t.world.FindByPath("/Indicator")->GetComponent<IntelligentDistanceCalculator>();
        ASSERT_NE(indicator, nullptr);
        target = t.world.FindByPath("/Target");
        camera = t.world.FindByPath("/Camera")->GetComponent<Camera>();
    }
    // Moving the target changes nothing on the screen by itself; the indicator catches up in the
    // frame that follows.
    void Aim(Vector3 p) {
        target->SetPosition(p);
        t.Frames(1);
    }
    // Each call also checks that exactly one mode is on: the arrow and its text go together, and
    // the marker is the opposite of both.
    bool ArrowShown() const {
        bool arrow = indicator->arrowImage->Owner().ActiveSelf();
        bool text = indicator->distanceWithArrow_Text->Owner().ActiveSelf();
        bool marker = indicator->destinatonImage->Owner().ActiveSelf();
        EXPECT_EQ(arrow, text);
        EXPECT_NE(arrow, marker);
        return arrow;
    }
    float ArrowRoll() const {
        Quaternion q = indicator->arrow2D_Object->LocalRotation();
        return q.EulerAngles().z;
    }
    testing::TestWorld t{CURBSIDE_TEST_DIR "/missions/fixtures"};
    IntelligentDistanceCalculator* indicator = nullptr;
    SceneObject* target = nullptr;
    Camera* camera = nullptr;
};

// The roll turns the arrow towards the target's side: 90 for right, 270 for left, 180 for behind.
// Distances round half to even, so 2.5 gives "2m" but 3.5 gives "4m".
TEST_F(IndicatorTest, ArrowModeForTargetsBehindBesideOrTooClose) {
    struct Case {
        const char* what;
        Vector3 target;
        float roll;  // degrees, 0..360
        const char* text;
    } cases[] = {
        {"behind", {0, 0, -10}, 180, "10m"},
        {"half a unit ahead", {0, 0, 0.5f}, 180, "0m"},  // 0.5 rounds to even
        {"far to the right", {10, 0, 3}, 90, "10m"},
        {"far to the left", {-10, 0, 3}, 270, "10m"},
        {"halfway 2.5 behind", {0, 0, -2.5f}, 180, "2m"},
        {"halfway 3.5 behind", {0, 0, -3.5f}, 180, "4m"},
        {"behind and below", {0, -124.6f, -0.0001f}, 180, "125m"},
    };
    for (const Case& c : cases) {
        // A sentinel: in arrow mode the marker's text must not be written at all.
        indicator->distanceOnDestination_Text->text = "untouched";
        Aim(c.target);
        EXPECT_TRUE(ArrowShown()) << c.what;
        EXPECT_NEAR(ArrowRoll(), c.roll, 1e-2) << c.what;
        // Compares the full rotation, since the roll alone would not show that the half turn about
        // y was lost.
        Quaternion expected = Quaternion::Euler(0, 180, c.roll);
        EXPECT_LT(Quaternion::Angle(indicator->arrow2D_Object->LocalRotation(), expected), 0.1)
            << c.what;
        EXPECT_EQ(indicator->distanceWithArrow_Text->text, c.text) << c.what;
        EXPECT_EQ(indicator->distanceOnDestination_Text->text, "untouched") << c.what;
        // The stored distance is unrounded: {10, 0, 3} is about 10.44 away although its text says
        // "10m".
        EXPECT_NEAR(indicator->totalDistance, c.target.Magnitude(), 1e-4) << c.what;
    }
}

// Below three units the marker stays but its figure is a blank: 2.9 gives " ", 3.0 gives "3m". {0,
// 100, 10} is about 100.5 away, which rounds to "100m".
TEST_F(IndicatorTest, MarkerModeAboveTheTargetsScreenPoint) {
    struct Case {
        const char* what;
        Vector3 target;
        const char* text;
    } cases[] = {
        {"ahead", {2, 1, 20}, "20m"},
        {"just under three", {0, 0, 2.9f}, " "},
        {"three", {0, 0, 3.0f}, "3m"},
        {"far above the view", {0, 100, 10}, "100m"},
    };
    for (const Case& c : cases) {
        indicator->distanceWithArrow_Text->text = "untouched";
        Aim(c.target);
        EXPECT_FALSE(ArrowShown()) << c.what;
        EXPECT_EQ(indicator->distanceOnDestination_Text->text, c.text) << c.what;
        EXPECT_EQ(indicator->distanceWithArrow_Text->text, "untouched") << c.what;
        // destinationPosition keeps the raw projection even when that lies off the screen; only
        // the marker image is shifted and limited.
        Vector3 s = camera->WorldToScreenPoint(c.target);
        EXPECT_NEAR(indicator->destinationPosition.x, s.x, 1e-3) << c.what;
        EXPECT_NEAR(indicator->destinationPosition.y, s.y, 1e-3) << c.what;
        EXPECT_NEAR(indicator->destinationPosition.z, s.z, 1e-3) << c.what;
        Vector3 marker = indicator->destinatonImage->Owner().Position();
        EXPECT_NEAR(marker.x, s.x, 1e-2) << c.what;
        // The marker sits 50 above the projected point. Near the top edge it is held back, so the
        // exact height is compared only where at least 60 remain free above it.
        if (s.y + 50 < camera->TargetSize().y - 60) {
            EXPECT_NEAR(marker.y, s.y + 50, 1e-2) << c.what;
        }
    }
    // A target above the view keeps its marker and figure on the screen's top edge.
    const Rect figure = indicator->distanceOnDestination_Text->ScreenRect();
    // The loop's last target is the one far above the view. The figure's top must lie within 1 of
    // the screen's top edge, which also rules out a marker pushed too far down.
    EXPECT_LE(figure.y + figure.height, camera->TargetSize().y + 1e-2f);
    EXPECT_GT(figure.y + figure.height, camera->TargetSize().y - 1);
}

// The marker keeps clear of the HUD's boxes: a bay right under one shows below it.
TEST_F(IndicatorTest, TheMarkerKeepsClearOfTheHudsBoxes) {
    Aim({2, 1, 20});
    const Vector3 free = indicator->destinatonImage->Owner().Position();
    // A box over the marker's figure, as the objective line would be.
    SceneObject& hud = *t.world.FindByPath("/HUD");
    // Rect sizes are in canvas units and ScreenRect is in screen units, hence the divisions: at a
    // scale of 2, a height of 20 covers 40 on the screen.
    const float scale = hud.GetComponent<Canvas>()->ScaleFactor();
    SceneObject& line = SceneObject::Create("Line", &hud);
    auto& rect = line.AddComponent<RectTransform>();
    const Rect figure = indicator->distanceOnDestination_Text->ScreenRect();
    // With anchors and pivot at zero, the position below counts from the HUD's bottom left corner.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    // The box is far wider than the view, so moving sideways could not clear it. It starts 10
    // above the figure's bottom, so the two overlap.
    rect.SetSizeDelta({10000, 40 / scale});
    rect.SetAnchoredPosition({0, (figure.y + 10) / scale});
    indicator->keepClearOf = {Ref<RectTransform>(&rect)};
    t.Frames(1);
    const Rect moved = indicator->distanceOnDestination_Text->ScreenRect();
    // Screen y grows upwards: the figure's top must not rise above the box's bottom.
    EXPECT_LE(moved.y + moved.height, rect.ScreenRect().y);
    EXPECT_LT(indicator->destinatonImage->Owner().Position().y, free.y);
    EXPECT_NEAR(indicator->destinatonImage->Owner().Position().x, free.x, 1e-2);
}

// The target stays at 20 ahead during the first part; only the camera turns.
TEST_F(IndicatorTest, FollowsAMovingCameraAndStopsWhenInactive) {
    Aim({0, 0, 20});
    ASSERT_FALSE(ArrowShown());
    // Turned round, the target is behind the camera.
    t.world.FindByPath("/Camera")->SetRotation(Quaternion::Euler(0, 180, 0));
    t.Frames(1);
    EXPECT_TRUE(ArrowShown());
    EXPECT_NEAR(ArrowRoll(), 180, 1e-2);
    // Turned back, the marker comes back.
    t.world.FindByPath("/Camera")->SetRotation(Quaternion::Identity());
    t.Frames(1);
    EXPECT_FALSE(ArrowShown());

    // Switched off and on again (a pause), it shows its mode again whatever
    // was switched meanwhile.
    t.world.FindByPath("/Indicator")->SetActive(false);
    // Simulates a change from outside during a pause. An indicator that acted only on a change of
    // mode would leave the arrow on beside the marker.
    indicator->arrowImage->Owner().SetActive(true);
    t.world.FindByPath("/Indicator")->SetActive(true);
    t.Frames(1);
    EXPECT_FALSE(ArrowShown());

    t.world.FindByPath("/Indicator")->SetActive(false);
    target->SetPosition({0, 0, -50});
    t.Frames(1);
    // The 20 was written while the camera was turned away. A running indicator would now show
    // "50m".
    EXPECT_EQ(indicator->distanceWithArrow_Text->text, "20m");
}

TEST_F(IndicatorTest, CameraWithoutACameraComponentIsOneLogLine) {
    // The target object has no Camera. Five frames with one line show that the message is not
    // repeated every frame.
    indicator->playerCamera = Ref<SceneObject>(target);
    t.Frames(5);
    EXPECT_EQ(t.log.Count("carries no camera"), 1u);
}

}  // namespace
}  // namespace curbside
