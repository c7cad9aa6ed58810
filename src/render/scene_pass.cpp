// SPDX-License-Identifier: MIT
#include "render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/app_services.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "render/gl_context.h"

namespace curbside {
namespace {

constexpr Color kShadowColor{0, 0, 0, 0.38f};
// Starting a little higher lets the ray still meet the ground when the tyres have sunk slightly
// into it.
constexpr float kShadowProbeLift = 0.3f;  // metres above the car's lowest point
constexpr float kShadowProbeDepth = 60;
// Not of unit length (about 0.98), so DrawCamera normalizes it before use.
constexpr Vector3 kDefaultLight{0.35f, -0.8f, 0.45f};
// Unit 0 holds the mesh textures that DrawMesh binds; the shadow map needs one of its own to stay
// bound beside them.
constexpr int kShadowMapUnit = 1;
constexpr int kBlobSize = 64;
constexpr Color kBlobColor{0, 0, 0, 0.5f};
constexpr float kBlobMargin = 1.2f;  // the patch reaches a little past the car's outline
// Metres round a shadow caster's origin that its shadow may reach: a car and
// its shadow on the ground, for culling casters out of view.
constexpr float kCasterReach = 8;
// Metres from the camera within which a caster's shadow is its flattened shape.
constexpr float kPlanarReach = 40;

// The longest of the matrix's first three columns, which are the scaled axes: a scale of (1, 3, 2)
// gives 3. Multiplying a local radius by it keeps the whole mesh inside its culling sphere when
// the scale is uneven.
float MaxScale(const Matrix4x4& m) {
    auto len = [&](size_t c) {
        return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] +
                         m.m[c * 4 + 2] * m.m[c * 4 + 2]);
    };
    return std::max({len(0), len(1), len(2)});
}

// Determinant of the rotation and scale part, without the translation. Its sign tells mirroring:
// scale (-1, 1, 1) gives -1, while two mirrored axes cancel out and give 1.
float Determinant3(const Matrix4x4& model) {
    const float* m = model.m;
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Every enabled mesh on `o` and its active descendants, without building lists.
template <class Visit>
void ForEachMesh(const SceneObject& o, Visit&& visit) {
    // Returning before the children are reached leaves out the whole subtree of an inactive
    // object.
    if (!o.ActiveSelf()) return;
    for (const auto& c : o.Components())
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(c.get());
            mesh && mesh->IsActiveAndEnabled() && !mesh->mapOnly)
            visit(o, *mesh);
    // Passed on as an lvalue, not forwarded, so one visitor serves the whole tree and keeps what
    // it has gathered.
    for (const SceneObject* child : o.Children()) ForEachMesh(*child, visit);
}

// The ground below a shadow caster, even while it flies off a ramp; without a
// collider there, its lowest point (a car's tyres) stands on it.
void GroundBelow(const ShadowCaster& caster, float lowest, Vector3& point, Vector3& normal) {
    Vector3 at = caster.Owner().Position();
    // Both results are set before the ray is cast, so they hold a level plane through the lowest
    // point if it misses. With lowest at 2 the ray starts at height 2.3 and can reach down to
    // -57.7.
    point = {at.x, lowest, at.z};
    normal = Vector3::Up();
    RaycastHit hit;
    // The ray begins within the car's own height, which is why the car's body is handed to the
    // raycast.
    const Rigidbody* own = caster.Owner().GetComponentInChildren<Rigidbody>();
    if (Physics::Raycast({at.x, lowest + kShadowProbeLift, at.z}, {0, -1, 0}, kShadowProbeDepth,
                         hit, false, own)) {
        point = hit.point;
        normal = hit.normal;
    }
}

// Less detail for a part `pixels` in radius on the screen, where it does not
// show: a round one gets sides enough for its outline to stray less than a
// third of a pixel from the circle, and a bevel under half a pixel goes.
// False when the part stays as it is.
bool Simplify(ShapeParams& params, float pixels, float metresPerPixel) {
    bool changed = false;
    if (params.shape == MeshShape::Cylinder) {
        const int sides = pixels < 2 ? 6 : pixels < 4 ? 8 : pixels < 8 ? 12 : params.segments;
        changed = sides < params.segments;
        params.segments = std::min(sides, params.segments);
    }
    if (params.bevel > 0 && params.bevel < 0.5f * metresPerPixel) {
        params.bevel = 0;
        changed = true;
    }
    return changed;
}

// Calls `f` with every simpler form of `params` that Simplify can give.
template <class F>
void ForEachSimpler(const ShapeParams& params, F&& f) {
    auto withBevelOrNot = [&](ShapeParams p) {
        if (!(p == params)) f(p);
        if (p.bevel > 0) {
            p.bevel = 0;
            f(p);
        }
    };
    withBevelOrNot(params);
    if (params.shape != MeshShape::Cylinder) return;
    for (int sides : {12, 8, 6}) {
        if (sides >= params.segments) continue;
        ShapeParams fewer = params;
        fewer.segments = sides;
        withBevelOrNot(fewer);
    }
}

// Points the viewport at the camera's screen rect, whole pixels, and clips to
// it and below `top`.
void DrawInto(const Rect& r, int top = -1) {
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(r.width)));
    const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(r.height)));
    gl.Viewport(x, y, w, h);
    gl.Scissor(x, y, w, top < 0 ? h : std::clamp(top - y, 0, h));
    gl.Enable(GL_SCISSOR_TEST);
}

}  // namespace

// Takes a band of distances, open at the near end. With reach 32 the test passes up to 40 metres,
// as the caster's own 8 are allowed for; a second view with from at 40 starts just beyond, so no
// caster gets both kinds of shadow. The default from of -1 lets even distance 0 through.
bool ScenePass::View::Sees(const ShadowCaster& caster) const {
    Vector3 at = caster.Owner().Position();
    const float distance = Distance(at, eye);
    return distance > from && distance - kCasterReach <= reach &&
           frustum.IntersectsSphere(at, kCasterReach);
}

QualitySettings QualityFor(int level) {
    static constexpr QualitySettings kLevels[] = {
        {0.5f, 140, ShadowKind::None, false},
        {0.7f, 220, ShadowKind::Blob, false},
        {0.85f, 350, ShadowKind::Planar, true},
        {1.0f, 600, ShadowKind::Map, true},
    };
    return kLevels[std::clamp(level, kLowestQualityLevel, kHighestQualityLevel)];
}

// Uniform locations, looked up once for each lit program because the same name may sit elsewhere
// in the other. The constructor fills them by position, so the order here and there must change
// together.
struct ScenePass::LitUniforms {
    GLint model, normalMatrix, viewProjection, color, lightDirection, lightColor, ambient,
        cameraPosition, fogColor, fogRange, unlit, shadowMatrix;
};

struct ScenePass::Drawn {
    const MeshRenderer* mesh;
    const Shape* shape;
    Matrix4x4 model;
    float distance;
    size_t order;  // in its list: equal distances keep it (a stable sort would allocate)
    bool Nearer(const Drawn& o) const {
        return distance < o.distance || (distance == o.distance && order < o.order);
    }
    // Not the plain reverse of Nearer: ties still go by list order, so two see-through meshes at
    // one distance keep their order.
    bool Farther(const Drawn& o) const {
        return distance > o.distance || (distance == o.distance && order < o.order);
    }
};

// The map compares whole keys after hashing, so a field missing here would cost speed, not give a
// wrong mesh. Fields that count as equal must hash alike, though.
size_t ScenePass::SpecHash::operator()(const ShapeParams& s) const {
    size_t h = std::hash<int>()(static_cast<int>(s.shape));
    // Multiplying before each xor makes the position of a value count, so sizes (1, 2, 3) and (2,
    // 1, 3) normally hash apart.
    auto mix = [&](float v) { h = h * 1000003u ^ std::hash<float>()(v); };
    mix(s.size.x), mix(s.size.y), mix(s.size.z), mix(s.center.x), mix(s.center.y), mix(s.center.z);
    mix(static_cast<float>(s.segments)), mix(static_cast<float>(s.shading)), mix(s.textureScale);
    mix(s.bevel), mix(s.topScale.x), mix(s.topScale.y), mix(s.topShift);
    return h;
}

ScenePass::ScenePass(TextureLibrary& textures, std::string& error)
    : textures_(textures), effects_(error) {
    if (!effects_.Ready() || !litPlain_.Build(LitShader(), ContextDialect(), error) ||
        !litShadowMap_.Build(LitShadowMapShader(), ContextDialect(), error) ||
        !sky_.Build(SkyShader(), ContextDialect(), error) ||
        !stretch_.Build(StretchShader(), ContextDialect(), error) ||
        !shadow_.Build(ShadowShader(), ContextDialect(), error))
        return;
    auto locate = [](const ShaderProgram& p) {
        return std::make_unique<LitUniforms>(LitUniforms{
            p.Location("u_model"), p.Location("u_normalMatrix"), p.Location("u_viewProjection"),
            p.Location("u_color"), p.Location("u_lightDirection"), p.Location("u_lightColor"),
            p.Location("u_ambient"), p.Location("u_cameraPosition"), p.Location("u_fogColor"),
            p.Location("u_fogRange"), p.Location("u_unlit"), p.Location("u_shadowMatrix")});
    };
    plainUniforms_ = locate(litPlain_);
    shadowMapUniforms_ = locate(litShadowMap_);
    litShadowMap_.Use();
    gl.Uniform1i(litShadowMap_.Location("u_shadowMap"), kShadowMapUnit);
    UseLit(false);
    gl.GenVertexArrays(1, &emptyVao_);
    const auto size = static_cast<size_t>(kBlobSize);
    const auto edge = static_cast<float>(kBlobSize);
    std::vector<uint8_t> blob(size * size * 4, 0);
    for (size_t y = 0; y < size; ++y)
        for (size_t x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / edge * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / edge * 2 - 1;
            float t = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / 0.45f, 0.0f, 1.0f);
            blob[(y * size + x) * 4 + 3] = static_cast<uint8_t>(255 * t * t * (3 - 2 * t));
        }
    blob_.Upload(kBlobSize, kBlobSize, blob.data(), false, true);
    ready_ = true;
}

ScenePass::~ScenePass() {
    // Still 0 if the constructor gave up before making it. The GL context must be current here.
    if (emptyVao_) gl.DeleteVertexArrays(1, &emptyVao_);
}

void ScenePass::BeginFrame() { batches_.Update(); }

// Chooses the program and its locations as a pair but binds nothing; the caller must still call
// lit_->Use().
void ScenePass::UseLit(bool shadowMap) {
    lit_ = shadowMap ? &litShadowMap_ : &litPlain_;
    litU_ = shadowMap ? shadowMapUniforms_.get() : plainUniforms_.get();
}

void ScenePass::Clear() {
    batches_.Clear();
    meshes_.clear();
    reservedFor_ = movingReservedFor_ = 0;
}

const ScenePass::Shape& ScenePass::ShapeFor(const ShapeParams& params) {
    if (auto found = meshes_.find(params); found != meshes_.end()) return *found->second;
    auto build = [this](const ShapeParams& p) {
        auto& slot = meshes_[p];
        if (!slot) {
            slot = std::make_unique<Shape>();
            slot->data = BuildShape(p);
            slot->gpu.Upload(slot->data);
        }
    };
    build(params);
    // Its simpler forms come with it, so that a part coming nearer or going
    // further builds nothing in the middle of play.
    ForEachSimpler(params, build);
    return *meshes_.at(params);
}

void ScenePass::ReserveMoving() {
    // Room for every moving mesh at once, worked out again only when the meshes
    // shown change.
    const auto& meshes = MeshRenderer::AllEnabled();
    if (meshes.size() == movingReservedFor_) return;
    movingReservedFor_ = meshes.size();
    for (const MeshRenderer* mesh : meshes)
        if (!StaticBatches::Batches(*mesh))
            moving_.Count(ShapeFor(ShapeParams::Of(*mesh)).data, mesh->material.texture,
                          mesh->material.unlit);
    moving_.Reserve();
}

void ScenePass::ReserveShadowShapes() {
    // Room for every caster's every part at once, worked out again only when
    // the casters change: a frame with more of them in view than before then
    // grows nothing.
    const auto& casters = ShadowCaster::AllEnabled();
    if (casters.size() == reservedFor_) return;
    reservedFor_ = casters.size();
    size_t vertices = 0, indices = 0;
    for (const ShadowCaster* caster : casters)
        ForEachMesh(caster->Owner(), [&](const SceneObject&, const MeshRenderer& mesh) {
            const MeshData& data = ShapeFor(ShapeParams::Of(mesh)).data;
            vertices += data.vertices.size();
            indices += data.indices.size();
        });
    shapes_.data.vertices.reserve(vertices);
    shapes_.data.indices.reserve(indices);
}

void ScenePass::DrawSky(const Camera& camera, const Color& top, const Color& horizon,
                        const Color& ground) {
    const SceneObject& o = camera.Owner();
    // Half the view's height and width at distance 1: a 60 degree field at 16:9 gives about 0.577
    // and 1.026. With right and up scaled by them, a pixel's ray is forward plus its -1 to 1
    // screen position along each.
    float tanY = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    float tanX = tanY * camera.Aspect();
    Vector3 right = o.Right() * tanX, up = o.Up() * tanY, forward = o.Forward();
    sky_.Use();
    gl.Uniform3f(sky_.Location("u_right"), right.x, right.y, right.z);
    gl.Uniform3f(sky_.Location("u_up"), up.x, up.y, up.z);
    gl.Uniform3f(sky_.Location("u_forward"), forward.x, forward.y, forward.z);
    gl.Uniform3f(sky_.Location("u_top"), top.r, top.g, top.b);
    gl.Uniform3f(sky_.Location("u_horizon"), horizon.r, horizon.g, horizon.b);
    gl.Uniform3f(sky_.Location("u_ground"), ground.r, ground.g, ground.b);
    // At the far plane after the solid world, so only the pixels it left are shaded.
    gl.Enable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane's, so a strict less-than test would reject the sky
    // everywhere.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.DepthMask(GL_TRUE);
}

void ScenePass::DrawStretched(GLuint picture, int width, int height) {
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    stretch_.Use();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, picture);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

// Expects the lit program in use, its camera uniforms set and texture unit 0 active. Blending and
// depth writes are the caller's choice. The winding is left as this mesh needed it, so later code
// that relies on it must set it again.
void ScenePass::DrawMesh(const GpuMesh& mesh, const Matrix4x4& model, Color color,
                         const std::string& texture, bool unlit, FrameStats& stats) {
    auto nm = NormalMatrix(model);
    gl.UniformMatrix4fv(litU_->model, 1, GL_FALSE, model.m);
    gl.UniformMatrix3fv(litU_->normalMatrix, 1, GL_FALSE, nm.data());
    gl.Uniform4f(litU_->color, color.r, color.g, color.b, color.a);
    gl.Uniform1f(litU_->unlit, unlit ? 1.0f : 0.0f);
    textures_.Get(texture).Bind();
    // A mirroring scale turns the winding around.
    gl.FrontFace(Determinant3(model) < 0 ? GL_CW : GL_CCW);
    mesh.Draw();
    ++stats.drawCalls;
}

void ScenePass::DrawCamera(const Camera& camera, Rect r, const QualitySettings& quality,
                           FrameStats& stats) {
    if (!ready_ || r.width < 1 || r.height < 1) return;
    ++stats.cameras;
    const DirectionalLight* light = DirectionalLight::Active();
    Vector3 lightDirection =
        light ? light->Owner().Forward().Normalized() : kDefaultLight.Normalized();
    // The top-down minimap has no shadows.
    const bool shadowMap = quality.shadows == ShadowKind::Map && !camera.orthographic &&
                           DrawShadowMap(camera, lightDirection, stats);
    DrawInto(r, coveredFrom_);
    gl.Disable(GL_BLEND);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);

    const EnvironmentSettings* env = EnvironmentSettings::Active();
    bool sky = camera.clearColor && env && env->sky && !camera.orthographic;
    if (camera.clearColor && !sky) {
        const Color& c = camera.backgroundColor;
        gl.ClearColor(c.r, c.g, c.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);

    Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    Frustum frustum = Frustum::FromClip(viewProjection);
    Vector3 eye = camera.Owner().Position();
    // An orthographic view (the minimap) looks straight down at a fixed area;
    // the draw distance is for perspective views.
    float reach = camera.orthographic ? INFINITY : quality.drawDistance;
    // What a pixel spans: on a map the same everywhere, in a perspective view
    // so many metres for each metre away.
    const float pixelSpan = 2 / r.height *
                            (camera.orthographic ? camera.orthographicSize
                                                 : std::tan(camera.fieldOfView * 0.5f * kDeg2Rad));

    Color lightColor = light ? light->color : Color{0.9f, 0.9f, 0.88f, 1};
    float intensity = light ? light->intensity : 1.0f;
    Color ambient = env ? env->ambientColor : Color{0.42f, 0.46f, 0.52f, 1};
    float fogStart = 0, fogEnd = 0;
    if (env && env->fog && !camera.orthographic) {
        // Fog closes in with the draw distance so that cut-off meshes fade out first.
        fogEnd = std::min(env->fogEnd, quality.drawDistance);
        fogStart = std::min(env->fogStart, fogEnd * 0.6f);
    }

    UseLit(shadowMap);
    lit_->Use();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.UniformMatrix4fv(litU_->viewProjection, 1, GL_FALSE, viewProjection.m);
    gl.Uniform3f(litU_->lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    gl.Uniform3f(litU_->lightColor, lightColor.r * intensity, lightColor.g * intensity,
                 lightColor.b * intensity);
    gl.Uniform3f(litU_->ambient, ambient.r, ambient.g, ambient.b);
    gl.Uniform3f(litU_->cameraPosition, eye.x, eye.y, eye.z);
    Color fog = env ? env->fogColor : Color{};
    gl.Uniform3f(litU_->fogColor, fog.r, fog.g, fog.b);
    gl.Uniform2f(litU_->fogRange, fogStart, fogEnd > fogStart ? 1 / (fogEnd - fogStart) : 0);
    if (shadowMap) {
        Matrix4x4 toMap = shadowMap_.TextureMatrix();
        gl.UniformMatrix4fv(litU_->shadowMatrix, 1, GL_FALSE, toMap.m);
        shadowMap_.Bind(kShadowMapUnit);
    }

    const Matrix4x4 identity;
    const bool mapLayer = MapLayer::IsTopDownMap(camera) &&
                          DrawMapLayer(camera, r, quality, lightDirection,
                                       {lightColor.r * intensity, lightColor.g * intensity,
                                        lightColor.b * intensity, 1},
                                       ambient, viewProjection, stats);
    // Near to far, so the depth test spares the shading of what is hidden.
    nearBatches_.clear();
    for (const auto* batch : batches_.All()) {
        if (mapLayer) break;
        const GpuMesh& m = batch->mesh;
        if (!frustum.IntersectsBox(m.boundsMin, m.boundsMax)) continue;
        Vector3 nearest{std::clamp(eye.x, m.boundsMin.x, m.boundsMax.x),
                        std::clamp(eye.y, m.boundsMin.y, m.boundsMax.y),
                        std::clamp(eye.z, m.boundsMin.z, m.boundsMax.z)};
        float distance = Distance(nearest, eye);
        if (distance > reach) continue;
        nearBatches_.emplace_back(distance, batch);
    }
    std::sort(nearBatches_.begin(), nearBatches_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Kept between frames: no allocation once they have grown.
    auto& seeThrough = seeThrough_;
    seeThrough.clear();
    opaque_.clear();
    const bool toTexture = !camera.targetTexture.empty();
    for (const MeshRenderer* mesh : MeshRenderer::AllEnabled()) {
        if (StaticBatches::Batches(*mesh) || (mesh->mapOnly && !toTexture)) continue;
        ShapeParams params = ShapeParams::Of(*mesh);
        const Shape* shape = &ShapeFor(params);
        const GpuMesh& gpu = shape->gpu;
        Matrix4x4 model = mesh->Owner().LocalToWorldMatrix();
        Vector3 center = model.MultiplyPoint((gpu.boundsMin + gpu.boundsMax) * 0.5f);
        float radius = (gpu.boundsMax - gpu.boundsMin).Magnitude() * 0.5f * MaxScale(model);
        if (!frustum.IntersectsSphere(center, radius)) continue;
        float distance = Distance(center, eye);
        if (distance - radius > reach) continue;
        // A part less than a pixel in radius (a far wheel's hub, a lamp) shows
        // nothing; one a few pixels across looks the same with less detail.
        const float metresPerPixel =
            pixelSpan * (camera.orthographic ? 1 : std::max(distance, 0.01f));
        if (radius < metresPerPixel) continue;
        if (Simplify(params, radius / metresPerPixel, metresPerPixel)) shape = &ShapeFor(params);
        auto& list = mesh->material.color.a < 1.0f ? seeThrough : opaque_;
        list.push_back({mesh, shape, model, distance, list.size()});
    }
    // The moving meshes near to far as well, before the scenery they stand on,
    // merged into a few draws.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Drawn& a, const Drawn& b) { return a.Nearer(b); });
    ReserveMoving();
    moving_.Clear();
    for (const Drawn& d : opaque_)
        moving_.Add(d.shape->data, d.model, d.mesh->material.color, d.mesh->material.texture,
                    d.mesh->material.unlit);
    for (const MovingBatch::Group* group : moving_.Upload()) {
        stats.movingVertices += static_cast<int>(group->mesh.data.vertices.size());
        DrawMesh(group->mesh.gpu, identity, Color{}, group->texture, group->unlit, stats);
    }

    for (const auto& [distance, batch] : nearBatches_)
        DrawMesh(batch->mesh, identity, Color{}, batch->texture, batch->unlit, stats);
    if (sky) {
        Vector3 sun = light ? lightDirection * -1.0f : Vector3{};
        sky_.Use();
        gl.Uniform3f(sky_.Location("u_sun"), sun.x, sun.y, sun.z);
        DrawSky(camera, env->skyTopColor, env->skyHorizonColor, env->groundColor);
        ++stats.drawCalls;
        lit_->Use();
    }

    if (!camera.orthographic) {  // the minimap shows no marks or smoke
        effects_.DrawSkidMarks(viewProjection, stats);
        lit_->Use();
    }
    if (quality.shadows == ShadowKind::Planar && !camera.orthographic) {
        // A flattened car costs a draw a part; further off, where its shape no
        // longer shows, a soft patch costs one.
        DrawShadows(viewProjection, lightDirection,
                    {frustum, eye, std::min(reach, kPlanarReach - kCasterReach)}, stats);
        lit_->Use();
        if (reach > kPlanarReach - kCasterReach)
            DrawBlobShadows({frustum, eye, reach, kPlanarReach}, stats);
    } else if (quality.shadows == ShadowKind::Blob && !camera.orthographic) {
        DrawBlobShadows({frustum, eye, reach}, stats);
    }

    if (!seeThrough.empty()) {
        std::sort(seeThrough.begin(), seeThrough.end(),
                  [](const Drawn& a, const Drawn& b) { return a.Farther(b); });
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        for (const Drawn& d : seeThrough)
            DrawMesh(d.shape->gpu, d.model, d.mesh->material.color, d.mesh->material.texture,
                     d.mesh->material.unlit, stats);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
    }
    gl.FrontFace(GL_CCW);
    if (!camera.orthographic) effects_.DrawParticles(camera, viewProjection, reach, stats);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
}

void ScenePass::DrawShadows(const Matrix4x4& viewProjection, Vector3 lightDirection,
                            const View& view, FrameStats& stats) {
    const auto& casters = ShadowCaster::AllEnabled();
    if (casters.empty()) return;
    shadow_.Use();
    gl.UniformMatrix4fv(shadow_.Location("u_viewProjection"), 1, GL_FALSE, viewProjection.m);
    gl.Uniform4f(shadow_.Location("u_color"), kShadowColor.r, kShadowColor.g, kShadowColor.b,
                 kShadowColor.a);
    GLint modelAt = shadow_.Location("u_model"), shadowAt = shadow_.Location("u_shadow");
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    // Each pixel darkens once, however many parts of the car cover it.
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, 0, 0xFF);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    // Every caster's parts flattened on the CPU into one mesh: one draw for all.
    ReserveShadowShapes();
    shapes_.Clear();
    for (const ShadowCaster* caster : casters) {
        if (!view.Sees(*caster)) continue;
        auto& parts = casterParts_;  // kept between frames: no allocation once it has grown
        parts.clear();
        float lowest = INFINITY;
        ForEachMesh(caster->Owner(), [&](const SceneObject& o, const MeshRenderer& mesh) {
            const Shape& shape = ShapeFor(ShapeParams::Of(mesh));
            const GpuMesh& gpu = shape.gpu;
            Matrix4x4 model = o.LocalToWorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                Vector3 c{corner & 1 ? gpu.boundsMax.x : gpu.boundsMin.x,
                          corner & 2 ? gpu.boundsMax.y : gpu.boundsMin.y,
                          corner & 4 ? gpu.boundsMax.z : gpu.boundsMin.z};
                lowest = std::min(lowest, model.MultiplyPoint(c).y);
            }
            parts.emplace_back(&shape, model);
        });
        if (parts.empty()) continue;
        Vector3 groundPoint, groundNormal;
        GroundBelow(*caster, lowest, groundPoint, groundNormal);
        Matrix4x4 flatten = PlanarShadow(lightDirection, groundNormal,
                                         groundPoint + groundNormal * caster->groundOffset);
        for (auto& [shape, model] : parts)
            AppendPositions(shapes_.data, shape->data, flatten * model);
        ++stats.shapeShadows;
    }
    if (!shapes_.Empty()) {
        const Matrix4x4 identity;
        gl.UniformMatrix4fv(shadowAt, 1, GL_FALSE, identity.m);
        gl.UniformMatrix4fv(modelAt, 1, GL_FALSE, identity.m);
        shapes_.Upload();
        shapes_.gpu.Draw();
        ++stats.drawCalls;
    }
    gl.Disable(GL_STENCIL_TEST);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
}

bool ScenePass::DrawShadowMap(const Camera& camera, Vector3 lightDirection, FrameStats& stats) {
    // The square reaches further ahead of the camera than behind it.
    const SceneObject& eye = camera.Owner();
    Vector3 ahead{eye.Forward().x, 0, eye.Forward().z};
    Vector3 focus = eye.Position();
    if (ahead.SqrMagnitude() > 1e-4f) focus += ahead.Normalized() * (ShadowMap::kRadius * 0.5f);
    if (!shadowMap_.Aim(focus, lightDirection, batches_.Generation())) return false;
    const Matrix4x4& sun = shadowMap_.LightViewProjection();
    Frustum seen = Frustum::FromClip(sun);
    shadow_.Use();
    const Matrix4x4 identity;
    gl.UniformMatrix4fv(shadow_.Location("u_viewProjection"), 1, GL_FALSE, sun.m);
    gl.UniformMatrix4fv(shadow_.Location("u_shadow"), 1, GL_FALSE, identity.m);
    GLint modelAt = shadow_.Location("u_model");
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Sloped faces move back further, so they don't shade themselves in stripes.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1.5f, 2.0f);
    if (shadowMap_.SceneryStale()) {
        shadowMap_.BeginScenery();
        gl.UniformMatrix4fv(modelAt, 1, GL_FALSE, identity.m);
        for (const auto* batch : batches_.All()) {
            if (batch->unlit || !seen.IntersectsBox(batch->mesh.boundsMin, batch->mesh.boundsMax))
                continue;
            batch->mesh.Draw();
            ++stats.drawCalls;
        }
        shadowMap_.End();
    }
    shadowMap_.BeginMoving();
    // Besides the scenery, what stands under a shadow caster (the cars), in one draw.
    ReserveShadowShapes();
    shapes_.Clear();
    for (const ShadowCaster* caster : ShadowCaster::AllEnabled()) {
        if (!seen.IntersectsSphere(caster->Owner().Position(), kCasterReach)) continue;
        ForEachMesh(caster->Owner(), [&](const SceneObject& o, const MeshRenderer& mesh) {
            if (mesh.material.unlit || mesh.material.color.a < 1.0f || StaticBatches::Batches(mesh))
                return;
            const Shape& shape = ShapeFor(ShapeParams::Of(mesh));
            const GpuMesh& gpu = shape.gpu;
            Matrix4x4 model = o.LocalToWorldMatrix();
            Vector3 center = model.MultiplyPoint((gpu.boundsMin + gpu.boundsMax) * 0.5f);
            float radius = (gpu.boundsMax - gpu.boundsMin).Magnitude() * 0.5f * MaxScale(model);
            if (!seen.IntersectsSphere(center, radius)) return;
            AppendPositions(shapes_.data, shape.data, model);
        });
    }
    if (!shapes_.Empty()) {
        gl.UniformMatrix4fv(modelAt, 1, GL_FALSE, identity.m);
        shapes_.Upload();
        shapes_.gpu.Draw();
        ++stats.drawCalls;
    }
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    shadowMap_.End();
    return true;
}

void ScenePass::DrawBlobShadows(const View& view, FrameStats& stats) {
    const auto& casters = ShadowCaster::AllEnabled();
    if (casters.empty()) return;
    const Shape& patch = ShapeFor(ShapeParams{MeshShape::Plane});
    blobs_.Clear();
    gl.Uniform1f(litU_->unlit, 1.0f);
    blob_.Bind();
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.FrontFace(GL_CCW);
    for (const ShadowCaster* caster : casters) {
        if (!view.Sees(*caster)) continue;
        // The caster's outline on its own right and forward axes, and its lowest point.
        const SceneObject& owner = caster->Owner();
        Vector3 at = owner.Position(), right = owner.Right(), forward = owner.Forward();
        float lowest = INFINITY, minX = INFINITY, maxX = -INFINITY, minZ = INFINITY,
              maxZ = -INFINITY;
        ForEachMesh(owner, [&](const SceneObject& o, const MeshRenderer& mesh) {
            const GpuMesh& gpu = ShapeFor(ShapeParams::Of(mesh)).gpu;
            Matrix4x4 model = o.LocalToWorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                Vector3 c = model.MultiplyPoint({corner & 1 ? gpu.boundsMax.x : gpu.boundsMin.x,
                                                 corner & 2 ? gpu.boundsMax.y : gpu.boundsMin.y,
                                                 corner & 4 ? gpu.boundsMax.z : gpu.boundsMin.z});
                float u = Dot(c - at, right), v = Dot(c - at, forward);
                lowest = std::min(lowest, c.y);
                minX = std::min(minX, u), maxX = std::max(maxX, u);
                minZ = std::min(minZ, v), maxZ = std::max(maxZ, v);
            }
        });
        if (!std::isfinite(lowest)) continue;
        Vector3 ground, normal;
        GroundBelow(*caster, lowest, ground, normal);
        // Lie flat on the ground, turned with the caster.
        Vector3 side = (right - normal * Dot(right, normal)).Normalized();
        Vector3 along = Cross(side, normal);
        Vector3 middle = at + right * ((minX + maxX) * 0.5f) + forward * ((minZ + maxZ) * 0.5f);
        Vector3 place =
            middle - normal * Dot(middle - ground, normal) + normal * caster->groundOffset;
        float sx = (maxX - minX) * kBlobMargin, sz = (maxZ - minZ) * kBlobMargin;
        Matrix4x4 model;
        const Vector3 columns[4] = {side * sx, normal, along * sz, place};
        for (size_t c = 0; c < 4; ++c) {
            model.m[c * 4] = columns[c].x;
            model.m[c * 4 + 1] = columns[c].y;
            model.m[c * 4 + 2] = columns[c].z;
        }
        AppendTransformed(blobs_.data, patch.data, model, kBlobColor);
        ++stats.patchShadows;
    }
    // All the patches in one draw.
    if (!blobs_.Empty()) {
        const Matrix4x4 identity;
        auto nm = NormalMatrix(identity);
        gl.UniformMatrix4fv(litU_->model, 1, GL_FALSE, identity.m);
        gl.UniformMatrix3fv(litU_->normalMatrix, 1, GL_FALSE, nm.data());
        gl.Uniform4f(litU_->color, 1, 1, 1, 1);
        blobs_.Upload();
        blobs_.gpu.Draw();
        ++stats.drawCalls;
    }
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
}

}  // namespace curbside

namespace curbside {

bool ScenePass::DrawMapLayer(const Camera& camera, Rect r, const QualitySettings& quality,
                             Vector3 lightDirection, Color light, Color ambient,
                             const Matrix4x4& viewProjection, FrameStats& stats) {
    if (batches_.All().empty()) return false;
    // At the camera's own texture size, even drawn smaller: thin lane paint
    // shows faintly instead of breaking up.
    const float metres = 2 * camera.orthographicSize / std::max(camera.PixelRect().height, 1.0f);
    MapLayer::Key key{batches_.Generation(), quality, metres, camera.backgroundColor,
                      lightDirection,        light,   ambient};
    // However the map turns, its view reaches no further than its corners.
    const float reach = camera.orthographicSize * std::sqrt(1 + camera.Aspect() * camera.Aspect());
    if (!mapLayer_.Aim(key, batches_.BoundsMin(), batches_.BoundsMax(), camera.Owner().Position(),
                       reach))
        return false;
    const Matrix4x4 identity;
    Matrix4x4 above;
    Vector3 tileMin, tileMax;
    bool drewTiles = false;
    while (mapLayer_.NextTile(above, tileMin, tileMax)) {
        gl.UniformMatrix4fv(litU_->viewProjection, 1, GL_FALSE, above.m);
        gl.Disable(GL_CULL_FACE);  // seen from straight above, only the top faces show
        for (const auto* batch : batches_.All()) {
            const GpuMesh& m = batch->mesh;
            if (m.boundsMax.x < tileMin.x || m.boundsMin.x > tileMax.x ||
                m.boundsMax.z < tileMin.z || m.boundsMin.z > tileMax.z)
                continue;
            DrawMesh(m, identity, Color{}, batch->texture, batch->unlit, stats);
        }
        drewTiles = true;
    }
    if (drewTiles) {
        gl.Enable(GL_CULL_FACE);
        gl.UniformMatrix4fv(litU_->viewProjection, 1, GL_FALSE, viewProjection.m);
        DrawInto(r);
    }
    // The picture under everything the map shows moving.
    gl.UniformMatrix4fv(litU_->model, 1, GL_FALSE, identity.m);
    auto nm = NormalMatrix(identity);
    gl.UniformMatrix3fv(litU_->normalMatrix, 1, GL_FALSE, nm.data());
    gl.Uniform4f(litU_->color, 1, 1, 1, 1);
    gl.Uniform1f(litU_->unlit, 1.0f);
    gl.BindTexture(GL_TEXTURE_2D, mapLayer_.Texture());
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    mapLayer_.Quad().Draw();
    ++stats.drawCalls;
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    return true;
}

}  // namespace curbside
