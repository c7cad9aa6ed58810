// SPDX-License-Identifier: MIT
#include "platform/car_effects.h"

#include <cmath>

#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
constexpr int kWheels = 4;
// A mark breaks where the wheel jumped further than this between two frames (a reset, a ramp).
constexpr float kMarkGap = 3;
}  // namespace

void CarEffects::Awake() { vehicle_ = Owner().GetComponent<VehicleController>(); }

void CarEffects::Update() {
    const VehicleController* car = vehicle_.TryGet();
    if (!car) return;
    bool boosting = car->Boosting() && car->EngineRunning();
    for (const auto& flame : nitroFlames)
        if (ParticleEmitter* e = flame.TryGet()) e->emitting = boosting;

    // Looked up only once a wheel slides: mostly none does.
    SkidMarks* marks = nullptr;
    bool marksLooked = false;
    for (int i = 0; i < kWheels; ++i) {
        const VehicleController::WheelContact& wheel = car->Wheel(i);
        bool sliding = wheel.onGround && wheel.slip >= slideThreshold;
        if (i < static_cast<int>(tyreSmoke.size()))
            if (ParticleEmitter* smoke = tyreSmoke[static_cast<size_t>(i)].TryGet()) {
                smoke->emitting = sliding;
                // Idle smoke is not placed: it starts following the wheel
                // when it emits and keeps on while its puffs live.
                if (wheel.onGround && (sliding || !smoke->Particles().empty()))
                    smoke->Owner().SetPosition(wheel.point);
            }
        if (sliding && !marksLooked) {
            marks = SkidMarks::Active();
            marksLooked = true;
        }
        if (!sliding || !marks) {
            marking_[i] = false;
            continue;
        }
        float run = Distance(markFrom_[i], wheel.point);
        if (!marking_[i] || run > kMarkGap) {
            marking_[i] = true;
            markFrom_[i] = wheel.point;
        } else if (run >= markStep) {
            marks->Add(markFrom_[i], wheel.point, wheel.normal, wheel.slip);
            markFrom_[i] = wheel.point;
        }
    }
}

CURBSIDE_DESCRIBE(CarEffects, t) {
    CURBSIDE_FIELD(t, nitroFlames);
    CURBSIDE_FIELD(t, tyreSmoke);
    CURBSIDE_FIELD(t, slideThreshold);
    CURBSIDE_FIELD(t, markStep);
}

}  // namespace curbside
