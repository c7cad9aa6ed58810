// SPDX-License-Identifier: MIT
#include "game/auto_hide.h"

#include <cmath>

#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

// AutoHide adds up frame time and switches its object off at showTime, starting over when the
// object is enabled or its text changes. Speedometer writes the active player vehicle's speed,
// leaving the text alone while the figure is the same. An object without a Text counts as having
// empty text.
const std::string& TextOn(const SceneObject& o) {
    static const std::string none;
    const Text* t = o.GetComponent<Text>();
    return t ? t->text : none;
}

}  // namespace

CURBSIDE_DESCRIBE(AutoHide, t) { CURBSIDE_FIELD(t, showTime); }

CURBSIDE_DESCRIBE(Speedometer, t) {}

void AutoHide::OnEnable() {
    shown_ = 0;
    lastText_ = TextOn(Owner());
}

void AutoHide::Update() {
    if (const std::string& now = TextOn(Owner()); now != lastText_) {
        lastText_ = now;
        shown_ = 0;
        return;
    }
    shown_ += Time::DeltaTime();
    if (shown_ >= showTime) Owner().SetActive(false);
}

void Speedometer::Update() {
    Text* text = text_.TryGet();
    if (!text) {
        text = Owner().GetComponent<Text>();
        text_ = text;
    }
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle().TryGet();
    if (!text || !car) return;
    // Reversing shows a positive figure: -12.6 becomes 13.
    const long kmh = std::lround(std::fabs(car->Speed()));
    // A newly found text element is written even at an unchanged speed.
    if (kmh == shownKmh_ && shownOn_ == text) return;
    shownKmh_ = kmh;
    shownOn_ = text;
    text->text = std::to_string(static_cast<int>(kmh)) + " km/h";
}

}  // namespace curbside
