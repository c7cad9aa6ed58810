// SPDX-License-Identifier: MIT
#include "render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/gl_math.h"

namespace curbside {
namespace {

// Builds triangle meshes from shape parameters on the CPU and merges finished meshes into larger
// buffers. BuildShape picks a shape function, which feeds vertices and triangles centred on the
// origin to a Builder; Finish then moves them to the shape's centre, measures the bounds and gives
// the data away. Winding is settled in one place, from an outward direction passed with each
// triangle, so the shape functions only have to know which way a surface faces. The append
// functions copy a part behind what the output already holds and raise its indices by the earlier
// vertex count.
class Builder {
public:
    explicit Builder(float textureScale) : textureScale_(textureScale) {}

    // A flat polygon (3 or 4 corners in order around it) facing `normal`.
    // `faceU`/`faceV` are the face's own axes for texture coordinates; `extentU`
    // and `extentV` its size along them in metres.
    void Face(std::initializer_list<Vector3> corners, Vector3 normal, Vector3 origin, Vector3 faceU,
              Vector3 faceV, float extentU, float extentV) {
        // Corners are added anew for each face, even where faces touch, because a shared vertex
        // could hold only one normal and one texture coordinate.
        uint32_t first = static_cast<uint32_t>(data_.vertices.size());
        for (Vector3 p : corners) {
            Vector3 d = p - origin;
            data_.vertices.push_back({p,
                                      normal,
                                      {255, 255, 255, 255},
                                      Uv(Dot(d, faceU), Dot(d, faceV), extentU, extentV)});
        }
        size_t n = corners.size();
        // A fan from the first corner: four corners give triangles 0 1 2 and 0 2 3, three give
        // just 0 1 2. This fills the face correctly only if it is convex.
        for (size_t i = 1; i + 1 < n; ++i)
            Triangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1),
                     normal);
    }

    // Does for a run-time list of corners what Face does for a literal one; Hull needs it because
    // its faces have three or four corners. They must be convex and already in order.
    void Polygon(const std::vector<Vector3>& corners, Vector3 normal, Vector3 origin, Vector3 faceU,
                 Vector3 faceV, float extentU, float extentV) {
        uint32_t first = static_cast<uint32_t>(data_.vertices.size());
        for (Vector3 p : corners) {
            Vector3 d = p - origin;
            data_.vertices.push_back({p,
                                      normal,
                                      {255, 255, 255, 255},
                                      Uv(Dot(d, faceU), Dot(d, faceV), extentU, extentV)});
        }
        for (size_t i = 1; i + 1 < corners.size(); ++i)
            Triangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1),
                     normal);
    }

    // Takes the texture coordinates as given, without going through Uv, and returns the index to
    // pass to Triangle. Cylinder uses it to give the corners of one side strip different normals.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        data_.vertices.push_back({p, n, {255, 255, 255, 255}, uv});
        return static_cast<uint32_t>(data_.vertices.size() - 1);
    }

    // Adds a triangle, flipping it if needed so that it faces `outward`. In our
    // left-handed frame a triangle that projects counter-clockwise has the cross
    // product of its edges pointing into the solid.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        const auto& v = data_.vertices;
        Vector3 n = Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // Swapping the last two corners reverses the winding and keeps the first in place. A
        // triangle without area gives a product of zero and stays as it came.
        if (Dot(n, outward) > 0) std::swap(b, c);
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }

    // With a positive texture scale the texture repeats by distance: 3 m at scale 2 runs from 0 to
    // 1.5. Otherwise it is fitted once to the extent, and an extent of zero gives 0 instead of a
    // division by zero.
    Vector2 Uv(float u, float v, float extentU, float extentV) const {
        if (textureScale_ > 0) return {u / textureScale_, v / textureScale_};
        return {extentU > 0 ? u / extentU : 0, extentV > 0 ? v / extentV : 0};
    }

    // Call this last and once, since it moves the data out of the builder. Texture coordinates
    // were worked out around the origin, so the centre does not shift them.
    MeshData Finish(Vector3 center) {
        for (auto& v : data_.vertices) v.position += center;
        if (!data_.vertices.empty()) {
            // The bounds start from a real vertex; starting from zero would stretch them to the
            // origin for a shape placed away from it.
            data_.boundsMin = data_.boundsMax = data_.vertices[0].position;
            for (auto& v : data_.vertices) {
                auto& p = v.position;
                data_.boundsMin = {std::min(data_.boundsMin.x, p.x),
                                   std::min(data_.boundsMin.y, p.y),
                                   std::min(data_.boundsMin.z, p.z)};
                data_.boundsMax = {std::max(data_.boundsMax.x, p.x),
                                   std::max(data_.boundsMax.y, p.y),
                                   std::max(data_.boundsMax.z, p.z)};
            }
        }
        return std::move(data_);
    }

private:
    float textureScale_;
    MeshData data_;
};

void Box(Builder& b, Vector3 s) {
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    const Vector3 X = Vector3::Right(), Y = Vector3::Up(), Z = Vector3::Forward();
    // In each call the origin is the corner where both texture coordinates are 0, and the two axes
    // run from there along the face, so coordinates never go negative for a positive size.
    b.Face({{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}}, -Z, {-x, -y, -z}, X, Y, s.x, s.y);
    b.Face({{x, -y, z}, {-x, -y, z}, {-x, y, z}, {x, y, z}}, Z, {x, -y, z}, -X, Y, s.x, s.y);
    b.Face({{-x, -y, z}, {-x, -y, -z}, {-x, y, -z}, {-x, y, z}}, -X, {-x, -y, z}, -Z, Y, s.z, s.y);
    b.Face({{x, -y, -z}, {x, -y, z}, {x, y, z}, {x, y, -z}}, X, {x, -y, -z}, Z, Y, s.z, s.y);
    b.Face({{-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}}, Y, {-x, y, -z}, X, Z, s.x, s.z);
    b.Face({{-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}}, -Y, {-x, -y, z}, X, -Z, s.x, s.z);
}

// A box with its edges and corners cut by `bevel` and its top face narrowed
// and moved along z: a car's body or cabin. Its corner points are gathered
// first; each of the 26 directions of the box's faces, edges and corners then
// makes one face of the points that lie furthest along it.
void Hull(Builder& b, Vector3 s, float bevel, Vector2 topScale, float topShift) {
    Vector3 h = s * 0.5f;
    // Staying below half the shortest side keeps the inset positive, so points from opposite
    // corners cannot meet or cross. A 2 x 1 x 4 box with bevel 0.6 gets a cut of 0.49.
    float cut = std::clamp(bevel, 0.0f, 0.49f * std::min({s.x, s.y, s.z}));
    std::vector<Vector3> points;
    // Bits 0, 1 and 2 of the counter choose the sign of x, y and z. Each corner becomes three
    // points, one on each face that meets there, 24 in all; without a cut the three coincide, so
    // only one is kept.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                     corner & 4 ? 1.0f : -1.0f};
        Vector3 inset{h.x - cut, h.y - cut, h.z - cut};
        points.push_back({sign.x * h.x, sign.y * inset.y, sign.z * inset.z});
        if (cut > 0) {
            points.push_back({sign.x * inset.x, sign.y * h.y, sign.z * inset.z});
            points.push_back({sign.x * inset.x, sign.y * inset.y, sign.z * h.z});
        }
    }
    // Narrowing happens in proportion to the height, so side faces stay flat.
    auto shaped = [&](Vector3 p) {
        // Runs from 0 at the bottom to 1 at the top. With a top scale of 0.8, a point halfway up
        // is scaled by 0.9 and moved by half the shift.
        float t = s.y > 0 ? (p.y + h.y) / s.y : 0;
        return Vector3{p.x * (1 + (topScale.x - 1) * t), p.y,
                       p.z * (1 + (topScale.y - 1) * t) + topShift * t};
    };
    const Vector3 X = Vector3::Right(), Y = Vector3::Up(), Z = Vector3::Forward();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                Vector3 d{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)};
                if (dx == 0 && dy == 0 && dz == 0) continue;
                float reach = -INFINITY;
                for (auto& p : points) reach = std::max(reach, Dot(p, d));
                std::vector<Vector3> face;
                // The points of one face tie only up to rounding, hence the small tolerance. A
                // face or edge direction finds four points, a corner direction three.
                for (auto& p : points)
                    if (Dot(p, d) > reach - 1e-5f) face.push_back(p);
                // Without a cut, an edge direction finds two points and a corner direction one, so
                // only the six main faces remain.
                if (face.size() < 3) continue;
                // Around the face in order, by angle about its middle.
                Vector3 mid;
                for (auto& p : face) mid += p;
                mid = mid / static_cast<float>(face.size());
                Vector3 n = d.Normalized();
                // The helper axis must not be parallel to the normal, or the cross product would
                // vanish; for the top and bottom faces X stands in for Y.
                Vector3 u = Cross(n, std::abs(n.y) < 0.9f ? Y : X).Normalized();
                Vector3 v = Cross(n, u);
                std::sort(face.begin(), face.end(), [&](Vector3 a, Vector3 c) {
                    return std::atan2(Dot(a - mid, v), Dot(a - mid, u)) <
                           std::atan2(Dot(c - mid, v), Dot(c - mid, u));
                });
                // Shaping waits until the points are chosen and sorted, because both steps rely on
                // the plain box's directions, along which the points of a face tie.
                for (auto& p : face) p = shaped(p);
                // Newell's normal of the shaped polygon, turned outwards.
                Vector3 normal;
                for (size_t i = 0; i < face.size(); ++i) {
                    Vector3 a = face[i], c = face[(i + 1) % face.size()];
                    normal += Vector3{(a.y - c.y) * (a.z + c.z), (a.z - c.z) * (a.x + c.x),
                                      (a.x - c.x) * (a.y + c.y)};
                }
                normal = normal.Normalized();
                // The sign of the sum depends on which way round the points were sorted, so it is
                // checked against the direction from the shaped centre to the shaped middle of the
                // face.
                if (Dot(normal, shaped(mid) - shaped({0, 0, 0})) < 0) normal = normal * -1.0f;
                // Texture axes along the box's own, by the way the face looks.
                float ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
                // The largest part of the normal decides, and ties go to flat first, then to side.
                // A normal of about (0.9, 0.1, 0.4) is a side: u runs along z and v along the
                // height.
                bool flat = ay >= ax && ay >= az, side = !flat && ax >= az;
                Vector3 faceU = side ? Z : X, faceV = flat ? Z : Y;
                // All faces measure from the same box corner and by the whole box's size, so a
                // texture runs on across the bevels. Fitted to a 2 m side with a 0.1 m cut, the
                // main face covers 0.05 to 0.95.
                b.Polygon(face, normal, -1.0f * h, faceU, faceV, side ? s.z : s.x,
                          flat ? s.z : s.y);
            }
}

void Wedge(Builder& b, Vector3 s) {
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    const Vector3 X = Vector3::Right(), Y = Vector3::Up(), Z = Vector3::Forward();
    // The slope climbs from the bottom edge at -z to the top edge at +z. For 3 m high and 4 m deep
    // it is 5 m long, runs along (0, 0.6, 0.8) and faces (0, 0.8, -0.6).
    float slopeLength = std::sqrt(s.y * s.y + s.z * s.z);
    Vector3 slopeUp = Vector3{0, s.y, s.z}.Normalized();
    Vector3 slopeNormal = Vector3{0, s.z, -s.y}.Normalized();
    b.Face({{-x, -y, -z}, {x, -y, -z}, {x, y, z}, {-x, y, z}}, slopeNormal, {-x, -y, -z}, X,
           slopeUp, s.x, slopeLength);
    b.Face({{x, -y, z}, {-x, -y, z}, {-x, y, z}, {x, y, z}}, Z, {x, -y, z}, -X, Y, s.x, s.y);
    b.Face({{-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}}, -Y, {-x, -y, z}, X, -Z, s.x, s.z);
    // The two sides are triangles, since the wedge has no height at -z. Their texture still uses
    // the full depth and height, as on a box.
    b.Face({{-x, -y, -z}, {-x, -y, z}, {-x, y, z}}, -X, {-x, -y, z}, -Z, Y, s.z, s.y);
    b.Face({{x, -y, -z}, {x, -y, z}, {x, y, z}}, X, {x, -y, -z}, Z, Y, s.z, s.y);
}

// One face at height 0, looking up only; the y size is not used.
void Plane(Builder& b, Vector3 s) {
    float x = s.x / 2, z = s.z / 2;
    b.Face({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, Vector3::Up(), {-x, 0, -z},
           Vector3::Right(), Vector3::Forward(), s.x, s.z);
}

void Cylinder(Builder& b, Vector3 s, int segments, bool smooth, float textureScale) {
    const int n = std::clamp(segments, 3, 64);
    float rx = s.x / 2, rz = s.z / 2, y = s.y / 2;
    // Exact for a circle, an approximation for an ellipse. It is used only to turn a share of the
    // way round into metres for scaled textures.
    float circumference = kPi * (rx + rz);
    auto ring = [&](int i) {
        // The remainder makes the last segment end on exactly the same point as the first one
        // starts, so no crack opens from rounding.
        float a = 2 * kPi * static_cast<float>(i % n) / static_cast<float>(n);
        return Vector3{rx * std::cos(a), 0, rz * std::sin(a)};
    };
    // Dividing by the radii turns the normal towards the flatter side: with radii 2 and 1 at 45
    // degrees it is about (0.45, 0, 0.89). A radius of zero contributes nothing.
    auto radial = [&](float a) {
        // The normal of an ellipse at angle a.
        return Vector3{rx > 0 ? std::cos(a) / rx : 0, 0, rz > 0 ? std::sin(a) / rz : 0}
            .Normalized();
    };
    auto uv = [&](float along, float up) {
        if (textureScale > 0)
            return Vector2{along * circumference / textureScale, up * s.y / textureScale};
        return Vector2{along, up};
    };
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        // Not wrapped, unlike the ring's points: for the last segment the average of a0 and a1
        // would otherwise point to the opposite side of the cylinder.
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        Vector3 p0 = ring(i), p1 = ring(i + 1);
        Vector3 mid = radial((a0 + a1) / 2);
        Vector3 n0 = smooth ? radial(a0) : mid, n1 = smooth ? radial(a1) : mid;
        // The last segment ends at 1, not back at 0, which would squeeze the whole texture
        // backwards into it. That is why the seam has its own vertices.
        float u0 = static_cast<float>(i) / static_cast<float>(n),
              u1 = static_cast<float>(i + 1) / static_cast<float>(n);
        uint32_t v0 = b.Vertex(p0 + Vector3{0, -y, 0}, n0, uv(u0, 0));
        uint32_t v1 = b.Vertex(p1 + Vector3{0, -y, 0}, n1, uv(u1, 0));
        uint32_t v2 = b.Vertex(p1 + Vector3{0, y, 0}, n1, uv(u1, 1));
        uint32_t v3 = b.Vertex(p0 + Vector3{0, y, 0}, n0, uv(u0, 1));
        // The middle direction orients both triangles even when smooth, as it faces out from the
        // strip as a whole.
        b.Triangle(v0, v1, v2, mid);
        b.Triangle(v0, v2, v3, mid);
    }
    for (float side : {1.0f, -1.0f}) {
        Vector3 normal{0, side, 0};
        // The caps repeat the rim's points because their normals run along y, not outwards.
        uint32_t c = b.Vertex({0, side * y, 0}, normal, {0.5f, 0.5f});
        for (int i = 0; i < n; ++i) {
            Vector3 p0 = ring(i), p1 = ring(i + 1);
            auto capUv = [&](Vector3 p) {
                // Maps the cap's width and depth to 0 to 1 around the middle at 0.5, whatever the
                // texture scale.
                return Vector2{rx > 0 ? 0.5f + p.x / (2 * rx) : 0.5f,
                               rz > 0 ? 0.5f + p.z / (2 * rz) : 0.5f};
            };
            uint32_t a = b.Vertex(p0 + Vector3{0, side * y, 0}, normal, capUv(p0));
            uint32_t d = b.Vertex(p1 + Vector3{0, side * y, 0}, normal, capUv(p1));
            b.Triangle(c, a, d, normal);
        }
    }
}

}  // namespace

ShapeParams ShapeParams::Of(const MeshRenderer& m) {
    // The values are matched by position, so their order must follow the fields of ShapeParams.
    return {m.shape, m.size,     m.center,  m.segments, m.material.shading, m.material.textureScale,
            m.bevel, m.topScale, m.topShift};
}

MeshData BuildShape(const ShapeParams& params) {
    Builder b(params.textureScale);
    switch (params.shape) {
        case MeshShape::Box:
            // A plain box takes the direct path. Bevel, top scale and shift count for boxes only;
            // the other shapes ignore them.
            if (params.bevel > 0 || params.topScale != Vector2{1, 1} || params.topShift != 0)
                Hull(b, params.size, params.bevel, params.topScale, params.topShift);
            else
                Box(b, params.size);
            break;
        case MeshShape::Wedge:
            Wedge(b, params.size);
            break;
        case MeshShape::Plane:
            Plane(b, params.size);
            break;
        case MeshShape::Cylinder:
            Cylinder(b, params.size, params.segments, params.shading == Shading::Smooth,
                     params.textureScale);
            break;
    }
    return b.Finish(params.center);
}

std::array<uint8_t, 4> ColorBytes(Color c) {
    auto byte = [](float v) {
        // Clamping comes first so that values out of range do not wrap around in a byte: 1.2 gives
        // 255, and 0.5 rounds to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void AppendTransformed(MeshData& out, const MeshData& part, const Matrix4x4& model, Color color) {
    // Leaves the output and its bounds untouched, and guards the read of the first vertex below.
    if (part.vertices.empty()) return;
    // Moving meshes come through here every frame: one pass, no reallocation.
    const auto nm = NormalMatrix(model);
    const auto bytes = ColorBytes(color);
    const float* m = model.m;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    Vector3 lo = out.boundsMin, hi = out.boundsMax;
    // An empty output has bounds of zero, which belong to no vertex; starting from the first moved
    // point keeps the origin out of them.
    if (out.vertices.empty()) lo = hi = model.MultiplyPoint(part.vertices.front().position);
    // Growing may move the storage, so the write pointer is taken only afterwards. For the same
    // reason `part` must not be `out` itself.
    out.vertices.resize(base + part.vertices.size());
    MeshVertex* w = out.vertices.data() + base;
    // A model matrix has no projection: its last row is 0 0 0 1.
    for (const auto& v : part.vertices) {
        const Vector3 p = v.position, n = v.normal;
        w->position = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                       m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                       m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
        w->normal = Vector3{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                            nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                            nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}
                        .Normalized();
        // Replaces the part's own colour instead of multiplying by it; for the white meshes of
        // BuildShape the result is the same.
        w->color = bytes;
        w->uv = v.uv;
        lo = {std::min(lo.x, w->position.x), std::min(lo.y, w->position.y),
              std::min(lo.z, w->position.z)};
        hi = {std::max(hi.x, w->position.x), std::max(hi.y, w->position.y),
              std::max(hi.z, w->position.z)};
        ++w;
    }
    out.boundsMin = lo;
    out.boundsMax = hi;
    // A mirroring scale turns the winding around; undo that so faces stay front.
    const bool mirrored = m[0] * (m[5] * m[10] - m[9] * m[6]) -
                              m[4] * (m[1] * m[10] - m[9] * m[2]) +
                              m[8] * (m[1] * m[6] - m[5] * m[2]) <
                          0;
    const size_t first = out.indices.size();
    // Rounds down to whole triangles to match the loop: 7 indices make room for 6, leaving no
    // unwritten entries at the end.
    out.indices.resize(first + part.indices.size() / 3 * 3);
    uint32_t* to = out.indices.data() + first;
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        // The sign of the determinant tells whether the matrix mirrors. A scale of (-1, 1, 1)
        // gives -1, and a b c is written as a c b.
        const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        *to++ = base + a;
        *to++ = base + (mirrored ? c : b);
        *to++ = base + (mirrored ? b : c);
    }
}

// Leaves the output's bounds as they were and does not correct the winding for a mirroring matrix,
// so neither may be relied on afterwards.
void AppendPositions(MeshData& out, const MeshData& part, const Matrix4x4& m) {
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.resize(base + part.vertices.size());
    MeshVertex* w = out.vertices.data() + base;
    for (const auto& v : part.vertices) (w++)->position = m.MultiplyPoint(v.position);
    const size_t first = out.indices.size();
    out.indices.resize(first + part.indices.size());
    uint32_t* to = out.indices.data() + first;
    // With 8 vertices already in the output, the part's index 0 becomes 8. An empty part adds
    // nothing.
    for (uint32_t i : part.indices) *to++ = base + i;
}

}  // namespace curbside
