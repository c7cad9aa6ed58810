// SPDX-License-Identifier: MIT
// Canvas scaling from the 1920x1080 reference and rect transforms at several
// screen sizes; positions set by code in screen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/ui_layout.h"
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
    EXPECT_NEAR(Rt("/Canvas/Marker").AnchoredPosition().x, 300 - 960, 1e-3f);
    EXPECT_NEAR(Rt("/Canvas/Marker").AnchoredPosition().y, 250 - 540, 1e-3f);
    t.Frames(2);  // layout leaves a moved object where it was put
    EXPECT_NEAR(marker.Position().x, 300, 1e-3f);
    // A resize keeps the offset from the anchors, in reference units.
    Screen::SetSize(1280, 720);
    t.Frames(1);
    ExpectRect(RectOf("/Canvas/Marker"),
               {640 + (300 - 960 - 20) * 2.0f / 3, 360 + (250 - 540 - 20) * 2.0f / 3, 40 * 2.0f / 3,
                40 * 2.0f / 3});
    EXPECT_NEAR(Rt("/Canvas/Marker").AnchoredPosition().x, 300 - 960, 1e-3f);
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
    Rt("/Canvas/Marker").SetSizeDelta({200, 20});
    marker.SetLocalRotation(
        Quaternion::Euler(0, 0, 90));  // the arrow turns about the screen's normal
    Graphic& g = *marker.GetComponent<Graphic>();
    EXPECT_TRUE(g.Contains({960, 620}));
    EXPECT_FALSE(g.Contains({1040, 540}));
    ExpectRect(g.ScreenRect(), {950, 440, 20, 200});
}

// The layout worked out again from the values alone, walking up the parents:
// a check on the rects the engine keeps between changes.
Rect ScreenAsRect() {
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}
Rect RectFromValues(const SceneObject& o);
Rect ParentRectFromValues(const SceneObject& o) {
    return o.Parent() ? RectFromValues(*o.Parent()) : ScreenAsRect();
}
Rect RectFromValues(const SceneObject& o) {
    if (auto* c = o.GetComponent<Canvas>()) return {0, 0, c->Size().x, c->Size().y};
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return ParentRectFromValues(o);
    Rect pr = ParentRectFromValues(o);
    Vector2 lo = rt->AnchorMin(), hi = rt->AnchorMax(), pivot = rt->Pivot();
    Vector2 size{pr.width * (hi.x - lo.x) + rt->SizeDelta().x,
                 pr.height * (hi.y - lo.y) + rt->SizeDelta().y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
Vector2 PlaceFromValues(const RectTransform& rt) {
    Rect pr = ParentRectFromValues(rt.Owner());
    Vector2 lo = rt.AnchorMin(), hi = rt.AnchorMax(), pivot = rt.Pivot();
    return {pr.x + (lo.x + (hi.x - lo.x) * pivot.x) * pr.width + rt.AnchoredPosition().x,
            pr.y + (lo.y + (hi.y - lo.y) * pivot.y) * pr.height + rt.AnchoredPosition().y};
}

// Whether every rect in the world sits where its anchors say, and the engine's
// rect queries agree, and every canvas is where it belongs; the first object
// that is not, by path, else "".
std::string FirstOutOfPlace(const World& world) {
    std::string out;
    auto near = [](float a, float b) { return std::abs(a - b) <= 1e-3f; };
    world.ForEachObject([&](SceneObject& o) {
        if (!out.empty()) return;
        if (auto* c = o.GetComponent<Canvas>();
            c && c->IsActiveAndEnabled() && !ui::CanvasPlaced(*c))
            out = o.Path();
        if (auto* rt = o.GetComponent<RectTransform>()) {
            Vector2 place = PlaceFromValues(*rt);
            Rect rect = RectFromValues(o), kept = ui::LocalRectOf(o);
            Vector3 local = o.LocalPosition();
            if (!near(local.x, place.x) || !near(local.y, place.y) || !near(rect.x, kept.x) ||
                !near(rect.y, kept.y) || !near(rect.width, kept.width) ||
                !near(rect.height, kept.height))
                out = o.Path();
        }
    });
    return out;
}

SceneObject& Obj(World& w, const char* path) { return *w.FindByPath(path); }
RectTransform& RtIn(World& w, const char* path) {
    return *Obj(w, path).GetComponent<RectTransform>();
}
Canvas& CanvasIn(World& w) { return *Obj(w, "/Canvas").GetComponent<Canvas>(); }

struct LayoutChange {
    const char* name;
    void (*prepare)(World&);  // laid out before the change, if any
    void (*change)(World&);
};
void PrintTo(const LayoutChange& c, std::ostream* os) { *os << c.name; }

const LayoutChange kLayoutChanges[] = {
    {"ParentsLowerAnchor", nullptr,
     [](World& w) {
         RtIn(w, "/Canvas/Corner").SetAnchorMin({0.5f, 0.5f});
     }},
    {"ParentsUpperAnchor", nullptr,
     [](World& w) {
         RtIn(w, "/Canvas/Corner").SetAnchorMax({1, 0.5f});
     }},
    {"ParentsPivot", nullptr,
     [](World& w) {
         RtIn(w, "/Canvas/Corner").SetPivot({0, 0});
     }},
    {"ParentsSize", nullptr,
     [](World& w) {
         RtIn(w, "/Canvas/Corner").SetSizeDelta({400, 100});
     }},
    {"AnchoredPositionSetNotMovedTo", nullptr,
     [](World& w) {
         RtIn(w, "/Canvas/Bar").SetAnchoredPosition({0, 40});
     }},
    {"ChangedWhileSwitchedOffThenSwitchedOn",
     [](World& w) { Obj(w, "/Canvas/Corner").SetActive(false); },
     [](World& w) {
         RtIn(w, "/Canvas/Corner/Inset").SetSizeDelta({-20, -60});
         RtIn(w, "/Canvas/Corner/Inset").SetAnchoredPosition({0, -30});
         Obj(w, "/Canvas/Corner").SetActive(true);
     }},
    {"CanvasReferenceSize", nullptr,
     [](World& w) {
         CanvasIn(w).SetReferenceResolution({1280, 720});
     }},
    // The match matters only when the screen's shape is not the reference's.
    {"CanvasWidthOrHeightMatch", [](World&) { Screen::SetSize(2560, 1080); },
     [](World& w) { CanvasIn(w).SetMatchWidthOrHeight(0); }},
    {"ScreenSize", nullptr, [](World&) { Screen::SetSize(960, 540); }},
    {"Reparented", nullptr,
     [](World& w) { Obj(w, "/Canvas/Bar").SetParent(&Obj(w, "/Canvas/Corner"), false); }},
    {"RectAddedAboveARect", nullptr,
     [](World& w) { Obj(w, "/Canvas/Group").AddComponent<RectTransform>(); }},
    {"RectRemovedFromAboveARect", nullptr,
     [](World& w) { RtIn(w, "/Canvas/Corner").RemoveSelf(); }},
    {"NewRectSetBeforeItsFirstFrame", nullptr,
     [](World& w) {
         auto& rt = w.CreateObject("Added", &Obj(w, "/Canvas")).AddComponent<RectTransform>();
         rt.SetAnchorMin({0, 0});
         rt.SetAnchorMax({0, 0});
         rt.SetAnchoredPosition({70, 30});
     }},
    {"CanvasMovedByCode", nullptr,
     [](World& w) {
         Obj(w, "/Canvas").SetPosition({5, 5, 0});
     }},
    {"CanvasScaledByCode", nullptr,
     [](World& w) {
         Obj(w, "/Canvas").SetLocalScale({2, 2, 2});
     }},
};

class UiLayoutChangeTest : public UiLayoutTest,
                           public ::testing::WithParamInterface<LayoutChange> {};

// The layout runs only when something changed: each way a change can come must
// still leave every rect in its place on the next frame. Each change puts
// something out of place first, or the case would prove nothing.
TEST_P(UiLayoutChangeTest, IsLaidOutOnTheNextFrame) {
    const LayoutChange& c = GetParam();
    if (c.prepare) {
        c.prepare(t.world);
        t.Frames(1);
    }
    ASSERT_EQ(FirstOutOfPlace(t.world), "");
    EXPECT_FALSE(ui.LayoutIfChanged(t.world));  // nothing changed since the frame
    c.change(t.world);
    EXPECT_NE(FirstOutOfPlace(t.world), "") << "the change moved nothing";
    t.Frames(1);
    EXPECT_EQ(FirstOutOfPlace(t.world), "");
    EXPECT_FALSE(ui.LayoutIfChanged(t.world));
}

INSTANTIATE_TEST_SUITE_P(Changes, UiLayoutChangeTest, ::testing::ValuesIn(kLayoutChanges),
                         [](const auto& p) { return std::string(p.param.name); });

// A move by code right after a change, before the frame lays it out, is not
// undone by the layout: the anchored position it gives is taken from the new
// rects. (Pixels are read through the canvas, which a new screen size rescales
// only at the layout: the local position is what stays.)
TEST_F(UiLayoutTest, AMoveRightAfterAChangeIsNotUndone) {
    const LayoutChange changes[] = {
        {"parent's size", nullptr,
         [](World& w) {
             RtIn(w, "/Canvas/Corner").SetSizeDelta({600, 300});
         }},
        {"parent's pivot", nullptr,
         [](World& w) {
             RtIn(w, "/Canvas/Corner").SetPivot({0, 0});
         }},
        {"screen size", nullptr, [](World&) { Screen::SetSize(1280, 720); }},
        {"canvas reference size", nullptr,
         [](World& w) {
             CanvasIn(w).SetReferenceResolution({960, 540});
         }},
    };
    SceneObject& inset = *t.world.FindByPath("/Canvas/Corner/Inset");
    Vector3 at{500, 400, 0};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        inset.SetPosition(at);  // known to its rect before the change
        t.Frames(1);
        c.change(t.world);
        at = at + Vector3{10, 10, 0};
        inset.SetPosition(at);
        const Vector3 put = inset.LocalPosition();
        t.Frames(1);
        EXPECT_NEAR(inset.LocalPosition().x, put.x, 1e-3f);
        EXPECT_NEAR(inset.LocalPosition().y, put.y, 1e-3f);
        EXPECT_EQ(FirstOutOfPlace(t.world), "");
    }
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
