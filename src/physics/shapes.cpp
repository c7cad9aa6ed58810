// SPDX-License-Identifier: MIT
#include "physics/shapes.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

namespace curbside {
namespace {

// Turns a collider component into a Bullet shape at the object's world scale. BuildShape makes the
// scale positive and picks a builder by the collider's dynamic type; the builder returns the
// shape, and for a static mesh also the triangle data that the shape reads. Sizes of boxes,
// spheres and capsule radii are floored, so a zero size still gives a shape with some volume. A
// failure leaves the result empty and the reason in `error`.
constexpr float kMinExtent = 1e-3f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

BuiltShape Box(const BoxCollider& box, Vector3 scale) {
    Vector3 half = Scale(Abs(box.size), scale) * 0.5f;
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
            std::max(half.z, kMinExtent)};
    return {std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)), nullptr};
}

BuiltShape Sphere(const SphereCollider& sphere, Vector3 scale) {
    // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 3) gives
    // 1.5.
    float r = std::fabs(sphere.radius) * std::max({scale.x, scale.y, scale.z});
    return {std::make_unique<btSphereShape>(std::max(r, kMinExtent)), nullptr};
}

BuiltShape Capsule(const CapsuleCollider& capsule, Vector3 scale) {
    int axis = std::clamp(capsule.direction, 0, 2);
    float s[3] = {scale.x, scale.y, scale.z};
    // The two axes beside the capsule's own: for axis 1 they are 2 and 0, z and x.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::fabs(capsule.radius) * across, kMinExtent);
    // The collider's height includes both caps, while Bullet wants only the part between them:
    // height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, which is a sphere.
    float cylinder = std::max(std::fabs(capsule.height) * s[axis] - 2 * r, 0.0f);
    std::unique_ptr<btCollisionShape> shape;
    if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return {std::move(shape), nullptr};
}

BuiltShape Mesh(const MeshCollider& mesh, Vector3 scale, bool solidStatic, std::string& error) {
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    if (v.size() < 3 || idx.size() < 3 || idx.size() % 3 != 0) {
        error = "a mesh needs at least three vertices and whole triangles of indices (" +
                std::to_string(v.size()) + " vertices, " + std::to_string(idx.size()) + " indices)";
        return {};
    }
    // Checked for hulls too, though these read only the vertices, so a bad mesh is refused in
    // either role.
    for (int i : idx)
        if (i < 0 || static_cast<size_t>(i) >= v.size()) {
            error = "index " + std::to_string(i) + " is outside the " + std::to_string(v.size()) +
                    " vertices";
            return {};
        }
    auto at = [&](int i) {
        Vector3 p = Scale(v[static_cast<size_t>(i)], scale);
        return btVector3(p.x, p.y, p.z);
    };
    if (!solidStatic) {
        auto hull = std::make_unique<btConvexHullShape>();
        // False puts off the bounds, which are worked out once after the last point.
        for (size_t i = 0; i < v.size(); ++i) hull->addPoint(at(static_cast<int>(i)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return {std::move(hull), nullptr};
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    for (size_t t = 0; t < idx.size(); t += 3)
        triangles->addTriangle(at(idx[t]), at(idx[t + 1]), at(idx[t + 2]));
    // The shape keeps a pointer to the triangles and does not own them, so both are returned
    // together and the triangles must last as long as the shape is used.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    return {std::move(shape), std::move(triangles)};
}

}  // namespace

BuiltShape BuildShape(const Collider& collider, Vector3 scale, bool solidStatic,
                      std::string& error) {
    // The builders compare scales with max, so a mirrored axis has to count by its size: -3 beside
    // 1 must give 3.
    scale = Abs(scale);
    if (auto* b = dynamic_cast<const BoxCollider*>(&collider)) return Box(*b, scale);
    if (auto* s = dynamic_cast<const SphereCollider*>(&collider)) return Sphere(*s, scale);
    if (auto* c = dynamic_cast<const CapsuleCollider*>(&collider)) return Capsule(*c, scale);
    if (auto* m = dynamic_cast<const MeshCollider*>(&collider))
        return Mesh(*m, scale, solidStatic, error);
    error = "a collider of an unknown kind";
    return {};
}

}  // namespace curbside
