// SPDX-License-Identifier: MIT
#include "platform/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/camera.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {

// A world's enabled map markers.
struct EnabledMarkerList {
    // Holds a map camera above a followed object, turns world positions into places on the map,
    // and keeps a list of enabled markers for each world. MiniMap::LateUpdate sets the pose that
    // MapPoint later reads, so MapPoint answers for the last pose set. Markers join the list when
    // enabled and leave it when disabled or destroyed, and Shown picks out those whose flag is on.
    std::vector<MapMarker*> markers;
};
std::vector<MapMarker*>& EnabledMarkers(World& world) {
    return world.Local<EnabledMarkerList>().markers;
}

// Straight down, with the map's up along `yaw` degrees.
Quaternion LookingDown(float yaw) { return Quaternion::Euler(90, yaw, 0); }

}  // namespace

// ---------------------------------------------------------------- minimap

void MiniMap::LateUpdate() {
    Camera* cam = camera_.TryGet();
    // Looked up again only when the kept reference is empty.
    if (!cam) {
        cam = Owner().GetComponent<Camera>();
        camera_ = cam;
    }
    if (cam) {
        // Set on every update, so a change to viewSize while running takes effect.
        cam->orthographic = true;
        cam->orthographicSize = viewSize;
    }
    const SceneObject* target = followTarget.TryGet();
    if (!target) return;
    float yaw = 0;
    if (rotateWithTarget) {
        Vector3 f = target->Forward();
        // A target facing straight up or down has no heading on the ground, so yaw stays 0. A
        // forward of (1, 0, 0) gives 90 degrees.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = std::atan2(f.x, f.z) * kRad2Deg;
    }
    Owner().SetPositionAndRotation(target->Position() + Vector3{0, height, 0}, LookingDown(yaw));
}

Vector2 MiniMap::MapPoint(Vector3 world) const {
    // Undoing the map's rotation leaves x as right and y as up on the map; z is only the distance
    // below it and goes unused.
    Vector3 local = Owner().Rotation().Inverse() * (world - Owner().Position());
    const Camera* cam = Owner().GetComponent<Camera>();
    float aspect = cam ? cam->Aspect() : 1;
    // The floor keeps a viewSize of zero or less from dividing by zero.
    float half = std::max(viewSize, 1e-3f);
    // The centre is 0.5. With viewSize 50 and aspect 1, a point 25 units to the right gives 0.5 +
    // 25 / 100 = 0.75. Points out of view fall outside 0 to 1.
    return {0.5f + local.x / (2 * half * aspect), 0.5f + local.y / (2 * half)};
}

// ---------------------------------------------------------------- markers

void MapMarker::Awake() { shown_ = shownAtStart; }

void MapMarker::OnEnable() {
    EnabledMarkers(OwnWorld()).push_back(this);
    Apply();
}

void MapMarker::OnDisable() { std::erase(EnabledMarkers(OwnWorld()), this); }
// Erasing a marker that already left does nothing, so this may follow OnDisable; it keeps a dead
// pointer out of the list.
MapMarker::~MapMarker() { std::erase(EnabledMarkers(OwnWorld()), this); }

void MapMarker::Show() {
    shown_ = true;
    Apply();
}

// The marker stays in the enabled list; only its flag and icon change.
void MapMarker::Hide() {
    shown_ = false;
    Apply();
}

void MapMarker::Apply() {
    if (SceneObject* i = icon.TryGet()) i->SetActive(shown_);
}

std::vector<MapMarker*> MapMarker::Shown() {
    std::vector<MapMarker*> out;
    // The result is in the order of enabling, and its pointers are good only while the markers
    // live.
    for (auto* m : EnabledMarkers(World::Current()))
        if (m->shown_) out.push_back(m);
    return out;
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE(MiniMap, t) {
    CURBSIDE_FIELD(t, followTarget);
    CURBSIDE_FIELD(t, height);
    CURBSIDE_FIELD(t, viewSize);
    CURBSIDE_FIELD(t, rotateWithTarget);
    CURBSIDE_OPERATION(t, SetFollowTarget);
}

CURBSIDE_DESCRIBE(MapMarker, t) {
    CURBSIDE_FIELD(t, icon);
    CURBSIDE_FIELD(t, shownAtStart);
    CURBSIDE_OPERATION(t, Show);
    CURBSIDE_OPERATION(t, Hide);
}

}  // namespace curbside
