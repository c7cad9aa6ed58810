// SPDX-License-Identifier: MIT
// Timed routines and delayed calls: scaled waits, ownership, interleaving.
#include <gtest/gtest.h>

#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// The log is the evidence in these tests. Mark stamps an entry with the frame it was made in, so
// an expected log checks both order and timing.
class Host : public Behaviour {
public:
    std::vector<std::string> log;
    void Mark(std::string what) {
        log.push_back(std::move(what) + "@" + std::to_string(Time::FrameCount()));
    }
    void Ping() { Mark("Ping"); }

    // A count of 2 gives two marks, two waits and then the end mark. The wait also follows the
    // last step, so the end comes one full wait after it. The name is taken by value because the
    // coroutine still reads it after the caller's temporary string is gone.
    TimedRoutine Steps(std::string name, float wait, int count) {
        for (int i = 0; i < count; ++i) {
            Mark(name + std::to_string(i));
            co_await WaitForSeconds(wait);
        }
        Mark(name + "-end");
    }
    // The outer routine is suspended on an inner one started on the same host, so its second mark
    // shows when a finished routine wakes its waiter.
    TimedRoutine Outer() {
        Mark("outer-begin");
        co_await StartRoutine(Steps("inner", 0.1f, 2));
        Mark("outer-end");
    }
    // The wait comes first so that the throw happens when the routine is resumed in a later frame,
    // not inside the test's StartRoutine call.
    TimedRoutine Throws() {
        co_await WaitForNextFrame{};
        throw std::runtime_error("routine failed");
    }
};

CURBSIDE_DESCRIBE(Host, t) { CURBSIDE_OPERATION(t, Ping); }

class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CURBSIDE_REGISTER(Host);
        CURBSIDE_REGISTER(FrameOrder);
        object = &SceneObject::Create("Host");
        host = &object->AddComponent<Host>();
        t.Frames(1);  // frame 2; every frame below is 1/60 s
    }
    testing::TestWorld t;
    SceneObject* object = nullptr;
    Host* host = nullptr;
};

TEST_F(RoutinesTest, WaitsCountScaledPlayTime) {
    // The body runs up to its first wait inside StartRoutine, which is why a0 carries the current
    // frame, 2.
    host->StartRoutine(host->Steps("a", 0.5f, 2));
    EXPECT_EQ(host->log, (std::vector<std::string>{"a0@2"}));
    t.Frames(29);
    EXPECT_EQ(host->log.size(), 1u);
    t.Frames(1);  // 30 frames = 0.5 s
    EXPECT_EQ(host->log.back(), "a1@32");
    // The 120 frozen frames move the frame count from 32 to 152 but add no play time, so the
    // pending wait still needs its full 0.5 s afterwards.
    Time::SetTimeScale(0);
    t.Frames(120);
    EXPECT_EQ(host->log.size(), 2u);  // frozen
    Time::SetTimeScale(2);
    t.Frames(15);  // 15 frames at double speed = 0.5 s
    EXPECT_EQ(host->log.back(), "a-end@167");
}

TEST_F(RoutinesTest, TwoRoutinesInterleave) {
    host->StartRoutine(host->Steps("a", 0.05f, 2));
    host->StartRoutine(host->Steps("b", 0.1f, 2));
    t.Seconds(0.5);
    // At 60 frames a second 0.05 s is 3 frames and 0.1 s is 6, so a marks frames 2, 5 and 8 and b
    // marks 2, 8 and 14. Both are due in frame 8, where the one started first goes first.
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"a0@2", "b0@2", "a1@5", "a-end@8", "b1@8", "b-end@14"}));
}

TEST_F(RoutinesTest, ARoutineWaitsForAnother) {
    host->StartRoutine(host->Outer());
    t.Seconds(0.5);
    // Two waits of 6 frames end the inner routine in frame 14. The outer one goes on a frame
    // later, in 15.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin@2", "inner0@2", "inner1@8",
                                                   "inner-end@14", "outer-end@15"}));
}

TEST_F(RoutinesTest, DeactivationEndsRoutinesForGood) {
    auto handle = host->StartRoutine(host->Steps("a", 0.1f, 5));
    // The handle must report the end straight after this call, with no frame in between.
    object->SetActive(false);
    EXPECT_FALSE(handle.Running());
    object->SetActive(true);
    t.Seconds(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a0@2"}));
    EXPECT_EQ(t.world.RunningRoutineCount(), 0u);
}

TEST_F(RoutinesTest, DeactivatingAParentEndsAChildsRoutines) {
    auto& parent = SceneObject::Create("Parent");
    object->SetParent(&parent);
    host->StartRoutine(host->Steps("a", 0.1f, 5));
    // The child's own active flag is not touched; losing its active parent is enough to end the
    // routine.
    parent.SetActive(false);
    parent.SetActive(true);
    t.Seconds(1);
    EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(RoutinesTest, DestructionEndsRoutines) {
    host->StartRoutine(host->Steps("a", 0.1f, 5));
    // The host must not be read after this, so the check below asks the world for its count
    // instead of looking at the log.
    SceneObject::Destroy(*object);
    t.Seconds(1);  // nothing resumes into the destroyed host (ASan would tell)
    EXPECT_EQ(t.world.RunningRoutineCount(), 0u);
}

TEST_F(RoutinesTest, ARoutineOnAnInactiveObjectDoesNotStart) {
    object->SetActive(false);
    // Calling Steps builds the coroutine without running its body, and StartRoutine then refuses
    // it, so not even the first mark appears.
    auto handle = host->StartRoutine(host->Steps("a", 0.1f, 1));
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(t.log.Count("not started"), 1u);
}

TEST_F(RoutinesTest, AnExceptionEndsTheRoutineWithOneLine) {
    host->StartRoutine(host->Throws());
    t.Frames(3);
    EXPECT_EQ(t.log.Count("routine failed"), 1u);
    EXPECT_EQ(t.world.RunningRoutineCount(), 0u);
}

// Marks the frame's hooks next to the routines and delayed calls it runs.
class FrameOrder : public Host {
public:
    void Update() override { Mark("update"); }
    void LateUpdate() override { Mark("late"); }
    TimedRoutine EveryFrame() {
        for (;;) {
            co_await WaitForNextFrame{};
            Mark("resumed");
        }
    }
    TimedRoutine After(float seconds) {
        co_await WaitForSeconds(seconds);
        Mark("waited");
    }
};
CURBSIDE_DESCRIBE(FrameOrder, t) { CURBSIDE_OPERATION(t, Ping); }

TEST_F(RoutinesTest, RoutinesAndDelayedCallsResumeAfterUpdateAndBeforeLateUpdate) {
    auto& order = SceneObject::Create("Order").AddComponent<FrameOrder>();
    t.Frames(1);  // its start
    // Drops the marks left by the start frame, so that the expected list holds exactly the two
    // frames that follow.
    order.log.clear();
    order.StartRoutine(order.EveryFrame());
    // One and a half frames is 0.025 s: one frame gives about 0.017 s and is too short, two give
    // about 0.033 s. The half frame of margin keeps rounding from moving the due frame.
    order.StartRoutine(order.After(1.5f / 60));  // due in the second frame
    order.Invoke("Ping", 1.5f / 60);
    t.Frames(2);
    const std::string one = "@" + std::to_string(Time::FrameCount() - 1),
                      two = "@" + std::to_string(Time::FrameCount());
    EXPECT_EQ(order.log, (std::vector<std::string>{"update" + one, "resumed" + one, "late" + one,
                                                   "update" + two, "resumed" + two, "waited" + two,
                                                   "Ping" + two, "late" + two}));
}

TEST_F(RoutinesTest, DelayedCallsByNameAndByFunction) {
    // From frame 2, 0.5 s is 30 frames and 0.25 s is 15, hence 32 and 17: the call made second
    // runs first. The unknown name is logged by Invoke itself, before a frame passes.
    host->Invoke("Ping", 0.5f);
    host->CallLater(0.25f, [&] { host->Mark("later"); });
    host->Invoke("NoSuchOperation", 0.1f);
    EXPECT_EQ(t.log.Count("NoSuchOperation"), 1u);
    t.Seconds(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"later@17", "Ping@32"}));
}

TEST_F(RoutinesTest, DelayedCallDiesWithItsObject) {
    host->Invoke("Ping", 0.5f);
    object->SetActive(false);
    object->SetActive(true);
    t.Seconds(1);
    EXPECT_TRUE(host->log.empty());
}

class DeactivatesOwnObject : public Behaviour {
public:
    int after = 0;
    TimedRoutine Run() {
        co_await WaitForNextFrame{};
        Owner().SetActive(false);
        ++after;  // the frame that is running finishes; it is not resumed again
        co_await WaitForNextFrame{};
        ++after;
    }
};

TEST_F(RoutinesTest, ARoutineMayDeactivateItsOwnObject) {
    auto& o = SceneObject::Create("Self");
    auto& b = o.AddComponent<DeactivatesOwnObject>();
    b.StartRoutine(b.Run());
    t.Frames(5);
    // A count of 2 would mean the routine was resumed after its object went inactive; 0 would mean
    // it was cut off in the middle of its own frame.
    EXPECT_EQ(b.after, 1);
    EXPECT_EQ(t.world.RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace curbside
