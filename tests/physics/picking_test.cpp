// SPDX-License-Identifier: MIT
// Presses and drags on colliders by the primary pointer, through the main
// camera, and a UI element in front taking the press for itself.
#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "physics_fixture.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace curbside {
namespace {

// Presses, drags and releases pointers over a cube in front of the main camera and counts, in
// PressLog, the callbacks that come back. SetUp aims the camera at the cube and adds a UiSystem,
// so that the UI can take a press before the collider does. Input is fed first and told in the
// next tick: a press held for n ticks on the cube gives one down and n - 1 drags.
class PressLog : public Behaviour {
public:
    int down = 0, drag = 0, up = 0;
    Vector2 lastDrag;
    void OnMouseDown() override { ++down; }
    void OnMouseDrag() override {
        ++drag;
        lastDrag = Input::MousePosition();
    }
    void OnMouseUp() override { ++up; }
};

class PickingTest : public testing::PhysicsTest {
protected:
    void SetUp() override {
        t.world.AddSystem(&ui);
        auto& camObject = SceneObject::Create("Camera");
        camObject.SetPositionAndRotation({0, 5, -10}, Quaternion::LookRotation({0, -5, 10}));
        cam = &camObject.AddComponent<Camera>();
        cam->isMain = true;
        auto& prop = SceneObject::Create("Prop");
        prop.AddComponent<BoxCollider>().size = {2, 2, 2};
        log = &prop.AddComponent<PressLog>();
        Ticks(1);
    }
    // ui is destroyed before the base class's world, so the world must drop its pointer first.
    void TearDown() override { t.world.RemoveSystem(&ui); }
    Vector2 PropOnScreen() {
        // The camera looks straight at the origin, so this is the middle of the screen; the depth
        // in z is dropped.
        Vector3 p = cam->WorldToScreenPoint({0, 0, 0});
        return {p.x, p.y};
    }
    InputState& Feed() { return InputState::Instance(); }

    UiSystem ui;
    Camera* cam = nullptr;
    PressLog* log = nullptr;
};

TEST_F(PickingTest, PressDragAndReleaseOnACollider) {
    Vector2 at = PropOnScreen();
    Feed().PointerDown(-1, at);
    Ticks(1);
    EXPECT_EQ(log->down, 1);
    EXPECT_EQ(log->drag, 0);
    for (int i = 1; i <= 3; ++i) {
        Feed().PointerMove(-1, at + Vector2{10.0f * static_cast<float>(i), 0});
        Ticks(1);
    }
    EXPECT_EQ(log->drag, 3);
    EXPECT_EQ(log->lastDrag, (at + Vector2{30, 0}));
    // Off the collider it is still the same drag.
    Feed().PointerMove(-1, {5, 5});
    Ticks(1);
    EXPECT_EQ(log->drag, 4);
    Feed().PointerUp(-1, {5, 5});
    // The release frame gives an up but no further drag: the count is still 4 below.
    Ticks(1);
    EXPECT_EQ(log->up, 1);
    Ticks(3);
    EXPECT_EQ(log->drag, 4);
    EXPECT_EQ(log->down, 1);
}

TEST_F(PickingTest, TheFirstFingerPressesAndOthersDoNot) {
    Feed().PointerDown(1, PropOnScreen());
    Ticks(1);
    EXPECT_EQ(log->down, 0);
    Feed().PointerUp(1, PropOnScreen());
    Feed().PointerDown(0, PropOnScreen());
    // The first tick tells the press and the second a drag, though the finger has not moved.
    Ticks(2);
    EXPECT_EQ(log->down, 1);
    EXPECT_EQ(log->drag, 1);
    Feed().PointerCancel(0);  // taken away by the system: it ends all the same
    Ticks(1);
    EXPECT_EQ(log->up, 1);
}

TEST_F(PickingTest, PressesOnNothingOrOnTheUiPressNoCollider) {
    Feed().PointerDown(-1, {5, 5});
    Ticks(1);
    Feed().PointerUp(-1, {5, 5});
    Ticks(1);
    EXPECT_EQ(log->down, 0);
    // A UI image right over the prop takes the press.
    auto& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& cover = SceneObject::Create("Cover", &canvas);
    auto& rect = cover.AddComponent<RectTransform>();
    rect.SetSizeDelta({600, 600});
    cover.AddComponent<Image>();
    Ticks(1);
    Feed().PointerDown(-1, PropOnScreen());
    Ticks(2);
    EXPECT_EQ(log->down, 0);
    EXPECT_EQ(log->drag, 0);
    Feed().PointerUp(-1, PropOnScreen());
    // An image that takes no presses lets it through.
    cover.GetComponent<Image>()->raycastTarget = false;
    // Up and down at one point with no tick between still make a new press, now told to the prop.
    Feed().PointerDown(-1, PropOnScreen());
    Ticks(1);
    EXPECT_EQ(log->down, 1);
}

TEST_F(PickingTest, AnObjectSwitchedOffWhileHeldHearsNoMore) {
    Feed().PointerDown(-1, PropOnScreen());
    Ticks(2);
    EXPECT_EQ(log->drag, 1);
    log->Owner().SetActive(false);
    Ticks(2);
    // This release is not told to the prop, so a behaviour cannot count on an OnMouseUp for each
    // OnMouseDown.
    Feed().PointerUp(-1, PropOnScreen());
    Ticks(1);
    EXPECT_EQ(log->drag, 1);
    EXPECT_EQ(log->up, 0);
}

}  // namespace
}  // namespace curbside
