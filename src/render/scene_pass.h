// SPDX-License-Identifier: MIT
// What one camera sees: the sky or its background colour, the static batches,
// every other enabled mesh (opaque first, then see-through ones far to near),
// and the shadows of the quality level: soft blobs under the shadow casters,
// their flattened shapes, or the sun's shadow map over everything near.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "render/effects_pass.h"
#include "render/frame_batch.h"
#include "render/gl_math.h"
#include "render/gpu_resources.h"
#include "render/map_layer.h"
#include "render/quality.h"
#include "render/shaders.h"
#include "render/shadow_map.h"
#include "render/static_batches.h"

namespace curbside {

struct FrameStats {
    int drawCalls = 0;
    int cameras = 0;
    // Shadow casters drawn with their flattened shape, and under a soft patch.
    int shapeShadows = 0;
    int patchShadows = 0;
    int movingVertices = 0;  // of the moving meshes, merged for drawing
};

class ScenePass {
public:
    ScenePass(TextureLibrary& textures, std::string& error);
    ~ScenePass();
    bool Ready() const { return ready_; }

    // Brings the static batches up to date; once per frame before any camera.
    void BeginFrame();
    // Draws `camera` into `pixelRect` of the bound framebuffer.
    void DrawCamera(const Camera& camera, Rect pixelRect, const QualitySettings& quality,
                    FrameStats& stats);
    // Rows from `top` up of the bound framebuffer are left undrawn by the
    // cameras: an opaque picture (an ad's banner) covers them. Negative: none.
    void SetCoveredFrom(int top) { coveredFrom_ = top; }
    // Covers the bound framebuffer's `width` x `height` with `picture`, filtered
    // (the 3D view drawn at the render scale), within the caller's scissor if
    // it set one. A textured triangle costs the software driver less than a
    // filtered blit.
    void DrawStretched(GLuint picture, int width, int height);
    // Drops the batches and cached meshes (the scene is going away).
    void Clear();
    size_t StaticBatchCount() const { return batches_.BatchCount(); }
    // How many times a top-down map's still picture has been started over, and
    // how many of its tiles have been drawn in all.
    int MapLayerDraws() const { return mapLayer_.Draws(); }
    int MapLayerTileDraws() const { return mapLayer_.TileDraws(); }
    // How many times the scenery's depth in the sun's shadow map has been drawn.
    int ShadowSceneryDraws() const { return shadowMap_.SceneryDraws(); }

private:
    struct LitUniforms;
    struct Drawn;
    // A shape's geometry, on the CPU for merging and on the GPU for drawing alone.
    struct Shape {
        MeshData data;
        GpuMesh gpu;
    };
    const Shape& ShapeFor(const ShapeParams& params);
    void ReserveShadowShapes();
    void ReserveMoving();
    void DrawSky(const Camera& camera, const Color& top, const Color& horizon, const Color& ground);
    bool DrawShadowMap(const Camera& camera, Vector3 lightDirection, FrameStats& stats);
    // What a camera sees, for culling shadow casters.
    struct View {
        const Frustum& frustum;
        Vector3 eye;
        float reach;
        float from = -1;  // casters no further than this are left out
        bool Sees(const ShadowCaster& caster) const;
    };
    void DrawShadows(const Matrix4x4& viewProjection, Vector3 lightDirection, const View& view,
                     FrameStats& stats);
    void DrawBlobShadows(const View& view, FrameStats& stats);
    // The map's still picture (drawn again first if out of date) under its
    // moving parts. False when there is none: the map draws the batches itself.
    bool DrawMapLayer(const Camera& camera, Rect pixelRect, const QualitySettings& quality,
                      Vector3 lightDirection, Color light, Color ambient,
                      const Matrix4x4& viewProjection, FrameStats& stats);
    void DrawMesh(const GpuMesh& mesh, const Matrix4x4& model, Color color,
                  const std::string& texture, bool unlit, FrameStats& stats);

    // The lit program of this camera: with the shadow map's look-up or without.
    void UseLit(bool shadowMap);

    TextureLibrary& textures_;
    ShaderProgram litPlain_, litShadowMap_, sky_, stretch_, shadow_;
    std::unique_ptr<LitUniforms> plainUniforms_, shadowMapUniforms_;
    const ShaderProgram* lit_ = nullptr;
    const LitUniforms* litU_ = nullptr;
    GLuint emptyVao_ = 0;
    ShadowMap shadowMap_;
    EffectsPass effects_;
    Texture blob_;  // a round patch, dark in the middle, clear at the rim
    // Kept between frames, so drawing allocates nothing once they have grown.
    std::vector<std::pair<const Shape*, Matrix4x4>> casterParts_;
    MovingBatch moving_;
    StreamedMesh shapes_, blobs_;   // shadow shapes (flattened or in the sun's view), blob patches
    size_t reservedFor_ = 0;        // casters shapes_ has room for
    size_t movingReservedFor_ = 0;  // meshes moving_ has room for
    std::vector<std::pair<float, const StaticBatches::Batch*>> nearBatches_;
    std::vector<Drawn> opaque_, seeThrough_;
    StaticBatches batches_;
    MapLayer mapLayer_;
    struct SpecHash {
        size_t operator()(const ShapeParams& s) const;
    };
    std::unordered_map<ShapeParams, std::unique_ptr<Shape>, SpecHash> meshes_;
    bool ready_ = false;
    int coveredFrom_ = -1;
};

}  // namespace curbside
