// SPDX-License-Identifier: MIT
// Particles (tyre smoke, nitro flames) and skid marks, drawn after the solid
// world: the marks lie just above the ground, the particles face the camera,
// smoke blended over what is behind it and flames added to it. The vertex
// lists are kept between frames, so drawing allocates nothing once they have
// grown; the skid marks are rebuilt only when a mark was added.
#pragma once

#include <vector>

#include "platform/camera.h"
#include "render/gl_api.h"
#include "render/shaders.h"

namespace curbside {

struct FrameStats;

class EffectsPass {
public:
    explicit EffectsPass(std::string& error);
    ~EffectsPass();
    bool Ready() const { return ready_; }

    void DrawSkidMarks(const Matrix4x4& viewProjection, FrameStats& stats);
    // Emitters further than `reach` from the camera are skipped.
    void DrawParticles(const Camera& camera, const Matrix4x4& viewProjection, float reach,
                       FrameStats& stats);

private:
    struct Vertex {
        Vector3 position;
        Color color;
        Vector2 uv;
    };
    struct Buffer {
        GLuint vao = 0, vbo = 0;
        std::vector<Vertex> vertices;  // two triangles a quad
    };
    void Init(Buffer& b);
    void Upload(Buffer& b);
    static void Quad(std::vector<Vertex>& out, const Vector3 corners[4], Color color, bool round);

    ShaderProgram program_;
    GLint viewProjectionAt_ = -1, roundAt_ = -1;
    Buffer marks_, smoke_, flames_;
    unsigned marksVersion_ = ~0u;
    const void* marksOwner_ = nullptr;
    bool ready_ = false;
};

}  // namespace curbside
