// SPDX-License-Identifier: MIT
// The minimap: a camera high above a follow target, looking straight down with
// an orthographic view; the renderer draws it into the camera's render texture,
// which a raw image of the play screen shows. With rotateWithTarget the
// target's heading points up the map. A MapMarker puts a place on the map: its
// icon (a model high above the place, seen by the minimap camera) is shown and
// hidden with the marker.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class Camera;

// On an object with a Camera, which it makes orthographic and places each frame.
class MiniMap : public Behaviour {
public:
    Ref<SceneObject> followTarget;
    float height = 100;   // metres above the target
    float viewSize = 60;  // half the height of the area shown, metres
    bool rotateWithTarget = true;

    void SetFollowTarget(SceneObject* target) { followTarget = Ref<SceneObject>(target); }
    SceneObject* FollowTarget() const { return followTarget.TryGet(); }
    // Where a world point shows on the map: 0..1 from its bottom-left corner,
    // outside that range when off the map.
    Vector2 MapPoint(Vector3 world) const;

    void LateUpdate() override;

private:
    Ref<Camera> camera_;  // the one on this object, found once and again only if it goes
};

class MapMarker : public Behaviour {
public:
    Ref<SceneObject> icon;
    bool shownAtStart = false;

    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    // Markers on active objects that are shown, in the order they were enabled.
    static std::vector<MapMarker*> Shown();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~MapMarker() override;

private:
    void Apply();
    bool shown_ = false;
};

}  // namespace curbside
