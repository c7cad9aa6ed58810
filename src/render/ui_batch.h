// SPDX-License-Identifier: MIT
// The interface's quads of one frame, in draw order, in one vertex buffer
// reused from frame to frame, drawn with one draw for each run of quads that
// sample the same texture (the atlas, or a camera's picture). Each quad
// carries its element's shape, so the one shader rounds corners, cuts fills
// and clips texts for every quad of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "render/shaders.h"
#include "render/ui_atlas.h"

namespace curbside {

struct FrameStats;

// What every quad of an element shares: where its rect is, how it is cut.
struct UiShape {
    Rect rect;            // the element's rect in its object's units: corners, fill, clip
    Matrix4x4 transform;  // from those units to screen pixels (bottom-left origin)
    float pixelsPerUnit = 1;
    float radius = 0;
    int fillMethod = 0, fillOrigin = 0;  // 0: not filled; 1 + FillMethod
    float fillAmount = 1;
};

// Texture coordinates of a quad's corners: u0/v0 at its bottom-left.
struct UiTexCoords {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class UiBatch {
public:
    explicit UiBatch(std::string& error);
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;
    bool Ready() const { return ready_; }

    UiAtlas& Atlas() { return atlas_; }
    // Drops the quads of the frame being built.
    void Clear();
    // `quad` in the shape's units, sampling `texture` (0: the atlas) at `uv`.
    void Add(const UiShape& shape, const Rect& quad, Color color, GLuint texture,
             const UiTexCoords& uv);
    // `quad` sampling an atlas region, its top row at the quad's top.
    void AddAtlas(const UiShape& shape, const Rect& quad, Color color, const AtlasRegion& region);
    // A flat rectangle in screen pixels.
    void AddFlat(const Rect& screenRect, Color color);
    size_t QuadCount() const { return vertices_.size() / 4; }

    // Draws the quads into the bound framebuffer of that size and clears them.
    void Draw(int screenWidth, int screenHeight, FrameStats& stats);

private:
    struct Vertex {
        float position[2];  // screen pixels
        float uv[2];
        float local[2];  // in the shape's units
        float shape[4];
        float style[4];  // radius, pixels per unit, fill amount, fill kind
        uint8_t color[4];
    };
    struct Run {
        GLuint texture;  // 0: the atlas
        size_t firstQuad, quads;
    };

    UiAtlas atlas_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<uint32_t> indices_;
    ShaderProgram program_;
    GLint screenAt_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vboBytes_ = 0, iboQuads_ = 0;
    bool ready_ = false;
};

}  // namespace curbside
