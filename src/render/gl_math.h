// SPDX-License-Identifier: MIT
// The renderer's own matrix helpers. The step from our left-handed camera frame
// to OpenGL's clip space is Camera::ProjectionMatrix(), used as it stands.
#pragma once

#include <array>

#include "platform/math.h"
#include "platform/scene_object.h"

namespace curbside {

// The inverse-transpose of the upper 3x3, column-major, for normals under
// non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& model);

// Flattens points onto the plane through `planePoint` facing `planeNormal`,
// along the light's travel direction (for car shadows). A light grazing the
// plane is steepened so the shadow stays near its caster.
Matrix4x4 PlanarShadow(Vector3 lightDirection, Vector3 planeNormal, Vector3 planePoint);

// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside, from a
// world-to-clip matrix.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    static Frustum FromClip(const Matrix4x4& worldToClip);
    bool IntersectsSphere(Vector3 center, float radius) const;
    bool IntersectsBox(Vector3 min, Vector3 max) const;
};

}  // namespace curbside
