// SPDX-License-Identifier: MIT
// Rigid bodies, colliders and trigger volumes. Every active collider is part of
// the scene's physics world: on an object with a Rigidbody (or below one) it
// shapes that body, otherwise it is static geometry that code may still move.
// A collider with isTrigger set is a volume: bodies pass through it, and the
// behaviours on both sides hear OnTriggerEnter on the first step of an overlap,
// OnTriggerStay on every step of it (the first included) and OnTriggerExit when
// it ends or either side is deactivated or destroyed. Trigger callbacks go to
// the object of the moving body (or of the collider, when it has no body).
// Solid contacts are told the same way, once as they begin (OnCollisionEnter,
// with the impulse of that step), to both sides.
// The world steps once per fixed tick of 0.02 s; setting an object's pose moves
// its body or collider at once. A collider's shape fields (size, radius, mesh)
// are read when it is built, after it is enabled or its object's scale changes;
// isTrigger may change at any time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/type_registry.h"

namespace curbside {

namespace detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace detail

class Rigidbody;

// Counts the changes made to the physics fields below, by code or by a scene
// file: the physics scene looks for what changed only in a step after a change,
// not through every body and collider each step.
uint32_t PhysicsFieldChanges();
void CountPhysicsFieldChange();

// A physics field that reads and writes as its value; a write that changes it
// is counted.
template <class T>
class PhysicsField {
public:
    PhysicsField(T value = T{}) : value_(value) {}
    PhysicsField(const PhysicsField&) = default;
    PhysicsField& operator=(const PhysicsField& other) { return *this = other.value_; }
    PhysicsField& operator=(T value) {
        if (value != value_) {
            value_ = value;
            CountPhysicsFieldChange();
        }
        return *this;
    }
    ~PhysicsField() = default;
    operator T() const { return value_; }

private:
    T value_;
};

template <class T>
struct FieldCodec<PhysicsField<T>> {
    static void Read(FieldReader& r, PhysicsField<T>& v) {
        T value{};
        ReadField(r, value);
        v = value;
    }
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    PhysicsField<bool> isTrigger = false;
    std::string tag;  // one tag per volume ("Finish", "Parking", ...)
    Vector3 center;   // offset in the object's local frame

    bool CompareTag(std::string_view t) const { return tag == t; }
    // The body this collider belongs to: on its own object or the nearest ancestor.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

protected:
    Collider() = default;

private:
    friend class PhysicsScene;
    detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    // As a volume: a body counts as overlapping only while its whole shape lies
    // inside the box (a parking bay that wants the car between its lines).
    bool wholeInside = false;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // 0 x, 1 y, 2 z
};

// A static triangle mesh for roads and ramps: triangles of `vertices` (local
// frame) by index triples. As a trigger it is the convex hull of its vertices.
// On a dynamic body it is also taken as its convex hull.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    // Scene data: change them at any time, the next step goes by them.
    PhysicsField<float> mass = 1.0f;
    PhysicsField<float> drag = 0.0f;  // each step, velocity *= max(0, 1 - drag * 0.02)
    PhysicsField<float> angularDrag = 0.05f;
    PhysicsField<bool> useGravity = true;
    PhysicsField<bool> isKinematic = false;  // moved only by code, pushes dynamic bodies
    PhysicsField<bool> freezeRotation = false;
    Vector3 centerOfMass;  // local frame

    // Apply at once (the fields alone take effect at the next step).
    void SetKinematic(bool kinematic);
    void SetFreezeRotation(bool freeze);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    void AddForce(Vector3 force);        // newtons, over the next step
    void SetAngularVelocity(Vector3 w);  // radians per second, world frame
    // A kinematic body moves to the pose and carries the velocity of that move,
    // so dynamic bodies it meets are pushed; a dynamic body is simply placed.
    void MovePose(Vector3 position, const Quaternion& rotation);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class PhysicsScene;
    detail::BodyRecord* record_ = nullptr;
    // Kept while the body is not in the world (inactive object, not built yet).
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

// A solid contact as one side hears it: what it met and how hard. The impulse
// over the body's mass is the speed the contact took out of it.
struct Collision {
    Collider* collider = nullptr;    // the other side's collider
    Rigidbody* rigidbody = nullptr;  // the other side's body, null for static geometry
    float impulse = 0;               // newton seconds the contact pushed with in its first step
    Vector3 point;                   // where, in the world
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for static geometry
};

class Physics {
public:
    static constexpr float kGravity = -9.81f;
    // The closest collider along the ray within maxDistance. Trigger volumes are
    // skipped unless hitTriggers; `ignore` and its colliders are skipped too.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                        bool hitTriggers = false, const Rigidbody* ignore = nullptr);
};

}  // namespace curbside
