// SPDX-License-Identifier: MIT
// Trigger volumes: enter on the first step of an overlap, stay on every step of
// it, exit when it ends or a side goes away, also from inside a callback.
#include <functional>

#include "physics_fixture.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {

// Records what its object hears, with the fixed tick of each call.
class TriggerLog : public Behaviour {
public:
    struct Event {
        char hook;  // 'E'nter, 'S'tay, 'X' exit
        std::string about;
        std::string tag;
        int64_t tick;
    };
    std::vector<Event> events;
    std::function<void(Collider&)> onEnter;

    int Count(char hook) const {
        int n = 0;
        for (auto& e : events) n += e.hook == hook;
        return n;
    }
    void OnTriggerEnter(Collider& c) override {
        Add('E', c);
        if (onEnter) onEnter(c);
    }
    void OnTriggerStay(Collider& c) override { Add('S', c); }
    void OnTriggerExit(Collider& c) override { Add('X', c); }

private:
    void Add(char hook, Collider& c) {
        events.push_back({hook, c.Owner().Name(), c.tag, Time::FixedTicks()});
    }
};

CURBSIDE_DESCRIBE(TriggerLog, t) {}

struct Counts {
    int enter, stay, exit;
};

class TriggerTable;

struct TriggerCase {
    const char* name;
    // Runs the scenario; returns the last tick each side was still there to hear
    // stays (mover, volume), -1 meaning "until now".
    std::function<std::pair<int64_t, int64_t>(TriggerTable&)> run;
    Counts mover;  // stay -1: whatever the overlap lasted
    Counts volume;
};

class TriggerTable : public testing::PhysicsTest,
                     public ::testing::WithParamInterface<TriggerCase> {
public:
    void SetUp() override {
        CURBSIDE_REGISTER(TriggerLog);
        Load("triggers");
    }
    TriggerLog& MoverLog() { return *Object("/Mover").GetComponent<TriggerLog>(); }
    Rigidbody& Mover() { return *Object("/Mover").GetComponent<Rigidbody>(); }
    SceneObject& Object(const char* path) { return Find(path); }
    void Run(int ticks) { Ticks(ticks); }
    int64_t Now() const { return TickCount(); }
    World& GameWorld() { return t.world; }
    // Drives the mover at 10 m/s into the volume until it has entered; with
    // `stop` it stands still from the enter on.
    void DriveIn(bool stop) {
        if (stop) MoverLog().onEnter = [this](Collider&) { Mover().SetVelocity({}); };
        Mover().SetVelocity({0, 0, 10});
        for (int i = 0; i < 200 && MoverLog().Count('E') == 0; ++i) Ticks(1);
        ASSERT_EQ(MoverLog().Count('E'), 1);
    }
    std::pair<int64_t, int64_t> Then(int ticks) {
        Ticks(ticks);
        return {-1, -1};
    }
};

// Every overlap runs enter, then a stay on each tick from the enter's on, then
// the exit on the tick after the last stay or on that same tick.
void ExpectStaysCoverEachOverlap(const TriggerLog& log, int64_t lastTick) {
    bool in = false;
    int64_t next = 0;
    for (auto& e : log.events) {
        switch (e.hook) {
            case 'E':
                in = true;
                next = e.tick;
                break;
            case 'S':
                EXPECT_TRUE(in);
                EXPECT_EQ(e.tick, next) << "a stay missing or out of place";
                next = e.tick + 1;
                break;
            case 'X':
                EXPECT_TRUE(in);
                EXPECT_TRUE(e.tick == next || e.tick == next - 1)
                    << "exit at " << e.tick << ", stays to " << next - 1;
                in = false;
                break;
        }
    }
    if (in) {
        EXPECT_EQ(next - 1, lastTick) << "stays stopped while the overlap went on";
    }
}

TEST_P(TriggerTable, Counts) {
    const TriggerCase& c = GetParam();
    auto [moverLast, volumeLast] = c.run(*this);
    int64_t now = TickCount();
    const TriggerLog& mover = MoverLog();
    EXPECT_EQ(mover.Count('E'), c.mover.enter);
    EXPECT_EQ(mover.Count('X'), c.mover.exit);
    if (c.mover.stay >= 0) {
        EXPECT_EQ(mover.Count('S'), c.mover.stay);
    }
    ExpectStaysCoverEachOverlap(mover, moverLast >= 0 ? moverLast : now);
    for (auto& e : mover.events) {
        EXPECT_EQ(e.about, "Volume");
        EXPECT_EQ(e.tag, "Finish");
    }
    // The collider on the child object is part of the mover's body: it hears nothing itself.
    if (SceneObject* shell = t.world.FindByPath("/Mover/Shell")) {
        EXPECT_TRUE(shell->GetComponent<TriggerLog>()->events.empty());
    }
    if (SceneObject* v = t.world.FindByPath("/Volume")) {
        const TriggerLog& volume = *v->GetComponent<TriggerLog>();
        EXPECT_EQ(volume.Count('E'), c.volume.enter);
        EXPECT_EQ(volume.Count('X'), c.volume.exit);
        if (c.volume.stay >= 0) {
            EXPECT_EQ(volume.Count('S'), c.volume.stay);
        }
        ExpectStaysCoverEachOverlap(volume, volumeLast >= 0 ? volumeLast : now);
        for (auto& e : volume.events) EXPECT_EQ(e.about, "Shell");
    }
    EXPECT_TRUE(t.log.Lines().empty()) << Log();
}

const TriggerCase kCases[] = {
    {"DriveThrough",
     [](TriggerTable& f) {
         f.Mover().SetVelocity({0, 0, 10});
         auto r = f.Then(150);                 // 30 m: well past the volume
         int stays = f.MoverLog().Count('S');  // 5 m of overlap at 0.2 m a tick
         EXPECT_GE(stays, 23);
         EXPECT_LE(stays, 27);
         return r;
     },
     {1, -1, 1},
     {1, -1, 1}},
    {"StopInside",
     [](TriggerTable& f) {
         f.DriveIn(true);
         return f.Then(100);
     },
     {1, 101, 0},
     {1, 101, 0}},
    {"DeactivatedInside",
     [](TriggerTable& f) {
         f.DriveIn(true);
         f.Run(10);
         int64_t last = f.Now();
         f.Object("/Mover").SetActive(false);
         f.Run(10);
         // The mover is off: it hears nothing; the volume hears the exit at the next step.
         return std::pair<int64_t, int64_t>{last, last};
     },
     {1, 11, 0},
     {1, 11, 1}},
    {"DestroyedInside",
     [](TriggerTable& f) {
         f.DriveIn(true);
         f.Run(5);
         int64_t last = f.Now();
         SceneObject::Destroy(f.Object("/Mover/Shell"));  // the body loses its only collider
         f.Run(5);
         return std::pair<int64_t, int64_t>{last, last};
     },
     {1, 6, 1},
     {1, 6, 1}},
    {"VolumeDeactivatedInItsOwnEnter",
     [](TriggerTable& f) {
         f.MoverLog().onEnter = [](Collider& volume) { volume.Owner().SetActive(false); };
         f.DriveIn(false);
         EXPECT_EQ(f.MoverLog().events.back().hook, 'X');  // ended in the same step
         EXPECT_EQ(f.MoverLog().events.back().tick, f.Now());
         return f.Then(100);
     },
     {1, 0, 1},
     {0, 0, 0}},
    {"VolumeDestroyedInItsOwnEnter",
     [](TriggerTable& f) {
         f.MoverLog().onEnter = [](Collider& volume) { SceneObject::Destroy(volume.Owner()); };
         f.DriveIn(false);
         EXPECT_EQ(f.GameWorld().FindByPath("/Volume"), nullptr);
         return f.Then(100);
     },
     {1, 0, 1},
     {0, 0, 0}},
    {"VolumeDeactivatedBetweenSteps",
     [](TriggerTable& f) {
         f.DriveIn(true);
         f.Run(3);
         int64_t last = f.Now();
         f.Object("/Volume").SetActive(false);
         EXPECT_EQ(f.MoverLog().Count('X'), 0);  // told at the next report
         f.Run(1);
         EXPECT_EQ(f.MoverLog().events.back().tick, last + 1);
         f.Run(5);
         return std::pair<int64_t, int64_t>{last, last};
     },
     {1, 4, 1},
     {1, 4, 0}},
    {"VolumeDestroyedBetweenSteps",
     [](TriggerTable& f) {
         f.DriveIn(true);
         f.Run(3);
         int64_t last = f.Now();
         SceneObject::Destroy(f.Object("/Volume"));
         EXPECT_EQ(f.MoverLog().Count('X'), 1);  // at once, while the volume still exists
         f.Run(5);
         return std::pair<int64_t, int64_t>{last, last};
     },
     {1, 4, 1},
     {0, 0, 0}},
    {"EnteringAgainAfterReactivation",
     [](TriggerTable& f) {
         f.DriveIn(true);
         f.Object("/Volume").SetActive(false);
         f.Run(2);
         f.Object("/Volume").SetActive(true);
         return f.Then(2);
     },
     {2, 3, 1},
     {2, 3, 0}},
};

class SensorTest : public testing::PhysicsTest {};

// A volume on a moving body: the body's object hears about the static geometry
// it sweeps over; static things never hear about each other.
TEST_F(SensorTest, AVolumeOnAMovingBodyMeetsStaticGeometry) {
    auto& post = SceneObject::Create("Post");
    post.SetPosition({0, 0, 10});
    post.AddComponent<BoxCollider>();
    auto& postLog = post.AddComponent<TriggerLog>();
    auto& pad = SceneObject::Create("Pad");
    auto& padVolume = pad.AddComponent<BoxCollider>();
    padVolume.isTrigger = true;
    padVolume.size = {4, 4, 40};
    auto& padLog = pad.AddComponent<TriggerLog>();

    auto& cart = SceneObject::Create("Cart");
    auto& rb = cart.AddComponent<Rigidbody>();
    rb.useGravity = false;
    auto& cartLog = cart.AddComponent<TriggerLog>();
    auto& sensor = SceneObject::Create("Sensor", &cart);
    sensor.SetLocalPosition({0, 5, 0});  // above the post and the pad: only its sensor reaches down
    auto& s = sensor.AddComponent<BoxCollider>();
    s.isTrigger = true;
    s.size = {1, 10, 1};
    s.tag = "Sensor";
    rb.SetVelocity({0, 0, 10});
    Ticks(150);
    EXPECT_EQ(cartLog.Count('E'), 2);  // the post, and the pad's volume
    EXPECT_EQ(cartLog.Count('X'), 2);
    ASSERT_FALSE(cartLog.events.empty());
    EXPECT_EQ(cartLog.events.front().about, "Pad");
    EXPECT_EQ(postLog.Count('E'), 1);
    EXPECT_EQ(postLog.events.front().tag, "Sensor");
    // The post stands in the pad's volume the whole time: static meets static, nothing said.
    for (auto& e : padLog.events) EXPECT_EQ(e.about, "Sensor");
    for (auto& e : postLog.events) EXPECT_EQ(e.about, "Sensor");
}

// A bay-like volume that wants whole bodies: a car-sized box that straddles its
// edge is not in it; the same box wholly inside is, and half out again ends it.
TEST_F(SensorTest, AWholeInsideVolumeCountsOnlyABodyEntirelyWithinIt) {
    auto& bay = SceneObject::Create("Bay");
    bay.SetPosition({0, 1, 0});
    bay.SetRotation(Quaternion::Euler(0, 90, 0));  // turned: the test is in the bay's own frame
    auto& volume = bay.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.wholeInside = true;
    volume.size = {3, 4, 6};
    auto& car = SceneObject::Create("Car");
    auto& rb = car.AddComponent<Rigidbody>();
    rb.useGravity = false;
    car.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
    car.SetRotation(Quaternion::Euler(0, 90, 0));
    auto& log = car.AddComponent<TriggerLog>();

    struct Step {
        float x;      // the car's centre along the bay's length
        bool inside;  // in the bay after the step
    };
    const Step steps[] = {{-2.5f, false}, {-1.2f, false}, {0, true},
                          {0.6f, true},   {1.5f, false},  {0, true}};
    int expectedEnters = 0;
    bool was = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        car.SetPosition({s.x, 1, 0.3f});
        Ticks(2);
        if (s.inside && !was) ++expectedEnters;
        EXPECT_EQ(log.Count('E'), expectedEnters);
        EXPECT_EQ(log.Count('E') - log.Count('X'), s.inside ? 1 : 0);
        was = s.inside;
    }
    // An ordinary volume of the same size counts the straddling car at once.
    volume.wholeInside = false;
    car.SetPosition({-2.5f, 1, 0.3f});
    Ticks(2);
    EXPECT_EQ(log.Count('E') - log.Count('X'), 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, TriggerTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace curbside
