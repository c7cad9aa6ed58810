/*
 * Both behaviours poll each frame instead of being told of changes: AutoHide compares the text on
 * its object with its own copy and adds up frame time while they match.
 */
#include "game/auto_hide.h"

#include <cmath>

#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

std::string TextOn(const SceneObject& o) {
    const Text* t = o.GetComponent<Text>();
    // An object without a Text reads as empty every frame, so it just times out.
    return t ? t->text : std::string();
}

}  // namespace

CURBSIDE_DESCRIBE(AutoHide, t) { CURBSIDE_FIELD(t, showTime); }

CURBSIDE_DESCRIBE(Speedometer, t) {}

void AutoHide::OnEnable() {
    shown_ = 0;
    lastText_ = TextOn(Owner());
}

void AutoHide::Update() {
    std::string now = TextOn(Owner());
    if (now != lastText_) {
        lastText_ = std::move(now);
        shown_ = 0;
        return;
    }
    shown_ += Time::DeltaTime();
    if (shown_ >= showTime) Owner().SetActive(false);
}

void Speedometer::Update() {
    Text* text = Owner().GetComponent<Text>();
    Ref<VehicleController> car = VehicleRegistry::ActivePlayerVehicle();
    if (!text || !car) return;
    // The sign goes first, so reversing at -12.6 shows 13.
    text->text = std::to_string(static_cast<int>(std::lround(std::fabs(car->Speed())))) + " km/h";
}

}  // namespace curbside
