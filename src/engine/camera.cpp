// SPDX-License-Identifier: MIT
// Camera projections, in the game's frame: x right, y up, z forward. A point's
// depth is its z in the camera's frame; viewport x and y divide by that depth,
// so points behind the camera come out mirrored, as the game's arrow logic expects.
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/screen.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
// A world's cameras in the order they were enabled; dead ones are dropped as found.
struct EnabledCameraList {
    std::vector<Ref<Camera>> cameras;
};
std::vector<Ref<Camera>>& EnabledCameras(World& world) {
    return world.Local<EnabledCameraList>().cameras;
}

// The current world's enabled cameras, the dead and switched-off ones dropped
// first; nullptr with no world.
std::vector<Ref<Camera>>* LiveCameraList() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    auto& list = EnabledCameras(*world);
    // The test for a dead reference comes first, so the camera is asked only when it still exists.
    std::erase_if(list, [](const Ref<Camera>& c) { return !c || !c->IsActiveAndEnabled(); });
    return &list;
}

constexpr float kMinDepth = 1e-6f;
}  // namespace

void Camera::OnEnable() {
    auto& list = EnabledCameras(OwnWorld());
    // Removing this camera before adding it keeps it from being listed twice. Enabling it again
    // moves it to the end, which matters to Main, where the first match wins.
    std::erase_if(list, [this](const Ref<Camera>& c) { return c.TryGet() == this || !c; });
    list.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(EnabledCameras(OwnWorld()),
                  [this](const Ref<Camera>& c) { return c.TryGet() == this || !c; });
}

Camera* Camera::Main() {
    // Looked up where the list is kept: asked for every frame, it builds nothing.
    auto* cameras = LiveCameraList();
    if (!cameras) return nullptr;
    // The first pass wants a camera marked main, the second takes the first enabled one. Both pass
    // over cameras that draw to a texture, so the result is a camera that draws to the screen, or
    // nullptr.
    for (auto& c : *cameras)
        if (c->isMain && c->targetTexture.empty()) return c.TryGet();
    for (auto& c : *cameras)
        if (c->targetTexture.empty()) return c.TryGet();
    return nullptr;
}

std::vector<Camera*> Camera::AllEnabled() {
    std::vector<Camera*> cameras;
    AllEnabled(cameras);
    return cameras;
}

// Refills the caller's vector, so one kept between frames reuses its storage. The result runs from
// lowest `depth` to highest, and cameras of equal depth stay in the order they were enabled.
void Camera::AllEnabled(std::vector<Camera*>& out) {
    out.clear();
    auto* live = LiveCameraList();
    if (!live) return;
    for (auto& c : *live) out.push_back(c.TryGet());
    // An insertion sort keeps ties in order like std::stable_sort, without its buffer.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->depth > out[j]->depth; --j)
            std::swap(out[j - 1], out[j]);
}

Rect Camera::PixelRect() const {
    Vector2 full = targetTexture.empty() ? Vector2{static_cast<float>(Screen::Width()),
                                                   static_cast<float>(Screen::Height())}
                                         : targetTextureSize;
    // The viewport holds fractions of the target. On a 1920 by 1080 screen, {0.5, 0, 0.5, 1}
    // becomes {960, 0, 960, 1080}, the right half.
    return {viewport.x * full.x, viewport.y * full.y, viewport.width * full.x,
            viewport.height * full.y};
}

Vector2 Camera::TargetSize() const {
    Rect r = PixelRect();
    return {r.width, r.height};
}

float Camera::Aspect() const {
    Vector2 s = TargetSize();
    // A target without height counts as square, which avoids a division by zero here.
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const SceneObject& o = Owner();
    // Undoes the camera's position and then its rotation. The owner's scale plays no part.
    Vector3 p = o.Rotation().Inverse() * (world - o.Position());
    float aspect = Aspect();
    if (orthographic) {
        // `orthographicSize` is half the visible height. With a size of 5, a point 5 above the
        // centre gives 0.5 + 5 / 10 = 1, the top edge.
        return {0.5f + p.x / (2 * orthographicSize * aspect), 0.5f + p.y / (2 * orthographicSize),
                p.z};
    }
    // The field of view is vertical, so this is half the visible height at depth 1. At 90 degrees
    // it is 1, and a point 10 up at depth 10 lands on the top edge.
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Keeps the division finite for a point level with the camera. copysign preserves the side it
    // is on, and the returned z is still the true depth.
    float d = std::fabs(p.z) < kMinDepth ? std::copysign(kMinDepth, p.z) : p.z;
    return {0.5f + p.x / (2 * d * tanHalf * aspect), 0.5f + p.y / (2 * d * tanHalf), p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    // An empty rectangle yields 0 for that axis instead of dividing by zero.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f,
            r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const SceneObject& o = Owner();
    float aspect = Aspect();
    // Half the visible height at the wanted depth. Perspective grows it with v.z, while
    // orthographic has the same height at every depth. This makes the method the inverse of
    // WorldToViewportPoint.
    float halfHeight =
        orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vector3 p{(v.x - 0.5f) * 2 * halfHeight * aspect, (v.y - 0.5f) * 2 * halfHeight, v.z};
    return o.Position() + o.Rotation() * p;
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
    // The ray starts on the near plane, not at the camera. In perspective its direction runs from
    // the camera through that point, so `nearClipPlane` must not be 0, or the two points coincide.
    // Orthographic rays are all parallel to the camera's forward.
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 direction =
        orthographic ? Owner().Forward() : (origin - Owner().Position()).Normalized();
    return {origin, direction};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    Quaternion inv = Owner().Rotation().Inverse();
    Vector3 x = inv * Vector3::Right(), y = inv * Vector3::Up(), z = inv * Vector3::Forward();
    // Chosen so that the camera's own position maps to the origin.
    Vector3 t = -(inv * Owner().Position());
    Matrix4x4 m;
    // Stored column by column: the turned x, y and z axes, then the translation. Forward stays +z,
    // with no sign flip, and ProjectionMatrix counts on that.
    float cols[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    std::copy(std::begin(cols), std::end(cols), m.m);
    return m;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    Matrix4x4 m;
    float n = nearClipPlane, f = farClipPlane, aspect = Aspect();
    // Equal clip planes would divide by zero below; the range is then taken as 1.
    float range = f - n != 0 ? f - n : 1.0f;
    if (orthographic) {
        m.m[0] = 1.0f / (orthographicSize * aspect);
        m.m[5] = 1.0f / orthographicSize;
        // Depth maps linearly from near to far onto -1 to 1. With planes at 1 and 11, the scale is
        // 0.2 and the offset -1.2, so z = 1 gives -1 and z = 11 gives 1.
        m.m[10] = 2.0f / range;
        m.m[14] = -(f + n) / range;
        return m;
    }
    float focal = 1.0f / std::tan(fieldOfView * 0.5f * kDeg2Rad);
    m.m[0] = focal / aspect;
    m.m[5] = focal;
    m.m[10] = (f + n) / range;
    // This row and the offset in m[14] give -1 at the near plane and 1 at the far one after the
    // divide by w. With planes at 1 and 11 they are 1.2 and -2.2, so z = 11 gives (13.2 - 2.2) /
    // 11 = 1.
    m.m[11] = 1;
    // Copies the view depth into w, positive in front of the camera. Clearing m[15] below leaves w
    // as the depth alone.
    m.m[14] = -2 * f * n / range;
    m.m[15] = 0;
    return m;
}

CURBSIDE_DESCRIBE_RECORD(Rect, t) {
    CURBSIDE_FIELD(t, x);
    CURBSIDE_FIELD(t, y);
    CURBSIDE_FIELD(t, width);
    CURBSIDE_FIELD(t, height);
}

CURBSIDE_DESCRIBE(Camera, t) {
    CURBSIDE_FIELD(t, fieldOfView);
    CURBSIDE_FIELD(t, nearClipPlane);
    CURBSIDE_FIELD(t, farClipPlane);
    CURBSIDE_FIELD(t, viewport);
    CURBSIDE_FIELD(t, depth);
    CURBSIDE_FIELD(t, orthographic);
    CURBSIDE_FIELD(t, orthographicSize);
    CURBSIDE_FIELD(t, backgroundColor);
    CURBSIDE_FIELD(t, clearColor);
    CURBSIDE_FIELD(t, targetTexture);
    CURBSIDE_FIELD(t, targetTextureSize);
    CURBSIDE_FIELD(t, isMain);
}

}  // namespace curbside
