// SPDX-License-Identifier: MIT
#include "physics/triggers.h"

#include <cmath>

#include "engine/world.h"
#include "physics/physics_scene.h"

namespace curbside {
namespace {

// Turns the contacts Bullet found in a step into enter, stay and exit calls on the objects
// involved. Report matches the contacts against the pairs known from earlier steps, settles what
// began and what ended, and only then calls out. Pairs ended from elsewhere wait in pending_ until
// FlushFor or a Report tells them. Callbacks may end pairs or destroy objects, so pairs are found
// again by key and objects through references around each call.
bool Penetrates(const btPersistentManifold& m, int& index0, int& index1) {
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        // A manifold can hold points of shapes that are still slightly apart, at a positive
        // distance. Touching at exactly 0 does not count either.
        if (pt.getDistance() < 0) {
            index0 = pt.m_index0;
            index1 = pt.m_index1;
            return true;
        }
    }
    return false;
}

// For a box volume that wants whole bodies: does the other object's shape lie
// entirely inside it? The bounds are taken without the collision margin, so a
// body resting exactly on the box's faces still counts.
bool LiesWhollyInside(const btCollisionObject& volume, const btCollisionObject& other) {
    // The cast relies on WantsWholeBodies having checked the shape type first.
    const auto* box = static_cast<const btBoxShape*>(volume.getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithoutMargin();
    btVector3 lo, hi;
    // Under the identity transform these are bounds along the other object's own axes, so they
    // turn with it below.
    other.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btScalar margin = other.getCollisionShape()->getMargin();
    lo += btVector3(margin, margin, margin);
    hi -= btVector3(margin, margin, margin);
    const btTransform toVolume = volume.getWorldTransform().inverse() * other.getWorldTransform();
    // The volume is convex, so eight corners inside mean the whole box is inside. The bits pick
    // the corner: 5 is high x, low y, high z. These are corners of the bounds, so a round shape
    // can fail near a face it does not cross.
    for (int corner = 0; corner < 8; ++corner) {
        btVector3 p(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                    corner & 4 ? hi.z() : lo.z());
        p = toVolume * p;
        if (std::abs(p.x()) > half.x() || std::abs(p.y()) > half.y() || std::abs(p.z()) > half.z())
            return false;
    }
    return true;
}

// The volume's whole Bullet shape has to be a plain box; with any other shape, penetration alone
// is enough.
bool WantsWholeBodies(const Collider* volume, const btCollisionObject& o) {
    const auto* box = dynamic_cast<const BoxCollider*>(volume);
    return box && box->wholeInside && o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

}  // namespace

void TriggerTracker::Report(btDispatcher& dispatcher) {
    // A pair still unseen after the manifolds are read has ended.
    for (auto& [key, pair] : pairs_) pair.seen = false;

    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Only volumes are built without contact response: a pair of solids is
        // passed over on what the narrow phase has just read, not on its records.
        if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) &
              btCollisionObject::CF_NO_CONTACT_RESPONSE))
            continue;
        detail::Party* p0 = PhysicsScene::PartyOf(o0);
        detail::Party* p1 = PhysicsScene::PartyOf(o1);
        if (!p0 || !p1 || (!p0->isTrigger && !p1->isTrigger)) continue;
        const Rigidbody* b0 = PhysicsScene::OwnerBody(o0);
        // Without the null test, two objects that both lack a body would compare equal and be
        // dropped.
        if (b0 && b0 == PhysicsScene::OwnerBody(o1)) continue;  // a body's own sensor
        int i0 = -1, i1 = -1;
        if (!Penetrates(*m, i0, i1)) continue;
        // The volume comes first; two volumes go by id, so each pair has one key.
        bool swap = !p0->isTrigger || (p1->isTrigger && p1->id < p0->id);
        // A solid 3 and a volume 9 give key {9, 3}; volumes 7 and 3 give {3, 7}. The contact
        // indices swap along, as they belong to the objects.
        if (swap) {
            std::swap(o0, o1);
            std::swap(p0, p1);
            std::swap(i0, i1);
        }
        if (WantsWholeBodies(PhysicsScene::ColliderOf(o0, i0), *o0) && !LiesWhollyInside(*o0, *o1))
            continue;
        Key key{p0->id, p1->id};
        auto it = pairs_.find(key);
        // Known from an earlier step or from another manifold of this one. The pair keeps the
        // colliders of its first contact.
        if (it != pairs_.end()) {
            it->second.seen = true;
            continue;
        }
        Pair pair;
        Collider* c0 = PhysicsScene::ColliderOf(o0, i0);
        Collider* c1 = PhysicsScene::ColliderOf(o1, i1);
        // Each side is told about the other's collider. The raw pointer is kept beside the
        // reference for an exit told while that collider is dying.
        pair.toTrigger = {Ref<SceneObject>(PhysicsScene::ReceiverOf(o0)), Ref<Collider>(c1), c1};
        pair.toOther = {Ref<SceneObject>(PhysicsScene::ReceiverOf(o1)), Ref<Collider>(c0), c0};
        pair.seen = true;
        pairs_.emplace(key, std::move(pair));
    }

    // Kept between reports, so a car parked in a bay costs no allocation a step.
    std::vector<Pair>& exited = exited_;
    std::vector<Key>& entered = entered_;
    std::vector<Key>& current = current_;
    exited.clear();
    entered.clear();
    current.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (!it->second.seen) {
            exited.push_back(std::move(it->second));
            it = pairs_.erase(it);
            continue;
        }
        // A new pair goes on both lists, so it gets its Stay in the same report as its Enter.
        if (it->second.fresh) entered.push_back(it->first);
        it->second.fresh = false;
        current.push_back(it->first);
        ++it;
    }

    // While this is set, FlushFor makes no calls of its own and leaves the exits to the last drain
    // below.
    reporting_ = true;
    // Exits left from before this report go first, so a pair that ended and began again is told in
    // that order.
    DrainPending();
    for (auto& p : exited) TellExit(p);
    exited.clear();  // what it holds refers to objects a callback may destroy
    // Keys rather than pointers, since a callback may erase pairs; TellPair passes over a key that
    // is gone.
    for (auto& k : entered) TellPair(k, Hook::Enter);
    for (auto& k : current) TellPair(k, Hook::Stay);
    // Pairs that the callbacks above ended are told now, not a step later.
    DrainPending();
    reporting_ = false;
}

// Moves the matching pairs to pending_ and calls nobody, so no callback can change pairs_ during
// the walk.
template <class Pred>
void TriggerTracker::EndWhere(Pred pred) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (pred(it->first, it->second)) {
            pending_.push_back(std::move(it->second));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
}

// A party may stand in either place of a key, so both are compared.
void TriggerTracker::Ended(const detail::Party& party) {
    EndWhere(
        [&](const Key& k, const Pair&) { return k.first == party.id || k.second == party.id; });
}

// Matches the colliders recorded at a pair's first contact, not every collider of the two objects.
void TriggerTracker::ColliderGone(const Collider& collider) {
    EndWhere([&](const Key&, const Pair& p) {
        return p.toTrigger.about == &collider || p.toOther.about == &collider;
    });
}

// Tells the waiting exits that name this collider at once, or, during a report, marks them so that
// Tell may still hand out the raw pointer.
void TriggerTracker::FlushFor(const Collider& collider) {
    if (reporting_) {
        // The report in progress tells them before it ends.
        for (auto& p : pending_)
            if (p.toTrigger.about == &collider || p.toOther.about == &collider) p.dying = true;
        return;
    }
    // Taken out of pending_ before any call, because a callback may add to that list and upset the
    // iteration.
    std::vector<Pair> now;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->toTrigger.about == &collider || it->toOther.about == &collider) {
            now.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : now) TellExit(p);
}

void TriggerTracker::DrainPending() {
    while (!pending_.empty()) {
        // Callbacks may queue more exits, so each batch is moved out first and the loop runs until
        // nothing new has come.
        auto batch = std::move(pending_);
        pending_.clear();
        for (auto& p : batch) TellExit(p);
    }
}

void TriggerTracker::TellPair(const Key& key, Hook hook) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    // A copy, since the callback may erase the pair it came from.
    Side other = it->second.toOther;
    Tell(other, hook);
    it = pairs_.find(key);  // a callback may have ended it
    if (it == pairs_.end()) return;
    Side trigger = it->second.toTrigger;
    Tell(trigger, hook);
}

void TriggerTracker::TellExit(const Pair& pair) {
    Tell(pair.toOther, Hook::Exit, pair.dying);
    Tell(pair.toTrigger, Hook::Exit, pair.dying);
}

void TriggerTracker::Tell(const Side& side, Hook hook, bool dying) {
    SceneObject* o = side.receiver.TryGet();
    // The raw pointer serves only a pair marked dying; otherwise a collider that is gone means no
    // call.
    auto about = [&] { return side.about ? side.about.TryGet() : dying ? side.raw : nullptr; };
    if (!o || !about() || !o->ActiveInHierarchy()) return;
    // Gathered before the first call, because a callback may add or remove components of this
    // object.
    std::vector<Ref<Behaviour>> targets;
    targets.reserve(o->Components().size());
    for (auto& c : o->Components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Behaviour* b = t.TryGet();
        // Both are looked up again for each target: an earlier callback may have destroyed the
        // behaviour, which skips one call, or the collider, which ends them all.
        Collider* c = about();
        if (!c) return;
        if (!b || !b->IsActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Enter:
                world_.Guarded(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*c); });
                break;
            case Hook::Stay:
                world_.Guarded(*b, "OnTriggerStay", [&] { b->OnTriggerStay(*c); });
                break;
            case Hook::Exit:
                world_.Guarded(*b, "OnTriggerExit", [&] { b->OnTriggerExit(*c); });
                break;
        }
    }
}

}  // namespace curbside
