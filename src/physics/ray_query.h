// SPDX-License-Identifier: MIT
// Rays through the Bullet world with boxes tested exactly. Bullet's ray cast
// against convex shapes iterates on support points and loses precision on long
// boxes: a road 400 m long lets wheel rays through here and there. Boxes get a
// slab test; everything else goes to Bullet's own ray test.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <vector>

#include "physics/scene_broadphase.h"
#include "physics/scenery_grid.h"

namespace curbside {

class Rigidbody;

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

// What a solid ray could meet inside one box, gathered once for several short
// rays in it cast back to back: the chase camera's view line and its look at the
// ground below. Nothing in the world may change between the gathering and a cast.
class SolidsNear {
public:
    // Starts over for the box lo..hi. Every solid thing that may be there is
    // then offered: the scenery of the grid cells the box covers and every body
    // but `leftOut`, the one the rays look through.
    void Start(const btVector3& lo, const btVector3& hi, const Rigidbody* leftOut = nullptr) {
        lo_ = lo;
        hi_ = hi;
        count_ = 0;
        gathered_ = true;
        leftOut_ = leftOut;
    }
    // Gives up: nothing gathered (the box spans too many cells).
    void Drop() { gathered_ = false; }
    // Adds a thing, by its broadphase box, when that box meets the gathered one.
    // With no room left, nothing is gathered any more.
    void Offer(const btVector3& lo, const btVector3& hi, const btBroadphaseProxy* proxy) {
        if (lo.x() <= hi_.x() && hi.x() >= lo_.x() && lo.y() <= hi_.y() && hi.y() >= lo_.y() &&
            lo.z() <= hi_.z() && hi.z() >= lo_.z())
            Keep(lo, hi, proxy);
    }
    bool Gathered() const { return gathered_; }
    // Whether a ray from..to lies in the gathered box, so that Cast may take it.
    bool Holds(const btVector3& from, const btVector3& to) const;
    // Gathered, and nothing there: a ray in the box meets nothing but the body left out.
    bool Empty() const { return gathered_ && count_ == 0; }
    const Rigidbody* LeftOut() const { return leftOut_; }
    // Like CastSolidRay, among the things gathered.
    void Cast(const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& result) const;

private:
    struct Found {
        btVector3 lo, hi;  // the box a ray is tested against before the thing itself
        const btBroadphaseProxy* proxy;
    };
    void Keep(const btVector3& lo, const btVector3& hi, const btBroadphaseProxy* proxy);
    // What every gathering reads and writes first, ahead of the list it seldom fills.
    btVector3 lo_, hi_;
    size_t count_ = 0;
    bool gathered_ = false;
    const Rigidbody* leftOut_ = nullptr;
    std::array<Found, 48> found_;
};

}  // namespace curbside
