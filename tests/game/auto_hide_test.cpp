// SPDX-License-Identifier: MIT
// Self-hiding screen elements: a pop-up or a count-down goes after its show
// time, counted again from each showing and each new text; and the speedometer.
#include <gtest/gtest.h>

#include "game/auto_hide.h"
#include "platform/game_time.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace curbside {
namespace {

TEST(AutoHideTest, HidesAfterItsShowTimeCountedFromEachShowingAndEachNewText) {
    testing::TestWorld t;
    auto& popup = SceneObject::Create("Popup");
    auto& text = popup.AddComponent<Text>();
    text.text = "3";
    popup.AddComponent<AutoHide>().showTime = 1;
    t.Seconds(0.9);
    EXPECT_TRUE(popup.ActiveSelf());
    text.text = "GO!";  // a count-down's next word: shown for the full time again
    t.Seconds(0.9);
    EXPECT_TRUE(popup.ActiveSelf());
    t.Seconds(0.2);
    EXPECT_FALSE(popup.ActiveSelf());
    // Shown again (the next "+" pop-up): the full time again.
    popup.SetActive(true);
    t.Seconds(0.9);
    EXPECT_TRUE(popup.ActiveSelf());
    t.Seconds(0.2);
    EXPECT_FALSE(popup.ActiveSelf());
}

TEST(AutoHideTest, StaysWhilePlayIsPaused) {
    testing::TestWorld t;
    auto& popup = SceneObject::Create("Popup");
    popup.AddComponent<AutoHide>().showTime = 0.5f;
    Time::SetTimeScale(0);
    t.Seconds(2);
    EXPECT_TRUE(popup.ActiveSelf());
    Time::SetTimeScale(1);
    t.Seconds(0.6);
    EXPECT_FALSE(popup.ActiveSelf());
}

}  // namespace
}  // namespace curbside
