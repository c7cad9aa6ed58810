#include "frontend/car_selection.h"

#include "frontend/main_menu_script.h"
#include "game/game_constants.h"
#include "game/sound_manager.h"
#include "platform/debug_log.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(CarData, t) {
    t.Field("carIndx", &CarData::carIndx);
    t.Field("price", &CarData::price);
    t.Field("engineTorque", &CarData::engineTorque);
    t.Field("steeringSensitivity", &CarData::steeringSensitivity);
    t.Field("suspensionDistance", &CarData::suspensionDistance);
    t.Field("nos", &CarData::nos);
}

CURBSIDE_DESCRIBE(CarSelection, t) {
    t.Field("vehicle", &CarSelection::vehicle);
    t.Field("vehiclePrice", &CarSelection::vehiclePrice);
    t.Field("carPos", &CarSelection::carPos);
    t.Field("_cash", &CarSelection::_cash);
    t.Field("priceText", &CarSelection::priceText);
    t.Field("engineBar", &CarSelection::engineBar);
    t.Field("steeringSensitivityBar", &CarSelection::steeringSensitivityBar);
    t.Field("suspensionBar", &CarSelection::suspensionBar);
    t.Field("nosBar", &CarSelection::nosBar);
    t.Field("purchase_Button", &CarSelection::purchase_Button);
    t.Field("select_Button", &CarSelection::select_Button);
    t.Field("drive_Button", &CarSelection::drive_Button);
    t.Field("lock_image", &CarSelection::lock_image);
    t.Field("notenoughcoin", &CarSelection::notenoughcoin);
    t.Operation("NextCar", &CarSelection::NextCar);
    t.Operation("PrevCar", &CarSelection::PrevCar);
    t.Operation("SelectCar", &CarSelection::SelectCar);
    t.Operation("PurchaseCar", &CarSelection::PurchaseCar);
    t.Operation("SetCars", &CarSelection::SetCars);
    t.Operation("Play", &CarSelection::Play);
}

namespace {
void Cue(AudioClp clp) {
    if (SoundManager* player = SoundManager::instance.TryGet()) player->PlayAudioClip(clp);
}
}  // namespace

void CarSelection::OnEnable() {
    currentCar = GameConstants::currentCar();
    // A damaged save may name a car the garage does not have: show the first one
    // rather than fault, and leave the saved value for the player's next choice.
    if (currentCar < 0 || currentCar >= static_cast<int>(vehicle.size())) {
        DebugLog("The saved current car " + IntegerText(currentCar) + " is not in the garage; showing car 0");
        currentCar = 0;
    }
    if (!vehicle.empty()) ShowCar(currentCar);
}

void CarSelection::OnDisable() {
    if (currentCar < 0 || currentCar >= static_cast<int>(vehicle.size())) return;
    // While the scene unloads the model may already be gone; then nothing is shown.
    CarData* car = vehicle[static_cast<size_t>(currentCar)].TryGet();
    if (car && car->Owner().ActiveInHierarchy()) car->Owner().SetActive(false);
}

void CarSelection::ShowCar(int carIndx) {
    for (auto& car : vehicle) car->Owner().SetActive(false);
    vehicle.at(static_cast<size_t>(carIndx))->Owner().SetActive(true);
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
    GameConstants::currentCar(currentCar);
    Cue(AudioClp::SelectCar);
    SetCars();
}

void CarSelection::PurchaseCar() {
    int p = vehiclePrice.at(static_cast<size_t>(currentCar));
    int have = GameConstants::cash();
    if (have < p) {
        notenoughcoin->SetActive(true);
        DebugLog("NoMoney");
        return;
    }
    GameConstants::cash(have - p);
    PreferenceStore::SetInt(keys::CarOwnership(currentCar), 1);
    SetCars();
    if (MainMenuScript* menu = MainMenuScript::instance.TryGet()) menu->UpdateStats();
    Cue(AudioClp::Purchased);
}

void CarSelection::Play() { StartGameplayScene(); }

void CarSelection::Click() { Cue(AudioClp::ButtonClick); }

}  // namespace curbside
