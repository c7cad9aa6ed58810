// SPDX-License-Identifier: MIT
// The gameplay manager in a small gameplay scene: creation and scene start in
// each mode, the labels and play time, the count-down, the end of a mission,
// rewards, layouts, switches, pause, resume and navigation.
#include "game/game_manager.h"

#include <gtest/gtest.h>

#include "ads/admob_manager.h"
#include "game/game_constants.h"
#include "game/loading_caller.h"
#include "game/outline_script.h"
#include "game/sound_manager.h"
#include "missions/drag_race.h"
#include "missions/impossible_track.h"
#include "missions/parking_manager.h"
#include "platform/audio.h"
#include "platform/driving_controls.h"
#include "platform/game_time.h"
#include "platform/minimap.h"
#include "platform/preference_store.h"
#include "platform/vehicle.h"
#include "support/fake_application.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Counts how often its object became active, to see a pop-up or fade replayed.
class EnableCounter : public Behaviour {
public:
    // Counts activations, so an object switched off and on again adds one even if it ends up
    // active as before. A start that finds the object active may count too, so tests read a
    // baseline or rely on it starting inactive.
    int enables = 0;
    void OnEnable() override { ++enables; }
};
CURBSIDE_DESCRIBE(EnableCounter, t) {}

using Event = testing::RecordingAnalytics::Event;

// Joins a world, a memory store, a fake application and recorded analytics. SetUp loads the
// persistent scene, whose audio and loading overlay outlast later loads. A test then calls Play,
// or loads "Game" itself when it must change the scene before the start runs.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration precedes the scene loads because objects in the gameplay scene already
        // carry this counter; tests fetch it from them and do not add it.
        CURBSIDE_REGISTER(EnableCounter);
        PreferenceStore::Install(&store);
        // These are statics that outlive a test, so they are set here and put back in TearDown.
        // The mode is left out here because Play or the test sets it before loading.
        GameConstants::isGameStarted = false;
        GameConstants::currentParkingLevel = 0;
        ASSERT_TRUE(
            t.world.LoadAdditive(CURBSIDE_TEST_DIR "/game/fixtures/gameplay/Persistent.json"));
    }
    void TearDown() override {
        // Without this, the last mode played would carry over into later tests in the same
        // process.
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::isGameStarted = false;
        GameConstants::currentParkingLevel = 0;
    }

    // Loads the gameplay scene in `mode` and runs its start.
    GameManager& Play(GameMode mode) {
        // The mode has to be stored before the load, because the manager picks its set-up from it
        // when the scene starts.
        GameConstants::gameMode = mode;
        EXPECT_TRUE(t.world.LoadSceneNow("Game"));
        // The scene's start runs in this frame, not in the load. Tests that remove an object
        // before the start depend on that gap.
        t.Frames(1);
        // EXPECT is used here because the ASSERT macros need a function returning void.
        EXPECT_TRUE(GameManager::instance);
        return *GameManager::instance;
    }
    // Throws on a wrong path, so the test fails with that path in its message instead of following
    // a null pointer. Inactive objects are found as well, which lets Active answer false for them.
    SceneObject& At(const char* path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error(std::string("no object at ") + path);
        return *o;
    }
    bool Active(const char* path) { return At(path).ActiveSelf(); }
    std::string TextAt(const char* path) { return At(path).GetComponent<Text>()->text; }
    AudioSource& Effects() { return *At("/Persistent/Audio/Effects").GetComponent<AudioSource>(); }
    std::string LastCue() { return Effects().PlayingClip().name; }
    // Counts from the last Clear, so a test that wants the lines of one step clears the log before
    // it.
    size_t LinesWith(const std::string& text) { return t.log.Count(text); }

    MemoryPreferenceBackend store;  // outlives the world
    // Later loads name their scene, such as "Game" or "MainMenu", relative to this fixture folder.
    testing::TestWorld t{CURBSIDE_TEST_DIR "/game/fixtures/gameplay"};
    testing::FakeApplication app;
    testing::RecordingAnalytics analytics;
};

// The saved number is an index into the scene's cars counted from 0, so 1 means the second car.
// The object and its controller must both come from that same car.
TEST_F(GameManagerTest, CreationTakesTheSavedCar) {
    PreferenceStore::SetInt("CurrentCar", 1);
    GameManager& gm = Play(GameMode::FreeRoam);
    EXPECT_EQ(gm.ownCar.TryGet(), &At("/Cars/Car1"));
    EXPECT_EQ(gm.playerCar.TryGet(), At("/Cars/Car1").GetComponent<VehicleController>());
    EXPECT_EQ(gm.miniMap->FollowTarget(),
              &At("/Cars/Car1"));  // the scene start points the minimap at it
}

// With two cars the valid indices are 0 and 1. 7 is outside, so the manager falls back to car 0
// and logs it once.
TEST_F(GameManagerTest, ADamagedSavedCarPlaysCarZeroWithOneLine) {
    PreferenceStore::SetInt("CurrentCar", 7);
    GameManager& gm = Play(GameMode::FreeRoam);
    EXPECT_EQ(gm.ownCar.TryGet(), &At("/Cars/Car0"));
    EXPECT_EQ(LinesWith("the saved car 7 is not among the 2 cars"), 1u);
}

// The newcomer must not take over the shared instance, even before it is gone. Its removal takes
// effect in the next frame and covers the component alone, since the object may carry other
// things.
TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndKeepsItsObject) {
    GameManager& first = Play(GameMode::FreeRoam);
    SceneObject& extra = t.world.CreateObject("Extra");
    extra.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.TryGet(), &first);
    t.Frames(1);
    EXPECT_EQ(extra.GetComponent<GameManager>(), nullptr);
    EXPECT_TRUE(extra.Alive());
}

// Checks the whole on and off pattern for each mode, so an object left on by mistake fails as
// surely as one left off.
TEST_F(GameManagerTest, StartPutsTheSceneIntoTheStoredMode) {
    struct Case {
        GameMode mode;
        // The rows below fill these in this order after the mode. DragRace, for example, has just
        // the drag object on.
        bool minimap, traffic, parking, stunt, drag, resetButton;
    };
    const Case cases[] = {
        {GameMode::FreeRoam, true, true, false, false, false, false},
        {GameMode::Parking, true, true, true, false, false, false},
        {GameMode::DragRace, false, false, false, false, true, false},
        {GameMode::MegaRamp, false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.mode)));
        // The passes share one log, so without this the count of "stunt" lines would include
        // earlier passes.
        t.log.Clear();
        // Time scale and volume are global and survive a load. Starting from 0.5 and silence shows
        // that the scene start itself brings both back to 1.
        Time::SetTimeScale(0.5f);
        AudioListener::SetVolume(0);
        Play(c.mode);
        EXPECT_EQ(Active("/MiniMapCamera"), c.minimap);
        EXPECT_EQ(Active("/Traffic"), c.traffic);
        EXPECT_EQ(Active("/Parking"), c.parking);
        // The chosen parking level is 0 here, so Level0 is on exactly when parking is, and Level1
        // stays off in all four modes.
        EXPECT_EQ(Active("/Levels/Level0"), c.parking);
        EXPECT_FALSE(Active("/Levels/Level1"));
        EXPECT_EQ(Active("/Stunt"), c.stunt);
        EXPECT_EQ(Active("/Drag"), c.drag);
        EXPECT_EQ(Active("/Canvas/Hud/ResetCar"), c.resetButton);
        EXPECT_EQ(LinesWith("stunt"), c.mode == GameMode::MegaRamp ? 1u : 0u);
        EXPECT_TRUE(GameConstants::isGameStarted);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(AudioListener::Volume(), 1.0f);
    }
}

// 7 matches no mode, so no mode's objects are switched on, yet play still begins. Traffic is on
// without any mode asking for it, which means the drag and ramp modes have to switch it off.
TEST_F(GameManagerTest, AModeOutsideTheListSetsNothingUp) {
    Play(static_cast<GameMode>(7));
    for (const char* path :
         {"/MiniMapCamera", "/Parking", "/Stunt", "/Drag", "/Canvas/Hud/ResetCar"})
        EXPECT_FALSE(Active(path)) << path;
    EXPECT_TRUE(Active("/Traffic"));
    EXPECT_TRUE(GameConstants::isGameStarted);
}

TEST_F(GameManagerTest, ParkingActivatesTheChosenLevelAndShowsItsBay) {
    GameConstants::currentParkingLevel = 1;
    GameManager& gm = Play(GameMode::Parking);
    EXPECT_FALSE(Active("/Levels/Level0"));
    EXPECT_TRUE(Active("/Levels/Level1"));
    // The parking driver shows the marker too; the manager's own set-up does it again.
    MapMarker& marker = *At("/Levels/Level1/Bay").GetComponent<MapMarker>();
    // The marker is already showing after the start, so it is hidden first; otherwise the check
    // below would pass even if GetGameMode did nothing.
    marker.Hide();
    gm.GetGameMode();
    EXPECT_TRUE(marker.IsShown());
    // Level 1 was chosen, so the bay of level 0 must stay unmarked even after the set-up ran
    // twice.
    EXPECT_FALSE(At("/Levels/Level0/Bay").GetComponent<MapMarker>()->IsShown());
}

// Loads by hand instead of through Play, because the minimap has to disappear after the load but
// before the frame that runs the start. Its absence costs one log line and must not stop the rest
// of the set-up.
TEST_F(GameManagerTest, WithoutTheMinimapTheModeStillStarts) {
    GameConstants::gameMode = GameMode::Parking;
    ASSERT_TRUE(t.world.LoadSceneNow("Game"));
    SceneObject::Destroy(At("/MiniMap"));
    t.Frames(1);
    EXPECT_EQ(LinesWith("the scene has no minimap"), 1u);
    EXPECT_TRUE(Active("/Parking"));
    EXPECT_TRUE(GameConstants::isGameStarted);
}

// The labels are read from the store each frame, not kept by the manager, so a payment made by
// other code shows up without telling it.
TEST_F(GameManagerTest, LabelsFollowTheSavedValuesEveryFrame) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::FreeRoam);
    EXPECT_EQ(TextAt("/Canvas/Hud/Cash"), "150 $");
    EXPECT_EQ(TextAt("/Canvas/Hud/XP"), "0");
    PreferenceStore::SetInt("Cash", 850);  // a rewarded video paid from elsewhere
    PreferenceStore::SetInt("XPPoints", 30);
    t.Frames(1);
    EXPECT_EQ(TextAt("/Canvas/Hud/Cash"), "850 $");
    EXPECT_EQ(TextAt("/Canvas/Hud/XP"), "30");
    // Another store put in place (a replay's) shows its own figures.
    MemoryPreferenceBackend other;
    // Only cash is written to this store, so the XP label has to fall back to 0 instead of keeping
    // the 30 from the first store.
    other.Set("Cash", 7);
    PreferenceStore::Install(&other);
    t.Frames(1);
    EXPECT_EQ(TextAt("/Canvas/Hud/Cash"), "7 $");
    EXPECT_EQ(TextAt("/Canvas/Hud/XP"), "0");
    // The local store ends with this test, so the fixture's store goes back in before then.
    PreferenceStore::Install(&store);
    t.Frames(1);
    EXPECT_EQ(TextAt("/Canvas/Hud/Cash"), "850 $");
    // Once the mission is over the labels still follow: the rewarded video of
    // the completion screen pays while play has stopped.
    Play(GameMode::FreeRoam).LevelComplete(0);
    // Guards the point of the lines below: they prove something only if play has really stopped.
    ASSERT_FALSE(GameConstants::isGameStarted);
    PreferenceStore::SetInt("Cash", 1550);
    t.Frames(1);
    EXPECT_EQ(TextAt("/Canvas/Hud/Cash"), "1550 $");
    // 30 XP were stored above and the completion added 10; its reward of 0 left the cash at 850
    // until the write of 1550.
    EXPECT_EQ(TextAt("/Canvas/Hud/XP"), "40");
}

TEST_F(GameManagerTest, PlayTimeCountsWhilePlayIsRunningAndNotWhilePaused) {
    GameManager& gm = Play(GameMode::FreeRoam);
    // The frame inside Play may already have counted, so times are measured from here.
    float started = gm._time;
    t.Frames(60);
    // 60 frames make one second. The tolerance covers the rounding from adding up sixty small
    // float steps.
    EXPECT_NEAR(gm._time - started, 1.0f, 1e-3f);
    gm.Pause();
    t.Frames(60);
    EXPECT_NEAR(gm._time - started, 1.0f, 1e-3f);
    gm.Resume();
    t.Frames(30);
    EXPECT_NEAR(gm._time - started, 1.5f, 1e-3f);
    gm.LevelComplete(0);
    float frozen = gm._time;
    t.Frames(30);
    // Exact equality holds because nothing may be added once the mission is over.
    EXPECT_EQ(gm._time, frozen);
    // The bonus label shows the play time. Comparing three characters leaves room for the frame
    // run in Play: 1.5 s plus at most 1/60 s is about 1.517, which still begins with "1.5".
    EXPECT_EQ(TextAt("/Canvas/Hud/Complete/Bonus").substr(0, 3), "1.5");
}

// The bar is filled by hundredths of the tank, so 40 gives 0.4. Once the car is gone there is no
// tank to read, and the bar must hold 0.4 instead of dropping to empty.
TEST_F(GameManagerTest, NitroBarShowsTheActiveCarsTankAndKeepsItWithoutOne) {
    GameManager& gm = Play(GameMode::FreeRoam);
    Image& bar = *gm.nos_Fillbar;
    At("/Cars/Car0").SetActive(true);  // the scene's car becomes the active player vehicle
    At("/Cars/Car0").GetComponent<VehicleController>()->SetNitro(40);
    t.Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.4f);
    SceneObject::Destroy(At("/Cars/Car0"));
    t.Frames(2);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.4f);
}

// The step times sit just before or after a change: the 3 is still up at 1.1 s and gone at 1.3 s,
// and the cars are held at 4.5 s and free at 4.7 s. The gap between GO and the release is
// therefore part of what is checked.
TEST_F(GameManagerTest, CountDownShowsThreeTwoOneGoThenReleasesBothCars) {
    GameManager& gm = Play(GameMode::FreeRoam);
    VehicleController& player = *gm.playerCar;
    VehicleController& opponent = *At("/Opponent").GetComponent<VehicleController>();
    // Both cars are put in neutral by hand, so leaving neutral later can be credited to the
    // count-down.
    player.SetNeutralGear(true);
    opponent.SetNeutralGear(true);
    curbside::DragRace& race = *gm.dragRace;

    struct Step {
        double at;  // seconds after the start
        const char* text;
        const char* cue;
        int camera;  // the one count-down camera shown, or -1
        bool released;
    };
    const Step steps[] = {
        {0.0, "3", "three", 0, false}, {1.1, "3", "three", 0, false}, {1.3, "2", "two", 1, false},
        {2.5, "1", "one", 2, false},   {3.7, "GO!", "go", -1, false}, {4.5, "GO!", "go", -1, false},
        {4.7, "GO!", "go", -1, true},
    };
    // The routine runs up to its first wait at once, so the step at 0.0 already finds the 3, its
    // cue and its camera without a frame passing.
    gm.StartRoutine(gm.CountDown());
    double elapsed = 0;
    for (const Step& s : steps) {
        // Step times are absolute, so only the difference is run: going from 1.1 to 1.3 advances
        // 0.2 s.
        t.Seconds(s.at - elapsed);
        elapsed = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(TextAt("/Canvas/Hud/CountDown"), s.text);
        EXPECT_TRUE(Active("/Canvas/Hud/CountDown"));
        EXPECT_EQ(LastCue(), s.cue);
        EXPECT_EQ(Active("/Cams/Cam0"), s.camera == 0);
        EXPECT_EQ(Active("/Cams/Cam1"), s.camera == 1);
        EXPECT_EQ(Active("/Cams/Cam2"), s.camera == 2);
        EXPECT_EQ(player.NeutralGear(), !s.released);
        EXPECT_EQ(opponent.NeutralGear(), !s.released);
        EXPECT_EQ(race.isOn, s.released);
    }
    // A second run starts from 3 again.
    EXPECT_EQ(gm.counter, 3);
    gm.StartRoutine(gm.CountDown());
    EXPECT_EQ(TextAt("/Canvas/Hud/CountDown"), "3");
}

// The count-down runs on game time. One second before the pause and 0.3 after it make 1.3, just
// past the change to 2, while the five seconds in between count for nothing.
TEST_F(GameManagerTest, APauseHoldsTheCountDown) {
    GameManager& gm = Play(GameMode::FreeRoam);
    gm.StartRoutine(gm.CountDown());
    t.Seconds(1.0);
    gm.Pause();
    t.Seconds(5.0);
    EXPECT_EQ(TextAt("/Canvas/Hud/CountDown"), "3");
    gm.Resume();
    t.Seconds(0.3);
    EXPECT_EQ(TextAt("/Canvas/Hud/CountDown"), "2");
    EXPECT_FALSE(gm.dragRace->isOn);
    // Brings the count-down's own time to 1.3 + 3.4 = 4.7 s, the point where the cars are
    // released.
    t.Seconds(3.4);
    EXPECT_TRUE(gm.dragRace->isOn);
}

// Follows one completion through the store, the pop-ups, the result screen, the cue and the
// analytics. 150 + 130 gives 280 cash, and 20 + 10 gives 30 XP.
TEST_F(GameManagerTest, CompletionPaysTheRewardAndTenXPAndShowsItsScreen) {
    PreferenceStore::SetInt("Cash", 150);
    PreferenceStore::SetInt("XPPoints", 20);
    // The level number goes into the event name unchanged, so 3 is reported as
    // "Parking_Level_3_Complete" and not as level 4.
    GameConstants::currentParkingLevel = 3;
    GameManager& gm = Play(GameMode::Parking);
    t.log.Clear();
    gm.LevelComplete(130);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 280);
    EXPECT_EQ(PreferenceStore::GetInt("XPPoints"), 30);
    EXPECT_EQ(TextAt("/Canvas/Hud/CashAdd"), "+130");
    EXPECT_EQ(TextAt("/Canvas/Hud/XPAdd"), "+10");
    EXPECT_TRUE(Active("/Canvas/Hud/CashAdd"));
    EXPECT_TRUE(Active("/Canvas/Hud/XPAdd"));
    EXPECT_FALSE(GameConstants::isGameStarted);
    EXPECT_FALSE(Active("/MiniMapCamera"));
    EXPECT_TRUE(Active("/Canvas/Hud/Complete"));
    EXPECT_EQ(TextAt("/Canvas/Hud/Complete/Reward"), "130");
    EXPECT_EQ(LastCue(), "level_complete");
    EXPECT_EQ(analytics.events.back(),
              (Event{ProgressionStatus::Complete, "Parking_Level_3_Complete"}));
    // The screen asks for the banner (the only request that logs before the network is up).
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{"Big Banner"});
}

// Unlike a completion, a failure leaves isGameStarted true and the balance alone, which is what
// lets a later finish still pay: 150 + 130 = 280.
TEST_F(GameManagerTest, FailurePaysNothingAndLeavesPlayRunning) {
    PreferenceStore::SetInt("Cash", 150);
    GameManager& gm = Play(GameMode::MegaRamp);
    gm.LevelFail();
    gm.LevelFail();  // a second hazard runs the failure again
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
    EXPECT_EQ(PreferenceStore::GetInt("XPPoints"), 0);
    EXPECT_TRUE(GameConstants::isGameStarted);
    EXPECT_TRUE(Active("/Canvas/Hud/Fail"));
    EXPECT_FALSE(Active("/Canvas/Hud/Complete"));
    EXPECT_EQ(LastCue(), "level_fail");
    // Each of the two failures reports its own event; a repeat is not merged with the first.
    EXPECT_EQ(analytics.events.size(), 2u);
    // A finish after a hazard still completes on top of the failure screen.
    gm.LevelComplete(130);
    EXPECT_TRUE(Active("/Canvas/Hud/Complete"));
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 280);
}

TEST_F(GameManagerTest, RewardsAddToWhatWasJustWrittenAndReplayThePopUp) {
    GameManager& gm = Play(GameMode::FreeRoam);
    auto* popUp = At("/Canvas/Hud/CashAdd").GetComponent<Text>();
    gm.AddCash(0);
    EXPECT_EQ(popUp->text, "+0");
    // The fallback of -1 tells a stored 0 from a missing key, so this shows that a reward of
    // nothing is still written.
    EXPECT_EQ(PreferenceStore::GetInt("Cash", -1), 0);
    gm.FreeCash();
    gm.AddCash(25);
    // earnedCash holds what FreeCash paid and is not a running total: the 25 added afterwards
    // leaves it at 500, while the balance reaches 0 + 500 + 25 = 525.
    EXPECT_EQ(gm.earnedCash, 500);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 525);
    EXPECT_EQ(popUp->text, "+25");
    // Each payment plays its pop-up again, though the label is still showing.
    EXPECT_EQ(At("/Canvas/Hud/CashAdd").GetComponent<EnableCounter>()->enables, 3);
    gm.Add_XPpoints(10);
    gm.Add_XPpoints(10);
    EXPECT_EQ(At("/Canvas/Hud/XPAdd").GetComponent<EnableCounter>()->enables, 2);
    EXPECT_EQ(PreferenceStore::GetInt("XPPoints"), 20);
    gm.Get500_Cash();
    // Get500_Cash does not touch the balance here, despite its name.
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 525);
    // A damaged cash value cannot wrap round into debt.
    PreferenceStore::SetInt("Cash", 2147483600);
    // The sum would be 2147484100, which is 453 above the largest 32-bit int, so the balance stops
    // at that largest value.
    gm.AddCash(500);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 2147483647);
}

// The press merely asks for the video and disables the button against a second ask. The balance
// stays at 150 because the payment is not made by this method.
TEST_F(GameManagerTest, RewardedVideoButtonWorksOnceAndPaysNothingItself) {
    PreferenceStore::SetInt("Cash", 150);
    GameManager& gm = Play(GameMode::FreeRoam);
    t.log.Clear();
    gm.FreeReward_Cash();
    EXPECT_EQ(LastCue(), "button_click");
    EXPECT_FALSE(At("/Canvas/Hud/Reward2x").GetComponent<Button>()->interactable);
    EXPECT_TRUE(t.log.Lines().empty());  // no network in this test: the ask is quietly dropped
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
}

// Only the full value counts as on: 0.5 shows the off face. The faces are set at the scene start,
// so each value needs a fresh Play.
TEST_F(GameManagerTest, SwitchFacesFollowTheSavedSettings) {
    const std::tuple<float, bool> cases[] = {{1.0f, true}, {0.5f, false}, {0.0f, false}};
    for (auto [stored, on] : cases) {
        PreferenceStore::SetFloat("Sound", stored);
        PreferenceStore::SetFloat("Music", stored);
        Play(GameMode::FreeRoam);
        SCOPED_TRACE(stored);
        EXPECT_EQ(Active("/Canvas/Switches/SoundOn"), on);
        EXPECT_EQ(Active("/Canvas/Switches/SoundOff"), !on);
        EXPECT_EQ(Active("/Canvas/Switches/MusicOn"), on);
        EXPECT_EQ(Active("/Canvas/Switches/MusicOff"), !on);
    }
}

TEST_F(GameManagerTest, SwitchingSoundAndMusicSavesThemAndOnlySoundOffIsSilent) {
    GameManager& gm = Play(GameMode::FreeRoam);
    struct Case {
        void (GameManager::*press)();
        const char* key;
        float saved;
        const char* onFace;
        bool clicks;
    };
    const Case cases[] = {
        {&GameManager::SoundOn, "Sound", 1.0f, "/Canvas/Switches/SoundOn", true},
        {&GameManager::SoundOff, "Sound", 0.0f, "/Canvas/Switches/SoundOn", false},
        {&GameManager::MusicOn, "Music", 1.0f, "/Canvas/Switches/MusicOn", true},
        {&GameManager::MusicOff, "Music", 0.0f, "/Canvas/Switches/MusicOn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
        // Silences the cue of the press before, so that IsPlaying below tells whether this press
        // made a click.
        Effects().Stop();
        (gm.*c.press)();
        EXPECT_EQ(PreferenceStore::GetFloat(c.key, -1), c.saved);
        // onFace names the on face for the off presses too, so it must be hidden exactly when 0
        // was saved.
        EXPECT_EQ(Active(c.onFace), c.saved == 1.0f);
        EXPECT_EQ(Effects().IsPlaying(), c.clicks);
    }
    // The audio player hears the new setting on the next frame.
    gm.SoundOn();
    t.Frames(1);
    EXPECT_EQ(Effects().volume, 1.0f);
}

// Covers nothing saved, the three valid layouts and two bad numbers. With nothing saved the
// buttons layout is used, but 3 and -5 are ignored, which leaves the tilt layout the scene came
// with.
TEST_F(GameManagerTest, TheSavedLayoutIsAppliedAtStartAndTheOutlineStays) {
    // The scene starts its controls in the tilt layout.
    const std::tuple<int, int, const char*> cases[] = {
        {-1, 0, "ButtonsLayout"}, {0, 0, "ButtonsLayout"}, {1, 1, "TiltLayout"},
        {2, 2, "WheelLayout"},    {3, 1, "TiltLayout"},    {-5, 1, "TiltLayout"}};
    for (auto [saved, layout, shown] : cases) {
        SCOPED_TRACE(saved);
        // -1 stands for nothing saved and is not written. That row must stay first, because the
        // store keeps its value from one pass to the next.
        if (saved != -1) PreferenceStore::SetInt("Controller", saved);
        GameManager& gm = Play(GameMode::FreeRoam);
        EXPECT_EQ(gm.drivingControls->Layout(), layout);
        for (const char* root : {"ButtonsLayout", "TiltLayout", "WheelLayout"})
            EXPECT_EQ(Active((std::string("/Canvas/Driving/") + root).c_str()),
                      root == std::string(shown))
                << root;
        SceneObject& outline = *gm.controlOutline;
        EXPECT_EQ(outline.Parent(), &At("/Canvas/Controls/Buttons"));
        // Applying a saved layout does not move the outline, so it keeps its scene offset even
        // when wheel or tilt is shown. A press, in contrast, puts it at zero.
        EXPECT_EQ(outline.LocalPosition(), Vector3(5, 5, 0));
    }
}

TEST_F(GameManagerTest, WithoutDrivingControlsTheModeStillStarts) {
    // A layout is saved so that the start has one to apply when it finds no controls.
    PreferenceStore::SetInt("Controller", 2);
    GameConstants::gameMode = GameMode::DragRace;
    ASSERT_TRUE(t.world.LoadSceneNow("Game"));
    SceneObject::Destroy(At("/Canvas/Driving"));
    t.Frames(1);
    EXPECT_EQ(LinesWith("the scene has no driving controls"), 1u);
    EXPECT_TRUE(Active("/Drag"));
    EXPECT_TRUE(GameConstants::isGameStarted);
}

// With nothing saved play starts in layout 0, so this order makes every press a real change,
// including the return to buttons at the end.
TEST_F(GameManagerTest, LayoutButtonsSwitchSaveAndMoveTheOutline) {
    GameManager& gm = Play(GameMode::FreeRoam);
    const std::tuple<void (GameManager::*)(), int, const char*> presses[] = {
        {&GameManager::Steering, 2, "/Canvas/Controls/Wheel"},
        {&GameManager::Gyro, 1, "/Canvas/Controls/Tilt"},
        {&GameManager::Buttons, 0, "/Canvas/Controls/Buttons"}};
    for (auto [press, layout, button] : presses) {
        SCOPED_TRACE(layout);
        (gm.*press)();
        EXPECT_EQ(gm.drivingControls->Layout(), layout);
        EXPECT_EQ(PreferenceStore::GetInt("Controller", -1), layout);
        EXPECT_EQ(gm.controlOutline->Parent(), &At(button));
        // The last press puts the outline back under its first parent, so the zero position is
        // what shows it was moved and not just left there.
        EXPECT_EQ(gm.controlOutline->LocalPosition(), Vector3::Zero());
        EXPECT_FALSE(Effects().IsPlaying());  // no click
    }
}

TEST_F(GameManagerTest, OutlineMovesOntoThePressedButton) {
    Play(GameMode::FreeRoam);
    SceneObject& outline = At("/Canvas/Controls/Buttons/Outline");
    At("/Canvas/Controls/Wheel").GetComponent<OutlineScript>()->SetOutline();
    EXPECT_EQ(outline.Parent(), &At("/Canvas/Controls/Wheel"));
    EXPECT_EQ(outline.LocalPosition(), Vector3::Zero());
}

// Pause and Resume must undo each other across sound, minimap, indicator, screen and time scale.
// The indicator is switched on first so that hiding it can be seen.
TEST_F(GameManagerTest, PauseSilencesAndFreezesResumeBringsPlayBack) {
    GameManager& gm = Play(GameMode::Parking);
    At("/Indicator").SetActive(true);
    t.log.Clear();
    gm.Pause();
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_FALSE(Active("/MiniMapCamera"));
    EXPECT_FALSE(Active("/Indicator"));
    EXPECT_TRUE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // An empty log means a pause does not make the banner request that a completion does.
    EXPECT_TRUE(t.log.Lines().empty());
    gm.Resume();
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(Active("/MiniMapCamera"));
    EXPECT_TRUE(Active("/Indicator"));
    EXPECT_FALSE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Resume sets a fixed state and does not restore the one before the pause: the minimap, off at the
// start of a drag race, is on afterwards.
TEST_F(GameManagerTest, ResumeShowsTheMinimapInEveryModeAndTheIndicatorOnlyWhenParking) {
    GameManager& gm = Play(GameMode::DragRace);
    EXPECT_FALSE(Active("/MiniMapCamera"));
    gm.Pause();
    gm.Resume();
    EXPECT_TRUE(Active("/MiniMapCamera"));
    EXPECT_FALSE(Active("/Indicator"));
}

// Pausing leaves the global volume and time scale at 0. Leaving through either button must not
// hand that silence and standstill to the new scene.
TEST_F(GameManagerTest, NextAndRestartWhilePausedStartTheSceneHeardAndRunning) {
    for (void (GameManager::*leave)() : {&GameManager::Next, &GameManager::Restart}) {
        GameManager& gm = Play(GameMode::FreeRoam);
        // Kept just to compare addresses; the old manager goes away with its scene and must not be
        // used after the load.
        GameManager* old = &gm;
        gm.Pause();
        (gm.*leave)();
        t.Frames(2);  // the load, then the new scene's start
        ASSERT_TRUE(GameManager::instance);
        EXPECT_NE(GameManager::instance.TryGet(), old);
        EXPECT_EQ(t.world.ActiveScene().name, "Game");
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(AudioListener::Volume(), 1.0f);
    }
}

TEST_F(GameManagerTest, HomeClicksShowsTheOverlayAndLoadsTheMenu) {
    GameManager& gm = Play(GameMode::FreeRoam);
    gm.Pause();
    gm.Home();
    EXPECT_EQ(LastCue(), "button_click");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Active("/Persistent/LoadingOverlay/Loading"));
    // The load waits for this frame, which is why the click and the overlay can be checked before
    // it. Afterwards the shared instance is empty, as the manager went with its scene.
    t.Frames(1);
    EXPECT_EQ(t.world.ActiveScene().name, "MainMenu");
    EXPECT_FALSE(GameManager::instance);
}

// The fake application records the request to quit, so the test process goes on running.
TEST_F(GameManagerTest, ExitQuitsTheApp) {
    Play(GameMode::FreeRoam).ExitApplication();
    EXPECT_TRUE(app.quit);
}

TEST_F(GameManagerTest, DisplayOperationsReplayWhatTheyShow) {
    GameManager& gm = Play(GameMode::FreeRoam);
    auto* info = At("/Canvas/Hud/MissionInfo").GetComponent<EnableCounter>();
    // The label may already have been enabled when the scene loaded, so the check is for one more
    // than this count.
    int before = info->enables;
    gm.UpdateMissionInfo("Park in the blue bay");
    EXPECT_EQ(TextAt("/Canvas/Hud/MissionInfo"), "Park in the blue bay");
    EXPECT_EQ(info->enables, before + 1);

    gm.UpdateDialogeBox("Well done", "You parked");
    EXPECT_EQ(TextAt("/Canvas/Hud/Dialog/Heading"), "Well done");
    EXPECT_EQ(TextAt("/Canvas/Hud/Dialog/Summary"), "You parked");
    EXPECT_TRUE(Active("/Canvas/Hud/Dialog"));

    auto* fade = At("/Canvas/Hud/Fade").GetComponent<EnableCounter>();
    gm.FadeScreen();
    gm.FadeScreen();
    // Two calls in a row give two activations, so the second one replays the fade although its
    // object is still active.
    EXPECT_EQ(fade->enables, 2);
    EXPECT_TRUE(Active("/Canvas/Hud/Fade"));

    gm.UpdateMinimapCamera(&At("/Opponent"));
    EXPECT_EQ(gm.miniMap->FollowTarget(), &At("/Opponent"));
}

}  // namespace
}  // namespace curbside
