// SPDX-License-Identifier: MIT
#include "render/shadow_map.h"

#include <cmath>

namespace curbside {

// Holds the sun's view and two depth textures of equal size: one keeps the scenery, the other is
// the frame's map that shaders sample. Aim comes first, creating the targets when needed and
// settling the matrix both passes draw with. If SceneryStale then says so, the scenery is drawn
// between BeginScenery and End; after that BeginMoving copies its depth into the frame's map, the
// moving casters are added, and End follows. Bind and TextureMatrix then give the lit shader the
// map and the way into it.
Matrix4x4 SunViewProjection(Vector3 focus, Vector3 l, float radius, float depth) {
    Vector3 f = l.Normalized();
    Vector3 up = std::abs(f.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    Vector3 r = Cross(up, f).Normalized();
    Vector3 u = Cross(f, r);
    Matrix4x4 m;
    const Vector3 rows[3] = {r / radius, u / radius, f / depth};
    for (int row = 0; row < 3; ++row) {
        m.m[0 * 4 + row] = rows[row].x;
        m.m[1 * 4 + row] = rows[row].y;
        m.m[2 * 4 + row] = rows[row].z;
        m.m[3 * 4 + row] = -Dot(rows[row], focus);
    }
    return m;
}

ShadowMap::~ShadowMap() {
    Release(scenery_);
    Release(frame_);
}

// Resetting the ids makes a second call harmless, which Ensure and the destructor rely on.
void ShadowMap::Release(Target& t) {
    if (t.fbo && gl.DeleteFramebuffers) gl.DeleteFramebuffers(1, &t.fbo);
    if (t.depth && gl.DeleteTextures) gl.DeleteTextures(1, &t.depth);
    t = {};
}

// The scenery's texture is only copied from, so it needs neither filtering nor comparison. The
// caller's framebuffer is bound again whether or not the new one is complete.
bool ShadowMap::Make(Target& t, bool comparing) {
    gl.GenTextures(1, &t.depth);
    gl.BindTexture(GL_TEXTURE_2D, t.depth);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparing sampler blends four depth tests: softer edges for free.
    const GLint filter = comparing ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (comparing) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.GenFramebuffers(1, &t.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off; some desktop
    // drivers would otherwise call the framebuffer incomplete.
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

// A failure is remembered, so an unsupported driver is not asked again on each Aim.
bool ShadowMap::Ensure() {
    if (frame_.fbo || failed_) return frame_.fbo != 0;
    if (!Make(scenery_, false) || !Make(frame_, true)) {
        Release(scenery_);
        Release(frame_);
        failed_ = true;
        return false;
    }
    return true;
}

bool ShadowMap::Aim(Vector3 focus, Vector3 lightDirection, uint64_t scenery) {
    if (!Ensure()) return false;
    const bool keep = aimed_ && lightDirection == light_ && scenery == sceneryVersion_ &&
                      Distance(focus, aim_) <= kSlack;
    stale_ = !keep;
    if (keep) return true;
    aimed_ = true;
    aim_ = focus;
    light_ = lightDirection;
    sceneryVersion_ = scenery;
    // Whole texels across the sun's view: the same ground falls on the same texels.
    Matrix4x4 at = SunViewProjection({}, lightDirection, kRadius, kDepth);
    Vector3 p = at.MultiplyPoint(focus);
    // A texel is 2/768 of the clip range, about 8.3 cm. A focus at p.x = 0.1 lies 38.4 texels out
    // and snaps to 38, or 0.099. Depth is not snapped, having no texel grid.
    float texel = 2.0f / kSize;
    Vector3 snapped{std::round(p.x / texel) * texel, std::round(p.y / texel) * texel, p.z};
    lightViewProjection_ = at;
    lightViewProjection_.m[12] -= snapped.x;
    lightViewProjection_.m[13] -= snapped.y;
    lightViewProjection_.m[14] -= snapped.z;
    return true;
}

// There is one slot for the previous framebuffer, so Begin and End must pair up without nesting.
// End restores that binding only; viewport, scissor test and depth mask stay as set here. A
// scissor would crop the clear and the copy, and a closed depth mask would block the clear.
void ShadowMap::BindTarget(const Target& t) {
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.Viewport(0, 0, kSize, kSize);
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
}

void ShadowMap::BeginScenery() {
    BindTarget(scenery_);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    stale_ = false;
    ++sceneryDraws_;
}

void ShadowMap::BeginMoving() {
    BindTarget(frame_);
    // Only the reading side is redirected for the copy. The copy fills the whole target, so no
    // clear is needed.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, scenery_.fbo);
    gl.BlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
}

void ShadowMap::End() { gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_)); }

// Maps clip space -1..1 to 0..1 by halving and adding 0.5: -1 becomes 0, 0.2 becomes 0.6.
Matrix4x4 ShadowMap::TextureMatrix() const {
    Matrix4x4 half;
    for (size_t i = 0; i < 3; ++i) {
        half.m[i * 5] = 0.5f;
        half.m[12 + i] = 0.5f;
    }
    return half * lightViewProjection_;
}

void ShadowMap::Bind(int unit) const {
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    gl.BindTexture(GL_TEXTURE_2D, frame_.depth);
    // Leaves unit 0 active, the one u_texture samples.
    gl.ActiveTexture(GL_TEXTURE0);
}

}  // namespace curbside
