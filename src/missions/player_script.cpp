// SPDX-License-Identifier: MIT
#include "missions/player_script.h"

#include "game/game_constants.h"
#include "game/game_manager.h"
#include "missions/drag_race.h"
#include "missions/impossible_track.h"
#include "missions/parking_manager.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/number_text.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {

// Turns a car's trigger contacts into mission results: the tag of the volume touched picks the
// drag finish, stunt finish, checkpoint, hazard or parking bay, and the outcome goes to
// GameManager or the mission's driver. GameConstants::isGameStarted is the shared gate: a finish
// or a completed stay clears it, so further contacts cannot complete the run twice. For the bay,
// OnTriggerStay starts the countdown, Update runs it down and OnTriggerExit rewinds it.
CURBSIDE_DESCRIBE(PlayerScript, t) {
    CURBSIDE_FIELD(t, AI);
    CURBSIDE_FIELD(t, playersCar);
    CURBSIDE_FIELD(t, ownCar);
    CURBSIDE_FIELD(t, _indx);
    CURBSIDE_FIELD(t, inParking);
    CURBSIDE_FIELD(t, t);
    CURBSIDE_FIELD(t, player_P);
    CURBSIDE_OPERATION(t, CalculatePos);
}

namespace {

Rigidbody& Body(const PlayerScript& car) {
    return Ref<Rigidbody>(car.Owner().GetComponent<Rigidbody>()).Get();
}
VehicleController& Vehicle(const PlayerScript& car) {
    return Ref<VehicleController>(car.Owner().GetComponent<VehicleController>()).Get();
}
GameManager& Manager() { return GameManager::instance.Get(); }

}  // namespace

float PlayerScript::CalculatePos() {
    return Distance(Owner().Position(), Manager().dragRace->finishPoint->Position());
}

void PlayerScript::Start() {
    Body(*this).drag = kStartDrag;
    t = kBayDwellSeconds;
}

void PlayerScript::Update() {
    // Counts only for a car with both flags clear, once OnTriggerStay has set inParking.
    if (playersCar || AI || !inParking) return;
    // Not clamped: the stay test only asks whether it has reached zero.
    if (t > 0) t -= Time::DeltaTime();
}

void PlayerScript::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Finish")) {
        DragRace& race = Manager().dragRace.Get();
        if (AI) {
            // The opponent is stopped at the line whether or not play is running.
            DebugLog(other.Owner().Name());
            // The player's branch compares this with kOpponentNotFinished, so an opponent already
            // home turns the player's finish into LevelFail.
            race.player_Rank += 1;
            Body(*this).drag = kFinishedDrag;
            Vehicle(*this).SetNeutralGear(true);
            Vehicle(*this).StopEngine();
        } else if (GameConstants::isGameStarted) {
            GameConstants::isGameStarted = false;
            race.isOn = false;
            Vehicle(*this).SetSpeed(0);
            Vehicle(*this).StopEngine();
            Body(*this).drag = kFinishedDrag;
            if (race.player_Rank == kOpponentNotFinished) {
                Manager().LevelComplete(kDragRaceReward);
            } else {
                Manager().LevelFail();
            }
        }
    } else if (other.CompareTag("FinishRamp")) {
        if (!GameConstants::isGameStarted) return;
        GameConstants::isGameStarted = false;
        Vehicle(*this).SetSpeed(0);
        Vehicle(*this).StopEngine();
        DebugLog(IntegerText(GameConstants::currentRampMission) + " jnjn");
        // OnComplete moves currentRampMission on, so the log line above must come first to show
        // the track just finished.
        Manager().impossibleTrack->OnComplete();
        Manager().LevelComplete(kStuntTrackReward);
    } else if (other.CompareTag("CheckPoint")) {
        if (!GameConstants::isGameStarted) return;
        // ResetPos reads this object's position and rotation later, even though it is switched off
        // below.
        Manager().impossibleTrack->rampLastPos = Ref<SceneObject>(&other.Owner());
        // Each checkpoint counts once.
        other.Owner().SetActive(false);
    } else if (other.CompareTag("Dead")) {
        // Deliberately ungated: a hazard fails on every touch, by any car, at any time.
        Manager().LevelFail();
    }
}

void PlayerScript::OnTriggerStay(Collider& other) {
    if (playersCar && AI) return;
    if (!other.CompareTag("Parking") || !GameConstants::isGameStarted) return;
    // Set on stay rather than on enter, and again on every stay call until the car leaves.
    inParking = true;
    // With t at 0.01 and a frame of 0.02 s, Update leaves -0.01, which ends the dwell here.
    if (t > 0) return;
    // Cleared before CarParked, which expects it so; the next stay call then returns early instead
    // of paying again.
    GameConstants::isGameStarted = false;
    Manager().parking_Manager->CarParked();
}

void PlayerScript::OnTriggerExit(Collider& other) {
    if (playersCar && AI) return;
    // Leaving early costs the whole dwell, as stays do not add up. After completion the gate is
    // clear, so driving out changes nothing.
    if (other.CompareTag("Parking") && GameConstants::isGameStarted) {
        inParking = false;
        t = kBayDwellSeconds;
    }
}

}  // namespace curbside
