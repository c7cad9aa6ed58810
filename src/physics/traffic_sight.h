// SPDX-License-Identifier: MIT
// What the cameras could show of the city's cars, worked out once a fixed tick
// for all of them: a car turns its wheels only where a view could show them
// turning. Twenty cars turning four wheels each every tick cost more than the
// rest of their driving, and most of them stand out of every view.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace curbside {

class Camera;
class World;

class TrafficSight {
public:
    // The sight of `world` on its current tick.
    static const TrafficSight& Of(World& world);

    // Whether a view could show a wheel turning inside the ball round `centre`,
    // the wheel of radius `wheel` metres.
    bool Shows(Vector3 centre, float radius, float wheel) const;

    // From the given cameras' poses and lenses, as a tick starts (public for
    // tests; the game goes through Of).
    void Look(const std::vector<Camera*>& cameras);

private:
    // A perspective view, its sides pushed out by the margin, and the lens it
    // was worked out for.
    struct Cone {
        Vector3 eye, right, up, forward;
        float far = 0;
        float fieldOfView = -1, width = 0, height = 0;
        float tanX = 0, secX = 1, tanY = 0, secY = 1;
        float reachPerMetre = 0;  // how far ahead a wheel of a metre's radius still shows its turn
    };
    std::vector<Cone> cones_;
    std::vector<Camera*> cameras_;  // kept for its room: no allocation once grown
    bool all_ = true;               // a view the cones cannot stand for, or no camera at all
    int64_t tick_ = -1;
};

}  // namespace curbside
