// SPDX-License-Identifier: MIT
#include "missions/timed_switch.h"

#include <algorithm>
#include <cmath>

#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(TimedSwitch, t) {
    CURBSIDE_FIELD(t, obstacle);
    CURBSIDE_FIELD(t, onSeconds);
    CURBSIDE_FIELD(t, offSeconds);
    CURBSIDE_FIELD(t, phase);
}

bool TimedSwitch::UpAt(double playTime) const {
    const double on = std::max(onSeconds, 0.0f), cycle = on + std::max(offSeconds, 0.0f);
    // Negative lengths count as zero. A cycle of no length leaves the obstacle up and keeps the
    // fmod below from dividing by zero.
    if (cycle <= 0) return true;
    // fmod keeps the sign of its input, so a cycle is added to bring a negative phase into range:
    // with 2 s on, 2 s off and phase -1, time 0 gives -1, then 3, which is down.
    return std::fmod(std::fmod(playTime + phase, cycle) + cycle, cycle) < on;
}

void TimedSwitch::Start() {
    if (!obstacle) DebugLog("TimedSwitch: " + Owner().Path() + " has no obstacle to switch");
}

void TimedSwitch::Update() {
    DisableObject* o = obstacle.TryGet();
    if (!o) return;
    const bool up = UpAt(Time::PlayTime());
    if (up && !o->Owner().ActiveSelf())
        o->Owner().SetActive(true);
    else if (!up && o->Owner().ActiveSelf())
        o->SleepObj();
}

}  // namespace curbside
