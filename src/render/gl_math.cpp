// SPDX-License-Identifier: MIT
#include "render/gl_math.h"

#include <cmath>

namespace curbside {

// Builds the matrices for normals and flattened shadows, and tests bounds against the view.
// Matrices are stored by column, with element (row, col) at m[col * 4 + row]. FromClip takes six
// planes from a clip matrix, and the two Intersects tests read them.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    const float* m = model.m;
    // a(row, col) of the upper 3x3, column-major storage.
    auto a = [m](int r, int c) { return m[c * 4 + r]; };
    float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    float c10 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
    float c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
    float c12 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
    float c20 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    float c21 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    float c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // A singular matrix gives all zeros instead of a division by zero. Scaling x alone by 2 gives
    // c00 = 1 and det = 2, so a normal's x is halved.
    float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // The inverse-transpose is the cofactor matrix over the determinant; cIJ is
    // its row I, column J, stored column by column.
    return {c00 * s, c10 * s, c20 * s, c01 * s, c11 * s, c21 * s, c02 * s, c12 * s, c22 * s};
}

Matrix4x4 PlanarShadow(Vector3 l, Vector3 n, Vector3 point) {
    n = n.Normalized();
    // Capped at -0.2 so that a light near the horizon cannot stretch the shadow without end: -0.05
    // becomes -0.2, and k is at most 5 times as long as l.
    float nl = std::min(Dot(n, l), -0.2f);
    float d = -Dot(n, point);
    // p' = p - l (n.p + d) / (n.l)
    Vector3 k = l / nl;
    Matrix4x4 s;
    for (int c = 0; c < 3; ++c) {
        float nc = c == 0 ? n.x : c == 1 ? n.y : n.z;
        s.m[c * 4 + 0] -= k.x * nc;
        s.m[c * 4 + 1] -= k.y * nc;
        s.m[c * 4 + 2] -= k.z * nc;
    }
    s.m[12] = -k.x * d;
    s.m[13] = -k.y * d;
    s.m[14] = -k.z * d;
    return s;
}

Frustum Frustum::FromClip(const Matrix4x4& c) {
    auto row = [&](size_t r) {
        return std::array<float, 4>{c.m[r], c.m[4 + r], c.m[8 + r], c.m[12 + r]};
    };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    for (size_t i = 0; i < 4; ++i) {
        // A point is in view when -w <= x <= w, so w + x and w - x are both positive inside; y and
        // z give the other four planes.
        f.planes[0][i] = r3[i] + r0[i];
        f.planes[1][i] = r3[i] - r0[i];
        f.planes[2][i] = r3[i] + r1[i];
        f.planes[3][i] = r3[i] - r1[i];
        f.planes[4][i] = r3[i] + r2[i];
        f.planes[5][i] = r3[i] - r2[i];
    }
    for (auto& p : f.planes) {
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
            for (auto& v : p) v /= len;
    }
    return f;
}

// The planes' normals have unit length, so each sum is a distance that can be compared with the
// radius. Near the frustum's corners a sphere just outside may still pass.
bool Frustum::IntersectsSphere(Vector3 c, float radius) const {
    for (auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

bool Frustum::IntersectsBox(Vector3 mn, Vector3 mx) const {
    for (auto& p : planes) {
        // The corner farthest along the plane's normal.
        Vector3 v{p[0] >= 0 ? mx.x : mn.x, p[1] >= 0 ? mx.y : mn.y, p[2] >= 0 ? mx.z : mn.z};
        // If even this corner is behind the plane, the whole box is.
        if (p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] < 0) return false;
    }
    return true;
}

}  // namespace curbside
