// SPDX-License-Identifier: MIT
// Swinging track obstacles. Pendulum swings between +angle and -angle about the
// world's forward axis while switched on; NewPendulum swings about its local X
// axis on the play-time clock, so all of the same speed swing in step.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

namespace curbside {

class Pendulum : public Behaviour {
public:
    static constexpr float kQuarterTurn = 1.5707964f;

    float angle = 90;    // degrees, half the swing
    float speed = 1.5f;  // radians of phase per second
    bool activateR = false;
    // Holds the swing's clock while activateR is clear; never moves the obstacle.
    bool activateL = false;
    Quaternion qStart;
    Quaternion qEnd;
    float startTime = 0;

    void resetTimer();

    void Start() override;
    void Update() override;
};

class NewPendulum : public Behaviour {
public:
    float MaxAngleDeflection = 30;  // degrees
    float SpeedOfPendulum = 1;      // radians per second

    void Update() override;
};

}  // namespace curbside
