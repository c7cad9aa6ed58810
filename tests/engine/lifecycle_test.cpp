// SPDX-License-Identifier: MIT
// The order of behaviour hooks, recorded and compared with expected tables.
#include <gtest/gtest.h>

#include "engine/engine_system.h"
#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Records hooks as "tag:hook" strings in this one list and compares it with the order expected.
// Recorder components and the small engine systems append to it, while Take hands over what has
// gathered and empties it, so each check covers just the calls since the one before. Frames last
// 1/60 s and fixed ticks 0.02 s, so a test must count its frames to know whether FixedUpdate is
// due. The pause test at the end keeps its own record in the listener instead.
std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
    // The owner's name is looked up at each call, since the constructor is handed no owner.
    std::string Tag() const { return tag_.empty() ? Owner().Name() : tag_; }
    void Awake() override { calls.push_back(Tag() + ":Awake"); }
    void OnEnable() override { calls.push_back(Tag() + ":OnEnable"); }
    void Start() override { calls.push_back(Tag() + ":Start"); }
    void Update() override {
        calls.push_back(Tag() + ":Update");
        // Runs after the call is recorded, so whatever the callback triggers is listed behind this
        // Update. An empty std::function would throw if called, hence the check.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(Tag() + ":LateUpdate"); }
    void FixedUpdate() override { calls.push_back(Tag() + ":FixedUpdate"); }
    void OnDisable() override { calls.push_back(Tag() + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(Tag() + ":OnDestroy"); }
    std::function<void(Recorder&)> onUpdate;

private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global, so leftovers of one test would otherwise show up in the next.
    void SetUp() override { calls.clear(); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    testing::TestWorld t;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFramesOfAnActiveObject) {
    auto& o = SceneObject::Create("A");
    o.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Calls{"A:Awake", "A:OnEnable"}));
    // 1/60 s frames: the first fixed tick (0.02 s) falls in the second frame.
    t.Frames(2);
    // Start comes once, before the first Update, and the fixed step comes ahead of Update within a
    // frame.
    EXPECT_EQ(Take(), (Calls{"A:Start", "A:Update", "A:LateUpdate", "A:FixedUpdate", "A:Update",
                             "A:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAtFirstActivation) {
    auto& parent = SceneObject::Create("P");
    parent.SetActive(false);
    auto& child = SceneObject::Create("C", &parent);
    child.AddComponent<Recorder>();
    t.Frames(3);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    // Activating the parent runs the child's hooks at once, without waiting for a frame.
    EXPECT_EQ(Take(), (Calls{"C:Awake", "C:OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"C:OnDisable", "C:OnEnable"}));  // Awake only once
    t.Frames(1);
    // A tick is due in this fourth frame (4/60 = 0.067 s passes 0.06), but C has not started when
    // the fixed step runs, so it gets no FixedUpdate.
    EXPECT_EQ(Take(), (Calls{"C:Start", "C:Update", "C:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivatedDuringUpdateStartsNextFrame) {
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    b.SetActive(false);
    b.AddComponent<Recorder>();
    auto& r = a.AddComponent<Recorder>();
    t.Frames(1);
    Take();
    r.onUpdate = [&](Recorder&) { b.SetActive(true); };
    t.Frames(1);
    // B wakes and is enabled inside A's Update, but gets no Update or LateUpdate in this frame
    // because it has not started.
    EXPECT_EQ(Take(),
              (Calls{"A:FixedUpdate", "A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate"}));
    r.onUpdate = nullptr;
    t.Frames(1);
    // B is not started during the fixed step, so only A gets FixedUpdate.
    EXPECT_EQ(Take(), (Calls{"A:FixedUpdate", "B:Start", "A:Update", "B:Update", "A:LateUpdate",
                             "B:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtree) {
    auto& p = SceneObject::Create("P");
    auto& c = SceneObject::Create("C", &p);
    auto& g = SceneObject::Create("G", &c);
    p.AddComponent<Recorder>();
    c.AddComponent<Recorder>();
    g.AddComponent<Recorder>();
    t.Frames(1);
    Take();
    p.SetActive(false);
    // Parents are disabled before their children.
    EXPECT_EQ(Take(), (Calls{"P:OnDisable", "C:OnDisable", "G:OnDisable"}));
    // Only p's own flag changed. The children keep theirs, so they come back when p does, while
    // ActiveInHierarchy also takes the ancestors into account.
    EXPECT_TRUE(c.ActiveSelf());
    EXPECT_FALSE(g.ActiveInHierarchy());
    t.Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, BehaviourRemovingItselfGetsNoMoreCalls) {
    auto& a = SceneObject::Create("A");
    auto& r = a.AddComponent<Recorder>();
    // Tells later whether the behaviour is gone, which the plain reference r cannot.
    Ref<Behaviour> ref(&r);
    t.Frames(1);
    Take();
    r.onUpdate = [](Recorder& self) { self.RemoveSelf(); };
    t.Frames(1);
    // There is no LateUpdate: the removal already counts in the frame in which it was asked for.
    EXPECT_EQ(Take(), (Calls{"A:FixedUpdate", "A:Update", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(ref);
    t.Frames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
}

class RemovesItselfInAwake : public Recorder {
public:
    void Awake() override {
        // The base call comes first so that Awake is recorded before the removal.
        Recorder::Awake();
        RemoveSelf();
    }
};

TEST_F(LifecycleTest, RemovalInAwakeSkipsEnableAndStart) {
    auto& a = SceneObject::Create("A");
    a.AddComponent<RemovesItselfInAwake>();
    t.Frames(2);
    // OnDisable is missing because the behaviour was never enabled.
    EXPECT_EQ(Take(), (Calls{"A:Awake", "A:OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotStarted) {
    auto& a = SceneObject::Create("A");
    a.SetActive(false);
    auto& r = a.AddComponent<Recorder>();
    // Disabled before the object is first activated, so its own switch is all that holds OnEnable
    // back.
    r.SetEnabled(false);
    a.SetActive(true);
    t.Frames(1);
    EXPECT_EQ(Take(), (Calls{"A:Awake"}));
    r.SetEnabled(true);
    t.Frames(1);
    // The second frame has a tick, but Start comes after the fixed step, so FixedUpdate is missing
    // again.
    EXPECT_EQ(Take(), (Calls{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyAndKillsRefs) {
    auto& p = SceneObject::Create("P");
    auto& c = SceneObject::Create("C", &p);
    p.AddComponent<Recorder>();
    c.AddComponent<Recorder>();
    Ref<SceneObject> pr(&p), cr(&c);
    t.Frames(1);
    Take();
    SceneObject::Destroy(p);
    // The whole subtree is disabled before the first OnDestroy runs, so no OnDestroy meets a
    // relative that is still enabled.
    EXPECT_EQ(Take(), (Calls{"P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    // Using a dead Ref throws; it does not reach into the destroyed object.
    EXPECT_THROW(pr->Name(), MissingReference);
    EXPECT_TRUE(t.world.Roots().empty());
}

class Thrower : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the failed call is included and the second one does not
        // throw.
        ++updates;
        if (updates == 1) throw std::runtime_error("boom");
    }
};

TEST_F(LifecycleTest, ExceptionInAHookIsOneLogLineAndTheFrameGoesOn) {
    auto& a = SceneObject::Create("A");
    auto& thrower = a.AddComponent<Thrower>();
    // Added after the thrower on the same object, to show that its hooks still run in the failing
    // frame.
    a.AddComponent<Recorder>();
    t.Frames(1);
    EXPECT_EQ(t.log.Count("boom"), 1u);
    // The line names the type, the object's path, the hook and the exception's text.
    EXPECT_EQ(t.log.Lines().back(), "Thrower on /A: Update: boom");
    EXPECT_EQ(Take(), (Calls{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
    t.Frames(1);
    // A behaviour that threw is not switched off; it gets its next Update.
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(t.log.Count("boom"), 1u);
}

TEST_F(LifecycleTest, EmptyRefThrowsReadableError) {
    Ref<SceneObject> empty;
    EXPECT_FALSE(empty);
    // Caught by hand because the message must be checked too: it names the type that was referred
    // to.
    try {
        empty->Name();
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("SceneObject"), std::string::npos);
    }
}

TEST_F(LifecycleTest, TimeScaleAndFixedTicks) {
    t.Frames(60);
    EXPECT_EQ(Time::FixedTicks(), 50);  // 1 s of 1/60 s frames = 50 ticks
    EXPECT_NEAR(Time::PlayTime(), 1.0, 1e-5);
    Time::SetTimeScale(0);
    t.Frames(30);
    // At scale 0 frames still run, but no play time passes and so no ticks are added.
    EXPECT_EQ(Time::FixedTicks(), 50);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    Time::SetTimeScale(0.5f);
    t.world.RunFrame(1.0f);  // clamped to 1/3 s, then halved
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 6.0f, 1e-6);
    // 1/6 s holds 8 whole ticks of 0.02 s, so 50 becomes 58.
    EXPECT_EQ(Time::FixedTicks(), 58);
}

// Systems that take part in a frame, each with the hooks it has.
class SteppingSystem : public EngineSystem {
public:
    void FixedStep(float) override { calls.push_back("step:FixedStep"); }
    void ProcessInput() override { calls.push_back("step:ProcessInput"); }
    void Render() override { calls.push_back("step:Render"); }
};
// Has just the one hook, so none of the others may leave a trace in the list.
class DrawingSystem : public EngineSystem {
public:
    void Render() override { calls.push_back("draw:Render"); }
};

TEST_F(LifecycleTest, SystemsTakeTheirHooksInFrameOrderEveryFrameUntilRemoved) {
    // Both systems are locals and die before the fixture's world, so each must be removed before
    // the test ends.
    DrawingSystem draw;
    SteppingSystem step;
    t.world.AddSystem(&draw);
    t.world.AddSystem(&step);
    SceneObject::Create("A").AddComponent<Recorder>();
    t.Frames(3);  // ticks come in the second and third frames
    // These two calls come from AddComponent, before the first frame runs.
    const Calls frame = {"A:Awake", "A:OnEnable"};
    // Input is processed before Start and Update. Systems render in the order they were added, so
    // draw comes ahead of step.
    const Calls first = {"step:ProcessInput", "A:Start",     "A:Update",
                         "A:LateUpdate",      "draw:Render", "step:Render"};
    const Calls ticked = {"A:FixedUpdate", "step:FixedStep", "step:ProcessInput", "A:Update",
                          "A:LateUpdate",  "draw:Render",    "step:Render"};
    Calls want = frame;
    want.insert(want.end(), first.begin(), first.end());
    for (int i = 0; i < 2; ++i) want.insert(want.end(), ticked.begin(), ticked.end());
    EXPECT_EQ(Take(), want);
    t.world.RemoveSystem(&step);
    t.Frames(1);
    EXPECT_EQ(Take(), (Calls{"A:FixedUpdate", "A:Update", "A:LateUpdate", "draw:Render"}));
    t.world.AddSystem(&step);  // back in, after the one that stayed
    t.world.RemoveSystem(&draw);
    t.Frames(1);
    // With step added again, its hooks return to their old places in the frame; only its turn
    // among the systems depends on when it was added.
    EXPECT_EQ(Take(), (Calls{"A:FixedUpdate", "step:FixedStep", "step:ProcessInput", "A:Update",
                             "A:LateUpdate", "step:Render"}));
    t.world.RemoveSystem(&step);
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

class PauseListener : public Behaviour {
public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(AppPauseTest, GoesToRunningBehavioursOnly) {
    testing::TestWorld t;
    auto& a = SceneObject::Create("A").AddComponent<PauseListener>();
    auto& off = SceneObject::Create("Off");
    auto& b = off.AddComponent<PauseListener>();
    // The component was added while its object was active, so being inactive now is all that keeps
    // the calls away.
    off.SetActive(false);
    t.world.PostToMainThread([&] { t.world.NotifyApplicationPause(true); });
    EXPECT_TRUE(a.seen.empty());  // queued calls wait for the start of a frame
    t.Frames(1);
    // Called directly, it reaches the listeners at once, with no frame in between.
    t.world.NotifyApplicationPause(false);
    EXPECT_EQ(a.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(b.seen.empty());
}

}  // namespace
}  // namespace curbside
