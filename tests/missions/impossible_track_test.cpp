// SPDX-License-Identifier: MIT
// Stunt tracks on the gameplay fixture with real physics: the start, the
// checkpoint that moves the reset target, hazards, the finish and the advance
// and unlock of the tracks.
#include "missions/impossible_track.h"
#include "game/loading_caller.h"
#include "mission_fixture.h"
#include "missions/player_script.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace curbside {
namespace {

class StuntTest : public testing::MissionTest {
protected:
    ImpossibleTrack& Driver() { return Get<ImpossibleTrack>("/Stunt"); }
    SceneObject& Car() { return Find("/Cars/Car0"); }
    bool Completed() { return Active("/Canvas/Hud/Complete"); }
    int Fails() {
        int n = 0;
        for (auto& e : analytics.events) n += e.status == ProgressionStatus::Fail;
        return n;
    }
    void WaitForPlacement() {
        ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1)) << Log();
    }
    // Track positions are along +z from the shared start point.
    float TrackZ(float local) { return Find("/Tracks/Start").Position().z + local; }
};

TEST_F(StuntTest, StartActivatesTheTrackAndPlacesTheCarAtTheStart) {
    Play(GameMode::MegaRamp, 1);
    loadingCaller::Instance->LoadingActive();
    EXPECT_EQ(t.log.Count("stunt"), 1u);
    EXPECT_EQ(t.log.Count("Track"), 1u);
    EXPECT_TRUE(Active("/Tracks/Track1"));
    EXPECT_FALSE(Active("/Tracks/Track0"));
    EXPECT_TRUE(Active("/Canvas/Hud/ResetCar"));
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(),
              GameManager::instance->playerCar.TryGet());
    EXPECT_FALSE(Car().ActiveSelf());

    WaitForPlacement();
    const SceneObject& start = Find("/Tracks/Start");
    EXPECT_NEAR(Distance(Car().Position(), start.Position()), 0, 0.05f);
    EXPECT_EQ(Driver().rampLastPos.TryGet(), &start);
    // Hidden at once, well before the overlay's own 3 s.
    EXPECT_FALSE(Find("/Persistent/LoadingOverlay/Loading").ActiveSelf());
}

// The reset button is on the HUD from the scene's start; pressed before the
// track start has set a reset target, it must not leave the car frozen.
TEST_F(StuntTest, AResetBeforeTheCarIsPlacedLeavesTheCarFreeToDrive) {
    Play(GameMode::MegaRamp, 0);
    ASSERT_FALSE(Driver().rampLastPos);
    ASSERT_TRUE(Active("/Canvas/Hud/ResetCar"));
    for (const OperationBinding& b : Get<Button>("/Canvas/Hud/ResetCar").onClick) b.Invoke();
    EXPECT_FALSE(Get<Rigidbody>("/Cars/Car0").isKinematic);
    EXPECT_EQ(t.log.Count("ImpossibleTrack: no reset target before the track has started"), 1u)
        << Log();
    WaitForPlacement();
    EXPECT_FALSE(Get<Rigidbody>("/Cars/Car0").isKinematic);
    ASSERT_TRUE(DriveTo(TrackZ(8))) << Car().Position().z;
}

TEST_F(StuntTest, CheckpointHazardsAndFinishInOneRun) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::MegaRamp, 0);
    WaitForPlacement();

    // A reset before any checkpoint goes back to the start.
    ASSERT_TRUE(DriveTo(TrackZ(8)));
    Driver().ResetPos();
    t.Frames(2);
    EXPECT_NEAR(Distance(Car().Position(), Find("/Tracks/Start").Position()), 0, 0.1f);

    // Through the checkpoint: it switches off and becomes the reset target.
    SceneObject& checkpoint = Find("/Tracks/Track0/CheckPoint");
    ASSERT_TRUE(DriveTo(TrackZ(20)));
    EXPECT_FALSE(checkpoint.ActiveSelf());
    EXPECT_EQ(Driver().rampLastPos.TryGet(), &checkpoint);
    auto& body = Get<Rigidbody>("/Cars/Car0");
    Driver().ResetPos();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_NEAR(Distance(Car().Position(), checkpoint.Position()), 0, 1e-3f);
    EXPECT_LT(Quaternion::Angle(Car().Rotation(), checkpoint.Rotation()), 0.1f);
    EXPECT_NEAR(body.Velocity().Magnitude(), 0, 1e-3f);
    t.Seconds(1);  // settles on its wheels; the switched-off checkpoint does not count again

    // Two hazards, two failures; the play goes on.
    Pedals(0.5f);
    ASSERT_TRUE(RunUntil([&] { return Fails() == 1; }, 10));
    EXPECT_TRUE(Active("/Canvas/Hud/Fail"));
    EXPECT_TRUE(GameConstants::isGameStarted);
    ASSERT_TRUE(RunUntil([&] { return Fails() == 2; }, 10));

    // The finish still completes, on top of the failure screen.
    t.log.Clear();
    ASSERT_TRUE(RunUntil([&] { return Completed(); }, 10)) << Log();
    EXPECT_TRUE(Active("/Canvas/Hud/Fail"));
    EXPECT_FALSE(GameConstants::isGameStarted);
    EXPECT_FALSE(GameManager::instance->playerCar->EngineRunning());
    EXPECT_EQ(SavedInt("Cash"), 150 + 130);
    EXPECT_EQ(SavedInt("XPPoints"), 10);
    EXPECT_EQ(GameConstants::currentRampMission, 1);
    EXPECT_EQ(SavedInt("RampLevel"), 1);
    EXPECT_EQ(Driver().nextParkingLevelIndx, 1);
    std::vector<std::string> lines;
    for (auto& l : t.log.Lines())
        if (l == "0 jnjn" || l == "1") lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 jnjn", "1"}));
}

TEST_F(StuntTest, CheckpointOutsidePlayStaysAndTheResetTargetStays) {
    Play(GameMode::MegaRamp, 0);
    WaitForPlacement();
    GameConstants::isGameStarted = false;  // as after the track has ended
    ASSERT_TRUE(DriveTo(TrackZ(20)));
    EXPECT_TRUE(Find("/Tracks/Track0/CheckPoint").ActiveSelf());
    EXPECT_EQ(Driver().rampLastPos.TryGet(), &Find("/Tracks/Start"));
    // Hazards fail whatever the state of play.
    Pedals(0.5f);
    ASSERT_TRUE(RunUntil([&] { return Fails() == 1; }, 10));
}

// Finishing track c with "RampLevel" at U, on a fixture of three tracks. Unlike
// the parking levels the last track can always be unlocked.
TEST_F(StuntTest, AdvanceAndUnlockTable) {
    struct Case {
        int track, mark;
        int nextTrack, nextMark;
    } cases[] = {
        {1, 1, 2, 2},  // the highest unlocked track unlocks the last one
        {1, 2, 2, 2},  // a track played again leaves the mark
        {0, 2, 1, 2},  // so does one further below it, which must not lower it to 1
        {2, 2, 0, 2},  // the last track wraps to track 0
        {2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("track " + std::to_string(c.track) + " with mark " + std::to_string(c.mark));
        PreferenceStore::SetInt("Cash", 0);
        PreferenceStore::SetInt("RampLevel", c.mark);
        Play(GameMode::MegaRamp, c.track);
        WaitForPlacement();
        t.log.Clear();
        Pedals(0.5f);
        ASSERT_TRUE(RunUntil([&] { return Completed(); }, 15));
        EXPECT_EQ(GameConstants::currentRampMission, c.nextTrack);
        EXPECT_EQ(SavedInt("RampLevel"), c.nextMark);
        EXPECT_EQ(SavedInt("Cash"), 130);
        EXPECT_EQ(Driver().nextParkingLevelIndx, c.nextTrack);
        EXPECT_EQ(t.log.Count(std::to_string(c.track) + " jnjn"), 1u);
    }
}

}  // namespace
}  // namespace curbside
