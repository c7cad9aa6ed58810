// SPDX-License-Identifier: MIT
// The Bullet world behind the physics components: one per scene, rebuilt when a
// scene loads, stepped exactly once per fixed tick. Components register when
// they are enabled and leave when disabled; Bullet objects are built lazily, at
// the next step or query, so an object's components may come up in any order.
// Removal is immediate, so nothing disabled is ever hit or stepped again.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/engine_system.h"
#include "physics/collisions.h"
#include "physics/ray_query.h"
#include "physics/scene_broadphase.h"
#include "physics/scenery_grid.h"
#include "physics/triggers.h"
#include "platform/physics.h"
#include "platform/ref.h"

namespace curbside {

class World;
class VehicleController;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

namespace detail {

// Broadphase groups. Static things never pair with each other, and kinematic
// bodies pair only with what can react to them, so a city of boxes and thirty
// traffic cars cost the narrow phase nothing while they stand apart.
enum Group : int {
    kGroupStatic = 1,
    kGroupStaticTrigger = 2,
    kGroupDynamic = 4,
    kGroupKinematic = 8,
    kGroupBodyTrigger = 16,
};
int MaskOf(int group);

struct BodyRecord;

struct ColliderRecord : Party {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    BodyRecord* body = nullptr;  // the body it belongs to (a part, or a trigger that follows it)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // static geometry or a trigger volume
    Vector3 builtScale;
    btTransform localInBody = btTransform::getIdentity();
    int childIndex = -1;
    bool dirty = true;
};

struct VehicleRecord;

struct BodyRecord : Party {
    // What a kinematic move and the step's loops over the bodies read first,
    // side by side (kinematic, like mass and the flags below, as the Bullet body
    // was last given it).
    std::unique_ptr<btRigidBody> body;
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool movedKnown = false;
    // The last rotation MovePose was given, the centre of mass turned by it and
    // its matrix: a body driven along a straight line keeps all three tick after
    // tick. Made again when comOffset is.
    Quaternion movedRotation;
    btVector3 movedOffset;
    btMatrix3x3 movedBasis;
    Rigidbody* rigidbody = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> parts;  // by child index
    Vector3 comOffset;                   // scaled centre of mass, object frame
    VehicleRecord* vehicle = nullptr;
    // What the Bullet body was last given, so field changes are seen each step.
    float mass = -1;
    bool freeze = false;
    bool gravity = true;
};

struct VehicleRecord {
    VehicleController* controller = nullptr;
    Ref<VehicleController> ref;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    BodyRecord* body = nullptr;
    btRigidBody* builtFor = nullptr;
    Vector3 comOffset;
};

}  // namespace detail

class PhysicsScene final : public EngineSystem {
public:
    explicit PhysicsScene(World& world);
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The scene of the running world, or nullptr when physics is not installed.
    static PhysicsScene* Current();

    void FixedStep(float dt) override;
    void AfterSceneLoad() override;
    // Bullet's own share of a fixed step: the vehicles' drive and the world's
    // step, nothing read back into the objects and no trigger reports. What the
    // benchmarks weigh a whole frame against.
    void StepBulletOnly(float dt);
    btDiscreteDynamicsWorld& BulletWorld() { return *dynamics_; }

    // From the components.
    void Enable(Collider& c);
    void Disable(Collider& c);
    void Destroyed(Collider& c);
    void Moved(Collider& c);
    void Enable(Rigidbody& rb);
    void Disable(Rigidbody& rb);
    void Moved(Rigidbody& rb);
    void ApplyNow(Rigidbody& rb);
    void Enable(VehicleController& v);
    void Disable(VehicleController& v);

    // A kinematic body moves with the velocity of the move; anything else is placed.
    // A body in a scene knows it by its record: no look-up of the running scene.
    static void MovePose(Rigidbody& rb, Vector3 position, const Quaternion& rotation);

    // Builds whatever is pending. Queries and steps call it first.
    void Sync();
    // The Bullet body of a rigidbody while it is in the world, else nullptr.
    static btRigidBody* BuiltBody(const Rigidbody& rb);

    // What a Bullet object stands for, and the collider behind one of its parts.
    static detail::Party* PartyOf(const btCollisionObject* o);
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static bool IsTrigger(const btCollisionObject* o);
    // The body a Bullet object belongs to: itself, or the body a trigger follows.
    static Rigidbody* OwnerBody(const btCollisionObject* o);
    // The object whose behaviours hear about contacts of a Bullet object: its
    // body's, else its collider's.
    static SceneObject* ReceiverOf(const btCollisionObject* o);

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers, const Rigidbody* ignore);
    // Short rays back to back in one place (the chase camera's): what they may
    // meet inside the box lo..hi is gathered once into `near`, and a ray inside
    // it looks only there. Nothing may move between the gathering and the rays.
    // The body `ignore` (the camera's car) is left out: rays among `near` that
    // look through the same body need it, and when only that body is there they
    // need not be cast at all (SolidsNear::Empty).
    bool GatherNear(Vector3 lo, Vector3 hi, SolidsNear& near, const Rigidbody* ignore = nullptr);
    bool Raycast(const SolidsNear& near, Vector3 origin, Vector3 direction, float maxDistance,
                 RaycastHit& hit, const Rigidbody* ignore);
    // The nearest body (dynamic or kinematic) a box meets moving along `direction`.
    bool SweepBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, Vector3 direction,
                  float maxDistance, const Rigidbody* ignore, float& distance);
    // The same for a box facing along its way (a car's nose along the lane): its
    // rotation is worked out only when some body stands near the way.
    bool SweepBoxAlong(Vector3 center, Vector3 halfExtents, Vector3 direction, float maxDistance,
                       const Rigidbody* ignore, float& distance);

    TriggerTracker& Triggers() { return triggers_; }

private:
    void CreateWorld();
    void DestroyWorld();
    void RecomputeAttachments();
    void BuildCollider(detail::ColliderRecord& c);
    void BuildBody(detail::BodyRecord& b);
    void BuildVehicle(detail::VehicleRecord& v);
    void ApplyProperties(detail::BodyRecord& b, bool force);
    void AddToWorld(detail::BodyRecord& b);
    void RemoveFromWorld(detail::BodyRecord& b);
    void RemoveStandalone(detail::ColliderRecord& c);
    void DropVehicle(detail::VehicleRecord& v);
    void Retire(detail::ColliderRecord& c);
    void MarkDirty() { dirty_ = true; }
    btTransform BodyPose(const detail::BodyRecord& b) const;
    void FollowBodies();
    // A collider switched between solid and volume by code is rebuilt.
    void CheckTriggerFlags();
    void WriteBack();
    // The dynamic bodies in the world: what drag and WriteBack go through.
    const std::vector<detail::BodyRecord*>& Movers();
    detail::BodyRecord* FindBody(const SceneObject& o);
    // The bodies in the world that came to rest in the broadphase's static tree.
    const std::vector<btBroadphaseProxy*>& RestingBodies();
    bool Cast(const SolidsNear* near, Vector3 origin, Vector3 direction, float maxDistance,
              RaycastHit& hit, bool hitTriggers, const Rigidbody* ignore);
    // The static solid colliders on their grid, built again after any of them changed.
    const SceneryGrid& Scenery();
    // The broadphase box of each body in the world, side by side: a traffic car's
    // look ahead reads these few in a row where a walk of the broadphase tree
    // would visit one scattered node after another.
    struct BodyBox {
        btVector3 lo, hi;
        const Rigidbody* owner;
    };
    const std::vector<BodyBox>& BodyBoxes();
    // SweepBox, facing along the way without a rotation.
    bool Sweep(Vector3 center, Vector3 halfExtents, const Quaternion* rotation, Vector3 direction,
               float maxDistance, const Rigidbody* ignore, float& distance);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<SceneBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders_;
    // The volumes that follow a body (a collider of its own object and a body),
    // and every collider with the trigger flag its record was built with: listed
    // again after any collider record, its object, body or flag changes.
    struct Watched {
        const Collider* collider;
        detail::ColliderRecord* record;
        bool builtAsTrigger;
    };
    void RefreshLists();
    std::vector<detail::ColliderRecord*> followers_;
    std::vector<Watched> watched_;
    bool listsStale_ = true;
    std::vector<std::unique_ptr<detail::BodyRecord>> bodies_;
    std::vector<std::unique_ptr<detail::VehicleRecord>> vehicles_;
    // Listed again when a body joins or leaves the world (a kinematic flag that
    // changes takes its body out and back in).
    std::vector<detail::BodyRecord*> movers_;
    bool moversStale_ = true;
    // The count of physics field changes the last step looked through.
    uint32_t seenFieldChanges_ = 0;
    // Shapes and bodies taken out of use, freed once nothing can refer to them.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes_;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds_;

    TriggerTracker triggers_;
    CollisionTracker collisions_;
    // Bodies rest (and wake) only in a step, join and leave only here: the list
    // stands until the next of those.
    std::vector<btBroadphaseProxy*> restingBodies_;
    bool restingStale_ = true;
    SceneryGrid scenery_;
    bool sceneryStale_ = true;
    SceneryNear sceneryNear_;  // round the camera
    // The bodies in the world and their proxies, listed again when one joins or
    // leaves; their boxes read again after each step (the broadphase counts its
    // passes) and whenever a body is moved by hand or anything was built.
    std::vector<std::pair<const btBroadphaseProxy*, const Rigidbody*>> bodyProxies_;
    std::vector<BodyBox> bodyBoxes_;
    bool bodiesStale_ = true;
    bool bodyBoxesStale_ = true;
    int bodyBoxesPass_ = 0;
    uint32_t nextId_ = 1;
    bool dirty_ = true;
    bool attachmentsDirty_ = true;
};

}  // namespace curbside
