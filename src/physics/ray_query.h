// Rays through the Bullet world with boxes tested exactly. Bullet's ray cast
// against convex shapes iterates on support points and loses precision on long
// boxes: a road 400 m long lets wheel rays through here and there. Boxes get a
// slab test; everything else goes to Bullet's own ray test.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "physics/scene_broadphase.h"
#include "physics/scenery_grid.h"

namespace curbside {

// Like btCollisionWorld::rayTest. A ray that starts inside a box does not hit it.
void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

// The same ray for a result that wants no trigger volumes: bodies from the
// broadphase's tree of moving things and `resting` (every body at rest), the
// static solid scenery from `scenery`, built from every static solid collider.
// It meets what CastRay meets but the volumes at rest. False, with nothing cast,
// when the ray is too long for the grid.
bool CastSolidRay(SceneBroadphase& broadphase, const std::vector<btBroadphaseProxy*>& resting,
                  const SceneryGrid& scenery, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result);

}  // namespace curbside
