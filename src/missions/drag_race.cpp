// SPDX-License-Identifier: MIT
#include "missions/drag_race.h"

#include "game/game_manager.h"
#include "missions/loading_overlay.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {

// Sets up a drag race in timed steps and counts its time. Each enabling starts LetsGo, which
// places the opponent, waits, fetches and places the player's car, waits again and passes to Init
// for the count-down. GameManager and its ownCar must therefore be ready by the end of the first
// wait. Update advances _time only while isOn is set, a public flag that the methods here only
// read.
CURBSIDE_DESCRIBE(DragRace, t) {
    CURBSIDE_FIELD(t, dragRaceParent);
    CURBSIDE_FIELD(t, finishPoint);
    CURBSIDE_FIELD(t, raceCar_Player);
    CURBSIDE_FIELD(t, raceCar_AI);
    CURBSIDE_FIELD(t, racePlayer_spawnPoint);
    CURBSIDE_FIELD(t, AIplayer_spawnPoint);
    CURBSIDE_FIELD(t, player_Rank);
    CURBSIDE_FIELD(t, _time);
    CURBSIDE_FIELD(t, isOn);
    CURBSIDE_FIELD(t, loading);
    CURBSIDE_OPERATION(t, ResetValues);
}

namespace {

void PlaceAt(VehicleController& car, const SceneObject& spot) {
    car.Owner().SetPositionAndRotation(spot.Position(), spot.Rotation());
}
Rigidbody& BodyOf(const VehicleController& car) {
    return Ref<Rigidbody>(car.Owner().GetComponent<Rigidbody>()).Get();
}

}  // namespace

void DragRace::OnEnable() { StartRoutine(LetsGo()); }

TimedRoutine DragRace::LetsGo() {
    if (loading) loading->SetActive(true);
    player_Rank = 1;
    // Neutral comes before the placing, so the opponent cannot drive off its spot during the
    // waits.
    raceCar_AI->SetNeutralGear(true);
    PlaceAt(raceCar_AI.Get(), AIplayer_spawnPoint.Get());

    co_await WaitForSeconds(kGridStepSeconds);

    // vehicles[currentCar], or car 0 when a damaged save names no car of the scene.
    SceneObject& car = GameManager::instance->ownCar.Get();
    // Replaces whatever car the scene assigned to this field with the one the player currently
    // owns.
    raceCar_Player = Ref<VehicleController>(car.GetComponent<VehicleController>());
    raceCar_Player->SetNeutralGear(true);
    PlaceAt(raceCar_Player.Get(), racePlayer_spawnPoint.Get());
    // Both cars are activated only after being placed, so neither appears first at its old
    // position.
    raceCar_Player->Owner().SetActive(true);
    raceCar_AI->Owner().SetActive(true);
    raceCar_AI->StartEngine();

    co_await WaitForSeconds(kGridStepSeconds);
    Init();
}

void DragRace::Init() {
    HideLoadingOverlayNow();
    if (loading) loading->SetActive(false);
    // Owned by this object, so deactivating the driver also ends the count-down.
    StartRoutine(GameManager::instance->CountDown());
}

void DragRace::Update() {
    if (isOn) _time += Time::DeltaTime();
}

void DragRace::ResetValues() {
    // Drag put on either body since the start would otherwise slow the cars in the next run.
    BodyOf(raceCar_Player.Get()).drag = 0;
    BodyOf(raceCar_AI.Get()).drag = 0;
    PlaceAt(raceCar_Player.Get(), racePlayer_spawnPoint.Get());
    PlaceAt(raceCar_AI.Get(), AIplayer_spawnPoint.Get());
}

}  // namespace curbside
