// SPDX-License-Identifier: MIT
// The world: every scene object, the lifecycle of behaviours, routines, time,
// scene loads and the frame loop, and everything else one game keeps while it
// runs (cameras, screen, input, audio, store...). Worlds are independent: two
// can live side by side in one process. The platform's static facades talk to
// the current world (World::Current()).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine_system.h"
#include "platform/scene_object.h"
#include "platform/scenes.h"
#include "platform/timed_routine.h"

namespace curbside {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double playTime = 0;
    float timeScale = 1;
    int64_t fixedTicks = 0;
    // The play time from which the fixed steps count; each scene load moves it
    // to the load, so a scene sees the same fixed steps against its frames
    // whenever it loads (a watched level plays as it was played).
    double fixedOrigin = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

class World {
    friend class SceneObject;

public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static facades talk to: the one whose frame, load or
    // pause notice is running, else the one a Use names, else the newest.
    // Current() with none is a programmer error: it asserts.
    static World& Current();
    static World* CurrentOrNull();
    // Whether `world` is one that has not been destroyed yet.
    static bool Exists(const World* world);

    // Makes a world the current one for the scope; the previous one comes back after.
    class Use {
    public:
        explicit Use(World& world);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        World* previous_;
    };

    // State of one kind that each world keeps for itself (the camera list, the
    // screen size, the installed store...): made on first use, freed with the
    // world after its objects.
    template <class T>
    T& Local() {
        static const size_t id = NextLocalId();
        if (locals_.size() <= id) locals_.resize(id + 1);
        auto& slot = locals_[id];
        if (!slot) {
            slot = std::make_unique<LocalHolder<T>>();
            localOrder_.push_back(id);
        }
        return static_cast<LocalHolder<T>&>(*slot).value;
    }

    // One frame of `realDeltaSeconds` wall time (the first frame of a world counts 0).
    void RunFrame(float realDeltaSeconds);

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // An object that belongs to no world yet; loaders build scenes out of these.
    static std::unique_ptr<SceneObject> NewDetachedObject(std::string name);
    void DestroyObject(SceneObject& object);
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // "/Root/Child"; nullptr when nothing is there.
    SceneObject* FindByPath(std::string_view path) const;
    // Counts changes to the shape of the world: objects created, destroyed,
    // re-parented or switched on or off, components added, removed, enabled or
    // disabled. Caches of what the tree holds (UI layout, draw lists) are
    // rebuilt when it moves, and only then.
    uint64_t StructureVersion() const { return structureVersion_; }
    void StructureChanged() { ++structureVersion_; }
    // The same without switching on or off: what the tree holds and where.
    // The UI's list of rects moves with this, so a lamp switched on and off
    // (a car's brake lights) costs the UI no new layout.
    uint64_t TreeVersion() const { return treeVersion_; }
    void TreeChanged() {
        ++treeVersion_;
        ++structureVersion_;
    }
    // Every object of the world, depth first in root order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

    // Scenes. Folders are searched in order for NAME.json.
    std::vector<std::filesystem::path> sceneFolders;
    std::vector<std::filesystem::path> prefabFolders;
    std::filesystem::path FindSceneFile(std::string_view name) const;
    bool RequestSceneLoad(std::string_view name);
    // Loads at once, outside any frame (program start, tests). False on failure.
    bool LoadSceneNow(std::string_view name);
    // Adds the objects of a scene file to the running world without unloading
    // anything (fixtures and prefabs placed by tests). False on failure.
    bool LoadAdditive(const std::filesystem::path& file);
    const Scene& ActiveScene() const { return activeScene_; }
    int SubscribeSceneLoaded(SceneManager::LoadedHandler handler);
    void UnsubscribeSceneLoaded(int id);

    // Time.
    TimeState& Time() { return time_; }

    // Routines.
    RoutineHandle StartRoutine(Behaviour& starter, TimedRoutine routine);
    void StopRoutinesOf(SceneObject& owner);
    size_t RunningRoutineCount() const;

    // Callbacks queued from any thread, run at the start of the next frame.
    void PostToMainThread(std::function<void()> call);

    // Calls one hook of a behaviour; an escaped exception becomes one log line.
    template <class F>
    void Guarded(Behaviour& b, const char* hook, F&& f) {
        HoldFrees hold(*this);
        CatchAndReport(f, [&](const char* what) { LogHookFailure(b, hook, what); });
    }
    // Tells every running behaviour that the app lost (true) or regained (false)
    // the foreground. The window queues it to the start of a frame.
    void NotifyApplicationPause(bool paused);
    // Tells every running behaviour that the window lost (false) or regained
    // (true) the focus; the window queues it the same way.
    void NotifyApplicationFocus(bool hasFocus);
    // Running (active and enabled) behaviours, in the order they were enabled.
    std::vector<Behaviour*> RunningBehaviours() const;

    // Lifecycle entry points used by SceneObject and Behaviour.
    void OnActivated(SceneObject& object);
    void OnDeactivated(SceneObject& object);
    void OnAttached(Behaviour& b);
    void OnEnabledChanged(Behaviour& b);
    void OnRemoveRequested(Behaviour& b);

private:
    // Calls one platform hook on every running behaviour, guarded.
    void NotifyRunning(const char* hook, const std::function<void(Behaviour&)>& call);
    struct RoutineEntry;
    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T>
    struct LocalHolder : LocalBase {
        T value{};
    };
    static size_t NextLocalId();
    // Held while engine code calls into behaviours or walks the tree: nothing
    // destroyed or removed meanwhile is freed until the outermost hold ends
    // and the next Flush runs.
    class HoldFrees {
    public:
        explicit HoldFrees(World& world) : world_(world) { ++world_.callDepth_; }
        ~HoldFrees() { --world_.callDepth_; }
        HoldFrees(const HoldFrees&) = delete;
        HoldFrees& operator=(const HoldFrees&) = delete;

    private:
        World& world_;
    };
    // Runs `call`; an exception escaping it is handed to `report` as its message
    // and goes no further.
    template <class F, class R>
    static void CatchAndReport(F&& call, R&& report) {
        try {
            call();
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("unknown exception");
        }
    }
    void ApplyPendingLoad();
    bool ApplyLoad(const std::string& name, const std::filesystem::path& file);
    void Commit(std::vector<std::unique_ptr<SceneObject>> owned,
                const std::vector<SceneObject*>& roots);
    void AwakeAndEnable(SceneObject& object);
    void DisableTree(SceneObject& object);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void RunStarts();
    void RunRoutines();
    void Step(RoutineEntry& e);
    void KillInactiveRoutines();
    void FinishRoutine(RoutineEntry& e);
    // Frees what was destroyed or removed and tidies the lists, outside any hold.
    // A frame flushes often and most flushes find nothing to do: they cost a test.
    void Flush() {
        if (callDepth_ == 0 && flushDue_) FlushDue();
    }
    void FlushDue();
    void LogHookFailure(Behaviour& b, const char* hook, const char* what);
    void Adopt(std::unique_ptr<SceneObject> object);

    TimeState time_;
    std::vector<EngineSystem*> systems_;
    // For each frame hook of a system, in EngineSystem's bit order, the systems
    // that may use it, in the order they were added.
    std::vector<EngineSystem*> systemHooks_[EngineSystem::kHooks];
    template <int Hook, class F>
    void ForEachSystem(F&& call);
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Behaviour*> running_;
    size_t runningHoles_ = 0;
    // For each per-frame hook, the running behaviours that may use it, in the
    // order they were enabled: a frame visits only these, so the many that leave
    // the hooks out (meshes, colliders, UI elements) cost it nothing. A slot
    // empties when its behaviour is disabled or turns out to leave the hook out.
    // A slot keeps whether its behaviour has started beside the pointer, so a
    // frame's walk reads the list alone and touches a behaviour only to call it.
    // A behaviour in a list is enabled, so alive: it leaves every list when it
    // is disabled, removed or destroyed.
    struct HookSlot {
        Behaviour* behaviour = nullptr;
        bool started = false;
    };
    struct HookList {
        std::vector<HookSlot> slots;
        size_t holes = 0;
    };
    HookList hookLists_[Behaviour::kHookLists];
    void LeaveHookList(Behaviour& b, int list);
    // Invokes per-frame hook `List` (the bit order of Behaviour's kUnused... bits)
    // on every running behaviour that has started, skipping those known to leave it out.
    template <int List>
    void ForEachStarted();
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::unique_ptr<SceneObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Behaviour>> graveyardBehaviours_;
    std::vector<SceneObject*> componentsToCompact_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    size_t finishedRoutines_ = 0;  // finished since the last Flush swept them out
    int callDepth_ = 0;
    bool flushDue_ = false;  // something waits for Flush: set wherever one is queued
    uint64_t structureVersion_ = 0;
    uint64_t treeVersion_ = 0;

    Scene activeScene_;
    struct PendingLoad {
        std::string name;
        std::filesystem::path file;
    };
    std::unique_ptr<PendingLoad> pendingLoad_;
    std::vector<std::pair<int, SceneManager::LoadedHandler>> sceneLoaded_;
    int nextSubscription_ = 1;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::atomic<bool> anyQueued_{false};  // queued_ may hold calls

    std::vector<std::unique_ptr<LocalBase>> locals_;
    std::vector<size_t> localOrder_;  // creation order; freed in reverse
};

}  // namespace curbside
