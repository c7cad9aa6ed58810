// SPDX-License-Identifier: MIT
// The menu by game controller on the real generated scene: the d-pad moves the
// focus, A presses, B closes a dialog with its own cancel button and is the
// back action otherwise; a locked level never takes the focus.
#include "menu_fixture.h"

#include "frontend/menu_navigation.h"

namespace curbside {
namespace {

using testing::MenuTest;

class NavigationTest : public MenuTest {
protected:
    void Pad(GamepadButton b) {
        InputState::Instance().SetGamepadButton(b, true);
        t.Frames(1);
        InputState::Instance().SetGamepadButton(b, false);
        t.Frames(1);
    }
    std::string Focused() {
        Button* b = At("/Canvas").GetComponent<MenuNavigation>()->Focused();
        return b ? b->Owner().Path() : std::string("nothing");
    }
};

TEST_F(NavigationTest, TheDpadMovesTheFocusAPressesAndBGoesBack) {
    OpenMenu();
    Pad(GamepadButton::South);  // the first press only shows the focus
    EXPECT_TRUE(Shown("/Canvas/Focus"));
    EXPECT_EQ(Focused(), "/Canvas/MainPanel/Play");
    EXPECT_TRUE(Shown("/Canvas/MainPanel"));
    const std::pair<GamepadButton, const char*> moves[] = {
        {GamepadButton::DPadLeft, "/Canvas/MainPanel/Garage"},
        {GamepadButton::DPadRight, "/Canvas/MainPanel/Play"},
        {GamepadButton::DPadRight, "/Canvas/MainPanel/Settings"},
        {GamepadButton::DPadUp, "/Canvas/MainPanel/FreeCash"},
    };
    for (auto [button, expected] : moves) {
        Pad(button);
        EXPECT_EQ(Focused(), expected);
    }
    Pad(GamepadButton::South);
    EXPECT_TRUE(Shown("/Canvas/FreeCash"));
    EXPECT_EQ(Focused(), "/Canvas/FreeCash/Box/Watch");  // only the dialog's buttons now
    Pad(GamepadButton::East);                            // closes the dialog with its own button
    EXPECT_FALSE(Shown("/Canvas/FreeCash"));
    Pad(GamepadButton::East);  // the back action on the main panel
    EXPECT_TRUE(Shown("/Canvas/Exit"));
    Pad(GamepadButton::Back);
    EXPECT_FALSE(Shown("/Canvas/Exit"));
}

TEST_F(NavigationTest, ALockedLevelNeverTakesTheFocus) {
    OpenMenu();
    menu->OpenModes();
    menu->ParkingMode();
    Pad(GamepadButton::South);
    EXPECT_EQ(Focused(), "/Canvas/LevelSelection/Level0");
    Pad(GamepadButton::DPadRight);
    EXPECT_EQ(Focused(), "/Canvas/LevelSelection/Level0");
    PreferenceStore::SetInt("ParkingLevelUnlocked", 1);
    menu->ParkingMode();
    Pad(GamepadButton::DPadRight);
    EXPECT_EQ(Focused(), "/Canvas/LevelSelection/Level1");
    Pad(GamepadButton::South);
    EXPECT_EQ(GameConstants::currentParkingLevel, 1);
    EXPECT_TRUE(Shown("/Canvas/Garage"));
}

}  // namespace
}  // namespace curbside
