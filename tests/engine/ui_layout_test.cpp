// Canvas scaling from the 1920x1080 reference and rect transforms at several
// screen sizes; positions set by code in screen pixels.
#include <gtest/gtest.h>

#include "engine/ui_system.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace curbside {
namespace {

void ExpectRect(Rect actual, Rect expected, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        t.world.AddSystem(&ui);
        ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                         "engine/fixtures/UiLayout.json"));
        t.Frames(1);
    }
    Rect RectOf(const char* path) {
        return t.world.FindByPath(path)->GetComponent<Graphic>()->ScreenRect();
    }
    RectTransform& Rt(const char* path) {
        return *t.world.FindByPath(path)->GetComponent<RectTransform>();
    }

    testing::TestWorld t;
    UiSystem ui;
};

struct ScreenCase {
    int width, height;
    float scale;
    Rect corner, inset, bar, cell;
};

TEST_F(UiLayoutTest, AnchorsAtSeveralScreenSizes) {
    const ScreenCase cases[] = {
        {1920,
         1080,
         1,
         {1700, 960, 200, 100},
         {1710, 970, 180, 80},
         {50, 10, 1820, 80},
         {100, 0, 50, 50}},
        {1280,
         720,
         0.66667f,
         {1133.33f, 640, 133.33f, 66.67f},
         {1140, 646.67f, 120, 53.33f},
         {33.33f, 6.67f, 1213.33f, 53.33f},
         {66.67f, 0, 33.33f, 33.33f}},
        // Wider than the reference: the log blend of the width and height ratios.
        {2560,
         1080,
         1.15470f,
         {2305.97f, 941.44f, 230.94f, 115.47f},
         {2317.51f, 952.98f, 207.85f, 92.38f},
         {57.74f, 11.55f, 2444.53f, 92.38f},
         {115.47f, 0, 57.74f, 57.74f}},
        {1080,
         1920,
         1,
         {860, 1800, 200, 100},
         {870, 1810, 180, 80},
         {50, 10, 980, 80},
         {100, 0, 50, 50}},
    };
    auto& canvas = *t.world.FindByPath("/Canvas")->GetComponent<Canvas>();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        // Right after the resize, before any layout pass, the rects are right.
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        ExpectRect(RectOf("/Canvas/Corner"), c.corner);
        ExpectRect(RectOf("/Canvas/Corner/Inset"), c.inset);
        ExpectRect(RectOf("/Canvas/Bar"), c.bar);
        ExpectRect(RectOf("/Canvas/Group/Cell"), c.cell);
        // After the frame's layout pass the objects' transforms agree: world positions are pixels.
        t.Frames(1);
        Vector3 cornerPivot = t.world.FindByPath("/Canvas/Corner")->Position();
        EXPECT_NEAR(cornerPivot.x, c.corner.x + c.corner.width, 0.05f);
        EXPECT_NEAR(cornerPivot.y, c.corner.y + c.corner.height, 0.05f);
    }
}

TEST_F(UiLayoutTest, CodeMovesInScreenPixelsKeepTheirAnchoredPlace) {
    SceneObject& marker = *t.world.FindByPath("/Canvas/Marker");
    marker.SetPosition({300, 250, 0});  // as the destination marker is placed
    ExpectRect(RectOf("/Canvas/Marker"), {280, 230, 40, 40});
    EXPECT_NEAR(Rt("/Canvas/Marker").anchoredPosition.x, 300 - 960, 1e-3f);
    EXPECT_NEAR(Rt("/Canvas/Marker").anchoredPosition.y, 250 - 540, 1e-3f);
    t.Frames(2);  // layout leaves a moved object where it was put
    EXPECT_NEAR(marker.Position().x, 300, 1e-3f);
    // A resize keeps the offset from the anchors, in reference units.
    Screen::SetSize(1280, 720);
    t.Frames(1);
    ExpectRect(RectOf("/Canvas/Marker"),
               {640 + (300 - 960 - 20) * 2.0f / 3, 360 + (250 - 540 - 20) * 2.0f / 3, 40 * 2.0f / 3,
                40 * 2.0f / 3});
    EXPECT_NEAR(Rt("/Canvas/Marker").anchoredPosition.x, 300 - 960, 1e-3f);
}

TEST_F(UiLayoutTest, ReparentedAtLocalZeroSitsOnTheNewParentsPivot) {
    // The highlight frame moved onto a pressed button: parent, then local position zero.
    SceneObject& marker = *t.world.FindByPath("/Canvas/Marker");
    SceneObject& corner = *t.world.FindByPath("/Canvas/Corner");
    marker.SetParent(&corner);
    ExpectRect(RectOf("/Canvas/Corner/Marker"), {940, 520, 40, 40});  // kept its place
    marker.SetLocalPosition({});
    ExpectRect(RectOf("/Canvas/Corner/Marker"),
               {1880, 1040, 40, 40});  // Corner's pivot is its top-right
    t.Frames(1);
    EXPECT_EQ(marker.LocalPosition(), (Vector3{}));
}

TEST_F(UiLayoutTest, TurnedRectsHitWhereTheyAreDrawn) {
    SceneObject& marker = *t.world.FindByPath("/Canvas/Marker");
    Rt("/Canvas/Marker").sizeDelta = {200, 20};
    marker.SetLocalRotation(
        Quaternion::Euler(0, 0, 90));  // the arrow turns about the screen's normal
    Graphic& g = *marker.GetComponent<Graphic>();
    EXPECT_TRUE(g.Contains({960, 620}));
    EXPECT_FALSE(g.Contains({1040, 540}));
    ExpectRect(g.ScreenRect(), {950, 440, 20, 200});
}

// The layout runs only when something changed; each kind of change must still
// reach the transforms on the next frame. Rects are read from the objects'
// positions here: the rect queries themselves never go stale.
TEST_F(UiLayoutTest, EveryKindOfChangeIsLaidOutOnTheNextFrame) {
    SceneObject& corner = *t.world.FindByPath("/Canvas/Corner");
    SceneObject& inset = *t.world.FindByPath("/Canvas/Corner/Inset");
    auto insetCentre = [&] { return Vector2{inset.Position().x, inset.Position().y}; };
    EXPECT_FALSE(ui.LayoutIfChanged(t.world));  // nothing changed since the frame

    // A parent's size: the child's place inside it moves.
    Rt("/Canvas/Corner").sizeDelta = {400, 100};
    t.Frames(1);
    EXPECT_NEAR(insetCentre().x, 1900 - 200, 1e-3f);

    // An anchored position set as a field, not by moving the object.
    Rt("/Canvas/Corner").anchoredPosition = {-120, -20};
    t.Frames(1);
    EXPECT_NEAR(corner.Position().x, 1800, 1e-3f);
    EXPECT_NEAR(insetCentre().x, 1800 - 200, 1e-3f);

    // Changed while switched off, then switched on.
    corner.SetActive(false);
    t.Frames(1);
    Rt("/Canvas/Corner/Inset").sizeDelta = {-20, -60};
    Rt("/Canvas/Corner/Inset").anchoredPosition = {0, -30};
    corner.SetActive(true);
    t.Frames(1);
    EXPECT_NEAR(inset.Position().y, 1060 - 50 - 30, 1e-3f);

    // A new object under the canvas, its rect set before its first frame.
    SceneObject& added = t.world.CreateObject("Added", t.world.FindByPath("/Canvas"));
    auto& rt = added.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {70, 30};
    t.Frames(1);
    EXPECT_NEAR(added.Position().x, 70, 1e-3f);
    EXPECT_NEAR(added.Position().y, 30, 1e-3f);

    // The screen: the canvas scale and every anchored place.
    Screen::SetSize(960, 540);
    t.Frames(1);
    EXPECT_NEAR(corner.Position().x, 900, 1e-3f);
    EXPECT_NEAR(added.Position().x, 35, 1e-3f);
    EXPECT_FALSE(ui.LayoutIfChanged(t.world));
}

// Switching objects on and off (a car's brake lights, a panel shown and hidden)
// changes no rect: nothing is laid out again for it.
TEST_F(UiLayoutTest, SwitchingObjectsOnAndOffLaysNothingOut) {
    SceneObject& lamp = t.world.CreateObject("Lamp");
    SceneObject& corner = *t.world.FindByPath("/Canvas/Corner");
    t.Frames(1);
    for (SceneObject* o : {&lamp, &corner}) {
        o->SetActive(false);
        EXPECT_FALSE(ui.LayoutIfChanged(t.world)) << o->Name();
        o->SetActive(true);
        EXPECT_FALSE(ui.LayoutIfChanged(t.world)) << o->Name();
    }
    t.world.CreateObject("Added", &corner).AddComponent<RectTransform>();
    EXPECT_TRUE(ui.LayoutIfChanged(t.world));
}

TEST_F(UiLayoutTest, FillAndEnumsFromTheSceneFile) {
    auto& bar = *t.world.FindByPath("/Canvas/Bar")->GetComponent<Image>();
    EXPECT_TRUE(bar.filled);
    EXPECT_EQ(bar.fillAmount, 0.25f);
    bar.SetFillAmount(1.7f);
    EXPECT_EQ(bar.fillAmount, 1);
    bar.SetFillAmount(-2);
    EXPECT_EQ(bar.fillAmount, 0);
    EXPECT_EQ(t.world.FindByPath("/Canvas/Group/Cell")->GetComponent<Text>()->alignment,
              TextAlignment::LowerLeft);
}

}  // namespace
}  // namespace curbside
