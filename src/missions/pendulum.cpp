// SPDX-License-Identifier: MIT
#include "missions/pendulum.h"

#include <cmath>

#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(Pendulum, t) {
    CURBSIDE_FIELD(t, angle);
    CURBSIDE_FIELD(t, speed);
    CURBSIDE_FIELD(t, activateR);
    CURBSIDE_FIELD(t, activateL);
    CURBSIDE_FIELD(t, qStart);
    CURBSIDE_FIELD(t, qEnd);
    CURBSIDE_FIELD(t, startTime);
    CURBSIDE_OPERATION(t, resetTimer);
}

CURBSIDE_DESCRIBE(NewPendulum, t) {
    CURBSIDE_FIELD(t, MaxAngleDeflection);
    CURBSIDE_FIELD(t, SpeedOfPendulum);
}

void Pendulum::resetTimer() { startTime = 0; }

void Pendulum::Start() {
    qStart = Quaternion::AngleAxis(angle, Vector3::Forward());
    qEnd = Quaternion::AngleAxis(-angle, Vector3::Forward());
}

void Pendulum::Update() {
    if (activateR) {
        startTime += Time::DeltaTime();
        // Starts at qEnd: the phase is shifted a quarter turn so f begins at 1.
        float f = (std::sin(startTime * speed + kQuarterTurn) + 1.0f) * 0.5f;
        // World rotation, so the swing stays about the world's forward axis
        // however the obstacle's parent is turned.
        Owner().SetRotation(Quaternion::Lerp(qStart, qEnd, f));
    } else if (!activateL) {
        startTime = 0;
    }
}

void NewPendulum::Update() {
    float t = static_cast<float>(Time::PlayTime());
    float deflection = MaxAngleDeflection * std::sin(t * SpeedOfPendulum);
    Owner().SetLocalRotation(Quaternion::Euler(deflection, 0, 0));
}

}  // namespace curbside
