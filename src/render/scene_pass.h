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
#include "render/gl_math.h"
#include "render/gpu_resources.h"
#include "render/shaders.h"
#include "render/shadow_map.h"
#include "render/static_batches.h"

namespace curbside {

struct FrameStats {
    int drawCalls = 0;
    int cameras = 0;
};

enum class ShadowKind {
    None,
    Blob,    // a soft dark patch under each shadow caster
    Planar,  // each caster's shape flattened onto the ground below it along the light
    Map,     // the sun's shadow map: everything near the camera shades everything
};

// What a graphics quality level changes.
struct QualitySettings {
    float renderScale = 1;     // of the screen's pixels the 3D view is drawn at
    float drawDistance = 500;  // metres; farther meshes are skipped
    ShadowKind shadows = ShadowKind::None;
};
// Levels kLowestQualityLevel..kHighestQualityLevel; others are clamped.
QualitySettings QualityFor(int level);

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
    // Drops the batches and cached meshes (the scene is going away).
    void Clear();
    size_t StaticBatchCount() const { return batches_.BatchCount(); }

private:
    struct LitUniforms;
    struct Drawn;
    const GpuMesh& MeshFor(const ShapeParams& params);
    void DrawSky(const Camera& camera, const Color& top, const Color& horizon, const Color& ground);
    bool DrawShadowMap(const Camera& camera, Vector3 lightDirection, FrameStats& stats);
    void DrawShadows(const Matrix4x4& viewProjection, Vector3 lightDirection, FrameStats& stats);
    void DrawBlobShadows(FrameStats& stats);
    void DrawMesh(const GpuMesh& mesh, const Matrix4x4& model, Color color,
                  const std::string& texture, bool unlit, FrameStats& stats);

    TextureLibrary& textures_;
    ShaderProgram lit_, sky_, shadow_;
    std::unique_ptr<LitUniforms> litU_;
    GLuint emptyVao_ = 0;
    ShadowMap shadowMap_;
    EffectsPass effects_;
    Texture blob_;  // a round patch, dark in the middle, clear at the rim
    std::vector<std::pair<const GpuMesh*, Matrix4x4>> casterParts_;
    StaticBatches batches_;
    struct SpecHash {
        size_t operator()(const ShapeParams& s) const;
    };
    std::unordered_map<ShapeParams, std::unique_ptr<GpuMesh>, SpecHash> meshes_;
    bool ready_ = false;
};

}  // namespace curbside
