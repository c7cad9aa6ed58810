// SPDX-License-Identifier: MIT
// Bullet shapes for the collider components, at the object's world scale.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>

#include "platform/physics.h"

namespace curbside {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // what a static mesh shape reads its triangles from
};

// `solidStatic`: static geometry, where a mesh may stay a triangle mesh; elsewhere
// (volumes, parts of bodies) it is taken as its convex hull. An empty shape with
// `error` set for a collider that cannot be built (a mesh with bad indices).
BuiltShape BuildShape(const Collider& collider, Vector3 scale, bool solidStatic,
                      std::string& error);

}  // namespace curbside
