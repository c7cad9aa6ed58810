// SPDX-License-Identifier: MIT
#include "frontend/car_selection.h"

#include "frontend/main_menu_script.h"
#include "game/game_constants.h"
#include "game/sound_manager.h"
#include "platform/debug_log.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"

namespace curbside {

// Walks the player through a row of car models, with one index picking the model, its stat bars,
// its price and its ownership flag. Browsing moves that index and redraws from it; the saved
// choice changes only when the player selects a car. The buttons are worked out from the stored
// ownership and the saved choice, so code that changes either writes first and calls SetCars
// after.
CURBSIDE_DESCRIBE(CarData, t) {
    CURBSIDE_FIELD(t, carIndx);
    CURBSIDE_FIELD(t, price);
    CURBSIDE_FIELD(t, engineTorque);
    CURBSIDE_FIELD(t, steeringSensitivity);
    CURBSIDE_FIELD(t, suspensionDistance);
    CURBSIDE_FIELD(t, nos);
}

CURBSIDE_DESCRIBE(CarSelection, t) {
    CURBSIDE_FIELD(t, vehicle);
    CURBSIDE_FIELD(t, vehiclePrice);
    CURBSIDE_FIELD(t, carPos);
    CURBSIDE_FIELD(t, _cash);
    CURBSIDE_FIELD(t, priceText);
    CURBSIDE_FIELD(t, engineBar);
    CURBSIDE_FIELD(t, steeringSensitivityBar);
    CURBSIDE_FIELD(t, suspensionBar);
    CURBSIDE_FIELD(t, nosBar);
    CURBSIDE_FIELD(t, purchase_Button);
    CURBSIDE_FIELD(t, select_Button);
    CURBSIDE_FIELD(t, drive_Button);
    CURBSIDE_FIELD(t, lock_image);
    CURBSIDE_FIELD(t, notenoughcoin);
    CURBSIDE_FIELD(t, prevButton);
    CURBSIDE_FIELD(t, nextButton);
    CURBSIDE_OPERATION(t, NextCar);
    CURBSIDE_OPERATION(t, PrevCar);
    CURBSIDE_OPERATION(t, SelectCar);
    CURBSIDE_OPERATION(t, PurchaseCar);
    CURBSIDE_OPERATION(t, SetCars);
    CURBSIDE_OPERATION(t, Play);
}

namespace {
// Plays nothing when no SoundManager exists, so the garage works without one.
void Cue(AudioClp clp) {
    if (SoundManager* player = SoundManager::instance.TryGet()) player->PlayAudioClip(clp);
}
}  // namespace

void CarSelection::OnEnable() {
    currentCar = GameConstants::currentCar();
    // A damaged save may name a car the garage does not have: show the first one
    // rather than fault, and leave the saved value for the player's next choice.
    if (currentCar < 0 || currentCar >= static_cast<int>(vehicle.size())) {
        DebugLog("The saved current car " + IntegerText(currentCar) +
                 " is not in the garage; showing car 0");
        currentCar = 0;
    }
    // An empty garage also lands on index 0 above, which names no car, so nothing may be shown.
    if (!vehicle.empty()) ShowCar(currentCar);
}

void CarSelection::OnDisable() {
    if (currentCar < 0 || currentCar >= static_cast<int>(vehicle.size())) return;
    // While the scene unloads the model may already be gone; then nothing is shown.
    CarData* car = vehicle[static_cast<size_t>(currentCar)].TryGet();
    if (car && car->Owner().ActiveInHierarchy()) car->Owner().SetActive(false);
}

// Callers set currentCar first: the price, bars and buttons are drawn from it, while carIndx picks
// only the model and the arrows.
void CarSelection::ShowCar(int carIndx) {
    for (auto& car : vehicle) car->Owner().SetActive(false);
    vehicle.at(static_cast<size_t>(carIndx))->Owner().SetActive(true);
    // With three cars, index 0 leaves only next usable, 1 both and 2 only prev.
    if (prevButton) prevButton->interactable = carIndx > 0;
    if (nextButton) nextButton->interactable = carIndx < static_cast<int>(vehicle.size()) - 1;
    UpdateCarPrice();
    SetCars();
}

void CarSelection::UpdateCarPrice() {
    CarData& c = *vehicle.at(static_cast<size_t>(currentCar));
    carPrice = IntegerText(c.price);
    engineBar->SetFillAmount(c.engineTorque);
    suspensionBar->SetFillAmount(c.suspensionDistance);
    steeringSensitivityBar->SetFillAmount(c.steeringSensitivity);
    nosBar->SetFillAmount(c.nos);
    priceText->text = carPrice;
}

// Leaves exactly one of the three buttons on: purchase (with the lock) for a car not owned, select
// for one owned but not chosen, drive for the chosen one. A saved choice that is not owned still
// shows purchase.
void CarSelection::SetCars() {
    bool owned = PreferenceStore::GetInt(keys::CarOwnership(currentCar)) == 1;
    bool chosen = owned && currentCar == GameConstants::currentCar();
    purchase_Button->SetActive(!owned);
    lock_image->SetActive(!owned);
    select_Button->SetActive(owned && !chosen);
    drive_Button->SetActive(chosen);
}

void CarSelection::NextCar() {
    if (currentCar < static_cast<int>(vehicle.size()) - 1) {
        Click();
        // The index moves before ShowCar, which reads it; at the last car the call does nothing,
        // with no wrap to the first.
        ++currentCar;
        ShowCar(currentCar);
    }
}

void CarSelection::PrevCar() {
    if (currentCar > 0) {
        Click();
        --currentCar;
        ShowCar(currentCar);
    }
}

void CarSelection::SelectCar() {
    // Saved before SetCars, which compares the shown car with the saved one to swap select for
    // drive.
    GameConstants::currentCar(currentCar);
    Cue(AudioClp::SelectCar);
    SetCars();
}

void CarSelection::PurchaseCar() {
    // Throws when the list has no entry for this car, before any cash is taken.
    int p = vehiclePrice.at(static_cast<size_t>(currentCar));
    int have = GameConstants::cash();
    // Cash equal to the price is enough: 500 against 500 buys the car and leaves 0.
    if (have < p) {
        notenoughcoin->SetActive(true);
        DebugLog("NoMoney");
        return;
    }
    GameConstants::cash(have - p);
    PreferenceStore::SetInt(keys::CarOwnership(currentCar), 1);
    SetCars();
    // Runs after the new cash is stored.
    if (MainMenuScript* menu = MainMenuScript::instance.TryGet()) menu->UpdateStats();
    Cue(AudioClp::Purchased);
}

void CarSelection::Play() { StartGameplayScene(); }

void CarSelection::Click() { Cue(AudioClp::ButtonClick); }

}  // namespace curbside
