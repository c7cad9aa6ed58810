// SPDX-License-Identifier: MIT
// What a player's car throws off as it drives: flames from the exhausts while
// the nitro boosts, smoke from a tyre that slides, and skid marks on the
// ground where it slides (into the scene's SkidMarks). It reads the
// VehicleController on its object after each physics step.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/render_components.h"

namespace curbside {

class VehicleController;

class CarEffects : public Behaviour {
public:
    std::vector<Ref<ParticleEmitter>> nitroFlames;
    // One a wheel, front left, front right, rear left, rear right; each is
    // moved to its tyre's contact with the ground.
    std::vector<Ref<ParticleEmitter>> tyreSmoke;
    float slideThreshold = 0.3f;  // the wheel's slip (0..1) from which it smokes and marks
    float markStep = 0.35f;       // metres of skid mark a segment

    void Awake() override;
    void Update() override;

private:
    Ref<VehicleController> vehicle_;
    Vector3 markFrom_[4];
    bool marking_[4] = {};
};

}  // namespace curbside
