// SPDX-License-Identifier: MIT
// The still part of a top-down map: the static batches drawn from straight
// above into a picture of the ground round the map's view. Each frame the map
// camera lays that picture under its moving parts (cars, icons) instead of
// drawing the city again.
//
// The picture is a ring of kTiles x kTiles square tiles, each a fixed square
// of the world, enough of them to hold whatever the view reaches however it
// turns. As the view moves, a tile it leaves behind is drawn again with the
// ground it comes to; the picture wraps round, so the ones it keeps stay
// where they are. A phone keeps a few megabytes for it, however large the
// level. Every tile is drawn again when what the picture shows changes: the
// batches, the quality level, the map's scale, its background or the light.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/camera.h"
#include "platform/math.h"
#include "render/frame_batch.h"
#include "render/gpu_resources.h"
#include "render/quality.h"

namespace curbside {

class MapLayer {
public:
    static constexpr int kTiles = 4;       // along each side of the ring
    static constexpr int kMaxSide = 2048;  // pixels; a larger view gets coarser pixels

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

    // Makes ready the tiles a view `reach` metres round `centre` needs, at the
    // key's scale, for NextTile to draw; the static batches lie within `min`..`max`.
    // False when the driver refuses the target; the map then draws its city each
    // frame as before.
    bool Aim(const Key& key, Vector3 min, Vector3 max, Vector3 centre, float reach);
    // Binds the next tile the view needs that is not drawn yet, cleared to the
    // key's background, and gives the view-projection and the world box to draw
    // the batches in it with. False when every tile is drawn, with the
    // framebuffer bound before back.
    bool NextTile(Matrix4x4& viewProjection, Vector3& min, Vector3& max);
    // A flat quad under the view whose texture coordinates show the picture.
    const GpuMesh& Quad() const { return quad_.gpu; }
    GLuint Texture() const { return target_.ColorTexture(); }
    // Times the picture was started over, and tiles drawn in all.
    int Draws() const { return draws_; }
    int TileDraws() const { return tileDraws_; }
    void Clear() { drawn_ = false; }

private:
    struct Slot {
        int x = 0, z = 0;  // the world's tile it holds
        bool drawn = false;
    };
    Slot& SlotOf(int x, int z);
    void PlaceQuad();

    RenderTarget target_;
    StreamedMesh quad_;
    std::array<Slot, static_cast<size_t>(kTiles) * kTiles> slots_{};
    Key key_;
    float tileMetres_ = 0;
    int tilePixels_ = 0;
    float ground_ = 0, top_ = 0;  // the batches' lowest and highest point
    // The tiles the view needs, lowest first, and the next NextTile looks at.
    int firstX_ = 0, firstZ_ = 0, lastX_ = -1, lastZ_ = -1;
    int nextX_ = 0, nextZ_ = 0;
    bool quadPlaced_ = false;
    bool drawn_ = false;
    bool bound_ = false;
    int draws_ = 0, tileDraws_ = 0;
    GLint previous_ = 0;
};

}  // namespace curbside
