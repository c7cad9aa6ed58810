// SPDX-License-Identifier: MIT
// The garage: browse the cars, see each one's price and four stat bars, buy a
// car with cash and choose the car to drive. Each car of the garage is a model
// in the menu scene carrying a CarData record; the garage's car list runs in the
// same order as the gameplay scene's, so an index names the same car in both.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

// What the garage shows of one car: the shown price and the bar fractions (0..1),
// chosen per car for display, not the car's physical values.
class CarData : public Behaviour {
public:
    int carIndx = 0;  // scene data; nothing reads it
    int price = 0;
    float engineTorque = 0;
    float steeringSensitivity = 0;
    float suspensionDistance = 0;
    float nos = 0;
};

class CarSelection : public Behaviour {
public:
    std::vector<Ref<CarData>> vehicle;
    std::vector<int> vehiclePrice;
    Ref<SceneObject> carPos;  // scene data; nothing reads it
    Ref<Text> _cash;          // scene data; nothing writes it
    Ref<Text> priceText;
    Ref<Image> engineBar;
    Ref<Image> steeringSensitivityBar;
    Ref<Image> suspensionBar;
    Ref<Image> nosBar;
    Ref<SceneObject> purchase_Button;
    Ref<SceneObject> select_Button;
    Ref<SceneObject> drive_Button;
    Ref<SceneObject> lock_image;
    Ref<SceneObject> notenoughcoin;
    // The browsing arrows, shown switched off at either end of the row (optional).
    Ref<Button> prevButton;
    Ref<Button> nextButton;

    void NextCar();
    void PrevCar();
    void SelectCar();
    void PurchaseCar();
    void SetCars();
    // Starts play as the menu's FreeRaom does.
    void Play();

    void OnEnable() override;
    void OnDisable() override;

    // The car being shown.
    int ShownCar() const { return currentCar; }

private:
    void ShowCar(int carIndx);
    void UpdateCarPrice();
    void Click();

    int currentCar = 0;
    int currentSelectedCar = 0;  // nothing reads it
    std::string carPrice;
    int cash = 0;  // nothing reads it
};

}  // namespace curbside
