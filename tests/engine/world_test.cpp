// SPDX-License-Identifier: MIT
// The world when hooks change the tree under its walks: objects destroyed or
// moved inside Awake, OnDisable and OnDestroy, scene loads whose old objects
// destroy each other, behaviours removed while their routines wait, and
// callbacks that throw something other than a std::exception.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <limits>

#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/scenes.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// One log for all probes in the file, in the order the hooks ran. SetUp empties it because it
// outlives each test.
std::vector<std::string> calls;
using Calls = std::vector<std::string>;

// Logs each hook as "Name:Hook" and then hands over to an optional callback. The entry is written
// first, so whatever hooks the callback sets off appear after the one that caused them.
class Probe : public Behaviour {
public:
    std::function<void(Probe&)> onAwake, onDisable, onDestroy;
    // The tag is the name of the object, so several probes on one object leave identical entries.
    std::string Tag() const { return Owner().Name(); }
    void Awake() override {
        calls.push_back(Tag() + ":Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { calls.push_back(Tag() + ":OnEnable"); }
    void Update() override { calls.push_back(Tag() + ":Update"); }
    void OnDisable() override {
        calls.push_back(Tag() + ":OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        calls.push_back(Tag() + ":OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

class WorldEdgeTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // Returns the log and leaves it empty, so each check sees only what happened since the last
    // one.
    Calls Take() { return std::exchange(calls, {}); }
    // P with children A, B, C, each with a probe.
    std::vector<Probe*> Family(SceneObject& p) {
        std::vector<Probe*> probes;
        // The order of creation is the order in which the tests expect the children to be visited.
        for (const char* name : {"A", "B", "C"})
            probes.push_back(&SceneObject::Create(name, &p).AddComponent<Probe>());
        return probes;
    }
    testing::TestWorld t;
};

// A dies inside its own Awake, before it was enabled, so it gets OnDestroy but neither OnEnable
// nor OnDisable. B and C are still reached although the child list shrank during the walk.
TEST_F(WorldEdgeTest, AChildDestroyingItselfInAwakeSkipsNoSibling) {
    auto& p = SceneObject::Create("P");
    // Under a parent that is off, adding the probes runs no Awake yet. That leaves time to set
    // onAwake before P is switched on.
    p.SetActive(false);
    auto probes = Family(p);
    probes[0]->onAwake = [](Probe& self) { SceneObject::Destroy(self.Owner()); };
    p.SetActive(true);
    EXPECT_EQ(Take(),
              (Calls{"A:Awake", "A:OnDestroy", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"}));
}

TEST_F(WorldEdgeTest, ASiblingMovedOutFromAnAwakeIsStillCreatedWhereItLands) {
    auto& q = SceneObject::Create("Q");
    auto& p = SceneObject::Create("P");
    p.SetActive(false);
    auto probes = Family(p);
    SceneObject& b = probes[1]->Owner();
    // Q is active and B has not been woken yet. B must not be lost between the walk that it leaves
    // and the parent where it lands.
    probes[0]->onAwake = [&](Probe&) { b.SetParent(&q); };
    p.SetActive(true);
    // B is woken once, and only after A has finished its OnEnable, not in the middle of A's Awake.
    EXPECT_EQ(Take(),
              (Calls{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"}));
    EXPECT_EQ(b.Parent(), &q);
}

// A is already being disabled when it destroys itself, so its OnDisable is not run a second time
// and only OnDestroy follows.
TEST_F(WorldEdgeTest, AChildDestroyingItselfInOnDisableSkipsNoSibling) {
    auto& p = SceneObject::Create("P");
    auto probes = Family(p);
    t.Frames(1);
    // Throws away the entries from creation and the first frame, so the next check starts at the
    // change under test.
    Take();
    probes[0]->onDisable = [](Probe& self) { SceneObject::Destroy(self.Owner()); };
    p.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"A:OnDisable", "A:OnDestroy", "B:OnDisable", "C:OnDisable"}));
    t.Frames(2);
    EXPECT_EQ(Take(), Calls{});
}

// B is still enabled when A's callback destroys it, so it gets OnDisable before OnDestroy, both
// ahead of C. The walk over the children must then pass over B.
TEST_F(WorldEdgeTest, ASiblingDestroyedInOnDisableIsDisabledAndLeavesTheRunningList) {
    auto& p = SceneObject::Create("P");
    auto probes = Family(p);
    t.Frames(1);
    Take();
    SceneObject& b = probes[1]->Owner();
    probes[0]->onDisable = [&b](Probe&) { SceneObject::Destroy(b); };
    p.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"A:OnDisable", "B:OnDisable", "B:OnDestroy", "C:OnDisable"}));
    t.Frames(2);  // B's probe is freed: nothing may still call it
    EXPECT_EQ(Take(), Calls{});
    EXPECT_TRUE(t.world.RunningBehaviours().empty());
}

// The switch back on happens while P is being switched off and the second probe has not been told
// yet. Both must end enabled, with one OnDisable and one OnEnable each.
TEST_F(WorldEdgeTest, AnObjectSwitchedBackOnFromAnOnDisableEndsFullyActive) {
    auto& p = SceneObject::Create("P");
    auto& first = p.AddComponent<Probe>();
    auto& second = p.AddComponent<Probe>();
    t.Frames(1);
    Take();
    first.onDisable = [&p](Probe& self) {
        self.onDisable = nullptr;
        p.SetActive(true);
    };
    p.SetActive(false);
    EXPECT_TRUE(p.ActiveInHierarchy());
    EXPECT_EQ(Take(), (Calls{"P:OnDisable", "P:OnEnable", "P:OnDisable", "P:OnEnable"}));
    // Both probes carry the tag P, so the log cannot tell them apart. The running list can, and it
    // also shows that neither is listed twice.
    EXPECT_EQ(t.world.RunningBehaviours(), (std::vector<Behaviour*>{&first, &second}));
    t.Frames(1);
    EXPECT_EQ(Take(), (Calls{"P:Update", "P:Update"}));
}

// C asks for the end of its parent while it is dying itself. P is torn down with C still below it,
// and C's hooks must not run again.
TEST_F(WorldEdgeTest, DestroyingTheParentFromAChildsOnDestroyRunsEachHookOnce) {
    auto& p = SceneObject::Create("P");
    p.AddComponent<Probe>();
    auto& c = SceneObject::Create("C", &p);
    c.AddComponent<Probe>().onDestroy = [&p](Probe&) { SceneObject::Destroy(p); };
    t.Frames(1);
    Take();
    SceneObject::Destroy(c);
    EXPECT_EQ(Take(), (Calls{"C:OnDisable", "C:OnDestroy", "P:OnDisable", "P:OnDestroy"}));
    EXPECT_TRUE(t.world.Roots().empty());
}

// Three probes share the object: one removes itself and another removes a sibling, in both cases
// from OnDestroy. Three OnDisable entries and then three OnDestroy entries mean one of each per
// probe.
TEST_F(WorldEdgeTest, RemovingItselfFromOnDestroyRunsOnDestroyOnce) {
    auto& o = SceneObject::Create("O");
    o.AddComponent<Probe>().onDestroy = [](Probe& self) { self.RemoveSelf(); };
    auto& other = o.AddComponent<Probe>();
    o.AddComponent<Probe>().onDestroy = [&other](Probe&) { other.RemoveSelf(); };
    t.Frames(1);
    Take();
    SceneObject::Destroy(o);
    EXPECT_EQ(Take(), (Calls{"O:OnDisable", "O:OnDisable", "O:OnDisable", "O:OnDestroy",
                             "O:OnDestroy", "O:OnDestroy"}));
}

// One probe switches itself on from OnDisable, the other goes off and on again in OnDestroy. Once
// removal has begun SetEnabled runs no hook, so the log holds neither an OnEnable nor a second
// OnDisable.
TEST_F(WorldEdgeTest, ARemovedBehaviourThatSwitchesItselfBackOnGetsNoMoreFrames) {
    auto& o = SceneObject::Create("O");
    auto& fromDisable = o.AddComponent<Probe>();
    fromDisable.onDisable = [](Probe& self) { self.SetEnabled(true); };
    auto& fromDestroy = o.AddComponent<Probe>();
    fromDestroy.onDestroy = [](Probe& self) {
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    t.Frames(1);
    Take();
    fromDisable.RemoveSelf();
    fromDestroy.RemoveSelf();
    EXPECT_EQ(Take(), (Calls{"O:OnDisable", "O:OnDestroy", "O:OnDisable", "O:OnDestroy"}));
    // A removed probe left in this list would be called in the next frame, after it is gone.
    EXPECT_TRUE(t.world.RunningBehaviours().empty());
    t.Frames(2);
    EXPECT_EQ(Take(), Calls{});
}

// Late's OnDisable brings two probes to life in the dying tree: a new one on Late, and the one on
// Sleeper, which had never been woken. Both are disabled again before the first OnDestroy runs,
// and only then do the three probes die, the child Sleeper ahead of Late.
TEST_F(WorldEdgeTest, WhatAnOnDisableSwitchesOnDuringADestroyIsOffBeforeItDies) {
    auto& o = SceneObject::Create("O");
    auto& sleeper = SceneObject::Create("Sleeper", &o);
    sleeper.SetActive(false);
    sleeper.AddComponent<Probe>();
    auto& late = SceneObject::Create("Late", &o);
    late.AddComponent<Probe>().onDisable = [&](Probe& self) {
        // This probe has no callback of its own, so disabling it starts nothing further.
        self.Owner().AddComponent<Probe>();
        sleeper.SetActive(true);
    };
    t.Frames(1);
    Take();
    SceneObject::Destroy(o);
    EXPECT_EQ(Take(), (Calls{"Late:OnDisable", "Late:Awake", "Late:OnEnable", "Sleeper:Awake",
                             "Sleeper:OnEnable", "Late:OnDisable", "Sleeper:OnDisable",
                             "Sleeper:OnDestroy", "Late:OnDestroy", "Late:OnDestroy"}));
    EXPECT_TRUE(t.world.RunningBehaviours().empty());
    t.Frames(1);
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(WorldEdgeTest, ASiblingRemovedFromAnOnDisableOfTheDyingObjectGetsOneOnDestroy) {
    auto& o = SceneObject::Create("O");
    auto& first = o.AddComponent<Probe>();
    auto& second = o.AddComponent<Probe>();
    // The first one's OnDisable removes the second, which is still enabled.
    first.onDisable = [&second](Probe&) { second.RemoveSelf(); };
    t.Frames(1);
    Take();
    SceneObject::Destroy(o);
    // The log is kept in a variable because it is counted twice and also printed on failure. Only
    // the counts are checked, two for two probes; the order is left open.
    Calls got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "O:OnDestroy"), 2)
        << ::testing::PrintToString(got);
    EXPECT_EQ(std::count(got.begin(), got.end(), "O:OnDisable"), 2)
        << ::testing::PrintToString(got);
}

TEST_F(WorldEdgeTest, ADyingObjectCannotBeMovedOutOfItsTreeOrGiveBirth) {
    auto& car = SceneObject::Create("Car");
    auto& camera = SceneObject::Create("Camera", &car);
    auto& other = SceneObject::Create("Other");
    Ref<SceneObject> orphan;
    // Runs while the car dies and tries three ways around it: moving a dying child out, moving a
    // living object in, and creating a new object inside.
    car.AddComponent<Probe>().onDestroy = [&](Probe&) {
        camera.SetParent(nullptr);  // too late: the camera dies with the car
        SceneObject::Create("Spare", &other).SetParent(&camera);
        // Creation does not fail, but the new object is never active and goes down with the
        // camera. The Ref allows that to be seen afterwards, when a plain reference would point at
        // nothing.
        orphan = Ref<SceneObject>(&SceneObject::Create("Orphan", &camera));
        EXPECT_FALSE(orphan->ActiveInHierarchy());
    };
    // A Ref tests false once its object is gone, so it can still be asked after the destroy.
    Ref<SceneObject> cameraRef(&camera);
    t.Frames(1);
    SceneObject::Destroy(car);
    EXPECT_FALSE(cameraRef);
    EXPECT_FALSE(orphan);
    ASSERT_EQ(t.world.Roots().size(), 1u);
    EXPECT_EQ(t.world.Roots()[0], &other);
    EXPECT_EQ(other.ChildCount(), 1u);  // Spare stayed where it was
    size_t objects = 0;
    t.world.ForEachObject([&](SceneObject& o) {
        ++objects;
        EXPECT_NE(o.Name(), "Orphan");
    });
    // Other and Spare are what remains.
    EXPECT_EQ(objects, 2u);
    t.Frames(1);
}

class SceneFolder {
public:
    SceneFolder() {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("curbside-world-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before any load reads it.
        std::ofstream(dir / "Next.json") << R"({"objects": [{"name": "NextRoot"}]})";
    }
    ~SceneFolder() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(WorldEdgeTest, OldRootsDestroyingEachOtherDuringALoad) {
    SceneFolder folder;
    t.world.sceneFolders.insert(t.world.sceneFolders.begin(), folder.dir);
    auto& first = SceneObject::Create("First");
    auto& second = SceneObject::Create("Second");
    // First destroys Second while the load is clearing the old roots. When the load comes to
    // Second it must find it gone and not run its hooks again.
    first.AddComponent<Probe>().onDestroy = [&second](Probe&) { SceneObject::Destroy(second); };
    second.AddComponent<Probe>();
    t.Frames(1);
    Take();
    ASSERT_TRUE(t.world.LoadSceneNow("Next"));
    EXPECT_EQ(Take(), (Calls{"First:OnDisable", "First:OnDestroy", "Second:OnDisable",
                             "Second:OnDestroy"}));
    ASSERT_EQ(t.world.Roots().size(), 1u);
    EXPECT_EQ(t.world.Roots()[0]->Name(), "NextRoot");
}

// A scene sees its fixed steps at the same frames whenever it loads: here after
// each of three different play times before it, in frames of 1/60 s.
TEST_F(WorldEdgeTest, FixedStepsCountFromTheSceneLoad) {
    SceneFolder folder;
    t.world.sceneFolders.insert(t.world.sceneFolders.begin(), folder.dir);
    std::vector<std::vector<int64_t>> ticksPerFrame;
    // The runs follow one another in the same world, so the later ones also have the frames of the
    // earlier ones behind them.
    for (int before : {1, 2, 4}) {
        t.Frames(before);
        ASSERT_TRUE(t.world.LoadSceneNow("Next"));
        std::vector<int64_t> seen;
        // Ticks are taken relative to the value at the load, so those from before it drop out.
        const int64_t atLoad = Time::FixedTicks();
        for (int i = 0; i < 9; ++i) {
            t.Frames(1);
            seen.push_back(Time::FixedTicks() - atLoad);
        }
        ticksPerFrame.push_back(seen);
    }
    // 0.02 s steps against 1/60 s frames: the first falls in the second frame.
    const std::vector<int64_t> expected = {0, 1, 2, 3, 4, 5, 5, 6, 7};
    // After n frames n/60 s have passed, which holds 5n/6 steps rounded down: 1.67 gives 1 at the
    // second frame, and both 5 and 5.83 give 5 at the sixth and seventh, hence the repeated 5.
    for (const auto& seen : ticksPerFrame) EXPECT_EQ(seen, expected);
}

TEST_F(WorldEdgeTest, ASceneLoadedHandlerMayRequestTheNextLoad) {
    SceneFolder folder;
    std::ofstream(folder.dir / "Other.json") << R"({"objects": [{"name": "OtherRoot"}]})";
    t.world.sceneFolders.insert(t.world.sceneFolders.begin(), folder.dir);
    std::vector<std::string> loaded;
    // Asks for Other from inside the load of Next. The request must wait for the next frame
    // instead of starting a second load within the first.
    int id = SceneManager::SubscribeSceneLoaded([&](const Scene& s, LoadSceneMode) {
        loaded.push_back(s.name);
        if (s.name == "Next") SceneManager::LoadScene("Other");
    });
    SceneManager::LoadScene("Next");
    t.Frames(1);
    // Still only Next after one frame, so the nested request was put off.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Next"}));
    t.Frames(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Next", "Other"}));
    ASSERT_EQ(t.world.Roots().size(), 1u);
    EXPECT_EQ(t.world.Roots()[0]->Name(), "OtherRoot");
    SceneManager::UnsubscribeSceneLoaded(id);
}

TEST_F(WorldEdgeTest, ATimeScaleThatIsNoNumberFreezesTimeInsteadOfBreakingIt) {
    t.Frames(3);
    double before = Time::PlayTime();
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    // Both NaN and infinity become 0, a scale at which frames go on but play time stands still.
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(std::numeric_limits<float>::infinity());  // would run fixed steps forever
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    t.Frames(2);
    EXPECT_EQ(Time::PlayTime(), before);
    Time::SetTimeScale(1);
    t.Frames(3);
    // Three frames at scale one add 3/60 = 0.05 s; nothing is caught up for the frozen frames.
    EXPECT_NEAR(Time::PlayTime(), before + 3.0 / 60.0, 1e-6);
}

// Its finished flag is set only if the move returns normally. An exception escaping from another
// object's hook would leave it false.
class MovesOthers : public Behaviour {
public:
    SceneObject* target = nullptr;
    bool finished = false;
    void Update() override {
        target->SetLocalPosition({1, 2, 3});
        finished = true;
    }
};

class FailsOnMove : public Behaviour {
public:
    void OnTransformChanged() override { throw std::runtime_error("cannot follow"); }
};

TEST_F(WorldEdgeTest, AThrowingOnTransformChangedIsItsOwnGuardedHook) {
    auto& moved = SceneObject::Create("Moved");
    moved.AddComponent<FailsOnMove>();
    auto& mover = SceneObject::Create("Mover").AddComponent<MovesOthers>();
    mover.target = &moved;
    t.Frames(1);
    EXPECT_TRUE(mover.finished);
    ASSERT_EQ(t.log.Count("cannot follow"), 1u);
    // The line names the type, path and hook of the listener that threw, not of Mover, whose
    // Update made the move.
    EXPECT_EQ(t.log.Lines().back(), "FailsOnMove on /Moved: OnTransformChanged: cannot follow");
}

// Counts through a pointer to the test's own variable, so the number can still be read after the
// behaviour is gone. The pointer must be set before Count or Later is used.
class Waiter : public Behaviour {
public:
    int* steps = nullptr;
    // Raises the count before its first wait and then once for every frame. It has no end of its
    // own and stops only when it is no longer resumed.
    TimedRoutine Count() {
        for (;;) {
            ++*steps;
            co_await WaitForNextFrame{};
        }
    }
    void Later() {
        // The callback uses the behaviour itself, so running it after the removal would touch
        // freed memory.
        CallLater(0.1f, [this] { ++*steps; });
    }
};

TEST_F(WorldEdgeTest, ABehaviourRemovedWhileItsRoutinesWaitIsNeverResumed) {
    auto& o = SceneObject::Create("O");
    int steps = 0;
    auto& w = o.AddComponent<Waiter>();
    w.steps = &steps;
    w.StartRoutine(w.Count());
    w.Later();
    auto& keeper = o.AddComponent<Waiter>();  // the object's other routines go on
    int keeperSteps = 0;
    keeper.steps = &keeperSteps;
    keeper.StartRoutine(keeper.Count());
    t.Frames(1);
    // One count before the first wait and one for the frame. The delayed call is not due yet, as a
    // frame is only 1/60 s.
    EXPECT_EQ(steps, 2);
    w.RemoveSelf();
    // Twenty frames are about 0.33 s, well past the 0.1 s delay, so a delayed call that survived
    // the removal would have shown itself.
    t.Frames(20);
    EXPECT_EQ(steps, 2);
    // One before the first wait plus one for each of the 21 frames.
    EXPECT_EQ(keeperSteps, 22);
    EXPECT_EQ(t.world.RunningRoutineCount(), 1u);
}

TEST_F(WorldEdgeTest, ANonStandardThrowFromACallbackIsLoggedAndTheFrameGoesOn) {
    SceneFolder folder;
    t.world.sceneFolders.insert(t.world.sceneFolders.begin(), folder.dir);
    // An int is no std::exception, so only a catch-all handler can stop it. It has no message
    // either, which is why the log says "unknown exception".
    int id = SceneManager::SubscribeSceneLoaded([](const Scene&, LoadSceneMode) { throw 7; });
    t.world.PostToMainThread([] { throw 7; });
    SceneManager::LoadScene("Next");
    auto& doomed = SceneObject::Create("Doomed");
    doomed.AddComponent<Probe>();
    EXPECT_NO_THROW(t.Frames(1));
    // One line for the posted callback and one for the scene handler: the first throw did not keep
    // the other from running.
    EXPECT_EQ(t.log.Count("unknown exception"), 2u);
    // The world still finishes its deferred work after such a frame.
    auto& o = SceneObject::Create("O");
    auto& probe = o.AddComponent<Probe>();
    Ref<Behaviour> ref(&probe);
    probe.RemoveSelf();
    // Checked without another frame, so the removal has to be complete when RemoveSelf returns.
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.Components().size(), 0u);
    // Left subscribed, the handler would throw again at each later scene load.
    SceneManager::UnsubscribeSceneLoaded(id);
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

// Each per-frame hook walks only the behaviours that use it, in the order they
// were enabled; one enabled again goes to the end of every walk it takes part in.
class HookUser : public Behaviour {
public:
    // Choose which hooks this behaviour uses. They must be set before the first frame, because a
    // hook that is found unused is left out from then on.
    bool update = false, late = false, fixed = false;
    void Update() override {
        // Passing the call on to the base hook logs nothing and marks the hook as not used.
        if (!update) return Behaviour::Update();
        calls.push_back(Owner().Name() + ":Update");
    }
    void LateUpdate() override {
        if (!late) return Behaviour::LateUpdate();
        calls.push_back(Owner().Name() + ":LateUpdate");
    }
    void FixedUpdate() override {
        if (!fixed) return Behaviour::FixedUpdate();
        calls.push_back(Owner().Name() + ":FixedUpdate");
    }
};

TEST_F(WorldEdgeTest, EachPerFrameHookVisitsItsUsersInEnableOrder) {
    auto make = [](const char* name, bool update, bool late, bool fixed) -> HookUser& {
        auto& h = SceneObject::Create(name).AddComponent<HookUser>();
        h.update = update, h.late = late, h.fixed = fixed;
        return h;
    };
    HookUser& a = make("A", true, false, true);
    make("B", false, true, false);
    make("C", true, true, false);
    // Two frames reach 0.033 s, past the first fixed step at 0.02 s, so FixedUpdate has been tried
    // as well. One frame would not get that far.
    t.Frames(2);  // started, and each has left out what it does not use
    // Off and on again puts A behind C, so its Update now follows C's although A was created
    // first.
    a.SetEnabled(false);
    a.SetEnabled(true);
    calls.clear();
    // About 0.013 s is left over from the two frames; with 0.02 s added that makes 0.033 s, enough
    // for one step and not for two.
    t.world.RunFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(calls,
              (Calls{"A:FixedUpdate", "C:Update", "A:Update", "B:LateUpdate", "C:LateUpdate"}));
    a.SetEnabled(false);
    calls.clear();
    t.world.RunFrame(0.02f);
    // A was the only user of FixedUpdate, so the step in this frame calls nobody.
    EXPECT_EQ(calls, (Calls{"C:Update", "B:LateUpdate", "C:LateUpdate"}));
}

// A subtree found without pose listeners is skipped until the tree changes: a
// listener added below it later is still told.
class PoseListener : public Behaviour {
public:
    // Counts how often the hook ran, so both a missed move and a move reported twice show.
    int told = 0;
    void OnTransformChanged() override { ++told; }
};

TEST_F(WorldEdgeTest, APoseListenerAddedBelowAQuietSubtreeIsTold) {
    auto& car = SceneObject::Create("Car");
    auto& wheel = SceneObject::Create("Wheel", &car);
    auto& tyre = SceneObject::Create("Tyre", &wheel);
    // Probe does not listen for moves, so the tree has a component but no pose listener.
    tyre.AddComponent<Probe>();
    t.Frames(1);
    car.SetLocalPosition({1, 0, 0});
    car.SetLocalPosition({2, 0, 0});  // quiet by now
    // The new listener sits two levels below the car, so adding it must lift the quiet mark from
    // every object above it.
    auto& listener = tyre.AddComponent<PoseListener>();
    car.SetLocalPosition({3, 0, 0});
    // One, not three: the two moves made before it existed are not reported afterwards.
    EXPECT_EQ(listener.told, 1);
    wheel.SetLocalRotation(Quaternion::Euler(30, 0, 0));
    EXPECT_EQ(listener.told, 2);
    // The same with a whole new object instead of a component on an existing one.
    auto& late = SceneObject::Create("Late", &wheel).AddComponent<PoseListener>();
    car.SetLocalPosition({4, 0, 0});
    // A single move of the car is told once to each listener below it, which takes the old one to
    // 3 and the new one to 1.
    EXPECT_EQ(listener.told, 3);
    EXPECT_EQ(late.told, 1);
}

}  // namespace
}  // namespace curbside
