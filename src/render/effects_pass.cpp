// SPDX-License-Identifier: MIT
#include "render/effects_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/render_components.h"
#include "render/gl_context.h"
#include "render/scene_pass.h"

namespace curbside {
namespace {
// Draws skid marks and particles as blended triangles, one draw call for each vertex list that is
// not empty. Quad fills a list on the CPU, Upload sends it and leaves its vertex array bound, and
// the draw method then sets blending, depth writes and culling for the draw and puts them back.
// Marks are sent again only when they change, particles on each call. ready_ is set last, so after
// a failed shader build both draw methods return at once.
constexpr float kMarkLift = 0.025f;  // metres above the ground, against flicker

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

EffectsPass::EffectsPass(std::string& error) {
    if (!program_.Build(EffectsShader(), ContextDialect(), error)) return;
    viewProjectionAt_ = program_.Location("u_viewProjection");
    roundAt_ = program_.Location("u_round");
    for (Buffer* b : {&marks_, &smoke_, &flames_}) Init(*b);
    ready_ = true;
}

EffectsPass::~EffectsPass() {
    for (Buffer* b : {&marks_, &smoke_, &flames_}) {
        // A failed build leaves the ids at 0, and the table's pointers are null until it is
        // loaded, so both are tested before the call.
        if (b->vbo && gl.DeleteBuffers) gl.DeleteBuffers(1, &b->vbo);
        if (b->vao && gl.DeleteVertexArrays) gl.DeleteVertexArrays(1, &b->vao);
    }
}

// The vertex array records this layout once, so a later draw only binds it. Attributes 0, 1 and 2
// must keep matching the fields of Vertex and the shader's inputs.
void EffectsPass::Init(Buffer& b) {
    gl.GenVertexArrays(1, &b.vao);
    gl.GenBuffers(1, &b.vbo);
    gl.BindVertexArray(b.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    const GLsizei stride = sizeof(Vertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                           BufferOffset(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, color)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, uv)));
    gl.BindVertexArray(0);
}

void EffectsPass::Upload(Buffer& b) {
    gl.BindVertexArray(b.vao);
    // The array buffer binding is not part of the vertex array, so BufferData needs the buffer
    // bound as well.
    gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
                  b.vertices.data(), GL_STREAM_DRAW);
}

// Corners must go round the quad in order: triangles 0 1 2 and 0 2 3 share the diagonal from 0 to
// 2. A round quad has uv from -1 to 1 with 0 at its centre; a flat one has the same uv at each
// corner.
void EffectsPass::Quad(std::vector<Vertex>& out, const Vector3 c[4], Color color, bool round) {
    const Vector2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const Vector2 flat[4] = {};
    const Vector2* at = round ? uv : flat;
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[i], color, at[i]});
}

void EffectsPass::DrawSkidMarks(const Matrix4x4& viewProjection, FrameStats& stats) {
    const SkidMarks* marks = SkidMarks::Active();
    if (!ready_ || !marks || marks->Segments().empty()) return;
    // Two sets of marks can have the same version number, so the owner is compared too.
    if (marks != marksOwner_ || marks->Version() != marksVersion_) {
        marksOwner_ = marks;
        marksVersion_ = marks->Version();
        marks_.vertices.clear();
        for (const SkidMarks::Segment& s : marks->Segments()) {
            Vector3 along = s.to - s.from;
            Vector3 side = Cross(s.normal, along);
            // A segment with no length, or one running along its normal, has no sideways direction
            // to normalize.
            if (side.SqrMagnitude() < 1e-8f) continue;
            side = side.Normalized() * (marks->width * 0.5f);
            Vector3 lift = s.normal * kMarkLift;
            const Vector3 c[4] = {s.from - side + lift, s.from + side + lift, s.to + side + lift,
                                  s.to - side + lift};
            Color color = marks->color;
            color.a *= s.strength;
            Quad(marks_.vertices, c, color, false);
        }
        Upload(marks_);
    }
    if (marks_.vertices.empty()) return;
    program_.Use();
    gl.UniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, viewProjection.m);
    gl.Uniform1f(roundAt_, 0);
    gl.Enable(GL_BLEND);
    // Colour is blended by alpha, while ZERO, ONE leaves the target's own alpha as it was.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(marks_.vao);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(marks_.vertices.size()));
    ++stats.drawCalls;
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
}

void EffectsPass::DrawParticles(const Camera& camera, const Matrix4x4& viewProjection, float reach,
                                FrameStats& stats) {
    if (!ready_) return;
    const SceneObject& eye = camera.Owner();
    Vector3 at = eye.Position(), right = eye.Right(), up = eye.Up();
    smoke_.vertices.clear();
    flames_.vertices.clear();
    for (const ParticleEmitter* emitter : ParticleEmitter::AllEnabled()) {
        // The distance is taken to the emitter, not to its particles, so an emitter is drawn or
        // skipped as a whole.
        if (emitter->Particles().empty() || Distance(emitter->Owner().Position(), at) > reach)
            continue;
        auto& out = emitter->additive ? flames_.vertices : smoke_.vertices;
        for (const ParticleEmitter::Particle& p : emitter->Particles()) {
            float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            // Growing from 0.4 to 1.2, a particle halfway through its life is 0.8 across, so half
            // is 0.4.
            float half = (emitter->startSize + (emitter->endSize - emitter->startSize) * t) * 0.5f;
            Vector3 r = right * half, u = up * half;
            const Vector3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                  p.position - r + u};
            Quad(out, c, Mix(emitter->startColor, emitter->endColor, t), true);
        }
    }
    if (smoke_.vertices.empty() && flames_.vertices.empty()) return;
    program_.Use();
    gl.UniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, viewProjection.m);
    gl.Uniform1f(roundAt_, 1);
    gl.Enable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    if (!smoke_.vertices.empty()) {
        Upload(smoke_);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(smoke_.vertices.size()));
        ++stats.drawCalls;
    }
    if (!flames_.vertices.empty()) {
        Upload(flames_);
        // A target factor of ONE makes flames add light, so their order among themselves does not
        // matter; drawn after the smoke, they are not covered by it.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flames_.vertices.size()));
        ++stats.drawCalls;
    }
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
}

}  // namespace curbside
