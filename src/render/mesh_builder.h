// SPDX-License-Identifier: MIT
// Geometry of the mesh shapes, built on the CPU: vertices with normals, colour
// and texture coordinates, and triangle indices wound counter-clockwise as seen
// from outside once projected (OpenGL's front faces).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render_components.h"
#include "platform/scene_object.h"

namespace curbside {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    std::array<uint8_t, 4> color{255, 255, 255, 255};
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vector3 boundsMin, boundsMax;  // of the vertices; zero when empty
};

struct ShapeParams {
    MeshShape shape = MeshShape::Box;
    Vector3 size = Vector3::One();
    Vector3 center;
    int segments = 16;
    Shading shading = Shading::Flat;
    float textureScale = 0;
    float bevel = 0;
    Vector2 topScale{1, 1};
    float topShift = 0;
    bool operator==(const ShapeParams&) const = default;
    static ShapeParams Of(const MeshRenderer& mesh);
};

// Local geometry of one shape, white.
MeshData BuildShape(const ShapeParams& params);

// Appends `part` moved by `model` and tinted `color` (static batches).
void AppendTransformed(MeshData& out, const MeshData& part, const Matrix4x4& model, Color color);

// Appends `part`'s triangles with their corners moved by `m`, nothing else of
// the vertices (shadows: only where they fall counts, and `m` may flatten).
void AppendPositions(MeshData& out, const MeshData& part, const Matrix4x4& m);

std::array<uint8_t, 4> ColorBytes(Color c);

}  // namespace curbside
