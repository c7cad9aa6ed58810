// SPDX-License-Identifier: MIT
#include "missions/impossible_track.h"

#include "game/game_constants.h"
#include "game/game_manager.h"
#include "missions/loading_overlay.h"
#include "platform/debug_log.h"
#include "platform/number_text.h"
#include "platform/physics.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {

CURBSIDE_DESCRIBE(ImpossibleTrack, t) {
    CURBSIDE_FIELD(t, level);
    CURBSIDE_FIELD(t, startPoint);
    CURBSIDE_FIELD(t, rampLastPos);
    CURBSIDE_FIELD(t, _time);
    CURBSIDE_FIELD(t, nextParkingLevelIndx);
    CURBSIDE_OPERATION(t, OnComplete);
    CURBSIDE_OPERATION(t, ResetPos);
}

void ImpossibleTrack::Start() { StartRoutine(Init()); }

TimedRoutine ImpossibleTrack::Init() {
    DebugLog("Track");
    const int c = GameConstants::currentRampMission;
    if (c < 0 || static_cast<size_t>(c) >= level.size()) {
        DebugLog("ImpossibleTrack: track " + IntegerText(c) + " is not among the " +
                 IntegerText(static_cast<int>(level.size())) + " tracks of the scene");
        co_return;
    }
    level[static_cast<size_t>(c)]->SetActive(true);
    // The manager's own car is vehicles[currentCar], or car 0 when a damaged save
    // names no car of the scene.
    SceneObject& car = GameManager::instance->ownCar.Get();
    VehicleRegistry::SetActivePlayerVehicle(car.GetComponent<VehicleController>());

    co_await WaitForSeconds(kPlaceCarAfterSeconds);

    VehicleController& vehicle = VehicleRegistry::ActivePlayerVehicle().Get();
    vehicle.Owner().SetPositionAndRotation(startPoint->Position(), startPoint->Rotation());
    vehicle.Owner().SetActive(true);
    rampLastPos = startPoint;
    HideLoadingOverlayNow();
}

void ImpossibleTrack::OnComplete() {
    const int c = GameConstants::currentRampMission;
    const int count = static_cast<int>(level.size());
    if (c < count - 1) {
        nextParkingLevelIndx = c + 1;
        if (c == PreferenceStore::GetInt(keys::RampLevel, 0)) {
            PreferenceStore::SetInt(keys::RampLevel, c + 1);
        }
        GameConstants::currentRampMission = c + 1;
    } else {
        GameConstants::currentRampMission = 0;
        nextParkingLevelIndx = 0;
    }
    DebugLog(IntegerText(PreferenceStore::GetInt(keys::RampLevel, 0)));
}

void ImpossibleTrack::ResetPos() {
    // The HUD button is there before the track start sets a target; failing
    // half-way would leave the car kinematic, frozen for the rest of the run.
    if (!rampLastPos) {
        DebugLog("ImpossibleTrack: no reset target before the track has started");
        return;
    }
    VehicleController& car = GameManager::instance->playerCar.Get();
    Rigidbody& body = Ref<Rigidbody>(car.Owner().GetComponent<Rigidbody>()).Get();
    // Kinematic for the move, so the car arrives without the velocity it had.
    body.SetKinematic(true);
    car.SetSpeed(0);
    car.Owner().SetPositionAndRotation(rampLastPos->Position(), rampLastPos->Rotation());
    body.SetKinematic(false);
}

}  // namespace curbside
