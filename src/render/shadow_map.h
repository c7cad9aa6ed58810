// SPDX-License-Identifier: MIT
// The sun's shadow map of the highest quality level: the depth of everything
// near the camera as the sun sees it, in a square aimed ahead of the view and
// set in whole texels, so shadow edges do not crawl as the car drives. The
// lit shader compares each pixel's depth in the sun's view with it.
//
// The scenery does not move, so its depth is drawn once into a target of its
// own and kept while the square stays put: the square is aimed again only when
// the view has moved on by kSlack, the light turned or the scenery changed.
// Each frame starts from a copy of the kept depth and adds what moves.
#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/scene_object.h"
#include "render/gl_api.h"

namespace curbside {

class ShadowMap {
public:
    // About 8 cm a texel, as sharp as the cars need; a smaller square than the
    // view's reach keeps the depth pass cheap on a software driver.
    static constexpr int kSize = 768;     // texels along each side
    static constexpr float kRadius = 32;  // metres from the square's middle to its sides
    static constexpr float kDepth = 160;  // metres before and behind the middle, along the sun
    // Metres the aim may wander from the square's middle before it is aimed
    // again: what the square loses of its reach on the side it moves away from.
    static constexpr float kSlack = 6;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Aims the square at `focus`, or keeps it where it is (see above);
    // `scenery` is the version of the still meshes. False when the driver has
    // no depth texture to draw into.
    bool Aim(Vector3 focus, Vector3 lightDirection, uint64_t scenery);
    // After Aim: whether the scenery's depth has to be drawn again.
    bool SceneryStale() const { return stale_; }
    // Binds the scenery's depth target, cleared, with its viewport.
    void BeginScenery();
    // Binds the frame's depth target, holding the scenery's depth, with its
    // viewport, for the moving casters.
    void BeginMoving();
    // Back to the framebuffer that was bound before BeginScenery or BeginMoving.
    void End();
    // How many times the scenery's depth has been drawn.
    int SceneryDraws() const { return sceneryDraws_; }

    // World to the sun's clip space (what the depth pass draws with).
    const Matrix4x4& LightViewProjection() const { return lightViewProjection_; }
    // World to the map's texture coordinates and depth, 0..1 each.
    Matrix4x4 TextureMatrix() const;
    void Bind(int unit) const;

private:
    struct Target {
        GLuint fbo = 0, depth = 0;
    };
    bool Ensure();
    bool Make(Target& target, bool comparing);
    void Release(Target& target);
    void BindTarget(const Target& target);

    Target scenery_, frame_;
    GLint previous_ = 0;
    bool failed_ = false;
    bool aimed_ = false, stale_ = true;
    Vector3 aim_, light_;
    uint64_t sceneryVersion_ = 0;
    int sceneryDraws_ = 0;
    Matrix4x4 lightViewProjection_;
};

// The sun's orthographic view of a square 2 * radius wide around `focus`,
// depth running along the light over +-depth: world to clip space.
Matrix4x4 SunViewProjection(Vector3 focus, Vector3 lightDirection, float radius, float depth);

}  // namespace curbside
