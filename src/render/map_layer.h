// The still part of a top-down map: every static batch drawn once, from
// straight above, into one picture of the whole level. Each frame the map
// camera lays that picture under its moving parts (cars, icons) instead of
// drawing the city again. The picture is drawn again only when what it shows
// changes: the batches, the quality level, the map's scale, its background or
// the light.
#pragma once

#include <cstdint>

#include "platform/camera.h"
#include "platform/math.h"
#include "render/gpu_resources.h"
#include "render/quality.h"

namespace curbside {

class MapLayer {
public:
    static constexpr int kMaxSide = 4096;  // pixels; a larger level gets coarser pixels

    // What the picture was drawn from.
    struct Key {
        uint64_t batches = 0;  // the static batches' generation
        QualitySettings quality;
        float metresPerPixel = 0;
        Color background;
        Vector3 lightDirection;
        Color light;
        Color ambient;
        bool operator==(const Key&) const = default;
    };

    // An orthographic camera into a texture that looks straight down.
    static bool IsTopDownMap(const Camera& camera);

    bool Current(const Key& key) const { return drawn_ && key == key_; }
    // Binds the picture's target, sized to cover `min`..`max` (world bounds)
    // at the key's scale and cleared to its background, and gives the
    // view-projection to draw the batches with. False when the driver refuses
    // the target; the map then draws its city each frame as before.
    bool Begin(const Key& key, Vector3 min, Vector3 max, Matrix4x4& viewProjection);
    // Back to the framebuffer bound before Begin.
    void End();
    // A flat quad over the level's bounds whose texture coordinates show the picture.
    const GpuMesh& Quad() const { return quad_; }
    GLuint Texture() const { return target_.ColorTexture(); }
    // How many times the picture has been drawn.
    int Draws() const { return draws_; }
    void Clear() { drawn_ = false; }

private:
    RenderTarget target_;
    GpuMesh quad_;
    Key key_;
    bool drawn_ = false;
    int draws_ = 0;
    GLint previous_ = 0;
};

}  // namespace curbside
