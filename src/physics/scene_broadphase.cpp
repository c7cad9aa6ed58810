// SPDX-License-Identifier: MIT
#include "physics/scene_broadphase.h"

namespace curbside {

// Lets a ray look for bodies without walking the tree of resting things, where the static scenery
// also sits. Bullet marks a proxy in that tree with the stage STAGECOUNT, which is what AtRest
// reads. While a body sweep is on, rayTest goes to RayTestBodies with the list it was lent, which
// must stay alive until the sweep ends; otherwise Bullet's full walk runs.
bool SceneBroadphase::AtRest(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->stage == STAGECOUNT;
}

void SceneBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    if (bodies_)
        RayTestBodies(rayFrom, rayTo, rayCallback, *bodies_, aabbMin, aabbMax);
    else
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void SceneBroadphase::RayTestBodies(const btVector3& rayFrom, const btVector3& rayTo,
                                    btBroadphaseRayCallback& rayCallback,
                                    const std::vector<btBroadphaseProxy*>& resting,
                                    const btVector3& aabbMin, const btVector3& aabbMax) {
    struct Tester : btDbvt::ICollide {
        explicit Tester(btBroadphaseRayCallback& c) : callback(c) {}
        void Process(const btDbvtNode* leaf) override {
            callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
        }
        btBroadphaseRayCallback& callback;
    } tester(rayCallback);
    // The walk's stack is a member reused between calls, so casts on one broadphase must not
    // overlap.
    m_sets[DYNAMIC_SET].rayTestInternal(m_sets[DYNAMIC_SET].m_root, rayFrom, rayTo,
                                        rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                        rayCallback.m_lambda_max, aabbMin, aabbMax, stack_, tester);
    // A leaf the tree walk reaches is one that passes this test: every node above
    // it holds its box, so passes too.
    for (btBroadphaseProxy* body : resting) {
        if (!AtRest(body)) continue;  // in the moving tree: seen above
        const btDbvtVolume& box = static_cast<btDbvtProxy*>(body)->leaf->volume;
        // Growing the box by the swept extents lets a plain ray stand for the moving box: extents
        // -1..1 turn a side 4..6 into 3..7. For a ray both are zero.
        btVector3 bounds[2] = {box.Mins() - aabbMax, box.Maxs() - aabbMin};
        btScalar tmin = 1, lambdaMin = 0;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds,
                       tmin, lambdaMin, rayCallback.m_lambda_max))
            rayCallback.process(body);
    }
}

}  // namespace curbside
