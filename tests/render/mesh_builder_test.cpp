// SPDX-License-Identifier: MIT
// The shapes' geometry: sizes, and every triangle wound to face outwards, so
// back-face culling never eats a visible face.
#include "render/mesh_builder.h"

#include <gtest/gtest.h>

#include "render/gl_math.h"

namespace curbside {
namespace {

// In our left-handed frame a front face's edge cross product points inwards.
int OutwardFacing(const MeshData& m, Vector3 inside) {
    // Counts the triangles that face the wrong way, so callers expect 0. The point passed in must
    // lie behind every face, which any inner point of a convex shape does.
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
        // For a top face at y 1 with corners (0,1,0), (1,1,0) and (0,1,1), the product is
        // (0,-1,0). Seen from the origin outwards is up, so the dot product is -1 and the triangle
        // is good; swapping two corners would give +1.
        Vector3 n = Cross(b - a, c - a);
        Vector3 outward = (a + b + c) / 3 - inside;
        // Zero counts as bad too, which also catches triangles without area, whose cross product
        // vanishes.
        if (Dot(n, outward) >= 0) ++bad;
    }
    return bad;
}

TEST(MeshBuilder, SolidShapesFitTheirSizeAndFaceOutwards) {
    struct Case {
        MeshShape shape;
        Shading shading;
        size_t triangles;
        float bevel = 0;
    };
    // A wedge has two triangular sides and three rectangles, 2 + 3 * 2 = 8. Each of the cylinder's
    // 16 segments accounts for four triangles: two in the side wall and one in each cap.
    const Case cases[] = {
        {MeshShape::Box, Shading::Flat, 12},
        // 6 faces, 12 edge strips of two triangles, 8 corner triangles.
        {MeshShape::Box, Shading::Flat, 6 * 2 + 12 * 2 + 8, 0.3f},
        {MeshShape::Wedge, Shading::Flat, 8},
        {MeshShape::Cylinder, Shading::Flat, 16 * 4},
        {MeshShape::Cylinder, Shading::Smooth, 16 * 4},
    };
    for (const Case& c : cases) {
        // The bounds below follow from size and centre: x is 1 ± 1, y is 0 ± 1.5 and z is -1 ± 2.
        // A bevel must cut into the box without changing them.
        ShapeParams params{c.shape, {2, 3, 4}, {1, 0, -1}, 16, c.shading, 0, c.bevel};
        MeshData m = BuildShape(params);
        SCOPED_TRACE(static_cast<int>(c.shape) * 10 + (c.bevel > 0));
        EXPECT_EQ(m.indices.size(), c.triangles * 3);
        EXPECT_NEAR(m.boundsMin.x, 0, 1e-5);
        EXPECT_NEAR(m.boundsMax.x, 2, 1e-5);
        EXPECT_NEAR(m.boundsMin.y, -1.5, 1e-5);
        EXPECT_NEAR(m.boundsMax.y, 1.5, 1e-5);
        EXPECT_NEAR(m.boundsMin.z, -3, 1e-5);
        EXPECT_NEAR(m.boundsMax.z, 1, 1e-5);
        // The wedge's middle is off its bounding box's centre; any inner point does.
        EXPECT_EQ(OutwardFacing(m, {1, -0.5f, -0.5f}), 0);
        for (auto& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4);
    }
}

TEST(MeshBuilder, CabinTopIsNarrowedAndMovedBack) {
    // A cabin 1.6 wide and 2 long whose roof is 80 % as wide, half as long and 0.3 back.
    ShapeParams cabin{MeshShape::Box, {1.6f, 0.6f, 2}, {},   16, Shading::Flat, 0,
                      0.05f,          {0.8f, 0.5f},    -0.3f};
    MeshData m = BuildShape(cabin);
    float roofMinZ = INFINITY, roofMaxZ = -INFINITY, roofMaxX = 0;
    for (auto& v : m.vertices) {
        // Only vertices at roof height, half of 0.6 above the centre, are measured. The bevel's
        // lower edge and the base would otherwise hide the narrowing.
        if (v.position.y < 0.3f - 1e-4f) continue;
        roofMinZ = std::min(roofMinZ, v.position.z);
        roofMaxZ = std::max(roofMaxZ, v.position.z);
        roofMaxX = std::max(roofMaxX, v.position.x);
    }
    // The bevel comes off before the roof is scaled: (0.8 - 0.05) * 0.8 = 0.6. Lengthwise, 0.95 *
    // 0.5 = 0.475 is then moved by -0.3, giving -0.775 and 0.175, so the shift itself is not
    // scaled.
    EXPECT_NEAR(roofMaxX, (0.8f - 0.05f) * 0.8f, 1e-4);
    EXPECT_NEAR(roofMinZ, -(1 - 0.05f) * 0.5f - 0.3f, 1e-4);
    EXPECT_NEAR(roofMaxZ, (1 - 0.05f) * 0.5f - 0.3f, 1e-4);
    EXPECT_NEAR(m.boundsMin.y, -0.3f, 1e-5);
    // The slanted screens still face outwards from a point inside.
    EXPECT_EQ(OutwardFacing(m, {0, 0, -0.1f}), 0);
}

TEST(MeshBuilder, WedgeRisesAlongForward) {
    MeshData m = BuildShape({MeshShape::Wedge, {2, 1, 4}, {}, 16, Shading::Flat, 0});
    for (auto& v : m.vertices) {
        // Nothing stands above the slope from (z -2, y -0.5) to (z 2, y 0.5).
        float slope = -0.5f + (v.position.z + 2) / 4;
        // A wedge rising the other way would have a vertex at z -2 and y 0.5, where the slope
        // allows only -0.5.
        EXPECT_LE(v.position.y, slope + 1e-5);
    }
}

TEST(MeshBuilder, PlaneFacesUp) {
    MeshData m = BuildShape({MeshShape::Plane, {4, 1, 2}, {}, 16, Shading::Flat, 0});
    ASSERT_EQ(m.indices.size(), 6u);
    // A plane has no inside, so a point 1 m below stands in for it and makes up the outward side.
    EXPECT_EQ(OutwardFacing(m, {0, -1, 0}), 0);
    EXPECT_EQ(m.boundsMax.y, 0);
}

TEST(MeshBuilder, TextureCoordinatesRepeatPerMetreWhenScaled) {
    MeshData stretched = BuildShape({MeshShape::Plane, {4, 1, 2}, {}, 16, Shading::Flat, 0});
    MeshData tiled = BuildShape({MeshShape::Plane, {4, 1, 2}, {}, 16, Shading::Flat, 0.5f});
    float maxStretched = 0, maxTiled = 0;
    for (auto& v : stretched.vertices) maxStretched = std::max(maxStretched, v.uv.x);
    for (auto& v : tiled.vertices) maxTiled = std::max(maxTiled, v.uv.x);
    EXPECT_FLOAT_EQ(maxStretched, 1);
    // The last parameter is the length of one repeat in metres: 4 m / 0.5 m = 8. Zero stretches
    // the picture once over the whole face, whatever its size.
    EXPECT_FLOAT_EQ(maxTiled, 8);
}

TEST(MeshBuilder, BakingIntoTheWorldKeepsFacesOutwardEvenWhenMirrored) {
    MeshData box = BuildShape({MeshShape::Box, {1, 1, 1}, {}, 16, Shading::Flat, 0});
    // The second scale mirrors x, which reverses the winding of every triangle, so baking has to
    // swap the index order back to keep the faces outward.
    for (Vector3 scale : {Vector3{2, 1, 1}, Vector3{-1, 1, 1}}) {
        MeshData world;
        Matrix4x4 model = Matrix4x4::TRS({10, 0, 5}, Quaternion::Euler(0, 30, 0), scale);
        AppendTransformed(world, box, model, {0.5f, 0.25f, 1, 1});
        EXPECT_EQ(OutwardFacing(world, {10, 0, 5}), 0);
        // Channels are rounded, not cut off: 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75
        // becomes 64.
        EXPECT_EQ(world.vertices[0].color, (std::array<uint8_t, 4>{128, 64, 255, 255}));
        for (auto& v : world.vertices) {
            // Normals stay unit length and point away from the centre.
            EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4);
            EXPECT_GT(Dot(v.normal, v.position - Vector3{10, 0, 5}), 0);
        }
    }
}

TEST(GlMath, FrustumKeepsWhatIsInFrontAndDropsWhatIsBehind) {
    // A camera-like clip matrix: perspective along +z from the origin.
    Matrix4x4 p;
    float n = 0.3f, f = 100;
    // Here w equals z, and the depth terms map z = n to -1 and z = f to +1 after the division.
    // With 1 in m[0] and m[5] the view reaches as far sideways as forwards, so x = 30 at z = 10
    // lies well outside.
    p.m[0] = 1, p.m[5] = 1, p.m[10] = (f + n) / (f - n), p.m[11] = 1,
    p.m[14] = -2 * f * n / (f - n), p.m[15] = 0;
    Frustum fr = Frustum::FromClip(p);
    EXPECT_TRUE(fr.IntersectsSphere({0, 0, 10}, 1));
    EXPECT_FALSE(fr.IntersectsSphere({0, 0, -10}, 1));
    EXPECT_FALSE(fr.IntersectsSphere({0, 0, 150}, 1));
    EXPECT_FALSE(fr.IntersectsSphere({30, 0, 10}, 1));
    EXPECT_TRUE(fr.IntersectsBox({-1, -1, 50}, {1, 1, 60}));
    EXPECT_FALSE(fr.IntersectsBox({-1, -1, -60}, {1, 1, -50}));
}

TEST(GlMath, PlanarShadowMovesPointsAlongTheLightOntoThePlane) {
    Vector3 light = Vector3{0.3f, -1, 0.5f}.Normalized();
    Vector3 normal = Vector3{0, 1, 0.4f}.Normalized(), point{1, 2, 3};
    Matrix4x4 s = PlanarShadow(light, normal, point);
    for (Vector3 p : {Vector3{0, 5, 0}, Vector3{4, 3, -2}, Vector3{-1, 10, 7}}) {
        // For (0,5,0) the point travels 2.25 times (0.3,-1,0.5) and lands on (0.675, 2.75, 1.125),
        // which satisfies the plane equation. The second point starts below the plane and so moves
        // against the light, which the cross product accepts as parallel too.
        Vector3 q = s.MultiplyPoint(p);
        EXPECT_NEAR(Dot(normal, q - point), 0, 1e-4) << "on the plane";
        Vector3 moved = q - p;
        EXPECT_NEAR(Cross(moved, light).Magnitude(), 0, 1e-4) << "along the light";
    }
}

}  // namespace
}  // namespace curbside
