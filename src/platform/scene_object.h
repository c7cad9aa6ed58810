// SPDX-License-Identifier: MIT
// Scene objects: a name, an own active flag, a parent, ordered children, a
// transform and components. Active in the hierarchy means it and all its
// ancestors are active. The world owns every object; an object dies with its
// scene unless it was marked to survive scene loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace curbside {

// Column-major 4x4 matrix, for poses handed to renderers and physics.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
};

namespace detail {
// dynamic_cast with a memory: what it answered for each dynamic type, as the
// offset from the component to its T part. The library's cast compares type
// names as strings on every miss; component lookups run for every object every
// frame, so each (dynamic type, T) pair pays that once per thread. The facts
// kept are the program's types, the same in every world.
template <class T>
T* ComponentCast(Behaviour* b) {
    if constexpr (std::is_same_v<T, Behaviour>) {
        return b;
    } else {
        constexpr size_t kSlots = 64;
        constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
        struct Slot {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
        };
        static thread_local Slot slots[kSlots];
        const std::type_info* type = &typeid(*b);
        size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
        for (size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
            Slot& s = slots[i];
            if (s.type == type)
                return s.offset == kNot
                           ? nullptr
                           : reinterpret_cast<T*>(reinterpret_cast<char*>(b) + s.offset);
            if (!s.type) {
                T* t = dynamic_cast<T*>(b);
                s.type = type;
                s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(b) : kNot;
                return t;
            }
        }
        return dynamic_cast<T*>(b);  // more types than slots: no memory
    }
}
}  // namespace detail

class SceneObject : public EngineObject {
public:
    // Creates an active object in the running world, under `parent` or as a root.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // Destroys the object, its children and their components.
    static void Destroy(SceneObject& object);

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "/Root/Child/Leaf"
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Keeps this object's root across scene loads.
    void DontDestroyOnLoad();
    bool SurvivesLoads() const;

    SceneObject* Parent() const { return parent_; }
    // Re-parents; with keepWorldPose the world pose stays, else the local one does.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(size_t index) const;
    // A direct child by name, or a path of names ("Panel/Button"); nullptr if none.
    SceneObject* Find(std::string_view path) const;
    const std::vector<SceneObject*>& Children() const { return children_; }
    SceneObject& Root();

    // Local pose, relative to the parent.
    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    // World pose, kept from the last read until this object or one above it moves.
    Vector3 Position() const {
        if (poseStale_) RefreshWorldPose();
        return worldPosition_;
    }
    Quaternion Rotation() const {
        if (poseStale_) RefreshWorldPose();
        return worldRotation_;
    }
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetPositionAndRotation(Vector3 p, Quaternion r);
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Points and directions between this object's local frame and the world.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }
    Matrix4x4 LocalToWorldMatrix() const;
    // Sets the pose from the physics step: no OnTransformChanged notification.
    // The rotation comes by reference: by value its two halves go through the
    // stack and are read back whole, a stalled load for each body moved each tick.
    void SetPoseFromSimulation(Vector3 worldPosition, const Quaternion& worldRotation);
    // The same for a pose the simulation gives in the parent's frame (a car's wheel).
    void SetLocalPoseFromSimulation(Vector3 localPosition, Quaternion localRotation);

    // Components.
    const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && t->Alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && t->Alive()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Takes ownership; runs Awake and OnEnable at once if the object is active.
    Behaviour& Attach(std::unique_ptr<Behaviour> component);
    // Attaches without any hook; for loaders that run the hooks later.
    Behaviour& AttachQuietly(std::unique_ptr<Behaviour> component);

private:
    friend class World;
    friend class Behaviour;
    friend struct SceneLoaderAccess;
    explicit SceneObject(std::string name) : name_(std::move(name)) {}
    void NotifyTransformChanged();
    // The local pose or the parent changed: this object's kept world pose, and
    // those of everything below it, are out of date.
    void PoseChanged();
    void RefreshWorldPose() const;
    // Notifies this object and everything below it; true if any of them listens.
    bool NotifySubtree();

    World* world_ = nullptr;  // none while a loader is still building it
    std::string name_;
    bool activeSelf_ = true;
    bool survivesLoads_ = false;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    // The world pose as last read. Stale here means stale in the whole subtree:
    // a pose is only refreshed after its parent's, so a fresh one has fresh ancestors.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable bool poseStale_ = true;
    mutable bool freshBelow_ = false;  // a child's world pose may be fresh
    mutable bool unitScale_ = true;    // the scale here and above is exactly one
    // The world's structure version at which nothing in this subtree listened
    // to pose changes (see NotifyTransformChanged).
    uint64_t quietAt_ = ~uint64_t{0};
};

}  // namespace curbside
