// SPDX-License-Identifier: MIT
// The menu controller on the real generated menu scene: the first-run values,
// the settings, the panels and the back action, the links, the free-cash offer,
// and the way into play (modes, the level list, the level choice).
#include "menu_fixture.h"

#include <functional>

#include "frontend/drag.h"
#include "frontend/orbit_movement.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/game_time.h"

namespace curbside {
namespace {

using testing::MenuTest;

// Complete as a folder path, whereas kLevels stops in the middle of a name: appending an index to
// it gives Level0 to Level11.
const std::string kSettings = "/Canvas/Settings/Box/";
const std::string kLevels = "/Canvas/LevelSelection/Level";

// Loads the scenes by hand instead of through OpenMenu, which would clear the start's sounds and
// leave no point at which to look before the first frame.
TEST_F(MenuTest, FirstStartWritesTheSixFirstRunValuesAndALaterStartWritesNothing) {
    // Both are set to 0 first, so the later checks for 1 prove that the menu's start restored
    // them.
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    ASSERT_TRUE(t.world.LoadSceneNow("MainMenu"));
    ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                     "game/fixtures/AudioHost.json"));
    EXPECT_EQ(GameConstants::gameMode, GameMode::MegaRamp);  // set at creation
    t.Frames(1);
    // The six keys read below are all there is, so a seventh value written at the start would fail
    // here.
    EXPECT_EQ(store.All().size(), 6u);
    EXPECT_EQ(PreferenceStore::GetInt("Play1"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PreferenceStore::GetInt("XPPoints", -1), 0);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
    EXPECT_EQ(PreferenceStore::GetInt("Car0"), 1);
    EXPECT_EQ(PreferenceStore::GetFloat("Sound"), 1.0f);
    EXPECT_EQ(PreferenceStore::GetFloat("Music"), 1.0f);
    EXPECT_EQ(TextAt("/Canvas/Stats/CashPanel/Cash"), "150 $");
    EXPECT_EQ(TextAt("/Canvas/Stats/XPPanel/XP"), "0");
    // On is used because the settings panel is still closed, and Shown would be false for both
    // faces of each switch.
    EXPECT_TRUE(On(kSettings + "SoundOn") && On(kSettings + "MusicOn"));
    EXPECT_FALSE(On(kSettings + "SoundOff") || On(kSettings + "MusicOff"));
    EXPECT_EQ(audio.played, (std::vector<std::string>{"main_menu", "button_click"}));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    for (const char* panel : {"Settings", "Garage", "ModeSelection", "LevelSelection"})
        EXPECT_FALSE(Shown(std::string("/Canvas/") + panel)) << panel;
    EXPECT_TRUE(Shown("/Canvas/MainPanel"));

    // The cash spent down to nothing is not topped up again.
    PreferenceStore::SetInt("Cash", 0);
    // Moved away from the menu's own mode, so that finding MegaRamp again shows the second load
    // set it.
    GameConstants::gameMode = GameMode::Parking;
    ASSERT_TRUE(t.world.LoadSceneNow("MainMenu"));
    t.Frames(1);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 0);
    EXPECT_EQ(TextAt("/Canvas/Stats/CashPanel/Cash"), "0 $");
    EXPECT_EQ(GameConstants::gameMode, GameMode::MegaRamp);
    EXPECT_EQ(store.All().size(), 6u);
}

TEST_F(MenuTest, TheFirstRunValuesAreSavedInOneWrite) {
    // Counts what the store is asked to save at once: a game killed between
    // two writes keeps the first.
    struct CountedWrites : MemoryPreferenceBackend {
        std::vector<size_t> writes;  // the values of each write
        // Both ways of saving are recorded. Six separate saves would leave six entries of 1, while
        // one joint save leaves a single entry of 6.
        void Set(std::string_view key, Value value) override {
            writes.push_back(1);
            MemoryPreferenceBackend::Set(key, value);
        }
        void SetTogether(const std::vector<Entry>& entries) override {
            writes.push_back(entries.size());
            // The base class is named explicitly so that the values of a batch do not pass through
            // the override above and get counted again one by one.
            for (const Entry& e : entries) MemoryPreferenceBackend::Set(e.key, e.value);
        }
    } counted;
    PreferenceStore::Install(&counted);
    ASSERT_TRUE(t.world.LoadSceneNow("MainMenu"));
    t.Frames(1);
    EXPECT_EQ(counted.writes, std::vector<size_t>{6});
    EXPECT_EQ(counted.All().size(), 6u);
    // The counting backend is a local object, so the fixture's store has to be put back before it
    // goes out of scope.
    PreferenceStore::Install(&store);
}

// The mark of graphics level q, in its slot under the slot's label.
std::string QualityMark(int q) {
    // Slots count from 0 and levels from 1, so level 2 is Slot1/Quality2.
    return kSettings + "Slot" + std::to_string(q - 1) + "/Quality" + std::to_string(q);
}

TEST_F(MenuTest, TheMenusStartAppliesNoQualityAndTheSettingsPanelShowsTheSavedOne) {
    PreferenceStore::SetInt("QualityLevel", 2);
    OpenMenu();
    EXPECT_EQ(app.quality, 0);        // the program applies it at launch, not the menu
    EXPECT_TRUE(On(QualityMark(1)));  // the layout's own state
    EXPECT_FALSE(On(QualityMark(2)));
    // Opening the panel is what brings the marks in line with the saved level; until then they
    // stay as the scene file has them.
    menu->OpenSetting(true);
    EXPECT_FALSE(On(QualityMark(1)));
    EXPECT_TRUE(On(QualityMark(2)));
    menu->PrevSetting();  // the first step starts from the saved level
    EXPECT_EQ(PreferenceStore::GetInt("QualityLevel"), 1);
}

TEST_F(MenuTest, QualityStepsStopAtOneAndThreeWithoutAClick) {
    OpenMenu();  // no saved quality: it reads 1
    struct Step {
        bool up;
        int quality, clicks;
    };
    // The rows are one continuous walk, each starting where the last ended: 1 to 2, 3, 3 again, 2,
    // 1, 1 again. The two steps against an end give no click, and reordering rows would break the
    // expected levels.
    const Step steps[] = {
        {true, 2, 1}, {true, 3, 1}, {true, 3, 0}, {false, 2, 1}, {false, 1, 1}, {false, 1, 0},
    };
    for (const Step& s : steps) {
        int before = Clicks();
        if (s.up)
            menu->NextSetting();
        else
            menu->PrevSetting();
        EXPECT_EQ(Clicks() - before, s.clicks);
        EXPECT_EQ(PreferenceStore::GetInt("QualityLevel", 1), s.quality);
        // Checks all three marks, so a step that lights the new one without putting out the old
        // one fails.
        for (int q = 1; q <= 3; ++q) EXPECT_EQ(On(QualityMark(q)), q == s.quality) << s.quality;
    }
    // SetUp leaves this at 0, so a 1 here shows that the steps also reach the device and not just
    // the store.
    EXPECT_EQ(app.quality, 1);
}

TEST_F(MenuTest, SwitchesShowOnOnlyForExactlyOneAndEachPressClicksButSoundOff) {
    OpenMenu();
    // Half volume is neither on nor off; the switch shows on only for exactly 1, so this must read
    // as off.
    PreferenceStore::SetFloat("Sound", 0.5f);
    menu->Sound();
    EXPECT_TRUE(On(kSettings + "SoundOff"));
    EXPECT_FALSE(On(kSettings + "SoundOn"));
    // One press and what it should leave behind: the stored value under its key, the face that
    // shows, the face that hides, and the number of clicks.
    struct Press {
        std::function<void(MainMenuScript&)> op;
        const char* key;
        float stored;
        const char *face, *hiddenFace;
        int clicks;
    };
    // Sound is currently shown as off and music as on, so in this order each press changes the
    // face of its switch. Turning the sound off is the one press without a click.
    const Press presses[] = {
        {[](MainMenuScript& m) { m.SoundOn(); }, "Sound", 1.0f, "SoundOn", "SoundOff", 1},
        {[](MainMenuScript& m) { m.SoundOff(); }, "Sound", 0.0f, "SoundOff", "SoundOn", 0},
        {[](MainMenuScript& m) { m.MusicOff(); }, "Music", 0.0f, "MusicOff", "MusicOn", 1},
        {[](MainMenuScript& m) { m.MusicOn(); }, "Music", 1.0f, "MusicOn", "MusicOff", 1},
    };
    for (const Press& p : presses) {
        int before = Clicks();
        p.op(*menu);
        // With -1 as the default, a press that stored nothing cannot pass for a stored 0.
        EXPECT_EQ(PreferenceStore::GetFloat(p.key, -1), p.stored) << p.face;
        EXPECT_TRUE(On(kSettings + p.face));
        EXPECT_FALSE(On(kSettings + p.hiddenFace));
        EXPECT_EQ(Clicks() - before, p.clicks) << p.face;
    }
}

TEST_F(MenuTest, BackOpensTheExitQuestionOnTheMainPanelAndReturnsFromAnyOtherView) {
    OpenMenu();
    menu->Back();
    EXPECT_TRUE(Shown("/Canvas/Exit"));
    EXPECT_EQ(Clicks(), 2);  // its own and the one of the operation it runs
    // Interstitials() is a running total since OpenMenu. Asking to exit makes the first request,
    // the second has come by the time the settings are open, and going back adds none.
    EXPECT_EQ(Interstitials(), 1);
    menu->OpenExit(false);
    EXPECT_FALSE(Shown("/Canvas/Exit"));

    menu->OpenSetting(true);
    EXPECT_TRUE(Shown("/Canvas/Settings"));
    EXPECT_FALSE(Shown("/Canvas/MainPanel"));
    EXPECT_EQ(Interstitials(), 2);
    // The same call as at the start, but with the main panel hidden it returns there instead of
    // asking about the exit.
    menu->Back();
    EXPECT_TRUE(Shown("/Canvas/MainPanel"));
    EXPECT_FALSE(Shown("/Canvas/Settings"));
    EXPECT_FALSE(Shown("/Canvas/Exit"));
    EXPECT_EQ(Interstitials(), 2);

    menu->ExitGame();
    EXPECT_TRUE(app.quit);
}

TEST_F(MenuTest, TheLinkButtonsOpenTheirLayoutLinksWithAClick) {
    OpenMenu();
    // Real taps, so the buttons' wiring in the scene is tested as well. The opened links are
    // compared in the order of the presses.
    for (const char* b : {"Rate", "More", "Privacy"}) Tap(std::string("/Canvas/MainPanel/") + b);
    EXPECT_EQ(app.opened, (std::vector<std::string>{"https://curbside.example.com/rate",
                                                    "https://curbside.example.com/games",
                                                    "https://curbside.example.com/privacy"}));
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(MenuTest, WatchingWithoutALoadedVideoShowsTheNoticeAndKeepsTheDialogOpen) {
    OpenMenu();
    Tap("/Canvas/MainPanel/FreeCash");
    EXPECT_TRUE(Shown("/Canvas/FreeCash"));
    // Taken after the dialog has opened, so that only a click made by the refused press would
    // show.
    int clicks = Clicks();
    Tap("/Canvas/FreeCash/Box/Watch");
    EXPECT_TRUE(Shown("/Canvas/NoVideo"));
    EXPECT_TRUE(Shown("/Canvas/FreeCash"));
    EXPECT_EQ(Clicks(), clicks);
    Tap("/Canvas/NoVideo/Box/Ok");  // the layout's own control hides it
    EXPECT_FALSE(Shown("/Canvas/NoVideo"));

    // With a video ready it is shown and the dialog closes.
    Answer("rh", true);
    Tap("/Canvas/FreeCash/Box/Watch");
    EXPECT_FALSE(Shown("/Canvas/FreeCash"));
    // Searches the whole list, since the request may be followed by other network calls.
    EXPECT_NE(std::find(network.Calls().begin(), network.Calls().end(), "Show Rewarded rh"),
              network.Calls().end());
}

TEST_F(MenuTest, TheLevelListShowsTheTotalPlusOneButtonsAndLocksThoseAboveTheUnlockMark) {
    OpenMenu();
    // The loops below run to 12 and rely on this number of buttons.
    ASSERT_EQ(menu->levels.size(), 12u);
    // A total of 9 shows buttons 0 to 9, which is ten of them. The unlock mark of 3 leaves 0 to 3
    // open and locks 4 to 9.
    menu->totalParkingLevels = 9;
    PreferenceStore::SetInt("ParkingLevelUnlocked", 3);
    menu->OpenModes();
    menu->ParkingMode();
    EXPECT_EQ(GameConstants::gameMode, GameMode::Parking);
    EXPECT_TRUE(Shown("/Canvas/LevelSelection"));
    EXPECT_FALSE(Shown("/Canvas/ModeSelection"));
    for (int a = 0; a < 12; ++a) {
        std::string b = kLevels + std::to_string(a);
        EXPECT_EQ(Shown(b), a <= 9) << a;
        // A hidden button's lock is hidden with it, so the lock check would wrongly fail for
        // buttons 10 and 11.
        if (a > 9) continue;
        EXPECT_EQ(Shown(b + "/Lock"), a > 3) << a;
        if (a <= 3) {
            // Labels count from 1, so button 3 reads "4". Only open buttons are checked, because a
            // locked one is not given a new number.
            EXPECT_EQ(TextAt(b + "/Number"), std::to_string(a + 1));
        }
    }

    // The stunt list reuses the buttons: a locked one keeps the number it had.
    menu->totalstuntLevels = 20;  // more than the buttons: every button shows
    // No unlock mark is saved for this mode, so only button 0 is open. Button 1 is locked but
    // still reads "2" from the parking list.
    menu->ImpossibleTrack();
    EXPECT_EQ(GameConstants::gameMode, GameMode::MegaRamp);
    EXPECT_EQ(TextAt(kLevels + "0/Number"), "1");
    EXPECT_FALSE(Shown(kLevels + "0/Lock"));
    EXPECT_TRUE(Shown(kLevels + "1/Lock"));
    EXPECT_EQ(TextAt(kLevels + "1/Number"), "2");
    EXPECT_TRUE(Shown(kLevels + "11"));

    // Since the total is an inclusive index, 0 would still show one button; -1 is what hides them
    // all.
    menu->totalstuntLevels = -1;
    menu->OpenLevel();
    for (int a = 0; a < 12; ++a) EXPECT_FALSE(Shown(kLevels + std::to_string(a))) << a;
}

TEST_F(MenuTest, SelectingALevelStoresItForItsModeOnlyAndOpensTheGarage) {
    OpenMenu();
    // A value other than the reset 0, so that overwriting it by mistake would be seen.
    GameConstants::currentRampMission = 2;
    menu->ParkingMode();
    // Drops the requests made on the way here, so the count below belongs to SelectLevel alone.
    network.ClearCalls();
    menu->SelectLevel(4);
    EXPECT_EQ(GameConstants::currentParkingLevel, 4);
    EXPECT_EQ(GameConstants::currentRampMission, 2);
    EXPECT_TRUE(Shown("/Canvas/Garage"));
    EXPECT_EQ(Interstitials(), 1);

    // This mode keeps neither of the two level values, so choosing level 1 must leave both the 4
    // and the 2 in place.
    GameConstants::gameMode = GameMode::DragRace;
    menu->SelectLevel(1);
    EXPECT_EQ(GameConstants::currentParkingLevel, 4);
    EXPECT_EQ(GameConstants::currentRampMission, 2);
}

TEST_F(MenuTest, DragRaceClicksTwiceAndGoesStraightToTheGarage) {
    OpenMenu();
    menu->OpenModes();
    menu->DragRace();
    EXPECT_EQ(GameConstants::gameMode, GameMode::DragRace);
    // The count covers OpenModes and DragRace together, since OpenMenu was the last to clear the
    // sounds. The same goes for the single interstitial request.
    EXPECT_EQ(Clicks(), 2);
    EXPECT_TRUE(Shown("/Canvas/Garage"));
    EXPECT_FALSE(Shown("/Canvas/ModeSelection"));
    EXPECT_EQ(Interstitials(), 1);

    // The level list in this mode shows the garage and the list together.
    menu->OpenLevel();
    EXPECT_TRUE(Shown("/Canvas/Garage"));
    EXPECT_TRUE(Shown("/Canvas/LevelSelection"));
    EXPECT_EQ(Interstitials(), 2);

    menu->FreeRoamMode();
    EXPECT_EQ(GameConstants::gameMode, GameMode::FreeRoam);
    EXPECT_TRUE(Shown("/Canvas/Garage"));
}

TEST_F(MenuTest, ALockedLevelsPressLandsOnItsLockAndStartsNothing) {
    OpenMenu();
    Tap("/Canvas/MainPanel/Play");
    Tap("/Canvas/ModeSelection/Parking");
    // Nothing is saved about unlocking, so level 0 is open and level 1 is locked.
    ASSERT_TRUE(Shown(kLevels + "1/Lock"));
    Tap(kLevels + "1");
    // Choosing level 0 would store the same 0 that SetUp left, so it is the garage staying closed
    // that really shows nothing started.
    EXPECT_EQ(GameConstants::currentParkingLevel, 0);
    EXPECT_FALSE(Shown("/Canvas/Garage"));
    Tap(kLevels + "0");
    EXPECT_TRUE(Shown("/Canvas/Garage"));
}

TEST_F(MenuTest, ASecondControllerRemovesItselfAndLeavesTheModeAlone) {
    OpenMenu();
    // Creating a controller normally sets MegaRamp, so any other mode reveals whether the second
    // one did so.
    GameConstants::gameMode = GameMode::Parking;
    // Held through a Ref because the component destroys itself during the next frame; the Ref then
    // tests false, where a plain pointer would dangle.
    Ref<MainMenuScript> extra(&t.world.CreateObject("Extra").AddComponent<MainMenuScript>());
    t.Frames(1);
    EXPECT_FALSE(extra);
    EXPECT_EQ(MainMenuScript::instance.TryGet(), menu);
    EXPECT_EQ(GameConstants::gameMode, GameMode::Parking);
    // Only the component goes. The object it was added to stays in the scene.
    EXPECT_NE(t.world.FindByPath("/Extra"), nullptr);
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

// A finger held on the free screen turns the menu's camera; dragged in the
// garage, it spins the garage's camera round the car, which glides on after.
TEST_F(MenuTest, HoldingTheFreeScreenTurnsTheMenuCameraAndADragSpinsTheGarageCamera) {
    OpenMenu();
    auto& input = InputState::Instance();
    Drag& held = *At("/MenuCamera").GetComponent<Drag>();
    input.PointerDown(0, {120, 360});
    // A frame runs between pressing and moving, so the press is handled before the finger is
    // somewhere else.
    t.Frames(1);
    input.PointerMove(0, {220, 360});
    // The finger rests at its new place for 30 frames, giving the turn time to build up while it
    // is held.
    t.Frames(30);
    EXPECT_GT(held.CurrentX(), 10);
    input.PointerUp(0, {220, 360});
    t.Frames(1);
    // Sampled one frame after the release. Ten more frames must not change it, so this camera
    // stops with the finger, unlike the garage's below.
    float x = held.CurrentX();
    t.Frames(10);
    EXPECT_EQ(held.CurrentX(), x);

    menu->Garage();
    t.Frames(1);
    // Opening the garage swaps the cameras, and both are checked because two enabled at once would
    // also satisfy the first line.
    EXPECT_TRUE(At("/GarageCamera").GetComponent<Camera>()->Enabled());
    EXPECT_FALSE(At("/MenuCamera").GetComponent<Camera>()->Enabled());
    OrbitMovement& orbit = *At("/GarageCamera").GetComponent<OrbitMovement>();
    float yaw = orbit.rotationYAxis;
    input.PointerDown(0, {1000, 400});
    t.Frames(1);
    input.PointerMove(0, {1060, 400});
    t.Frames(1);
    input.PointerUp(0, {1060, 400});
    t.Frames(1);
    // Read after the finger has lifted, so any further growth comes from the glide and not from
    // the 60 units of drag.
    float spun = orbit.rotationYAxis;
    EXPECT_GT(spun, yaw);
    t.Frames(10);
    EXPECT_GT(orbit.rotationYAxis, spun);  // still gliding
}

}  // namespace
}  // namespace curbside
