// SPDX-License-Identifier: MIT
#include "physics/physics_scene.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/world.h"
#include "physics/shapes.h"
#include "physics/vehicle_physics.h"
#include "platform/assert.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/vehicle.h"

namespace curbside {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Party;
using detail::VehicleRecord;

namespace {
// The physics scene a world runs with, if any.
struct InstalledPhysics {
    PhysicsScene* scene = nullptr;
};

// The rotation is normalized here, so callers may pass a quaternion that has drifted from unit
// length.
btTransform Pose(Vector3 p, Quaternion q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

// A collider's world pose: the object's rotation about its centre point.
btTransform ColliderPose(const Collider& c) {
    const SceneObject& o = c.Owner();
    return Pose(o.TransformPoint(c.center), o.Rotation());
}

// Tells whether two poses match closely enough to leave a body's compound alone. Positions may
// differ by less than 1e-4, compared squared to spare the root. A quaternion and its negative are
// the same rotation, hence the absolute dot product. That product is the cosine of half the angle
// between them, so a limit of 1e-4 lets through about 0.028 rad, or 1.6 degrees.
bool Close(const btTransform& a, const btTransform& b) {
    constexpr float kEps = 1e-4f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1) < kEps;
}

// Wheel rays see solid ground and bodies, never volumes or the car itself.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const btRigidBody& chassis)
        : world_(world), chassis_(chassis) {}
    // Bullet's vehicle takes a non-null return as ground under the wheel and null as a wheel in
    // the air, so the result is filled in only on a hit.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* chassis = nullptr;
            // Runs for each broadphase candidate before its shape is tested. The chassis must be
            // skipped because the wheel rays start at the car and would otherwise hit its own
            // shape.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != chassis &&
                       !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to);
        cb.chassis = &chassis_;
        // Bullet checks the filter both ways. A group with all bits set passes the masks of the
        // objects, which leaves the choice to the mask set below.
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask =
            detail::kGroupStatic | detail::kGroupDynamic | detail::kGroupKinematic;
        CastRay(world_, from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btRigidBody& chassis_;
};

template <class T>
void EraseRecord(std::vector<std::unique_ptr<T>>& list, const T* record) {
    // The list owns its records, so this frees the record. Callers must have cleared every other
    // pointer to it that outlives the call.
    std::erase_if(list, [&](const std::unique_ptr<T>& r) { return r.get() == record; });
}
}  // namespace

// Bullet makes a pair only if each side's mask accepts the other's group, so the masks have to
// agree. Static and kinematic leave each other out, and neither lists itself, so no contacts are
// computed between things that physics cannot push. Dynamic bodies and triggers carried by bodies
// take the default, which accepts all groups and leaves the decision to the other side.
int detail::MaskOf(int group) {
    switch (group) {
        case kGroupStatic:
            return kGroupDynamic | kGroupBodyTrigger;
        case kGroupStaticTrigger:
            return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
        case kGroupKinematic:
            return kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
        default:
            return -1;
    }
}

// ---------------------------------------------------------------- life

PhysicsScene::PhysicsScene(World& world) : world_(world), triggers_(world), collisions_(world) {
    // A reference into the world's own storage, so the assignment below is what Current() finds
    // from then on.
    PhysicsScene*& installed = world_.Local<InstalledPhysics>().scene;
    CURBSIDE_ASSERT(!installed, "only one PhysicsScene may run in a world");
    installed = this;
    CreateWorld();
    world_.AddSystem(this);
    // Components enabled before physics was installed join now, in tree order.
    world_.ForEachObject([&](SceneObject& o) {
        // Enable only makes records here and builds nothing, so a collider may come before its
        // body in the walk. The links between them are worked out in the first Sync.
        for (auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) Enable(*rb);
            if (auto* col = dynamic_cast<Collider*>(c.get())) Enable(*col);
            if (auto* v = dynamic_cast<VehicleController*>(c.get())) Enable(*v);
        }
    });
}

// Components are cut loose first, so none keeps a pointer to a record that is about to go. Then
// the Bullet world comes down while the records still own its objects. The engine world may
// already be gone by now, so it is touched only if it still exists.
PhysicsScene::~PhysicsScene() {
    for (auto& c : colliders_)
        if (c->ref) c->collider->record_ = nullptr;
    for (auto& b : bodies_)
        if (b->ref) b->rigidbody->record_ = nullptr;
    for (auto& v : vehicles_)
        if (v->ref) detail::VehicleAccess::Detach(*v->controller);
    DestroyWorld();
    if (World::Exists(&world_)) {
        world_.RemoveSystem(this);
        world_.Local<InstalledPhysics>().scene = nullptr;
    }
}

// Null both when there is no current world and when that world has no physics installed.
PhysicsScene* PhysicsScene::Current() {
    World* world = World::CurrentOrNull();
    return world ? world->Local<InstalledPhysics>().scene : nullptr;
}

// Each part is built after those it is given pointers to: the dispatcher needs the configuration,
// and the dynamics world needs all four others. The stale flags are raised because the cached
// lists hold proxies and objects of the previous world.
void PhysicsScene::CreateWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<SceneBroadphase>();
    restingStale_ = true;
    bodiesStale_ = true;
    sceneryStale_ = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get());
    dynamics_->setGravity(btVector3(0, Physics::kGravity, 0));
    // Moved static geometry updates its own bounds; the rest is left alone while it rests.
    dynamics_->setForceUpdateAllAabbs(false);
}

// Takes apart everything Bullet holds but keeps the records. Vehicles go first because they point
// at bodies, then bodies, then colliders, so that no shape is freed while a compound still refers
// to it. Each body and collider is left dirty, so the next Sync that runs builds it again in the
// new world.
void PhysicsScene::DestroyWorld() {
    for (auto& v : vehicles_) DropVehicle(*v);
    for (auto& b : bodies_) {
        RemoveFromWorld(*b);
        b->body.reset();
        b->compound.reset();
        b->parts.clear();
        b->dirty = true;
        // ApplyProperties clamps mass to at least 1e-4, so -1 can't match a real mass and the
        // stored properties can't pass for current ones.
        b->mass = -1;
    }
    for (auto& c : colliders_) {
        RemoveStandalone(*c);
        c->shape.reset();
        c->mesh.reset();
        c->childIndex = -1;
        c->dirty = true;
    }
    // Users before what they use: compounds point at child shapes, and shapes may point at mesh
    // data.
    retiredCompounds_.clear();
    retiredShapes_.clear();
    retiredMeshes_.clear();
    // The reverse of the order in CreateWorld, since the dynamics world holds raw pointers to the
    // other four.
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

void PhysicsScene::AfterSceneLoad() {
    // A fresh world for every scene, so a scene plays the same however it was reached;
    // bodies that survived the load keep their motion.
    for (auto& b : bodies_)
        if (b->inWorld && b->ref) {
            // DestroyWorld frees the Bullet body, so its motion is parked on the component.
            // BuildBody starts from these fields when a body isn't in the world.
            b->rigidbody->velocity_ = FromBt(b->body->getLinearVelocity());
            b->rigidbody->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        }
    DestroyWorld();
    CreateWorld();
    attachmentsDirty_ = true;
    MarkDirty();
}

// ---------------------------------------------------------------- registration

void PhysicsScene::Enable(Collider& c) {
    // Enabling twice is harmless: a component that already has a record keeps it.
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    // Colliders and bodies draw from the same counter, so an id is unique across both kinds.
    r->id = nextId_++;
    r->isTrigger = c.isTrigger;
    r->collider = &c;
    r->ref = Ref<Collider>(&c);
    c.record_ = r.get();
    colliders_.push_back(std::move(r));
    listsStale_ = true;
    attachmentsDirty_ = true;
    MarkDirty();
}

// The overlaps are ended first, while the record and its body link are still intact. The record
// itself is freed last.
void PhysicsScene::Disable(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    triggers_.Ended(*r);
    triggers_.ColliderGone(c);
    RemoveStandalone(*r);
    if (r->body) {
        auto& parts = r->body->parts;
        // The slot is blanked rather than erased because a part's position matches its child index
        // in the compound still in use. With parts {A, B, C}, disabling B gives {A, null, C}, so a
        // hit on child 2 still finds C until BuildBody makes a new compound.
        std::replace(parts.begin(), parts.end(), r, static_cast<ColliderRecord*>(nullptr));
        r->body->dirty = true;
    }
    // The body's compound may still point at this shape, so it is set aside until Sync has
    // replaced the compound.
    Retire(*r);
    c.record_ = nullptr;
    EraseRecord(colliders_, r);
    listsStale_ = true;
    MarkDirty();
}

void PhysicsScene::Destroyed(Collider& c) { triggers_.FlushFor(c); }

void PhysicsScene::Enable(Rigidbody& rb) {
    if (rb.record_) return;
    auto r = std::make_unique<BodyRecord>();
    r->id = nextId_++;
    // PartyOf returns only the common base. This flag tells ColliderOf and OwnerBody which record
    // type they may cast it to.
    r->isBody = true;
    r->rigidbody = &rb;
    r->ref = Ref<Rigidbody>(&rb);
    rb.record_ = r.get();
    bodies_.push_back(std::move(r));
    attachmentsDirty_ = true;
    MarkDirty();
}

// The vehicle is dropped before the Bullet body it drives is taken out and freed. Colliders that
// belonged to the body lose the link and turn dirty, so the next Sync either gives them to a body
// further up the tree or builds them as objects of their own.
void PhysicsScene::Disable(Rigidbody& rb) {
    BodyRecord* r = rb.record_;
    if (!r) return;
    triggers_.Ended(*r);
    if (r->vehicle) DropVehicle(*r->vehicle);
    RemoveFromWorld(*r);
    for (auto& c : colliders_)
        if (c->body == r) {
            c->body = nullptr;
            listsStale_ = true;
            c->dirty = true;
        }
    if (r->compound) retiredCompounds_.push_back(std::move(r->compound));
    rb.record_ = nullptr;
    // A deactivated body comes back at rest.
    rb.velocity_ = {};
    rb.angularVelocity_ = {};
    EraseRecord(bodies_, r);
    attachmentsDirty_ = true;
    MarkDirty();
}

// No body is needed yet. Sync retries BuildVehicle on each pass that finds the vehicle missing,
// and enabling a Rigidbody marks the scene dirty, so the two may be enabled in either order.
void PhysicsScene::Enable(VehicleController& v) {
    if (detail::VehicleAccess::Record(v)) return;
    auto r = std::make_unique<VehicleRecord>();
    r->controller = &v;
    r->ref = Ref<VehicleController>(&v);
    detail::VehicleAccess::Attach(v, r.get());
    vehicles_.push_back(std::move(r));
    MarkDirty();
}

void PhysicsScene::Disable(VehicleController& v) {
    VehicleRecord* r = detail::VehicleAccess::Record(v);
    if (!r) return;
    DropVehicle(*r);
    detail::VehicleAccess::Detach(v);
    EraseRecord(vehicles_, r);
}

// ---------------------------------------------------------------- poses

btTransform PhysicsScene::BodyPose(const BodyRecord& b) const {
    const SceneObject& o = b.rigidbody->Owner();
    // Bullet keeps a body's origin at its centre of mass, so the pose is taken at that point and
    // not at the object's own position. WriteBack undoes the shift.
    return Pose(o.TransformPoint(b.rigidbody->centerOfMass), o.Rotation());
}

// For an object that was placed somewhere by hand, not by the simulation. A dirty body is skipped
// because BuildBody will read the new pose anyway.
void PhysicsScene::Moved(Rigidbody& rb) {
    BodyRecord* r = rb.record_;
    if (!r || !r->inWorld || r->dirty) return;
    btRigidBody& body = *r->body;
    btTransform t = BodyPose(*r);
    body.setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between the interpolation pose and
    // the world pose. Setting both makes this a jump with no speed, whereas MovePose sets only the
    // world pose so that the body gets a velocity and carries what it touches.
    body.setInterpolationWorldTransform(t);
    if (!r->kinematic) body.activate(true);
    // Queries can come before the next step, so the broadphase box is brought up to date now, and
    // the copy in bodyBoxes_ is marked for renewal.
    dynamics_->updateSingleAabb(&body);
    bodyBoxesStale_ = true;
}

void PhysicsScene::MovePose(Rigidbody& rb, Vector3 position, const Quaternion& rotation) {
    BodyRecord* r = rb.record_;
    // Without a built, up-to-date kinematic body there is no target pose to set, so the object is
    // simply placed.
    if (!r || !r->inWorld || r->dirty || !r->kinematic) {
        rb.Owner().SetPositionAndRotation(position, rotation);
        return;
    }
    // Only the target pose: Bullet takes the kinematic velocity from the old pose
    // to it, and brings its broadphase box up to date in the step, as it does for
    // every moving body (a look ahead in the meantime meets the box of the last
    // step). The pose follows from the one given, as WriteBack reads it back,
    // without walking up the object's parents again.
    rb.Owner().SetPoseFromSimulation(position, rotation);
    using Bits = std::array<uint32_t, 4>;
    // The turned basis and offset are cached, so a body that slides without turning skips the
    // normalizing and the matrix. The comparison is by bits: a value that is equal but stored
    // differently, such as -0 for 0, costs only a recalculation.
    if (!r->movedKnown || std::bit_cast<Bits>(rotation) != std::bit_cast<Bits>(r->movedRotation)) {
        const Quaternion q = rotation.Normalized();
        r->movedRotation = rotation;
        r->movedBasis.setRotation(ToBt(q));
        r->movedOffset = ToBt(q * r->comOffset);
        r->movedKnown = true;
    }
    r->body->setWorldTransform(btTransform(r->movedBasis, ToBt(position) + r->movedOffset));
}

// There are three outcomes. A changed scale needs a new shape. A solid part of a body needs a new
// compound, but only if it moved relative to that body. A collider with an object of its own just
// has that object moved.
void PhysicsScene::Moved(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r || r->dirty) return;
    if (c.Owner().LossyScale() != r->builtScale) {
        r->dirty = true;
        if (r->body) r->body->dirty = true;
        MarkDirty();
        return;
    }
    if (r->body && !r->isTrigger) {
        // When body and collider move together their relative pose stays the same, so ordinary
        // motion rebuilds nothing. Close absorbs the rounding that comes from computing both poses
        // in world space.
        if (!r->body->dirty &&
            !Close(BodyPose(*r->body).inverse() * ColliderPose(c), r->localInBody)) {
            r->body->dirty = true;
            MarkDirty();
        }
        return;
    }
    if (r->object) {
        r->object->setWorldTransform(ColliderPose(c));
        dynamics_->updateSingleAabb(r->object.get());
        // The scenery grid holds solid objects only, so a moved trigger leaves it valid.
        sceneryStale_ = sceneryStale_ || !r->isTrigger;
    }
}

// Pushes the component's fields to Bullet without waiting for the next step. A body that isn't in
// the world yet gets them from BuildBody.
void PhysicsScene::ApplyNow(Rigidbody& rb) {
    if (rb.record_ && rb.record_->inWorld) ApplyProperties(*rb.record_, false);
}

// ---------------------------------------------------------------- building

const std::vector<btBroadphaseProxy*>& PhysicsScene::RestingBodies() {
    // Whether a body rests can change in each step, so the list is refilled on the first request
    // after one, and also after a body is added or removed.
    if (restingStale_) {
        restingStale_ = false;
        restingBodies_.clear();
        for (auto& b : bodies_)
            if (b->inWorld && SceneBroadphase::AtRest(b->body->getBroadphaseHandle()))
                restingBodies_.push_back(b->body->getBroadphaseHandle());
    }
    return restingBodies_;
}

const SceneryGrid& PhysicsScene::Scenery() {
    if (sceneryStale_) {
        sceneryStale_ = false;
        scenery_.Clear();
        // Scenery is whatever solid has an object of its own and no body. Parts of bodies live in
        // compounds, and triggers are left to the full world query.
        for (auto& c : colliders_)
            if (c->object && !c->isTrigger && !c->body) scenery_.Add(*c->object);
        scenery_.Finish();
    }
    return scenery_;
}

// Two caches in one. The proxy list is refilled only when the set of bodies changes, while the
// boxes are copied again whenever m_pid differs from the value noted at the last copy, or when
// something moved by hand. Entry i of the boxes belongs to entry i of bodyProxies_, and GatherNear
// relies on that.
const std::vector<PhysicsScene::BodyBox>& PhysicsScene::BodyBoxes() {
    if (bodiesStale_) {
        bodiesStale_ = false;
        bodyBoxesStale_ = true;
        bodyProxies_.clear();
        for (auto& b : bodies_)
            if (b->inWorld) bodyProxies_.emplace_back(b->body->getBroadphaseHandle(), b->rigidbody);
    }
    if (bodyBoxesStale_ || bodyBoxesPass_ != broadphase_->m_pid) {
        bodyBoxesStale_ = false;
        bodyBoxesPass_ = broadphase_->m_pid;
        bodyBoxes_.clear();
        for (const auto& [proxy, owner] : bodyProxies_)
            bodyBoxes_.push_back({proxy->m_aabbMin, proxy->m_aabbMax, owner});
    }
    return bodyBoxes_;
}

// Matches only a body on this very object, not one on a parent. Returns null if there is none.
BodyRecord* PhysicsScene::FindBody(const SceneObject& o) {
    for (auto& b : bodies_)
        if (&b->rigidbody->Owner() == &o) return b.get();
    return nullptr;
}

// Gives each collider the nearest body at or above its own object. The lookup table is built once,
// so the walk up the parents costs one lookup per level rather than a scan of the bodies.
void PhysicsScene::RecomputeAttachments() {
    std::unordered_map<const SceneObject*, BodyRecord*> byObject;
    for (auto& b : bodies_) byObject.emplace(&b->rigidbody->Owner(), b.get());
    for (auto& c : colliders_) {
        BodyRecord* found = nullptr;
        for (const SceneObject* o = &c->collider->Owner(); o && !found; o = o->Parent())
            if (auto it = byObject.find(o); it != byObject.end()) found = it->second;
        if (found == c->body) continue;
        // Ended while c->body still names the old body, since the link is overwritten just below.
        triggers_.Ended(*c);
        // Both compounds change: the old body loses a part and the new one gains it.
        if (c->body) c->body->dirty = true;
        if (found) found->dirty = true;
        c->body = found;
        listsStale_ = true;
        c->dirty = true;
    }
}

// Parks the shape and its mesh instead of freeing them, because a compound may hold a raw pointer
// to the shape until BuildBody replaces it. Sync empties the lists once that is done.
void PhysicsScene::Retire(ColliderRecord& c) {
    if (c.shape) retiredShapes_.push_back(std::move(c.shape));
    if (c.mesh) retiredMeshes_.push_back(std::move(c.mesh));
}

void PhysicsScene::RemoveStandalone(ColliderRecord& c) {
    if (!c.object) return;
    // Bullet keeps a raw pointer to the object, so it has to leave the world before it is freed.
    if (dynamics_) dynamics_->removeCollisionObject(c.object.get());
    c.object.reset();
    listsStale_ = true;
    sceneryStale_ = true;
}

// Makes the shape, and for triggers and bodiless colliders also the Bullet object that carries it.
// A solid collider with a body stops after the shape, and BuildBody places it in the compound.
void PhysicsScene::BuildCollider(ColliderRecord& c) {
    RemoveStandalone(c);
    Retire(c);
    c.dirty = false;
    c.childIndex = -1;
    const Collider& collider = *c.collider;
    c.isTrigger = collider.isTrigger;
    listsStale_ = true;
    c.builtScale = collider.Owner().LossyScale();
    std::string error;
    BuiltShape built = BuildShape(collider, c.builtScale, !c.isTrigger && !c.body, error);
    // Set before the shape is checked, so that a shape that failed to build also drops out of the
    // body's compound.
    if (c.body) c.body->dirty = true;
    // The collider is no longer dirty at this point, so a failed build is logged once and tried
    // again only after something marks it dirty. BuildBody passes over colliders without a shape.
    if (!built.shape) {
        DebugLog(collider.TypeName() + " on " + collider.Owner().Path() +
                 " left out of the physics world: " + error);
        return;
    }
    c.shape = std::move(built.shape);
    c.mesh = std::move(built.mesh);
    if (c.body && !c.isTrigger) return;  // a part of its body's compound

    std::unique_ptr<btCollisionObject> o;
    int group;
    if (c.isTrigger) {
        o = std::make_unique<btGhostObject>();
        // The volume still takes part in overlap tests but pushes nothing. WheelRaycaster looks at
        // the same flag to let wheels pass through.
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both sides are inactive. A trigger that stays active keeps its
        // overlap with a body that has fallen asleep inside it.
        o->setActivationState(DISABLE_DEACTIVATION);
        group = c.body ? detail::kGroupBodyTrigger : detail::kGroupStaticTrigger;
    } else {
        o = std::make_unique<btCollisionObject>();
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // The opposite of the trigger case: with the static side inactive, a sleeping body resting
        // on it costs no contact tests.
        o->setActivationState(ISLAND_SLEEPING);
        group = detail::kGroupStatic;
    }
    o->setCollisionShape(c.shape.get());
    o->setWorldTransform(ColliderPose(collider));
    // The pointer passes through void*, and PartyOf casts it back to Party*. It has to be stored
    // as that exact type, since a base need not share the address of the whole record.
    o->setUserPointer(static_cast<Party*>(&c));
    dynamics_->addCollisionObject(o.get(), group, detail::MaskOf(group));
    c.object = std::move(o);
    listsStale_ = true;
    sceneryStale_ = true;
}

// Replaces the compound and refreshes the pose but reuses the btRigidBody once there is one.
// Colliders must have been built already, because their shapes are gathered here.
void PhysicsScene::BuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    btVector3 linear = ToBt(rb.velocity_), angular = ToBt(rb.angularVelocity_);
    // A body in the world has its true motion in Bullet. Otherwise the component's fields hold it,
    // as after a scene load or on first use.
    if (b.inWorld) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
    }
    RemoveFromWorld(b);
    const SceneObject& o = rb.Owner();
    // The way from the object's position to its centre of mass, turned back into the object's own
    // axes. It then holds for any later rotation, so WriteBack and MovePose need only turn it by
    // the current one.
    b.comOffset = o.Rotation().Inverse() * (o.TransformPoint(rb.centerOfMass) - o.Position());
    // The offset cached by MovePose was derived from the previous comOffset.
    b.movedKnown = false;
    btTransform pose = BodyPose(b);
    btTransform inverse = pose.inverse();

    auto compound = std::make_unique<btCompoundShape>(false);
    b.parts.clear();
    for (auto& c : colliders_) {
        if (c->body != &b || c->isTrigger || !c->shape) continue;
        c->localInBody = inverse * ColliderPose(*c->collider);
        // The index is taken before both lists grow, so parts[i] is child i of the compound.
        // ColliderOf depends on this match to turn a hit child into a collider.
        c->childIndex = static_cast<int>(b.parts.size());
        compound->addChildShape(c->localInBody, c->shape.get());
        b.parts.push_back(c.get());
    }
    // The Bullet body points at the old compound until setCollisionShape below, so it is kept
    // alive and not freed here.
    if (b.compound) retiredCompounds_.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    if (!b.body) {
        // The mass of 1 is provisional, as ApplyProperties sets the real one below. There is no
        // motion state, so poses are read from and written to the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<Party*>(&b));
    } else {
        b.body->setCollisionShape(b.compound.get());
    }
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Forced, because the inertia depends on the new compound even when no field changed. It also
    // has to come before AddToWorld, which picks the group from b.kinematic.
    ApplyProperties(b, true);
    AddToWorld(b);
    if (!b.kinematic) {
        b.body->setLinearVelocity(linear);
        b.body->setAngularVelocity(b.freeze ? btVector3(0, 0, 0) : angular);
    }
    b.dirty = false;
    if (b.vehicle) b.vehicle->builtFor = nullptr;  // wheel mounts depend on the centre of mass
}

// Copies the Rigidbody's fields into the Bullet body and remembers them in the record, so an
// unforced call with nothing changed returns at once.
void PhysicsScene::ApplyProperties(BodyRecord& b, bool force) {
    const Rigidbody& rb = *b.rigidbody;
    // Bullet takes a mass of zero to mean immovable, so a dynamic body with zero or negative mass
    // gets a tiny one instead.
    const float mass = std::max<float>(rb.mass, 1e-4f);
    if (!force && mass == b.mass && rb.isKinematic == b.kinematic &&
        rb.freezeRotation == b.freeze && rb.useGravity == b.gravity)
        return;
    moversStale_ = moversStale_ || rb.isKinematic != b.kinematic;
    // Bullet fixes the collision group when a body is added, so switching between kinematic and
    // dynamic means taking it out and adding it again at the end.
    bool regroup = b.inWorld && rb.isKinematic != b.kinematic;
    if (regroup) RemoveFromWorld(b);
    b.mass = mass;
    b.kinematic = rb.isKinematic;
    b.freeze = rb.freezeRotation;
    b.gravity = rb.useGravity;

    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // With no parts there is no shape to derive inertia from, so the mass itself serves on
        // each axis: a mass of 5 gives (5, 5, 5).
        btVector3 inertia(mass, mass, mass);
        if (!b.parts.empty()) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    // setMassProps marks a massless body static; a kinematic one must stay movable.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Kinematic bodies and cars must not fall asleep. Once neither applies, normal sleeping is
    // restored. The forced call is needed because Bullet's plain setter ignores a change away from
    // DISABLE_DEACTIVATION.
    if (b.kinematic || b.vehicle)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    body.setDamping(0, 0);  // drag is ours, applied before each step
    // A factor of zero stops contacts from turning the body. Spin it already has is cleared
    // separately on the next line.
    body.setAngularFactor(b.freeze ? 0 : 1);
    if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
    if (b.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics_->getGravity());
    } else {
        // Without this flag, adding the body to the world would give it the world's gravity again
        // and overwrite the zero set below.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.updateInertiaTensor();
    if (regroup) AddToWorld(b);
}

// Call this only after b.kinematic is current, since the group follows from it. The three lists
// marked stale are those that depend on which bodies are in the world.
void PhysicsScene::AddToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    int group = b.kinematic ? detail::kGroupKinematic : detail::kGroupDynamic;
    dynamics_->addRigidBody(b.body.get(), group, detail::MaskOf(group));
    b.inWorld = true;
    restingStale_ = true;
    bodiesStale_ = true;
    moversStale_ = true;
}

void PhysicsScene::RemoveFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
    restingStale_ = true;
    bodiesStale_ = true;
    moversStale_ = true;
}

// Needs a built body on the controller's own object. If there is none, the vehicle stays empty and
// a later Sync tries again.
void PhysicsScene::BuildVehicle(VehicleRecord& v) {
    DropVehicle(v);
    BodyRecord* b = FindBody(v.controller->Owner());
    if (!b || !b->inWorld) return;
    v.body = b;
    b->vehicle = &v;
    v.raycaster = std::make_unique<WheelRaycaster>(*dynamics_, *b->body);
    v.vehicle = detail::VehicleAccess::Build(*v.controller, *b->body, *v.raycaster, b->comOffset);
    dynamics_->addAction(v.vehicle.get());
    // ApplyProperties ran before b->vehicle was set, so it couldn't know that this body has to
    // stay awake.
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    // Sync compares this with the current body. BuildBody sets it to null to force a rebuild when
    // the centre of mass may have moved.
    v.builtFor = b->body.get();
}

// The action leaves the world before it is freed, and the vehicle goes before the raycaster it
// points at. Works on an empty record too, so BuildVehicle can call it without checking.
void PhysicsScene::DropVehicle(VehicleRecord& v) {
    if (v.vehicle && dynamics_) dynamics_->removeAction(v.vehicle.get());
    v.vehicle.reset();
    v.raycaster.reset();
    v.builtFor = nullptr;
    if (v.body) v.body->vehicle = nullptr;
    v.body = nullptr;
}

// Brings Bullet in line with the components. The order matters because each stage can mark work
// for the next: new attachments dirty colliders and bodies, a rebuilt collider dirties its body,
// and a rebuilt body invalidates its vehicle. When nothing is marked it returns at once, which is
// why queries can afford to call it each time.
void PhysicsScene::Sync() {
    if (!dirty_) return;
    dirty_ = false;
    bodyBoxesStale_ = true;  // a body built anew stands where its object is
    if (attachmentsDirty_) {
        attachmentsDirty_ = false;
        RecomputeAttachments();
    }
    for (auto& c : colliders_)
        if (c->dirty) BuildCollider(*c);
    for (auto& b : bodies_)
        if (b->dirty) BuildBody(*b);
    for (auto& v : vehicles_)
        if (!v->vehicle || !v->body || v->builtFor != v->body->body.get()) BuildVehicle(*v);
    // Each dirty body now has a new compound, so nothing points at the old shapes any more.
    retiredCompounds_.clear();
    retiredShapes_.clear();
    retiredMeshes_.clear();
}

// ---------------------------------------------------------------- stepping

void PhysicsScene::RefreshLists() {
    if (!listsStale_) return;
    listsStale_ = false;
    followers_.clear();
    watched_.clear();
    for (auto& c : colliders_) {
        // An object of its own together with a body means a trigger carried by that body, since
        // solid parts live in the compound.
        if (c->object && c->body) followers_.push_back(c.get());
        watched_.push_back({c->collider, c.get(), c->isTrigger});
    }
}

void PhysicsScene::FollowBodies() {
    RefreshLists();
    // Carried triggers are separate ghost objects that Bullet doesn't move with the body, so they
    // are set to their colliders' poses before each step.
    for (ColliderRecord* c : followers_) c->object->setWorldTransform(ColliderPose(*c->collider));
}

void PhysicsScene::CheckTriggerFlags() {
    // The flag each record was built with sits beside its collider, so a tick
    // reads only the colliders, not their records too.
    RefreshLists();
    for (const Watched& w : watched_) {
        ColliderRecord* c = w.record;
        // A collider that is already dirty will be built with its present flag, so it needs no
        // further marking.
        if (w.collider->isTrigger == w.builtAsTrigger || c->dirty) continue;
        triggers_.Ended(*c);
        c->dirty = true;
        // A change of the flag moves the collider into or out of its body's compound, so that has
        // to be rebuilt as well.
        if (c->body) c->body->dirty = true;
        MarkDirty();
    }
}

void PhysicsScene::FixedStep(float dt) {
    // Trigger flags and body fields are looked through only in a step after one
    // of them changed somewhere; a body or collider that is new is built with
    // what its fields say then.
    const uint32_t changes = PhysicsFieldChanges();
    const bool fieldsChanged = changes != seenFieldChanges_;
    seenFieldChanges_ = changes;
    if (fieldsChanged) CheckTriggerFlags();
    // Sync comes after the flag check so that flipped triggers are rebuilt within this step, and
    // before FollowBodies, which needs the objects to exist.
    Sync();
    FollowBodies();
    if (fieldsChanged)
        for (auto& b : bodies_)
            if (b->inWorld) ApplyProperties(*b, false);
    for (BodyRecord* b : Movers()) {
        btRigidBody& body = *b->body;
        // A sleeping body has no motion to slow down.
        if (!body.isActive()) continue;
        const Rigidbody& rb = *b->rigidbody;
        const float drag = rb.drag, angularDrag = rb.angularDrag;
        // Drag removes a share of the speed in each step: drag 0.5 with dt 0.02 keeps 0.99 of it.
        // The clamp matters for large values, as drag 60 would give 1 - 1.2 = -0.2 and reverse the
        // motion, while here the body just stops.
        if (drag > 0)
            body.setLinearVelocity(body.getLinearVelocity() * std::max(0.0f, 1 - drag * dt));
        if (angularDrag > 0)
            body.setAngularVelocity(body.getAngularVelocity() *
                                    std::max(0.0f, 1 - angularDrag * dt));
    }
    for (auto& v : vehicles_)
        if (v->vehicle) detail::VehicleAccess::PreStep(*v->controller, *v->vehicle, dt);
    dynamics_->stepSimulation(dt, 0);  // exactly one step of dt
    restingStale_ = true;
    // Objects get their new poses before the vehicles' PostStep and the trigger and collision
    // reports run, so those see where things stand after the step.
    WriteBack();
    for (auto& v : vehicles_)
        if (v->vehicle) detail::VehicleAccess::PostStep(*v->controller, *v->vehicle);
    triggers_.Report(*dispatcher_);
    collisions_.Report(*dispatcher_);
}

// Advances Bullet without Sync, drag, write-back or reports, so the scene objects keep their old
// poses. Bodies and vehicles must already be built.
void PhysicsScene::StepBulletOnly(float dt) {
    for (auto& v : vehicles_)
        if (v->vehicle) detail::VehicleAccess::PreStep(*v->controller, *v->vehicle, dt);
    dynamics_->stepSimulation(dt, 0);
    restingStale_ = true;
}

// The dynamic bodies in the world. The raw pointers stay valid because a body leaves through
// RemoveFromWorld, which marks the list stale, before its record is freed.
const std::vector<BodyRecord*>& PhysicsScene::Movers() {
    if (moversStale_) {
        moversStale_ = false;
        movers_.clear();
        for (auto& b : bodies_)
            if (b->inWorld && !b->kinematic) movers_.push_back(b.get());
    }
    return movers_;
}

// Kinematic bodies aren't among the movers, since their pose comes from the object and not from
// the step.
void PhysicsScene::WriteBack() {
    for (BodyRecord* b : Movers()) {
        if (!b->body->isActive()) continue;
        const btTransform& t = b->body->getWorldTransform();
        Quaternion q = FromBt(t.getRotation()).Normalized();
        // Goes back from the centre of mass to the object's position. With no rotation and an
        // offset of (0, -0.5, 0), a body origin at (10, 0.5, 0) puts the object at (10, 1, 0).
        Vector3 p = FromBt(t.getOrigin()) - q * b->comOffset;
        b->rigidbody->Owner().SetPoseFromSimulation(p, q);
    }
}

// ---------------------------------------------------------------- lookups

btRigidBody* PhysicsScene::BuiltBody(const Rigidbody& rb) {
    // Null until Sync has put the body in the world, so callers must be ready for that.
    return rb.record_ && rb.record_->inWorld ? rb.record_->body.get() : nullptr;
}

Party* PhysicsScene::PartyOf(const btCollisionObject* o) {
    return o ? static_cast<Party*>(o->getUserPointer()) : nullptr;
}

// Turns a Bullet object and child index into the collider that was hit. An object made for a
// single collider ignores the index.
Collider* PhysicsScene::ColliderOf(const btCollisionObject* o, int childIndex) {
    Party* p = PartyOf(o);
    if (!p) return nullptr;
    if (!p->isBody) return static_cast<ColliderRecord*>(p)->collider;
    auto& parts = static_cast<BodyRecord*>(p)->parts;
    const auto child = static_cast<size_t>(childIndex);
    if (childIndex >= 0 && child < parts.size() && parts[child]) return parts[child]->collider;
    // Without a usable index, as with the -1 from ReceiverOf, or when the slot was blanked by
    // Disable, the first part still present stands for the whole body. A body with no parts gives
    // null.
    for (auto* part : parts)
        if (part) return part->collider;
    return nullptr;
}

// The body's object is preferred, so a hit on a child collider goes to the object that carries the
// Rigidbody.
SceneObject* PhysicsScene::ReceiverOf(const btCollisionObject* o) {
    if (const Rigidbody* rb = OwnerBody(o)) return &rb->Owner();
    Collider* c = ColliderOf(o, -1);
    return c ? &c->Owner() : nullptr;
}

bool PhysicsScene::IsTrigger(const btCollisionObject* o) {
    Party* p = PartyOf(o);
    return p && p->isTrigger;
}

// For a collider's own object this is the body that carries it, so a trigger mounted on a car
// counts as the car.
Rigidbody* PhysicsScene::OwnerBody(const btCollisionObject* o) {
    Party* p = PartyOf(o);
    if (!p) return nullptr;
    if (p->isBody) return static_cast<BodyRecord*>(p)->rigidbody;
    BodyRecord* b = static_cast<ColliderRecord*>(p)->body;
    return b ? b->rigidbody : nullptr;
}

// ---------------------------------------------------------------- queries

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers, const Rigidbody* ignore) {
    return Cast(nullptr, origin, direction, maxDistance, hit, hitTriggers, ignore);
}

bool PhysicsScene::Raycast(const SolidsNear& near, Vector3 origin, Vector3 direction,
                           float maxDistance, RaycastHit& hit, const Rigidbody* ignore) {
    return Cast(&near, origin, direction, maxDistance, hit, false, ignore);
}

// Collects the solids around a box so that several short rays can share the search. The result
// goes stale once something is built or moved, and Cast ignores it while the scene is dirty.
bool PhysicsScene::GatherNear(Vector3 lo, Vector3 hi, SolidsNear& near, const Rigidbody* ignore) {
    Sync();
    near.Start(ToBt(lo), ToBt(hi), ignore);
    if (!sceneryNear_.ForEachMeeting(
            Scenery(), ToBt(lo), ToBt(hi),
            [&](const SceneryGrid::Entry& e) { near.Offer(e.lo, e.hi, e.proxy); })) {
        // A partial set would make rays miss things, so it is emptied and the caller is told to do
        // without.
        near.Drop();
        return false;
    }
    // The bodies by their boxes side by side, each beside its proxy.
    const std::vector<BodyBox>& boxes = BodyBoxes();
    for (size_t i = 0, n = boxes.size(); i < n; ++i)
        if (boxes[i].owner != ignore) near.Offer(boxes[i].lo, boxes[i].hi, bodyProxies_[i].first);
    return near.Gathered();
}

// Takes the cheapest of three routes. The gathered set serves if it covers the ray and was made
// with the same ignored body. Otherwise a solid-only ray runs over the resting bodies and the
// scenery grid. The full Bullet query remains for rays that must see triggers, or when the solid
// ray declines.
bool PhysicsScene::Cast(const SolidsNear* near, Vector3 origin, Vector3 direction,
                        float maxDistance, RaycastHit& hit, bool hitTriggers,
                        const Rigidbody* ignore) {
    Vector3 dir = direction.Normalized();
    // Written as a negation so that a NaN distance is turned away too.
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // Callers may pass infinity. Multiplied by a zero direction component that would give NaN, so
    // the reach is capped.
    maxDistance = std::min(maxDistance, 1e6f);
    // Whatever was gathered near here is out of date once anything was built.
    if (dirty_) near = nullptr;
    // Must come after the test of dirty_ above, because Sync clears that flag.
    Sync();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool triggers = false;
        const Rigidbody* ignore = nullptr;
        int child = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!PartyOf(o) || (!triggers && IsTrigger(o))) return false;
            if (ignore && OwnerBody(o) == ignore) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // For a compound, Bullet reports the child's index in the triangle field. Results
            // arrive only when closer than the last, so the value kept belongs to the final hit.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    } cb(from, to);
    cb.triggers = hitTriggers;
    cb.ignore = ignore;
    // Lets all groups through, so that needsCollision above decides alone what the ray may hit.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    // Gathered without a body, the things near here stand for rays that look through it.
    if (near && near->Holds(from, to) && near->LeftOut() == ignore)
        near->Cast(from, to, cb);
    else if (hitTriggers || !CastSolidRay(*broadphase_, RestingBodies(), Scenery(), from, to, cb))
        CastRay(*dynamics_, from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction is measured along the capped ray: 0.25 of a 50 unit ray is a distance of 12.5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = ColliderOf(cb.m_collisionObject, cb.child);
    hit.rigidbody = OwnerBody(cb.m_collisionObject);
    return true;
}

bool PhysicsScene::SweepBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                            Vector3 direction, float maxDistance, const Rigidbody* ignore,
                            float& distance) {
    return Sweep(center, halfExtents, &rotation, direction, maxDistance, ignore, distance);
}

bool PhysicsScene::SweepBoxAlong(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                 float maxDistance, const Rigidbody* ignore, float& distance) {
    // A null rotation tells Sweep to turn the box to face its direction of travel.
    return Sweep(center, halfExtents, nullptr, direction, maxDistance, ignore, distance);
}

bool PhysicsScene::Sweep(Vector3 center, Vector3 halfExtents, const Quaternion* rotation,
                         Vector3 direction, float maxDistance, const Rigidbody* ignore,
                         float& distance) {
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    Sync();
    // Whatever Bullet's sweep could meet is a body (every one of them solid, in
    // the dynamic or kinematic group) whose broadphase box meets the box round
    // the path, grown by the swept box's half diagonal, a little for the turn
    // Bullet allows a cast and the margin the broadphase keeps round a box.
    // Most looks ahead find no body there at all.
    const int mask = detail::kGroupDynamic | detail::kGroupKinematic;
    const btVector3 a = ToBt(center), b = ToBt(center + dir * maxDistance);
    // The half diagonal covers the box however it is turned, so the rotation isn't needed yet.
    // Half extents of (1, 0.5, 2) have length 2.29, which makes the reach about 2.44 on each side.
    const btScalar reach = ToBt(halfExtents).length() + 0.1f + 0.05f;
    const btVector3 grow(reach, reach, reach);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    lo -= grow;
    hi += grow;
    const auto& boxes = BodyBoxes();
    // Two boxes meet only if their ranges overlap on all three axes. Touching counts as overlap,
    // so borderline cases go on to the exact sweep and not to an early miss.
    if (std::none_of(boxes.begin(), boxes.end(), [&](const BodyBox& e) {
            return e.owner != ignore && e.lo.x() <= hi.x() && lo.x() <= e.hi.x() &&
                   e.lo.y() <= hi.y() && lo.y() <= e.hi.y() && e.lo.z() <= hi.z() &&
                   lo.z() <= e.hi.z();
        }))
        return false;
    btBoxShape box(ToBt(halfExtents));
    // LookRotationOfUnit is given a unit vector, which the normalizing above and the zero check
    // ensure.
    const Quaternion q = rotation ? *rotation : Quaternion::LookRotationOfUnit(dir);
    // Both ends share one rotation, so the box slides without turning.
    btTransform from = Pose(center, q), to = Pose(center + dir * maxDistance, q);
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        const Rigidbody* ignore = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Bodies in the mask can still be the caller's own, so the ignored one is sorted out
            // here, before its shapes are tested.
            if (!PartyOf(o) || IsTrigger(o) || (ignore && OwnerBody(o) == ignore)) return false;
            return ClosestConvexResultCallback::needsCollision(proxy);
        }
    } cb(from.getOrigin(), to.getOrigin());
    cb.ignore = ignore;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = mask;
    // Only bodies can be hit: the static city's tree is not walked.
    broadphase_->BeginBodySweep(RestingBodies());
    dynamics_->convexSweepTest(&box, from, to, cb);
    // Ended before the hit is looked at, so the early return below can't leave the broadphase in
    // its body-only state for later queries.
    broadphase_->EndBodySweep();
    if (!cb.hasHit()) return false;
    // Set only on a hit. After a miss the caller's variable keeps its old value.
    distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

}  // namespace curbside
