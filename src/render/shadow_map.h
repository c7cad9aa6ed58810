// The sun's shadow map of the highest quality level: the depth of everything
// near the camera as the sun sees it, in a square that follows the view and
// moves in whole texels, so shadow edges do not crawl as the car drives. The
// lit shader compares each pixel's depth in the sun's view with it.
#pragma once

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

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Aims the square at `focus` and binds the depth target, cleared, with
    // its viewport. False when the driver has no depth texture to draw into.
    bool Begin(Vector3 focus, Vector3 lightDirection);
    // Back to the framebuffer that was bound before Begin.
    void End();

    // World to the sun's clip space (what the depth pass draws with).
    const Matrix4x4& LightViewProjection() const { return lightViewProjection_; }
    // World to the map's texture coordinates and depth, 0..1 each.
    Matrix4x4 TextureMatrix() const;
    void Bind(int unit) const;

private:
    bool Ensure();
    GLuint fbo_ = 0, depth_ = 0;
    GLint previous_ = 0;
    bool failed_ = false;
    Matrix4x4 lightViewProjection_;
};

// The sun's orthographic view of a square 2 * radius wide around `focus`,
// depth running along the light over +-depth: world to clip space.
Matrix4x4 SunViewProjection(Vector3 focus, Vector3 lightDirection, float radius, float depth);

}  // namespace curbside
