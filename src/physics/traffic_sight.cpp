// SPDX-License-Identifier: MIT
#include "physics/traffic_sight.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/camera.h"

namespace curbside {
namespace {
// A car asks every few ticks, while the cameras move each frame after the
// ticks: each view is taken this much wider and each ball this much larger,
// which a chase camera at full speed does not outrun until the car asks again.
constexpr float kTurnMargin = 15 * kDeg2Rad;
constexpr float kMoveMargin = 7;
// A car's shadow falls about a metre beside it in the late-morning sun: a car
// just outside a view can throw its wheels' shadows into it.
constexpr float kShadowMargin = 1.5f;
// Close to a camera a car counts as seen whichever way the camera looks: a
// quick swing of the view shows it before the car asks again.
constexpr float kNear = 25;
// Of a wheel, only the spoke shows the turn, a bar a quarter of the wheel's
// radius wide: on a wheel of under this many pixels' radius it is under half
// a pixel wide, and the wheel reads as a dark dot.
constexpr float kWheelPixels = 2;

// The map's camera looks straight down from far above at a third of a metre a
// pixel: a wheel under a car's body shows no turn there.
bool IsMap(const Camera& c) { return c.orthographic && !c.targetTexture.empty(); }
}  // namespace

const TrafficSight& TrafficSight::Of(World& world) {
    TrafficSight& sight = world.Local<TrafficSight>();
    if (sight.tick_ != world.Time().fixedTicks) {
        sight.tick_ = world.Time().fixedTicks;
        Camera::AllEnabled(sight.cameras_);
        sight.Look(sight.cameras_);
    }
    return sight;
}

void TrafficSight::Look(const std::vector<Camera*>& cameras) {
    // Without any camera nothing is drawn, but a car keeps its wheels as it
    // drives, as it always did: what reads them then (a test, a tool) sees them turn.
    all_ = true;
    size_t n = 0;
    for (const Camera* c : cameras) {
        if (!c || IsMap(*c)) continue;
        all_ = false;
        if (c->orthographic) {
            all_ = true;  // a view of its own kind: taken to show every car
            break;
        }
        if (n == cones_.size()) cones_.emplace_back();
        Cone& v = cones_[n++];
        const Rect pixels = c->PixelRect();
        // The lens changes seldom, its pose every frame.
        if (v.fieldOfView != c->fieldOfView || v.width != pixels.width ||
            v.height != pixels.height) {
            v.fieldOfView = c->fieldOfView;
            v.width = pixels.width;
            v.height = pixels.height;
            const float halfY = std::clamp(c->fieldOfView * 0.5f * kDeg2Rad, 1e-3f, kPi * 0.5f);
            const float aspect = pixels.height > 0 ? pixels.width / pixels.height : 1;
            const float halfX = std::atan(std::tan(halfY) * aspect);
            const float wideY = std::min(halfY + kTurnMargin, kPi * 0.5f - 1e-3f);
            const float wideX = std::min(halfX + kTurnMargin, kPi * 0.5f - 1e-3f);
            v.tanX = std::tan(wideX);
            v.secX = 1 / std::cos(wideX);
            v.tanY = std::tan(wideY);
            v.secY = 1 / std::cos(wideY);
            v.reachPerMetre = pixels.height / (2 * std::tan(halfY) * kWheelPixels);
        }
        const SceneObject& o = c->Owner();
        const Quaternion q = o.Rotation();
        v.eye = o.Position();
        v.right = q * Vector3::Right();
        v.up = q * Vector3::Up();
        v.forward = q * Vector3::Forward();
        v.far = c->farClipPlane;
    }
    cones_.resize(n);
}

bool TrafficSight::Shows(Vector3 centre, float radius, float wheel) const {
    if (all_) return true;
    radius += kMoveMargin + kShadowMargin;
    for (const Cone& v : cones_) {
        const Vector3 d = centre - v.eye;
        if (d.SqrMagnitude() < kNear * kNear) return true;
        const float z = Dot(d, v.forward);
        // Behind the camera, past its far plane, or so far that the wheel
        // spans too few pixels even at the near side of the ball.
        if (z < -radius || z - radius > v.far || z - radius > wheel * v.reachPerMetre) continue;
        if (std::fabs(Dot(d, v.right)) - z * v.tanX > radius * v.secX) continue;
        if (std::fabs(Dot(d, v.up)) - z * v.tanY > radius * v.secY) continue;
        return true;
    }
    return false;
}

}  // namespace curbside
