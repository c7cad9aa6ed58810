// SPDX-License-Identifier: MIT
#include "render/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/gl_context.h"
#include "render/scene_pass.h"

namespace curbside {
namespace {
// Collects the interface's quads on the CPU and draws them in one pass with blending. Each add
// call appends four vertices and extends the current run, or opens a new one when the texture
// changes; order is kept, so later shapes cover earlier ones. Texture 0 in a run stands for the
// shared atlas, which is looked up only in Draw, after its upload. Draw sends the vertices, issues
// one call per run and empties the batch for the next frame.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Needs a current GL context. If the program doesn't build, ready_ stays false and Draw only
// discards what was added.
UiBatch::UiBatch(std::string& error) {
    if (!program_.Build(UiShader(), ContextDialect(), error)) return;
    screenAt_ = program_.Location("u_screen");
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this element buffer binding, so Draw only has to bind vao_ to get
    // the indices.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    constexpr GLsizei kStride = sizeof(Vertex);
    auto attribute = [](GLuint at, GLint size, size_t offset) {
        gl.EnableVertexAttribArray(at);
        gl.VertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 2, offsetof(Vertex, local));
    attribute(3, 4, offsetof(Vertex, shape));
    attribute(4, 4, offsetof(Vertex, style));
    gl.EnableVertexAttribArray(5);
    // Normalized: the shader reads bytes 0 to 255 as 0.0 to 1.0.
    gl.VertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                           BufferOffset(offsetof(Vertex, color)));
    gl.BindVertexArray(0);
    ready_ = true;
}

UiBatch::~UiBatch() {
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
}

void UiBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

void UiBatch::Add(const UiShape& s, const Rect& quad, Color color, GLuint texture,
                  const UiTexCoords& uv) {
    // Only neighbouring quads with the same texture share a run; merging others would change what
    // covers what.
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({texture, QuadCount(), 0});
    ++runs_.back().quads;
    const float* m = s.transform.m;
    // Method and origin share one float: method 2 with origin 1 gives 9. The pair stays
    // unambiguous while the origin is 0 to 3.
    const float style[4] = {s.radius, s.pixelsPerUnit, std::clamp(s.fillAmount, 0.0f, 1.0f),
                            static_cast<float>(s.fillMethod * 4 + s.fillOrigin)};
    const uint8_t rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    // Bottom-left, bottom-right, top-left, top-right.
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, top = corner & 2;
        const float x = quad.x + (right ? quad.width : 0), y = quad.y + (top ? quad.height : 0);
        Vertex v{};
        // The matrix is column-major, with the translation in m[12] and m[13]. The untransformed x
        // and y go along in local, in the same space as the shape's rect.
        v.position[0] = m[0] * x + m[4] * y + m[12];
        v.position[1] = m[1] * x + m[5] * y + m[13];
        v.uv[0] = right ? uv.u1 : uv.u0;
        v.uv[1] = top ? uv.v1 : uv.v0;
        v.local[0] = x;
        v.local[1] = y;
        v.shape[0] = s.rect.x;
        v.shape[1] = s.rect.y;
        v.shape[2] = s.rect.width;
        v.shape[3] = s.rect.height;
        std::copy(style, style + 4, v.style);
        std::copy(rgba, rgba + 4, v.color);
        vertices_.push_back(v);
    }
}

// Atlas rows run downwards while the quad's y runs upwards, so v0, the bottom edge, takes the
// larger value. With side 512, a region at y 0 and 64 high gives v0 0.125 and v1 0.
void UiBatch::AddAtlas(const UiShape& shape, const Rect& quad, Color color, const AtlasRegion& r) {
    const auto side = static_cast<float>(atlas_.Side());
    Add(shape, quad, color, 0,
        {static_cast<float>(r.x) / side, static_cast<float>(r.y + r.height) / side,
         static_cast<float>(r.x + r.width) / side, static_cast<float>(r.y) / side});
}

// All four corners get the same texture point, inside the white patch, so only the colour shows.
void UiBatch::AddFlat(const Rect& screenRect, Color color) {
    UiShape shape;
    shape.rect = screenRect;
    const AtlasRegion w = atlas_.White();
    const auto side = static_cast<float>(atlas_.Side());
    const float u = static_cast<float>(w.x) / side, v = static_cast<float>(w.y) / side;
    Add(shape, screenRect, color, 0, {u, v, u, v});
}

void UiBatch::Draw(int screenWidth, int screenHeight, FrameStats& stats) {
    // Cleared here too, or shapes would pile up from frame to frame while the program is not
    // ready.
    if (!ready_ || vertices_.empty()) {
        Clear();
        return;
    }
    const size_t quads = QuadCount();
    if (quads > iboQuads_) {
        // Two triangles a quad, the same for every frame: built once for the most quads yet.
        iboQuads_ = std::max(quads, iboQuads_ * 2);
        indices_.clear();
        for (uint32_t q = 0; q < iboQuads_; ++q)
            for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices_.push_back(q * 4 + i);
        gl.BindVertexArray(vao_);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                      GL_STATIC_DRAW);
    }
    gl.Viewport(0, 0, screenWidth, screenHeight);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up: 0.5 drawn over 0.5 gives
    // 0.75, where the colour factors would give 0.5.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.ActiveTexture(GL_TEXTURE0);
    // Has to come before the runs are drawn, as it creates the atlas texture and sends its new
    // pictures.
    atlas_.Upload();
    program_.Use();
    gl.Uniform2f(screenAt_, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // The store keeps the size of the largest frame yet, and only the bytes in use are filled.
    vboBytes_ = std::max(vboBytes_, bytes);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    for (const Run& run : runs_) {
        gl.BindTexture(GL_TEXTURE_2D, run.texture ? run.texture : atlas_.Texture());
        // Six indices a quad: a run starting at quad 10 begins at index 60, byte 240.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                        BufferOffset(run.firstQuad * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    gl.BindVertexArray(0);
    // Of the states set above only blending is switched back; depth test, culling and scissor stay
    // off.
    gl.Disable(GL_BLEND);
    Clear();
}

}  // namespace curbside
