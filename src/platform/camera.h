// SPDX-License-Identifier: MIT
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

// A rect from its bottom-left corner. In scene files: {"x", "y", "width", "height"}.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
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
    Rect viewport;    // normalised screen rect
    float depth = 0;  // higher draws later (on top)
    bool orthographic = false;
    float orthographicSize = 5;  // half the vertical extent, world units
    Color backgroundColor{0.45f, 0.65f, 0.9f, 1};
    bool clearColor = true;     // false: keeps what lower-depth cameras drew, clears depth only
    std::string targetTexture;  // draws into this render texture instead of the screen
    Vector2 targetTextureSize{256, 256};  // pixels of that texture
    bool isMain = false;                  // the camera pointer rays come from

    // The main camera: the first enabled one marked isMain, else the first
    // enabled one that draws to the screen; nullptr when there is none.
    static Camera* Main();
    // Every enabled camera, by depth (ties in the order they were enabled).
    static std::vector<Camera*> AllEnabled();
    // The same into `out`, which keeps its capacity (for every-frame callers).
    static void AllEnabled(std::vector<Camera*>& out);

    // Pixel size of what the camera draws into (its viewport of the screen, or the texture).
    Vector2 TargetSize() const;
    // The viewport in pixels of the screen (or of the texture).
    Rect PixelRect() const;
    float Aspect() const;
    // A point straight behind the camera mirrors through the view axis, and one
    // on the camera's plane (depth 0) lands far off the view; depth tells them apart.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Rays start on the near plane.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    // World to the camera's own frame (x right, y up, z forward), without scale.
    Matrix4x4 WorldToCameraMatrix() const;
    // The camera's frame to clip space: x and y to -1..1 across the view, z to
    // -1 at the near plane and 1 at the far plane, w the depth (perspective).
    Matrix4x4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace curbside
