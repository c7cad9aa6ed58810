#include "render/map_layer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace curbside {
namespace {
constexpr float kMargin = 2;  // metres round the level, so its edge is not cut
}  // namespace

bool MapLayer::IsTopDownMap(const Camera& camera) {
    return camera.orthographic && !camera.targetTexture.empty() &&
           camera.Owner().Forward().y < -0.999f;
}

bool MapLayer::Begin(const Key& key, Vector3 min, Vector3 max, Matrix4x4& viewProjection) {
    min = min - Vector3{kMargin, 0, kMargin};
    max = max + Vector3{kMargin, 0, kMargin};
    float metres = std::max(key.metresPerPixel, 1e-3f);
    float longest = std::max(max.x - min.x, max.z - min.z);
    metres = std::max(metres, longest / kMaxSide);
    int width = std::clamp(static_cast<int>(std::ceil((max.x - min.x) / metres)), 1, kMaxSide);
    int height = std::clamp(static_cast<int>(std::ceil((max.z - min.z) / metres)), 1, kMaxSide);
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    if (!target_.Resize(width, height)) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        return false;
    }
    // The picture covers whole pixels: widen the bounds to them.
    max.x = min.x + static_cast<float>(width) * metres;
    max.z = min.z + static_cast<float>(height) * metres;

    // Straight down: x across, z up the picture, the highest point nearest.
    Vector3 mid = (min + max) * 0.5f;
    float depth = std::max(max.y - min.y, 1.0f) * 0.5f + 1;
    viewProjection = Matrix4x4();
    viewProjection.m[0] = 2 / (max.x - min.x);
    viewProjection.m[12] = -mid.x * viewProjection.m[0];
    viewProjection.m[5] = 0;
    viewProjection.m[9] = 2 / (max.z - min.z);
    viewProjection.m[13] = -mid.z * viewProjection.m[9];
    viewProjection.m[6] = -1 / depth;
    viewProjection.m[10] = 0;
    viewProjection.m[14] = mid.y / depth;

    // The quad lies under everything, its texture the right way round for the
    // lit shader, which reads pictures top row first.
    MeshData quad;
    const float xs[2] = {min.x, max.x}, zs[2] = {min.z, max.z};
    for (int corner = 0; corner < 4; ++corner) {
        MeshVertex v;
        v.position = {xs[corner & 1], min.y, zs[corner >> 1]};
        v.normal = Vector3::Up();
        v.uv = {static_cast<float>(corner & 1), 1.0f - static_cast<float>(corner >> 1)};
        quad.vertices.push_back(v);
    }
    quad.indices = {0, 2, 1, 1, 2, 3};
    quad.boundsMin = {min.x, min.y, min.z};
    quad.boundsMax = {max.x, min.y, max.z};
    quad_.Upload(quad);

    target_.Bind();
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(key.background.r, key.background.g, key.background.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    key_ = key;
    drawn_ = true;
    ++draws_;
    return true;
}

void MapLayer::End() { gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_)); }

}  // namespace curbside
