// SPDX-License-Identifier: MIT
// The physics components' own side: they tell the scene when they come and go
// and read or write their Bullet body through it.
#include <atomic>

#include "physics/physics_scene.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
// A static inside a function is built on first use, so a change can be counted even while other
// globals are still being initialised.
std::atomic<uint32_t>& FieldChanges() {
    static std::atomic<uint32_t> changes{0};
    return changes;
}
}  // namespace

// Relaxed order is enough for a bare count, but it orders no other memory: seeing a new value does
// not make the changed fields themselves visible to another thread. The count wraps round, so
// compare values for difference, not for size.
uint32_t PhysicsFieldChanges() { return FieldChanges().load(std::memory_order_relaxed); }
void CountPhysicsFieldChange() { FieldChanges().fetch_add(1, std::memory_order_relaxed); }

// ---------------------------------------------------------------- colliders

Collider::~Collider() {
    // A record still set here means the scene was not yet told to let go, so it is told before the
    // memory goes. Without a current scene there is nobody to tell.
    if (record_)
        if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}

// Walks from the collider's own object up through its parents and takes the nearest active and
// enabled body. A disabled one is passed over, so a body further up can take the collider instead;
// null means there is none.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const SceneObject* o = &Owner(); o; o = o->Parent())
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (auto* s = PhysicsScene::Current()) s->Enable(*this);
}
void Collider::OnDisable() {
    if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}
void Collider::OnDestroy() {
    if (auto* s = PhysicsScene::Current()) s->Destroyed(*this);
}
void Collider::OnTransformChanged() {
    if (auto* s = PhysicsScene::Current()) s->Moved(*this);
}

// ---------------------------------------------------------------- bodies

Rigidbody::~Rigidbody() {
    if (record_)
        if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}

void Rigidbody::OnEnable() {
    if (auto* s = PhysicsScene::Current()) s->Enable(*this);
}
void Rigidbody::OnDisable() {
    if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}
void Rigidbody::OnTransformChanged() {
    if (auto* s = PhysicsScene::Current()) s->Moved(*this);
}

// The field is written before the scene is told, so the new value holds even when no scene is
// current.
void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (auto* s = PhysicsScene::Current()) s->ApplyNow(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation = freeze;
    if (auto* s = PhysicsScene::Current()) s->ApplyNow(*this);
}

Vector3 Rigidbody::Velocity() const {
    // Once the Bullet body is built it holds the true velocity; velocity_ only serves until then.
    if (auto* b = PhysicsScene::BuiltBody(*this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (auto* b = PhysicsScene::BuiltBody(*this)) {
        // On a built kinematic body the call has no effect, and the velocity is not kept for later
        // either.
        if (isKinematic) return;
        b->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this it would
        // stay where it rests.
        b->activate(true);
        return;
    }
    velocity_ = v;
}

// Unlike a velocity, a force is not stored: before the body is built, or while it is kinematic, it
// is dropped.
void Rigidbody::AddForce(Vector3 force) {
    if (auto* b = PhysicsScene::BuiltBody(*this); b && !isKinematic) {
        b->applyCentralForce(ToBt(force));
        b->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (auto* b = PhysicsScene::BuiltBody(*this)) {
        if (isKinematic) return;
        // With rotation frozen any spin asked for becomes zero. The value stored below for a body
        // not yet built is kept as given.
        b->setAngularVelocity(freezeRotation ? btVector3(0, 0, 0) : ToBt(w));
        b->activate(true);
        return;
    }
    angularVelocity_ = w;
}

void Rigidbody::MovePose(Vector3 position, const Quaternion& rotation) {
    PhysicsScene::MovePose(*this, position, rotation);
}

// ---------------------------------------------------------------- queries

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      bool hitTriggers, const Rigidbody* ignore) {
    auto* s = PhysicsScene::Current();
    // Without a current scene the answer is false and hit is left untouched, so read hit only
    // after true.
    return s && s->Raycast(origin, direction, maxDistance, hit, hitTriggers, ignore);
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE(Collider, t) {
    CURBSIDE_FIELD(t, isTrigger);
    CURBSIDE_FIELD(t, tag);
    CURBSIDE_FIELD(t, center);
}

CURBSIDE_DESCRIBE(BoxCollider, t) {
    // Brings in the shared trigger, tag and center fields, which the shapes below take over in the
    // same way.
    t.Inherit<Collider>();
    CURBSIDE_FIELD(t, size);
    CURBSIDE_FIELD(t, wholeInside);
}

CURBSIDE_DESCRIBE(SphereCollider, t) {
    t.Inherit<Collider>();
    CURBSIDE_FIELD(t, radius);
}

CURBSIDE_DESCRIBE(CapsuleCollider, t) {
    t.Inherit<Collider>();
    CURBSIDE_FIELD(t, radius);
    CURBSIDE_FIELD(t, height);
    CURBSIDE_FIELD(t, direction);
}

CURBSIDE_DESCRIBE(MeshCollider, t) {
    t.Inherit<Collider>();
    CURBSIDE_FIELD(t, vertices);
    CURBSIDE_FIELD(t, indices);
}

CURBSIDE_DESCRIBE(Rigidbody, t) {
    CURBSIDE_FIELD(t, mass);
    CURBSIDE_FIELD(t, drag);
    CURBSIDE_FIELD(t, angularDrag);
    CURBSIDE_FIELD(t, useGravity);
    CURBSIDE_FIELD(t, isKinematic);
    CURBSIDE_FIELD(t, freezeRotation);
    CURBSIDE_FIELD(t, centerOfMass);
    CURBSIDE_OPERATION(t, SetKinematic);
}

}  // namespace curbside
