// SPDX-License-Identifier: MIT
// Bullet's two-tree broadphase with one narrower query: a sweep that looks for
// bodies only (the traffic's look ahead). Bullet keeps what moves in one tree and
// moves what has rested for a while, the whole static city among it, to a second
// one; a full sweep walks both. A body sweep walks the first tree and then tests,
// one by one, the few bodies that came to rest, with the very test the walk of the
// second tree would have made on them: it meets every body the full walk meets,
// and skips the city.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace curbside {

class SceneBroadphase final : public btDbvtBroadphase {
public:
    // Until EndBodySweep, rayTest looks in the tree of moving things and among
    // `bodies` (every body in the world, or at least each one at rest).
    void BeginBodySweep(const std::vector<btBroadphaseProxy*>& bodies) { bodies_ = &bodies; }
    void EndBodySweep() { bodies_ = nullptr; }
    // Whether the body of this proxy rests in the tree of static things.
    static bool AtRest(const btBroadphaseProxy* proxy);

    // Whether a proxy of the moving tree or one of `resting` (bodies at rest, as
    // above) has a box that meets `box` and passes `wanted`.
    template <class Wanted>
    bool AnyMeets(const btDbvtVolume& box, const std::vector<btBroadphaseProxy*>& resting,
                  Wanted&& wanted) {
        for (btBroadphaseProxy* body : resting)
            if (AtRest(body) && Intersect(static_cast<btDbvtProxy*>(body)->leaf->volume, box) &&
                wanted(body))
                return true;
        struct Finder : btDbvt::ICollide {
            explicit Finder(Wanted& w) : wanted(w) {}
            void Process(const btDbvtNode* leaf) override {
                found = found || wanted(static_cast<btBroadphaseProxy*>(leaf->data));
            }
            Wanted& wanted;
            bool found = false;
        } finder(wanted);
        m_sets[DYNAMIC_SET].collideTVNoStackAlloc(m_sets[DYNAMIC_SET].m_root, box, stack_, finder);
        return finder.found;
    }

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override;
    // A ray through the tree of moving things and among `resting` (as above).
    void RayTestBodies(const btVector3& rayFrom, const btVector3& rayTo,
                       btBroadphaseRayCallback& rayCallback,
                       const std::vector<btBroadphaseProxy*>& resting,
                       const btVector3& aabbMin = btVector3(0, 0, 0),
                       const btVector3& aabbMax = btVector3(0, 0, 0));

private:
    const std::vector<btBroadphaseProxy*>* bodies_ = nullptr;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace curbside
