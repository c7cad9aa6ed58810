// SPDX-License-Identifier: MIT
#include "engine/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene_loader.h"
#include "platform/assert.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"

namespace curbside {
namespace {
// The accessor's own bookkeeping: which worlds exist and which one the facades
// reach. Everything a world runs on lives in the world itself.
std::vector<World*>& LiveWorlds() {
    // Built on first use, so a world made during static initialisation finds it ready. Kept in
    // construction order: ~World hands over to the last one.
    static std::vector<World*> worlds;
    return worlds;
}
World* currentWorld = nullptr;
// Slack in seconds for comparisons with playTime, which sums float deltas and may land just under
// a due time. At 0.0199995 a step or wait due at 0.02 already counts.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

// One started coroutine. The entry sits behind a unique_ptr, so a reference to it holds while
// routines_ grows. The life tokens tell whether the owner and the starter are still alive without
// touching them; state is shared with the RoutineHandle given to the caller.
struct World::RoutineEntry {
    TimedRoutine::Handle handle;
    SceneObject* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    std::string starterName;
    std::shared_ptr<LifeToken> starterLife;
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    double resumeAt = 0;
    // The frame it last suspended in; RunRoutines resumes it only in a later one.
    int64_t waitFrame = 0;
    bool running = false;
    bool killed = false;
    bool finished = false;
};

World::World() {
    LiveWorlds().push_back(this);
    currentWorld = this;
}

World::~World() {
    {
        // Tear down without hooks: the program is ending or a test is over.
        // What the objects free on the way reaches this world's own state.
        Use use(*this);
        // Coroutine frames go first, while the objects their locals may refer to still exist. A
        // finished routine has a null handle and is skipped.
        for (auto& r : routines_)
            if (r->handle) r->handle.destroy();
        routines_.clear();
        roots_.clear();
        objects_.clear();
        graveyardBehaviours_.clear();
        graveyardObjects_.clear();
        for (auto id = localOrder_.rbegin(); id != localOrder_.rend(); ++id) locals_[*id].reset();
    }
    // Done after the Use above has ended, so that what it restored is checked too: a current world
    // that is still this one gives way to the newest left, or to null.
    auto& live = LiveWorlds();
    std::erase(live, this);
    if (currentWorld == this) currentWorld = live.empty() ? nullptr : live.back();
}

World& World::Current() {
    CURBSIDE_ASSERT(currentWorld, "a platform facade was used with no World running");
    return *currentWorld;
}
World* World::CurrentOrNull() { return currentWorld; }

// Compares addresses only, so it may be asked about a world that has already been destroyed; ~Use
// depends on that.
bool World::Exists(const World* world) {
    auto& live = LiveWorlds();
    return std::find(live.begin(), live.end(), world) != live.end();
}

// Makes the world current for a scope. A previous world that is null or was destroyed meanwhile is
// not restored: the current one then stays.
World::Use::Use(World& world) : previous_(currentWorld) { currentWorld = &world; }
World::Use::~Use() {
    // Most uses are nested in one world's frame: nothing to put back then.
    if (previous_ != currentWorld) currentWorld = Exists(previous_) ? previous_ : currentWorld;
}

// One sequence for the whole program, not one per world.
size_t World::NextLocalId() {
    static size_t next = 0;
    return next++;
}

// Systems run in the order they were added, in each hook's own list. A hook whose bit is already
// set in unusedHooks_ is left out: with bits 0 and 2 set, a system joins only list 1,
// ProcessInput.
void World::AddSystem(EngineSystem* system) {
    CURBSIDE_ASSERT(std::find(systems_.begin(), systems_.end(), system) == systems_.end(),
                    "a system was added to the world twice: it would run twice a frame");
    systems_.push_back(system);
    for (int hook = 0; hook < EngineSystem::kHooks; ++hook)
        if (!(system->unusedHooks_ & (1 << hook))) systemHooks_[hook].push_back(system);
}
void World::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
    for (auto& list : systemHooks_) std::erase(list, system);
}

// Calls one hook on the systems listed for it and drops those whose unused bit is set once the
// call returns. The size and the slot are read again after each call, because the call may add or
// remove systems; without the check against s a neighbour that moved into the slot could be erased
// instead.
template <int Hook, class F>
void World::ForEachSystem(F&& call) {
    constexpr unsigned char unusedBit = 1 << Hook;
    std::vector<EngineSystem*>& list = systemHooks_[Hook];
    for (size_t i = 0; i < list.size();) {
        EngineSystem* s = list[i];
        call(*s);
        if (i < list.size() && list[i] == s && (s->unusedHooks_ & unusedBit))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// ---------------------------------------------------------------- frame loop

void World::RunFrame(float realDeltaSeconds) {
    Use use(*this);
    // The frame, in this order:
    //  1. queued platform callbacks (ad network, app focus)
    //  2. fixed steps of 0.02 s of scaled time: FixedUpdate, then each system's
    //     FixedStep (physics step and trigger callbacks)
    //  3. input events (UI presses, collider presses and drags)
    //  4. Start for newly enabled behaviours, then Update
    //  5. routines whose wait is over, and delayed calls
    //  6. LateUpdate
    //  7. render
    //  8. a requested scene load
    TimeState& t = time_;
    ++t.frameCount;
    // The first frame advances no time, whatever the caller measured. Later a negative delta
    // counts as 0 and a long one is cut to kMaxFrameTime, which also bounds the fixed steps a
    // stall can cause.
    t.unscaledDeltaTime =
        t.frameCount == 1 ? 0.0f : std::clamp(realDeltaSeconds, 0.0f, Time::kMaxFrameTime);
    // With a timeScale of 0 playTime stands still: no new fixed step falls due and waits in
    // seconds do not advance, while the other phases still run.
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.playTime += t.deltaTime;

    // Most frames find nothing queued: the flag spares them the lock.
    std::vector<std::function<void()>> calls;
    if (anyQueued_.load(std::memory_order_acquire)) {
        std::lock_guard lock(queueMutex_);
        // Swapped out so the calls run without the lock: one that posts again does not block on
        // it, and its call waits for the next frame.
        calls.swap(queued_);
        anyQueued_.store(false, std::memory_order_relaxed);
    }
    for (auto& call : calls) {
        HoldFrees hold(*this);
        CatchAndReport(call, [](const char* what) {
            DebugLog(std::string("main-thread callback failed: ") + what);
        });
    }
    Flush();

    // Counts whole ticks from an origin, so no rounding error builds up over them. With the origin
    // at 0, no ticks yet and playTime 0.05, steps run for 0.02 and 0.04; 0.06 is not due, and the
    // 0.01 left over counts toward the next frame.
    while (t.fixedOrigin + static_cast<double>(t.fixedTicks + 1) * Time::kFixedDeltaTime <=
           t.playTime + kWaitEpsilon) {
        ++t.fixedTicks;
        t.inFixedStep = true;
        // Behaviours and systems number their hooks separately: list 2 here is FixedUpdate, while
        // system hook 0 is FixedStep. Behaviours go first, so what they set is seen by the same
        // tick's step.
        ForEachStarted<2>();
        ForEachSystem<0>([](EngineSystem& s) { s.FixedStep(Time::kFixedDeltaTime); });
        t.inFixedStep = false;
        Flush();
    }

    ForEachSystem<1>([](EngineSystem& s) { s.ProcessInput(); });
    Flush();

    // Before Update, so that a behaviour enabled earlier in the frame gets Start and its first
    // Update now. It has missed this frame's fixed steps, which visit only started behaviours.
    RunStarts();
    ForEachStarted<0>();
    Flush();

    RunRoutines();
    Flush();

    ForEachStarted<1>();
    Flush();

    ForEachSystem<2>([](EngineSystem& s) { s.Render(); });

    // Last, so the scene that asked for the load is still whole through LateUpdate and Render.
    ApplyPendingLoad();
    Flush();
}

// Calls Update (0), LateUpdate (1) or FixedUpdate (2) on the started behaviours, in the order they
// were enabled. The count is taken once, and slots are reached by index because a hook may append
// and move the vector's storage.
template <int List>
void World::ForEachStarted() {
    static_assert(List >= 0 && List < Behaviour::kHookLists);
    static constexpr const char* kHooks[] = {"Update", "LateUpdate", "FixedUpdate"};
    constexpr unsigned char unusedBit = 1 << List;
    // Behaviours enabled during the walk are appended and not visited: they start next.
    // Whether a behaviour uses the hook is read beside the list, so the many that
    // do not (meshes, colliders, UI elements) cost no visit of their own.
    std::vector<HookSlot>& slots = hookLists_[List].slots;
    const size_t n = slots.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, for the same reason: a reference into the vector could dangle once the hook
        // runs.
        const HookSlot slot = slots[i];
        if (!slot.started) continue;  // a hole is never started
        Behaviour* b = slot.behaviour;
        // The next behaviour is on its way in while this one runs.
        if (i + 1 < n) __builtin_prefetch(slots[i + 1].behaviour);
        Guarded(*b, kHooks[List], [b] {
            if constexpr (List == 0)
                b->Update();
            else if constexpr (List == 1)
                b->LateUpdate();
            else
                b->FixedUpdate();
        });
        // A hook that disabled its own behaviour has already emptied the slot, so b is read again
        // only while the slot still names it.
        if (slots[i].behaviour == b && (b->unusedHooks_ & unusedBit)) LeaveHookList(*b, List);
    }
}

// Blanks the slot instead of erasing it, so the other behaviours' indexes and a walk under way
// stay right; FlushDue closes the holes later. A second call finds -1 and does nothing.
void World::LeaveHookList(Behaviour& b, int list) {
    int& slot = b.hookSlots_[list];
    if (slot < 0) return;
    hookLists_[list].slots[static_cast<size_t>(slot)] = HookSlot{};
    ++hookLists_[list].holes;
    flushDue_ = true;
    slot = -1;
}

// Reaches enabled behaviours whether or not they have started. Those enabled by one of the calls
// are past the count and not told.
void World::NotifyRunning(const char* hook, const std::function<void(Behaviour&)>& call) {
    Use use(*this);
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = running_[i];
        if (!b || !b->Alive()) continue;
        Guarded(*b, hook, [&] { call(*b); });
    }
    Flush();
}

void World::NotifyApplicationPause(bool paused) {
    NotifyRunning("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void World::NotifyApplicationFocus(bool hasFocus) {
    NotifyRunning("OnApplicationFocus",
                  [hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

std::vector<Behaviour*> World::RunningBehaviours() const {
    std::vector<Behaviour*> out;
    for (auto* b : running_)
        if (b && b->Alive()) out.push_back(b);
    return out;
}

void World::RunStarts() {
    // A behaviour enabled by another's Start starts in the same pass.
    while (!pendingStart_.empty()) {
        // Moved out first, since a Start may enable others and append to pendingStart_ during the
        // loop.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.TryGet();
            // Skips the destroyed, the disabled and repeats: one enabled, disabled and enabled
            // again before its Start is queued twice, and the second entry finds started_ set.
            if (!b || b->started_ || !b->onEnableCalled_) continue;
            // Set before the call, so a Start that fails is not tried again. The slots carry a
            // copy of the flag, which must be raised with it or the frame's walks would pass the
            // behaviour by.
            b->started_ = true;
            for (int list = 0; list < Behaviour::kHookLists; ++list)
                if (const int slot = b->hookSlots_[list]; slot >= 0)
                    hookLists_[list].slots[static_cast<size_t>(slot)].started = true;
            Guarded(*b, "Start", [&] { b->Start(); });
        }
    }
}

void World::LogHookFailure(Behaviour& b, const char* hook, const char* what) {
    std::string where = b.owner_ ? b.owner_->Path() : std::string("?");
    DebugLog(b.TypeName() + " on " + where + ": " + hook + ": " + what);
}

// The flag is raised under the same lock RunFrame clears it under, so a call pushed right after
// the swap cannot have its flag wiped.
void World::PostToMainThread(std::function<void()> call) {
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(call));
    anyQueued_.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------- objects

std::unique_ptr<SceneObject> World::NewDetachedObject(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

// Takes ownership only. The caller still has to link the object to a parent or list it in roots_.
void World::Adopt(std::unique_ptr<SceneObject> object) {
    TreeChanged();
    SceneObject* raw = object.get();
    raw->world_ = this;
    objects_.emplace(raw, std::move(object));
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    Use use(*this);
    auto object = NewDetachedObject(std::move(name));
    SceneObject& o = *object;
    Adopt(std::move(object));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // Created from a hook under an object being destroyed: it dies with it.
        if (parent->destroyed_) DestroyObject(o);
    } else {
        roots_.push_back(&o);
    }
    return o;
}

// Order matters here: disable, mark destroyed, OnDestroy, stop routines, unlink, and only then
// hand the memory to the graveyard. Hooks therefore still see a linked tree, and objects named
// further up the call stack outlive the hooks. Destroying an object twice does nothing.
void World::DestroyObject(SceneObject& object) {
    if (object.destroyed_) return;
    Use use(*this);
    TreeChanged();
    // Not only when active in the hierarchy: an object destroyed from an OnDisable
    // while its parent is being switched off is already inactive, but its own
    // behaviours have not been disabled yet.
    {
        HoldFrees hold(*this);
        DisableTree(object);
    }
    // OnDestroy for every awoken behaviour of the subtree, then the object dies.
    // A child already being destroyed (its OnDestroy destroyed this parent) is
    // finished by that outer call.
    std::vector<SceneObject*> subtree;
    // Parents come before their children, so OnDestroy runs from the top down.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (auto* c : o.children_)
            if (!c->destroyed_) collect(*c);
    };
    collect(object);
    // The whole subtree is marked before any OnDestroy, so a hook that destroys one of these
    // objects returns at once, and an object created under one dies too.
    for (auto* o : subtree) o->destroyed_ = true;
    // An OnDisable above may have switched something in the tree back on; once
    // it is marked destroyed nothing can be enabled, so this sweep is the last.
    {
        HoldFrees hold(*this);
        for (auto* o : subtree)
            for (size_t i = 0; i < o->components_.size(); ++i) DisableBehaviour(*o->components_[i]);
    }
    for (auto* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* b = o->components_[i].get();
            // OnDestroy pairs with Awake: a behaviour on an object that was never active gets
            // neither. One that was removed has been through OnRemoveRequested.
            if (b->awoken_ && !b->removed_) Guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
        }
    // After the hooks, so that a routine they left on these objects ends too.
    for (auto* o : subtree) StopRoutinesOf(*o);
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else
        std::erase(roots_, &object);
    object.parent_ = nullptr;
    object.PoseChanged();
    // Told again after the unlinking: whatever a hook cached from the tree since the first call
    // still had the object in it.
    TreeChanged();
    for (auto* o : subtree) {
        for (auto& c : o->components_) {
            // Already out of every hook list once disabled; this keeps a freed
            // behaviour out of the walks whatever a hook did meanwhile.
            for (int list = 0; list < Behaviour::kHookLists; ++list) LeaveHookList(*c, list);
            c->MarkDead();
        }
        o->MarkDead();
        // Moves ownership out of objects_ without freeing. FlushDue uses the absence from that map
        // to tell that an object is gone.
        auto it = objects_.find(o);
        if (it != objects_.end()) {
            graveyardObjects_.push_back(std::move(it->second));
            flushDue_ = true;
            objects_.erase(it);
        }
    }
    Flush();
}

// For "/Root/Arm/Hand" it looks for a root named Root and asks it for "Arm/Hand". Roots that share
// a name are tried in turn, and a path without the leading slash finds nothing.
SceneObject* World::FindByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->Name() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Visits parents before children, inactive objects included. The visitor must not add, remove or
// move objects, because the walk iterates the live lists.
void World::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        visit(o);
        for (auto* c : o.children_) walk(*c);
    };
    for (auto* r : roots_) walk(*r);
}

// ---------------------------------------------------------------- lifecycle

void World::AwakeAndEnable(SceneObject& object) {
    // Components may be added during Awake; those are handled by Attach itself.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Behaviour* b = object.components_[i].get();
        if (b->removed_) continue;
        if (!b->awoken_) {
            // Set before the call, so that switching the object off and on within Awake does not
            // run Awake again.
            b->awoken_ = true;
            Guarded(*b, "Awake", [&] { b->Awake(); });
        }
        if (!object.ActiveInHierarchy()) return;  // an Awake switched the object off
        // Checked after Awake, which may have removed, disabled or already enabled the behaviour.
        if (!b->removed_ && b->enabled_ && !b->onEnableCalled_) EnableBehaviour(*b);
        if (!object.ActiveInHierarchy()) return;
    }
    // A hook may destroy or move a child; walk the children as they were. One
    // moved to another active place has not been created yet either, and the
    // walk skips what is already enabled.
    const std::vector<SceneObject*> children = object.children_;
    // The copied pointers hold even if a hook destroys a child, because each caller keeps a
    // HoldFrees. An inactive child is passed over; its Awake waits until it is switched on.
    for (SceneObject* c : children) {
        if (c->ActiveInHierarchy()) AwakeAndEnable(*c);
        if (!object.ActiveInHierarchy()) return;
    }
}

// Disables an object's own behaviours before those of its children. A child that is itself
// switched off needs no visit, and one that a hook moved elsewhere is left alone. Callers hold
// frees, as for AwakeAndEnable.
void World::DisableTree(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) DisableBehaviour(*object.components_[i]);
    const std::vector<SceneObject*> children = object.children_;
    for (SceneObject* c : children)
        if (c->parent_ == &object && c->activeSelf_) DisableTree(*c);
}

// Does all the bookkeeping before OnEnable, so the hook may disable or remove the behaviour again.
// Callers check onEnableCalled_ first: a second call would list the behaviour twice.
void World::EnableBehaviour(Behaviour& b) {
    b.onEnableCalled_ = true;
    b.listIndex_ = static_cast<int>(running_.size());
    running_.push_back(&b);
    for (int list = 0; list < Behaviour::kHookLists; ++list) {
        if (b.unusedHooks_ & (1 << list)) continue;
        auto& slots = hookLists_[list].slots;
        b.hookSlots_[list] = static_cast<int>(slots.size());
        // Carries started_ over: one that is enabled again is visited by the next walk, a new one
        // only after RunStarts.
        slots.push_back({&b, b.started_});
    }
    if (!b.started_) pendingStart_.emplace_back(&b);
    Guarded(b, "OnEnable", [&] { b.OnEnable(); });
}

void World::DisableBehaviour(Behaviour& b) {
    if (!b.onEnableCalled_) return;
    // Cleared before OnDisable, so a nested disable returns at once and each OnEnable gets one
    // OnDisable.
    b.onEnableCalled_ = false;
    if (b.listIndex_ >= 0) {
        // A null instead of an erase, so that NotifyRunning can be walking the list and the other
        // listIndex_ values hold.
        running_[static_cast<size_t>(b.listIndex_)] = nullptr;
        ++runningHoles_;
        flushDue_ = true;
        b.listIndex_ = -1;
    }
    for (int list = 0; list < Behaviour::kHookLists; ++list) LeaveHookList(b, list);
    Guarded(b, "OnDisable", [&] { b.OnDisable(); });
}

void World::OnActivated(SceneObject& object) {
    Use use(*this);
    {
        // The inner block ends the hold before Flush, which could otherwise not free what the
        // hooks destroyed.
        HoldFrees hold(*this);
        AwakeAndEnable(object);
    }
    Flush();
}

void World::OnDeactivated(SceneObject& object) {
    Use use(*this);
    {
        HoldFrees hold(*this);
        DisableTree(object);
        // An OnDisable switched it back on: what the walk disabled after that comes back.
        if (object.ActiveInHierarchy()) AwakeAndEnable(object);
        // Routines end with their object's activity and do not resume when it comes back.
        // Disabling only a behaviour leaves its routines running.
        KillInactiveRoutines();
    }
    Flush();
}

void World::OnAttached(Behaviour& b) {
    // On an inactive object nothing happens yet: AwakeAndEnable picks the behaviour up on
    // activation.
    if (!b.owner_->ActiveInHierarchy()) return;
    Use use(*this);
    HoldFrees hold(*this);
    if (!b.awoken_) {
        b.awoken_ = true;
        Guarded(b, "Awake", [&] { b.Awake(); });
    }
    if (!b.removed_ && b.enabled_ && !b.onEnableCalled_ && b.owner_->ActiveInHierarchy())
        EnableBehaviour(b);
}

// On an inactive object the enabled_ flag alone is enough, since AwakeAndEnable reads it later.
// Setting the same value twice calls no hook twice, as onEnableCalled_ records what was done.
void World::OnEnabledChanged(Behaviour& b) {
    if (!b.owner_ || !b.owner_->ActiveInHierarchy() || b.removed_) return;
    Use use(*this);
    HoldFrees hold(*this);
    if (b.enabled_) {
        if (!b.awoken_) {
            b.awoken_ = true;
            Guarded(b, "Awake", [&] { b.Awake(); });
        }
        if (!b.onEnableCalled_ && !b.removed_) EnableBehaviour(b);
    } else {
        DisableBehaviour(b);
    }
}

void World::OnRemoveRequested(Behaviour& b) {
    // On a dying object every behaviour gets its one OnDestroy from the destroy.
    if (b.removed_ || (b.owner_ && b.owner_->destroyed_)) return;
    Use use(*this);
    {
        HoldFrees hold(*this);
        TreeChanged();
        // Set before the hooks, so a second request made from them returns at once and nothing can
        // enable the behaviour again.
        b.removed_ = true;
        DisableBehaviour(b);
        if (b.awoken_) Guarded(b, "OnDestroy", [&] { b.OnDestroy(); });
        for (int list = 0; list < Behaviour::kHookLists; ++list) LeaveHookList(b, list);
        b.MarkDead();
        // Its routines run code of a behaviour about to be freed.
        for (auto& r : routines_)
            if (r->starterLife == b.Life()) FinishRoutine(*r);
        // The component keeps its place in the owner's list until FlushDue, so index loops over
        // the components are not shifted under way.
        componentsToCompact_.push_back(b.owner_);
        flushDue_ = true;
    }
    Flush();
}

// Frees what was destroyed or removed and closes the holes in the lists. It moves slots and
// deletes behaviours, so it must not run inside a walk that relies on either.
void World::FlushDue() {
    flushDue_ = false;
    for (auto* o : componentsToCompact_) {
        // Looked up by address before it is touched: a destroyed object has left objects_ and
        // takes its removed components with it.
        if (objects_.find(o) == objects_.end()) continue;  // the object itself is gone
        auto& comps = o->components_;
        for (auto& c : comps)
            if (c->removed_) graveyardBehaviours_.push_back(std::move(c));
        std::erase_if(comps, [](const std::unique_ptr<Behaviour>& c) { return c == nullptr; });
    }
    componentsToCompact_.clear();
    graveyardBehaviours_.clear();
    graveyardObjects_.clear();
    // Compacts only when there are over 64 holes and they make up more than a quarter of the list.
    // With 65 holes a list of 200 is packed (260 > 200), one of 300 is not. Order is kept, and
    // each behaviour is told its new index.
    if (runningHoles_ > 64 && runningHoles_ * 4 > running_.size()) {
        size_t kept = 0;
        for (size_t i = 0; i < running_.size(); ++i) {
            if (!running_[i]) continue;
            running_[kept] = running_[i];
            running_[kept]->listIndex_ = static_cast<int>(kept);
            ++kept;
        }
        running_.resize(kept);
        runningHoles_ = 0;
    }
    for (int list = 0; list < Behaviour::kHookLists; ++list) {
        HookList& h = hookLists_[list];
        if (h.holes <= 64 || h.holes * 4 <= h.slots.size()) continue;
        size_t kept = 0;
        for (const HookSlot& slot : h.slots) {
            // Packing in place works because kept never passes the slot being read.
            if (!slot.behaviour) continue;
            slot.behaviour->hookSlots_[list] = static_cast<int>(kept);
            h.slots[kept++] = slot;
        }
        h.slots.resize(kept);
        h.holes = 0;
    }
    // Finished entries stay in routines_ until this sweep; the counter spares a scan when there
    // are none.
    if (finishedRoutines_ != 0) {
        std::erase_if(routines_,
                      [](const std::unique_ptr<RoutineEntry>& r) { return r->finished; });
        finishedRoutines_ = 0;
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Behaviour& starter, TimedRoutine routine) {
    // The routine runs at once up to its first wait, before this returns, so the handle may
    // already report it done. An invalid routine or an inactive owner gives an empty handle.
    if (!routine.Valid()) return {};
    Use use(*this);
    SceneObject& owner = starter.Owner();
    if (!owner.ActiveInHierarchy() || !starter.Alive()) {
        DebugLog("Routine of " + starter.TypeName() + " on " + owner.Path() +
                 " not started: the object is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = routine.Release();
    entry->owner = &owner;
    entry->ownerLife = owner.Life();
    entry->starterName = starter.TypeName();
    entry->starterLife = starter.Life();
    // Still valid after the push and during Step, even if the routine starts others and routines_
    // reallocates.
    RoutineEntry& e = *entry;
    RoutineHandle handle(e.state);
    routines_.push_back(std::move(entry));
    {
        HoldFrees hold(*this);
        Step(e);
    }
    return handle;
}

// Runs the coroutine to its next suspension, then reports its error, finishes it or records what
// it waits for.
void World::Step(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& promise = e.handle.promise();
    if (promise.error) {
        CatchAndReport(
            [&] { std::rethrow_exception(promise.error); },
            [&](const char* what) {
                DebugLog("Routine of " + e.starterName + " on " + e.owner->Path() + ": " + what);
            });
        FinishRoutine(e);
        return;
    }
    // A routine that destroyed its own object was only marked by FinishRoutine, as it was still
    // running. Now it is suspended and can be destroyed.
    if (e.killed || e.handle.done()) {
        FinishRoutine(e);
        return;
    }
    e.waitFrame = time_.frameCount;
    // Measured in scaled time: a wait of 0.5 begun at playTime 3.0 is due at 3.5.
    if (promise.waitKind == TimedRoutine::WaitKind::Seconds)
        e.resumeAt = time_.playTime + promise.waitSeconds;
}

void World::FinishRoutine(RoutineEntry& e) {
    if (e.finished) return;
    e.finished = true;
    // Set even when destruction has to wait, so routines waiting for this one can go on.
    e.state->done = true;
    // Destroying a coroutine from within itself is undefined behaviour. finished is put back to
    // false so that Step's second call gets past the check at the top.
    if (e.running) {
        e.killed = true;  // destroyed once it suspends
        e.finished = false;
        return;
    }
    ++finishedRoutines_;
    flushDue_ = true;
    if (e.handle) e.handle.destroy();
    // Nulled so that ~World does not destroy the coroutine a second time.
    e.handle = {};
}

void World::RunRoutines() {
    // Routines started during the pass are past the count; they have already run their first
    // stretch.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.killed || e.running || e.waitFrame >= time_.frameCount) continue;
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.waitKind) {
            case TimedRoutine::WaitKind::Seconds:
                ready = time_.playTime + kWaitEpsilon >= e.resumeAt;
                break;
            case TimedRoutine::WaitKind::Routine:
                // A stopped routine counts as done too. If the awaited one stands earlier in the
                // list and ends in this pass, the waiter goes on in the same frame, otherwise in
                // the next.
                ready = !p.waitFor || p.waitFor->done;
                break;
            default:
                ready = true;
        }
        if (!ready) continue;
        // Cleared before resuming, or a suspension that sets no kind would be taken for the old
        // wait.
        p.waitKind = TimedRoutine::WaitKind::None;
        HoldFrees hold(*this);
        Step(e);
    }
}

void World::StopRoutinesOf(SceneObject& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner) FinishRoutine(*r);
}

void World::KillInactiveRoutines() {
    for (auto& r : routines_) {
        if (r->finished) continue;
        // The token comes first: owner may point to freed memory once it says dead.
        if (!r->ownerLife->alive || !r->owner->ActiveInHierarchy()) FinishRoutine(*r);
    }
}

size_t World::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->finished && !r->killed) ++n;
    return n;
}

// ---------------------------------------------------------------- scenes

std::filesystem::path World::FindSceneFile(std::string_view name) const {
    // Only a bare name is looked up: "Town" becomes Town.json directly in a scene folder, and the
    // first folder that has it wins. Any ".." is refused, even inside a name such as "a..b".
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return {};
    for (auto& folder : sceneFolders) {
        auto file = folder / (std::string(name) + ".json");
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

// Checks that the file exists and records it; the load comes at the end of the frame. A later
// request replaces an earlier one, but a failed request leaves it pending.
bool World::RequestSceneLoad(std::string_view name) {
    auto file = FindSceneFile(name);
    if (file.empty()) {
        DebugLog("Scene '" + std::string(name) +
                 "' couldn't be loaded: there is no scene of that name");
        return false;
    }
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{std::string(name), file});
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    Use use(*this);
    if (!RequestSceneLoad(name)) return false;
    auto pending = std::move(pendingLoad_);
    return ApplyLoad(pending->name, pending->file);
}

void World::ApplyPendingLoad() {
    if (!pendingLoad_) return;
    // Taken out before the load, so a scene requested by one of its hooks is kept for a later
    // frame.
    auto pending = std::move(pendingLoad_);
    ApplyLoad(pending->name, pending->file);
}

// Builds the new scene before touching the old one, so a file that fails to build leaves the
// running scene as it was.
bool World::ApplyLoad(const std::string& name, const std::filesystem::path& file) {
    SceneLoader loader(*this);
    auto built = loader.Build(file);
    if (!built) {
        DebugLog(loader.Error());
        return false;
    }
    for (auto* s : systems_) s->BeforeSceneUnload();
    // A separate list, because DestroyObject erases from roots_.
    std::vector<SceneObject*> old;
    for (auto* r : roots_)
        if (!r->survivesLoads_) old.push_back(r);
    // Nothing is freed until every old root is gone: an OnDestroy may destroy a
    // root that is still further down the list.
    {
        HoldFrees hold(*this);
        for (auto* r : old) DestroyObject(*r);
    }
    Flush();
    activeScene_.name = name;
    // Restarts the fixed clock so the new scene's first step is a full step away. At playTime 10
    // with 498 ticks the origin becomes 10 - 9.96 = 0.04, and tick 499 is due at 10.02.
    time_.fixedOrigin =
        time_.playTime - static_cast<double>(time_.fixedTicks) * Time::kFixedDeltaTime;
    Commit(std::move(built->owned), built->roots);
    for (auto* s : systems_) s->AfterSceneLoad();
    // A copy, since handlers may subscribe or unsubscribe. One added now waits for the next load;
    // one removed by an earlier handler is skipped below.
    auto handlers = sceneLoaded_;
    for (auto& subscription : handlers) {
        int id = subscription.first;
        auto& handler = subscription.second;
        bool stillSubscribed = std::any_of(sceneLoaded_.begin(), sceneLoaded_.end(),
                                           [&](auto& p) { return p.first == id; });
        if (!stillSubscribed) continue;
        HoldFrees hold(*this);
        CatchAndReport([&] { handler(activeScene_, LoadSceneMode::Single); },
                       [](const char* what) {
                           DebugLog(std::string("scene-loaded handler failed: ") + what);
                       });
    }
    Flush();
    return true;
}

// Adds to what is there: the active scene's name stays, and neither the systems' load hooks nor
// the scene-loaded handlers are called.
bool World::LoadAdditive(const std::filesystem::path& file) {
    Use use(*this);
    SceneLoader loader(*this);
    auto built = loader.Build(file);
    if (!built) {
        DebugLog(loader.Error());
        return false;
    }
    Commit(std::move(built->owned), built->roots);
    return true;
}

void World::Commit(std::vector<std::unique_ptr<SceneObject>> owned,
                   const std::vector<SceneObject*>& roots) {
    TreeChanged();
    // Everything is owned and listed before the first Awake, so that hook can find any object of
    // the scene, even one under a later root.
    for (auto& o : owned) Adopt(std::move(o));
    for (auto* r : roots) roots_.push_back(r);
    {
        HoldFrees hold(*this);
        for (auto* r : roots)
            if (r->activeSelf_ && !r->destroyed_) AwakeAndEnable(*r);
    }
    Flush();
}

int World::SubscribeSceneLoaded(SceneManager::LoadedHandler handler) {
    int id = nextSubscription_++;
    sceneLoaded_.emplace_back(id, std::move(handler));
    return id;
}

// An id that is unknown or already removed changes nothing.
void World::UnsubscribeSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

}  // namespace curbside
