// Cameras: a perspective (vertical field of view) or orthographic projection,
// drawn by depth into a viewport rect of the screen or into a named render
// texture. A camera looks along its +z with +y up. Viewport coordinates run
// 0..1 from the bottom-left with z the depth along the view axis in world units;
// screen coordinates are pixels from the bottom-left.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace curbside {

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // normalised
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect viewport;  // normalised screen rect
    float depth = 0;  // higher draws later (on top)
    bool orthographic = false;
    float orthographicSize = 5;  // half the vertical extent, world units
    Color backgroundColor{0.45f, 0.65f, 0.9f, 1};
    bool clearColor = true;  // false: keeps what lower-depth cameras drew, clears depth only
    std::string targetTexture;  // draws into this render texture instead of the screen
    bool isMain = false;  // the camera pointer rays come from

    // The main camera: the first enabled one marked isMain, else the first enabled.
    static Camera* Main();
    // Every enabled camera, by depth.
    static std::vector<Camera*> AllEnabled();

    // Pixel size of what the camera draws into (its viewport of the screen, or the texture).
    Vector2 TargetSize() const;
    float Aspect() const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    // View and projection in the camera's own convention (looking along +z).
    Matrix4x4 WorldToCameraMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace curbside
