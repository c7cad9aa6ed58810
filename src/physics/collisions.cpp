// SPDX-License-Identifier: MIT
#include "physics/collisions.h"

#include <algorithm>

#include "engine/world.h"
#include "physics/physics_scene.h"

namespace curbside {
namespace {

// One side of a contact that began, held by refs: a callback may destroy
// anything before the next side is told.
struct Told {
    // The object whose behaviours are told. The collider and rigidbody below belong to the other
    // side of the contact, as the receiver sees it.
    Ref<SceneObject> receiver;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
};

void Tell(World& world, const Told& side, float impulse, Vector3 point) {
    SceneObject* o = side.receiver.TryGet();
    if (!o || !side.collider || !o->ActiveInHierarchy()) return;
    // Callbacks may change the component list, so it is copied as refs before the first call.
    std::vector<Ref<Behaviour>> targets;
    targets.reserve(o->Components().size());
    for (auto& c : o->Components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Behaviour* b = t.TryGet();
        Collider* other = side.collider.TryGet();
        // Looked up anew for each behaviour, since an earlier callback may have destroyed it.
        // Without the other collider there is nothing left to report, so the rest are not told; a
        // behaviour that is gone or disabled is merely passed over.
        if (!other) return;
        if (!b || !b->IsActiveAndEnabled()) continue;
        Collision hit;
        hit.collider = other;
        hit.rigidbody = side.rigidbody.TryGet();
        hit.impulse = impulse;
        hit.point = point;
        world.Guarded(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(hit); });
    }
}

}  // namespace

void CollisionTracker::Report(btDispatcher& dispatcher) {
    struct Began {
        Told toFirst, toSecond;
        float impulse;
        Vector3 point;
    };
    pushingNow_.clear();
    // Contacts are gathered here and told only after the loop: a callback may destroy bodies,
    // which would change the manifolds while they are being walked.
    std::vector<Began> began;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Pairs that only touch, or stand apart inside each other's box, are
        // passed over on the manifold alone, before their records are read.
        float impulse = 0, strongest = -1;
        int at = 0;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const float push = m->getContactPoint(j).getAppliedImpulse();
            impulse += push;
            if (push > strongest) {
                strongest = push;
                at = j;
            }
        }
        if (impulse <= 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const detail::Party* p0 = PhysicsScene::PartyOf(o0);
        const detail::Party* p1 = PhysicsScene::PartyOf(o1);
        if (!p0 || !p1 || p0->isTrigger || p1->isTrigger) continue;
        // The smaller id goes first, so the pair has the same key whichever body the manifold
        // lists first.
        const Key key = std::minmax(p0->id, p1->id);
        pushingNow_.push_back(key);
        // Recorded above even when it is not new, or the next step would take a lasting contact
        // for a beginning one.
        if (std::binary_search(pushing_.begin(), pushing_.end(), key)) continue;
        const btManifoldPoint& pt = m->getContactPoint(at);
        Rigidbody* b0 = PhysicsScene::OwnerBody(o0);
        Rigidbody* b1 = PhysicsScene::OwnerBody(o1);
        // The strongest point's indices pick the collider on each side, as one body may carry
        // several.
        Collider* c0 = PhysicsScene::ColliderOf(o0, pt.m_index0);
        Collider* c1 = PhysicsScene::ColliderOf(o1, pt.m_index1);
        // The sides are crossed: the first object's receiver is given the second's collider and
        // body, and the other way round.
        began.push_back({{Ref<SceneObject>(PhysicsScene::ReceiverOf(o0)), Ref<Collider>(c1),
                          Ref<Rigidbody>(b1)},
                         {Ref<SceneObject>(PhysicsScene::ReceiverOf(o1)), Ref<Collider>(c0),
                          Ref<Rigidbody>(b0)},
                         impulse,
                         FromBt(pt.getPositionWorldOnB())});
    }
    // The binary search of the next step needs this order. The swap then makes this step's pairs
    // the last step's and keeps both buffers' storage for reuse.
    std::sort(pushingNow_.begin(), pushingNow_.end());
    pushing_.swap(pushingNow_);
    for (const Began& b : began) {
        Tell(world_, b.toFirst, b.impulse, b.point);
        Tell(world_, b.toSecond, b.impulse, b.point);
    }
}

}  // namespace curbside
