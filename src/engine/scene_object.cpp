// SPDX-License-Identifier: MIT
#include "platform/scene_object.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>

#include "engine/world.h"
#include "platform/debug_log.h"
#include "platform/type_registry.h"

namespace curbside {

// Implements the scene tree: objects with a local pose, children and components, and the hooks
// those components receive. World poses are cached: the pose setters write local values,
// PoseChanged marks the cached poses below as stale, and the next TransformPoint or
// InverseTransformPoint refreshes them through RefreshWorldPose. NotifyTransformChanged then runs
// the components' hooks, except after the two simulation setters, which only mark the pose stale.
// Activation, attachment and removal are handed to the World when the object has one, and the
// World's structure version decides how long a subtree counts as having no listeners.
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The buffer comes from malloc inside __cxa_demangle, so it needs free and not delete. On
    // failure it is null, which free accepts.
    std::free(demangled);
    // Each pattern is erased until none is left, also inside template arguments:
    // "curbside::(anonymous namespace)::Door" becomes "curbside::Door", then "Door".
    for (std::string_view noise : {"(anonymous namespace)::", "curbside::"})
        for (size_t at; (at = name.find(noise)) != std::string::npos;) name.erase(at, noise.size());
    return name;
}

void ThrowMissingReference(const std::type_info& type, bool wasSet) {
    std::string name = ReadableTypeName(type);
    if (wasSet)
        throw MissingReference("MissingReference: the " + name +
                               " this refers to has been destroyed but is still being used");
    throw MissingReference("MissingReference: a reference to a " + name + " was never set");
}

// ---------------------------------------------------------------- matrices

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // Each axis is scaled before it is turned, so the columns hold rotation times scale.
    Vector3 x = q * Vector3{s.x, 0, 0};
    Vector3 y = q * Vector3{0, s.y, 0};
    Vector3 z = q * Vector3{0, 0, s.z};
    Matrix4x4 r;
    // Storage is column by column, m[column * 4 + row], with the offset in m[12] to m[14]. With t
    // = (5,0,0), no rotation and scale 2, m[0] is 2 and m[12] is 5, so the point (1,0,0) maps to x
    // = 7.
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
    return r;
}

// The product applies o first and this matrix second, which is why LocalToWorldMatrix puts the
// parent on the left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Matrices from TRS give w = 1 and skip the division. A w of 0 cannot be divided by, so the
    // point is returned as it is.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// ---------------------------------------------------------------- objects

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    // A child joins its parent's world, even when another world is current. The current world
    // serves only when no parent with a world is given.
    World& world = parent && parent->world_ ? *parent->world_ : World::Current();
    return world.CreateObject(std::move(name), parent);
}

void SceneObject::Destroy(SceneObject& object) {
    (object.world_ ? *object.world_ : World::Current()).DestroyObject(object);
}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    std::string path;
    // Built from the leaf upwards, the name first and then the slash before it: "/wheel" grows
    // into "/car/wheel".
    for (const SceneObject* o = this; o; o = o->parent_) path.insert(0, o->name_).insert(0, "/");
    return path;
}

bool SceneObject::ActiveInHierarchy() const {
    // One inactive ancestor is enough to make the whole branch inactive. Only this object's own
    // destroyed flag is looked at.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !destroyed_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Under an inactive parent the flag is stored and the structure change reported, but neither
    // OnActivated nor OnDeactivated runs, because the state in the hierarchy stays inactive.
    bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    World* world = world_;
    if (world) world->StructureChanged();
    if (!parentActive || !world) return;
    if (active)
        world->OnActivated(*this);
    else
        world->OnDeactivated(*this);
}

// The mark goes on the root, so calling this on any child keeps its whole tree.
void SceneObject::DontDestroyOnLoad() { Root().survivesLoads_ = true; }

// Only the current root's mark counts: an object moved under another root takes on that root's
// answer.
bool SceneObject::SurvivesLoads() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->survivesLoads_;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    // A dying object is freed with its tree at the end of the walk; moving it or
    // something under it would leave a freed object among the living.
    if (parent == parent_ || destroyed_ || (parent && parent->destroyed_)) return;
    // Finding this object above the new parent means the move would close a loop, and every walk
    // along parent_ would then run forever.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            DebugLog("SetParent refused: " + Path() +
                     " cannot become a child of its own descendant");
            return;
        }
    // Pose and activity are worked out through parent_, so they must be read before the link
    // changes.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    bool wasActive = ActiveInHierarchy();
    World* world = world_;
    // An object is listed in one place, its parent's children or its world's roots. It leaves the
    // old list before it enters the new one.
    if (parent_)
        std::erase(parent_->children_, this);
    else if (world)
        world->roots_.erase(std::remove(world->roots_.begin(), world->roots_.end(), this),
                            world->roots_.end());
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else if (world)
        world->roots_.push_back(this);
    if (world) world->TreeChanged();
    if (keepWorldPose) {
        // World rotation is parent times local, so the parent's inverse on the left gives the
        // local one. A world position of 10 under an unturned, unscaled parent at 4 becomes local
        // 6. The local scale is kept, so the size in the world may change.
        Quaternion parentRot = parent_ ? parent_->Rotation() : Quaternion::Identity();
        localRotation_ = (parentRot.Inverse() * worldRot).Normalized();
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    }
    // Needed even when the local pose was kept, since the cached world pose was worked out from
    // the old parent.
    PoseChanged();
    NotifyTransformChanged();
    bool nowActive = ActiveInHierarchy();
    // Hooks run only when the move changed the effective state, as when an active object goes
    // under an inactive parent.
    if (world && wasActive != nowActive) {
        if (nowActive)
            world->OnActivated(*this);
        else
            world->OnDeactivated(*this);
    }
}

SceneObject& SceneObject::Child(size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("child " + std::to_string(index) + " of " + Path() +
                                " does not exist");
    return *children_[index];
}

SceneObject* SceneObject::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->name_ != first) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name. For "wheel/mesh", a first "wheel" without a "mesh" does not
        // end the search; the next "wheel" is tried.
        if (auto* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void SceneObject::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    PoseChanged();
    NotifyTransformChanged();
}
void SceneObject::SetLocalRotation(Quaternion r) {
    localRotation_ = r;
    PoseChanged();
    NotifyTransformChanged();
}
void SceneObject::SetLocalScale(Vector3 s) {
    localScale_ = s;
    PoseChanged();
    NotifyTransformChanged();
}

// Keeps the rule that nothing under a stale object is fresh, which is what allows the early
// return.
void SceneObject::PoseChanged() {
    if (poseStale_) return;  // and so is everything below
    poseStale_ = true;
    // No child has refreshed since the last walk, so all are stale already and repeated moves cost
    // no walk.
    if (!freshBelow_) return;
    freshBelow_ = false;
    for (SceneObject* c : children_) c->PoseChanged();
}

void SceneObject::RefreshWorldPose() const {
    const bool unit = localScale_ == Vector3::One();
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        unitScale_ = unit;
    } else {
        const SceneObject& parent = *parent_;
        worldPosition_ = parent.TransformPoint(localPosition_);  // refreshes the parent first
        // Reads the parent's cached rotation directly, which is right only because the
        // TransformPoint call above has refreshed it. Normalizing keeps rounding errors from
        // growing down the chain.
        worldRotation_ = (parent.worldRotation_ * localRotation_).Normalized();
        // True only when this object and all its ancestors have scale one.
        unitScale_ = unit && parent.unitScale_;
        // Without this mark the parent's next PoseChanged would stop early and leave this pose
        // wrongly fresh.
        parent.freshBelow_ = true;
    }
    poseStale_ = false;
}

// Multiplies the scales up the chain and ignores the rotations between them, so under a turned,
// unevenly scaled parent it is not an exact size.
Vector3 SceneObject::LossyScale() const {
    return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void SceneObject::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    PoseChanged();
    NotifyTransformChanged();
}

void SceneObject::SetRotation(Quaternion r) {
    // Takes the parent's rotation off from the left, as in SetParent. A root stores r as given.
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * r).Normalized() : r;
    PoseChanged();
    NotifyTransformChanged();
}

// Both parts are written before the one notification, so listeners never see a new position with
// an old rotation.
void SceneObject::SetPositionAndRotation(Vector3 p, Quaternion r) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * r).Normalized() : r;
    PoseChanged();
    NotifyTransformChanged();
}

// Runs no transform hooks. Marking the pose stale before the writes is fine, as the calls below
// refresh only the parent and what is above it.
void SceneObject::SetPoseFromSimulation(Vector3 p, const Quaternion& r) {
    // Bodies often stand under a root that only groups them (the traffic, a
    // level) at the world's origin: there world and local pose are one, as the
    // sums below give them.
    PoseChanged();
    const SceneObject* group = parent_;
    if (!group ||
        (!group->parent_ && group->localPosition_ == Vector3{} &&
         group->localRotation_ == Quaternion::Identity() && group->localScale_ == Vector3::One())) {
        localPosition_ = p;
        // A rotation from the simulation is a unit one to float rounding: it is
        // scaled back to one only when it strayed.
        const float n = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
        localRotation_ = group && std::fabs(n - 1) > 1e-6f ? r.Normalized() : r;
        return;
    }
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (parent_->Rotation().Inverse() * r).Normalized();
}

// The local counterpart: children become stale, but no transform hook runs.
void SceneObject::SetLocalPoseFromSimulation(Vector3 p, Quaternion r) {
    localPosition_ = p;
    localRotation_ = r;
    PoseChanged();
}

// Where every scale from here up is one, the kept world pose is the whole
// transform; a scaled chain is walked level by level, as scale and rotation
// do not commute.
Vector3 SceneObject::TransformPoint(Vector3 local) const {
    // The refresh must come before unitScale_ is read, as that flag is renewed with the pose.
    if (poseStale_) RefreshWorldPose();
    if (unitScale_) return worldPosition_ + worldRotation_ * local;
    // Scale, then rotation, then offset: with scale 2, offset 5 and no rotation, local 1 becomes 7
    // in the parent's space.
    Vector3 p = localPosition_ + localRotation_ * Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
    if (poseStale_) RefreshWorldPose();
    if (unitScale_) return worldRotation_.Inverse() * (world - worldPosition_);
    // Undone from the outside in: the ancestors' transforms come off first, then this object's
    // offset, rotation and scale.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Most levels of a scaled chain (the UI under its canvas) are neither
    // turned nor scaled themselves: there only the offset comes off.
    Vector3 r = p - localPosition_;
    if (localRotation_ != Quaternion::Identity()) r = localRotation_.Inverse() * r;
    if (localScale_ == Vector3::One()) return r;
    // A zero scale flattens its axis and has no inverse, so that axis yields 0 instead of infinity
    // or NaN.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safe(r.x, localScale_.x), safe(r.y, localScale_.y), safe(r.z, localScale_.z)};
}

// Multiplied up to the root on each call, without the cached pose, so scaled chains come out
// right.
Matrix4x4 SceneObject::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

void SceneObject::NotifyTransformChanged() {
    // A subtree found without listeners stays so until the world's shape changes:
    // a wheel's meshes turning with it cost no walk.
    if (!world_ || quietAt_ != world_->StructureVersion()) NotifySubtree();
}

bool SceneObject::NotifySubtree() {
    // A hook like any other: guarded, and free to add components while notified
    // (which changes the structure version, so nothing is taken as quiet then).
    World* world = world_;
    // Taken before any hook runs. If a hook changes the structure, the older number is stored
    // below and no longer matches, so the subtree is walked again.
    const uint64_t version = world ? world->StructureVersion() : 0;
    bool listens = false;
    // Goes by index and reads the size anew, since a hook may add components and move the vector's
    // storage. The pointer c stays good because it points to the component itself.
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* c = components_[i].get();
        if (c->unusedHooks_ & Behaviour::kUnusedTransformChanged) continue;
        if (!c->removed_ && c->awoken_) {
            if (world)
                world->Guarded(*c, "OnTransformChanged", [c] { c->OnTransformChanged(); });
            else
                c->OnTransformChanged();
        }
        // The bit is read again as the call may have set it. A component not yet awake also counts
        // as a listener, so its subtree is not marked quiet too early.
        listens = listens || !(c->unusedHooks_ & Behaviour::kUnusedTransformChanged);
    }
    // A child already quiet at this version is skipped. The call stands left of the || so that it
    // runs even when a listener was found before.
    for (auto* child : children_)
        if (!world || child->quietAt_ != world->StructureVersion())
            listens = child->NotifySubtree() || listens;
    if (!listens && world) quietAt_ = version;
    return listens;
}

// Takes ownership and sets the owner, but leaves out the OnAttached call that Attach adds.
Behaviour& SceneObject::AttachQuietly(std::unique_ptr<Behaviour> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    if (world_) world_->TreeChanged();
    return *components_.back();
}

Behaviour& SceneObject::Attach(std::unique_ptr<Behaviour> component) {
    Behaviour& b = AttachQuietly(std::move(component));
    // A destroyed object still stores the component, but its world is not told to start it.
    if (world_ && !destroyed_) world_->OnAttached(b);
    return b;
}

// ---------------------------------------------------------------- behaviours

Behaviour::~Behaviour() = default;

const TypeDescription* Behaviour::Description() const {
    // Only a found description is kept, so an unregistered type is looked up on each call.
    if (!description_) description_ = TypeRegistry::Of(*this);
    return description_;
}

std::string Behaviour::TypeName() const {
    if (auto* d = Description()) return d->name;
    // typeid on the dereferenced object gives the derived type, not Behaviour.
    return ReadableTypeName(typeid(*this));
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so code run from there reads the new state.
    enabled_ = enabled;
    if (World* w = owner_ ? owner_->world_ : nullptr) {
        w->StructureChanged();
        w->OnEnabledChanged(*this);
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && !removed_ && owner_ && owner_->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(TimedRoutine routine) {
    return OwnWorld().StartRoutine(*this, std::move(routine));
}

World& Behaviour::OwnWorld() const {
    return owner_ && owner_->world_ ? *owner_->world_ : World::Current();
}

namespace {
// The parameters are taken by value so that they live in the coroutine's frame. References would
// dangle once the caller has returned during the wait.
TimedRoutine DelayedCall(float seconds, std::function<void()> call) {
    co_await WaitForSeconds(seconds);
    call();
}
}  // namespace

void Behaviour::CallLater(float seconds, std::function<void()> call) {
    StartRoutine(DelayedCall(seconds, std::move(call)));
}

void Behaviour::Invoke(std::string_view operation, float seconds) {
    const TypeDescription* d = Description();
    // Only an operation without an argument matches. An unknown name is logged and nothing is
    // scheduled.
    const OperationDescription* op = d ? d->FindOperation(operation, ArgumentKind::None) : nullptr;
    if (!op) {
        DebugLog("Invoke: " + TypeName() + " has no operation named '" + std::string(operation) +
                 "'");
        return;
    }
    // The behaviour may be destroyed during the wait, so the call holds a Ref and checks it before
    // use instead of capturing this.
    Ref<Behaviour> self(this);
    CallLater(seconds, [self, op] {
        if (self) op->invoke(*self.TryGet(), {});
    });
}

void Behaviour::RemoveSelf() {
    // With a world, the removal is its business. Without one, the component is marked removed and
    // dead at once but stays in its owner's list.
    if (World* w = owner_ ? owner_->world_ : nullptr)
        w->OnRemoveRequested(*this);
    else {
        removed_ = true;
        MarkDead();
    }
}

}  // namespace curbside
