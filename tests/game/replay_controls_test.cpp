// SPDX-License-Identifier: MIT
// The controls over a level watched again: shown only while one is watched; a
// press on 1x, 2x or 4x sets the speed (and the chosen one shows it), a press
// on SKIP or anywhere else stops watching.
#include "game/replay_controls.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/level_replays.h"
#include "platform/screen.h"
#include "support/test_world.h"

namespace curbside {
namespace {

struct Watch {
    bool watching = true;
    std::optional<Vector2> press;
    int speed = 1;
    int stops = 0;
};

TEST(ReplayControlsTest, PressesSetTheSpeedOrStopWatching) {
    testing::TestWorld t;
    Watch w;
    LevelReplays::Install({.watching = [&] { return w.watching; },
                           .takeWatchPress = [&] { return std::exchange(w.press, std::nullopt); },
                           .setWatchSpeed = [&](int n) { w.speed = n; },
                           .watchSpeed = [&] { return w.speed; },
                           .stopWatching = [&] { ++w.stops; }});
    auto& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& bar = SceneObject::Create("Bar", &canvas);
    bar.AddComponent<RectTransform>().SetSizeDelta({1000, 100});
    bar.SetActive(false);
    auto& controls = canvas.AddComponent<ReplayControls>();
    controls.bar = Ref<SceneObject>(&bar);
    // Four 200-unit boxes side by side: 1x, 2x, 4x, SKIP.
    std::vector<Image*> boxes;
    for (int i = 0; i < 4; ++i) {
        auto& box = SceneObject::Create("Box", &bar);
        auto& r = box.AddComponent<RectTransform>();
        r.SetSizeDelta({200, 100});
        r.SetAnchoredPosition({-300.0f + 200.0f * static_cast<float>(i), 0});
        boxes.push_back(&box.AddComponent<Image>());
    }
    controls.speeds = {Ref<Image>(boxes[0]), Ref<Image>(boxes[1]), Ref<Image>(boxes[2])};
    t.Frames(1);
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_EQ(boxes[0]->color, controls.chosenColor);
    auto centre = [](const Image* box) {
        Rect r = box->ScreenRect();
        return Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };
    struct Case {
        int box;  // -1: away from the bar
        int speed;
        int stops;
    };
    const Case cases[] = {{1, 2, 0}, {2, 4, 0}, {0, 1, 0}, {3, 1, 1}, {-1, 1, 2}};
    for (const Case& c : cases) {
        w.press = c.box >= 0 ? centre(boxes[static_cast<size_t>(c.box)]) : Vector2{2, 2};
        t.Frames(1);
        EXPECT_EQ(w.speed, c.speed) << "box " << c.box;
        EXPECT_EQ(w.stops, c.stops) << "box " << c.box;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(boxes[i]->color == controls.chosenColor, (1 << i) == w.speed) << i;
    }
    w.watching = false;
    t.Frames(1);
    EXPECT_FALSE(bar.ActiveSelf());
    LevelReplays::Install({});
}

}  // namespace
}  // namespace curbside
