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

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override;

private:
    const std::vector<btBroadphaseProxy*>* bodies_ = nullptr;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace curbside
