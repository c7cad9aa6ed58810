// SPDX-License-Identifier: MIT
#include "render/map_layer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace curbside {
namespace {

// A tile a little wider than the least that lets kTiles of them hold the view,
// so the view's edge stays clear of the ring's seam, where the filter would
// blend in the far side of the picture.
constexpr float kTileSlack = 1.05f;

int Wrap(int tile) { return ((tile % MapLayer::kTiles) + MapLayer::kTiles) % MapLayer::kTiles; }

int MaxTextureSide() {
    static const int side = [] {
        GLint max = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
        return max > 0 ? static_cast<int>(max) : 2048;
    }();
    return side;
}

}  // namespace

bool MapLayer::IsTopDownMap(const Camera& camera) {
    return camera.orthographic && !camera.targetTexture.empty() &&
           camera.Owner().Forward().y < -0.999f;
}

MapLayer::Slot& MapLayer::SlotOf(int x, int z) {
    return slots_[static_cast<size_t>(Wrap(z)) * kTiles + static_cast<size_t>(Wrap(x))];
}

bool MapLayer::Aim(const Key& key, Vector3 min, Vector3 max, Vector3 centre, float reach) {
    reach = std::max(reach, 1.0f);
    const float tileMetres = 2 * reach / (kTiles - 1) * kTileSlack;
    if (!drawn_ || !(key == key_) || tileMetres != tileMetres_) {
        const float metres = std::max(key.metresPerPixel, 1e-3f);
        const int side = std::min(kMaxSide, MaxTextureSide());
        // A side of a power of two: a software renderer wraps such a picture
        // round with a mask on its fast path; any other takes a slower one.
        const int needed = static_cast<int>(std::ceil(tileMetres / metres)) * kTiles;
        int pictureSide = kTiles;
        while (pictureSide < needed && pictureSide * 2 <= side) pictureSide *= 2;
        tilePixels_ = pictureSide / kTiles;
        // Making the target binds the screen: the caller's target comes back after it.
        GLint bound = 0;
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const bool made = target_.Resize(tilePixels_ * kTiles, tilePixels_ * kTiles);
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        if (!made) return false;
        // The ring's tiles wrap round the picture's edges.
        gl.BindTexture(GL_TEXTURE_2D, target_.ColorTexture());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        slots_.fill({});
        key_ = key;
        tileMetres_ = tileMetres;
        quadPlaced_ = false;
        drawn_ = true;
        ++draws_;
    }
    ground_ = min.y;
    top_ = std::max(max.y, min.y + 1);

    const int firstX = static_cast<int>(std::floor((centre.x - reach) / tileMetres_));
    const int firstZ = static_cast<int>(std::floor((centre.z - reach) / tileMetres_));
    const int lastX = std::min(static_cast<int>(std::floor((centre.x + reach) / tileMetres_)),
                               firstX + kTiles - 1);
    const int lastZ = std::min(static_cast<int>(std::floor((centre.z + reach) / tileMetres_)),
                               firstZ + kTiles - 1);
    if (!quadPlaced_ || firstX != firstX_ || firstZ != firstZ_ || lastX != lastX_ ||
        lastZ != lastZ_) {
        firstX_ = firstX, firstZ_ = firstZ, lastX_ = lastX, lastZ_ = lastZ;
        PlaceQuad();
    }
    nextX_ = firstX_, nextZ_ = firstZ_;
    return true;
}

void MapLayer::PlaceQuad() {
    // Under everything, over the tiles the view needs; its texture coordinates
    // are world metres over the picture's span, so each tile shows from the
    // slot that holds it. The lit shader reads pictures top row first.
    const float span = tileMetres_ * kTiles;
    const float xs[2] = {static_cast<float>(firstX_) * tileMetres_,
                         static_cast<float>(lastX_ + 1) * tileMetres_};
    const float zs[2] = {static_cast<float>(firstZ_) * tileMetres_,
                         static_cast<float>(lastZ_ + 1) * tileMetres_};
    quad_.Clear();
    for (int corner = 0; corner < 4; ++corner) {
        MeshVertex v;
        v.position = {xs[corner & 1], ground_, zs[corner >> 1]};
        v.normal = Vector3::Up();
        v.uv = {v.position.x / span, 1.0f - v.position.z / span};
        quad_.data.vertices.push_back(v);
    }
    quad_.data.indices.assign({0, 2, 1, 1, 2, 3});
    quad_.data.boundsMin = {xs[0], ground_, zs[0]};
    quad_.data.boundsMax = {xs[1], ground_, zs[1]};
    quad_.Upload();
    quadPlaced_ = true;
}

bool MapLayer::NextTile(Matrix4x4& viewProjection, Vector3& min, Vector3& max) {
    for (; nextZ_ <= lastZ_; ++nextZ_, nextX_ = firstX_) {
        for (; nextX_ <= lastX_; ++nextX_) {
            Slot& slot = SlotOf(nextX_, nextZ_);
            if (slot.drawn && slot.x == nextX_ && slot.z == nextZ_) continue;
            slot = {nextX_, nextZ_, true};
            if (!bound_) {
                gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
                target_.Bind();
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                gl.DepthMask(GL_TRUE);
                gl.Enable(GL_SCISSOR_TEST);
                gl.ClearColor(key_.background.r, key_.background.g, key_.background.b, 1);
                bound_ = true;
            }
            const GLint px = Wrap(nextX_) * tilePixels_, pz = Wrap(nextZ_) * tilePixels_;
            gl.Viewport(px, pz, tilePixels_, tilePixels_);
            gl.Scissor(px, pz, tilePixels_, tilePixels_);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

            min = {static_cast<float>(nextX_) * tileMetres_, ground_,
                   static_cast<float>(nextZ_) * tileMetres_};
            max = {min.x + tileMetres_, top_, min.z + tileMetres_};
            // Straight down: x across, z up the picture, the highest point nearest.
            const Vector3 mid = (min + max) * 0.5f;
            const float depth = (max.y - min.y) * 0.5f + 1;
            viewProjection = Matrix4x4();
            viewProjection.m[0] = 2 / tileMetres_;
            viewProjection.m[12] = -mid.x * viewProjection.m[0];
            viewProjection.m[5] = 0;
            viewProjection.m[9] = 2 / tileMetres_;
            viewProjection.m[13] = -mid.z * viewProjection.m[9];
            viewProjection.m[6] = -1 / depth;
            viewProjection.m[10] = 0;
            viewProjection.m[14] = mid.y / depth;
            ++tileDraws_;
            ++nextX_;
            return true;
        }
    }
    if (bound_) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        bound_ = false;
    }
    return false;
}

}  // namespace curbside
