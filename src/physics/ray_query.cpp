// SPDX-License-Identifier: MIT
#include "physics/ray_query.h"

#include <cmath>

namespace curbside {
namespace {

// The segment from..to (box frame) against the box: the entry fraction and face normal.
bool SlabTest(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
              btVector3& normal) {
    // Left unnormalised, so each slab's t is already a fraction of the segment: 0 at from, 1 at
    // to.
    btVector3 d = to - from;
    btScalar enter = 0, exit = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Along this axis the segment runs parallel to the faces, and dividing by d would blow up.
        // It either lies outside the slab and misses, or the axis sets no limit.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i];
        btScalar t1 = (half[i] - from[i]) / d[i];
        btScalar s = -1;
        // Travelling towards negative, the segment meets the high face first, so the two swap and
        // the normal points to the positive side.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // Only an entry past the start sets the face. From x = -3 to 1 against half extent 1, d is
        // 4, t0 is 0.5 and t1 is 1: fraction 0.5, normal -1.
        if (t0 > enter || axis < 0) {
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
        }
        exit = std::min(exit, t1);
        // The slabs' intervals no longer overlap. A box wholly behind the start ends here too,
        // since its exit is negative while enter is at least 0.
        if (enter > exit) return false;
    }
    if (axis < 0) return false;  // starts inside
    fraction = enter;
    normal.setZero();
    normal[axis] = sign;
    return true;
}

// Tests one ray against each proxy it is handed and passes hits to the result. The tree walk, the
// scenery grid and the gathered list all go through process, so a thing is hit alike by whichever
// way it was found. The ends must differ, because the direction is normalised.
struct RayQuery final : btBroadphaseRayCallback {
    RayQuery(const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result)
        : from_(from), to_(to), result_(result) {
        fromT_.setIdentity();
        fromT_.setOrigin(from);
        toT_.setIdentity();
        toT_.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse in place of a division by zero; the signs pick
            // which bound of a box the ray reaches first.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The ray's length: with a unit direction, the box tests measure in distance, not in
        // fractions.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at the very start cannot be beaten, so the remaining candidates are passed over.
        if (result_.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(fromT_, toT_, o, shape, o->getWorldTransform(),
                                            result_);
            return true;
        }
        const btTransform& t = o->getWorldTransform();
        // Taking the ends into the box's frame makes the box axis-aligned there. A rigid transform
        // keeps fractions along the segment, so only the normal has to be turned back.
        btTransform inv = t.inverse();
        btScalar fraction;
        btVector3 normal;
        auto* box = static_cast<const btBoxShape*>(shape);
        if (SlabTest(inv * from_, inv * to_, box->getHalfExtentsWithMargin(), fraction, normal) &&
            fraction < result_.m_closestHitFraction) {
            // Box hits carry no shape info, so a result must accept null there; true says the
            // normal is already in world space.
            btCollisionWorld::LocalRayResult r(o, nullptr, t.getBasis() * normal, fraction);
            result_.addSingleResult(r, true);
        }
        return true;
    }

    btVector3 from_, to_;
    btTransform fromT_, toT_;
    btCollisionWorld::RayResultCallback& result_;
};

}  // namespace

void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    RayQuery query(from, to, result);
    world.getBroadphase()->rayTest(from, to, query);
}

namespace {
// The very test the broadphase tree makes of a leaf's box.
bool RayMeets(const RayQuery& query, const btVector3& lo, const btVector3& hi) {
    const btVector3 bounds[2] = {lo, hi};
    btScalar tmin = 1;
    return btRayAabb2(query.from_, query.m_rayDirectionInverse, query.m_signs, bounds, tmin, 0,
                      query.m_lambda_max);
}
}  // namespace

bool CastSolidRay(SceneBroadphase& broadphase, const std::vector<btBroadphaseProxy*>& resting,
                  const SceneryGrid& scenery, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result) {
    RayQuery query(from, to, result);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    auto test = [&](const SceneryGrid::Entry& e) {
        if (RayMeets(query, e.lo, e.hi)) query.process(e.proxy);
    };
    // Scenery goes first because the grid may refuse the ray. Returning before the bodies are
    // tried leaves the result untouched for another kind of cast.
    if (!scenery.ForEachMeeting(lo, hi, test)) return false;
    // The same query carries on, so a body behind the scenery already hit loses on the closest
    // fraction.
    broadphase.RayTestBodies(from, to, query, resting);
    return true;
}

void SolidsNear::Keep(const btVector3& lo, const btVector3& hi, const btBroadphaseProxy* proxy) {
    // One thing too many clears the flag until the next Start, as a partial list could miss a hit;
    // Holds and Empty then both answer false.
    gathered_ = gathered_ && count_ < found_.size();
    if (gathered_) found_[count_++] = {lo, hi, proxy};
}

bool SolidsNear::Holds(const btVector3& from, const btVector3& to) const {
    // Faces count as inside. The box is convex, so with both ends in it the whole segment is.
    auto inside = [&](const btVector3& p) {
        return p.x() >= lo_.x() && p.y() >= lo_.y() && p.z() >= lo_.z() && p.x() <= hi_.x() &&
               p.y() <= hi_.y() && p.z() <= hi_.z();
    };
    return gathered_ && inside(from) && inside(to);
}

void SolidsNear::Cast(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& result) const {
    RayQuery query(from, to, result);
    for (size_t i = 0; i < count_; ++i)
        if (RayMeets(query, found_[i].lo, found_[i].hi)) query.process(found_[i].proxy);
}

}  // namespace curbside
