// SPDX-License-Identifier: MIT
#include "missions/facing_bay.h"

#include <cmath>

#include "game/game_manager.h"
#include "platform/debug_log.h"
#include "platform/math.h"
#include "platform/type_registry.h"

namespace curbside {

// Keeps volume active only while the player's car points along heading, give or take tolerance
// degrees. Update reads the car's direction each frame and lets Faces decide; with no volume or no
// car it changes nothing.
CURBSIDE_DESCRIBE(FacingBay, t) {
    CURBSIDE_FIELD(t, volume);
    CURBSIDE_FIELD(t, heading);
    CURBSIDE_FIELD(t, tolerance);
}

bool FacingBay::Faces(Vector3 forward) const {
    // Seen from above, an almost vertical direction has no usable yaw.
    if (forward.x * forward.x + forward.z * forward.z < 1e-6f) return false;  // on its nose
    const float yaw = std::atan2(forward.x, forward.z) * kRad2Deg;
    // The remainder wraps the difference into -180 to 180: a yaw of -179 against a heading of 179
    // differs by -358, which becomes 2.
    const float off = std::remainder(yaw - heading, 360.0f);
    return std::fabs(off) <= tolerance;
}

void FacingBay::Start() {
    if (!volume) DebugLog("FacingBay: " + Owner().Path() + " has no volume to switch");
}

void FacingBay::Update() {
    SceneObject* v = volume.TryGet();
    const SceneObject* car =
        GameManager::instance ? GameManager::instance->ownCar.TryGet() : nullptr;
    if (!v || !car) return;
    const bool on = Faces(car->Forward());
    // Switched only on a change, not every frame.
    if (v->ActiveSelf() != on) v->SetActive(on);
}

}  // namespace curbside
