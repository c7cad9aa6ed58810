// Rays through the Bullet world with boxes tested exactly. Bullet's ray cast
// against convex shapes iterates on support points and loses precision on long
// boxes: a road 400 m long lets wheel rays through here and there. Boxes get a
// slab test; everything else goes to Bullet's own ray test.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace curbside {

// Like btCollisionWorld::rayTest. A ray that starts inside a box does not hit it.
void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

}  // namespace curbside
