// SPDX-License-Identifier: MIT
// Particles: released at the set rate while emitting, never more than the cap,
// gone at the end of their life, and carried along with a moving emitter when
// asked; skid marks keep the newest segments in a ring.
#include <gtest/gtest.h>

#include "platform/render_components.h"
#include "support/test_world.h"

namespace curbside::testing {
namespace {

TEST(ParticleEmitter, ReleasesAtItsRateUpToItsCapAndLetsThemDie) {
    TestWorld t;
    auto& e = SceneObject::Create("Smoke").AddComponent<ParticleEmitter>();
    e.rate = 30;
    e.lifetime = 10;
    e.maxParticles = 1000;
    t.Frames(60);
    EXPECT_TRUE(e.Particles().empty()) << "nothing while not emitting";
    e.emitting = true;
    t.Seconds(1);
    EXPECT_NEAR(static_cast<int>(e.Particles().size()), 30, 1);
    // A full list reuses the oldest slots.
    auto& capped = SceneObject::Create("Capped").AddComponent<ParticleEmitter>();
    capped.rate = 120;
    capped.maxParticles = 40;
    capped.lifetime = 10;
    capped.emitting = true;
    t.Seconds(1);
    EXPECT_EQ(capped.Particles().size(), 40u);
    capped.emitting = false;
    t.Seconds(12);  // past the longest life (lifetime +20 %)
    EXPECT_TRUE(capped.Particles().empty());
}

TEST(ParticleEmitter, ExhaustKeepsTheCarsSpeed) {
    TestWorld t;
    SceneObject& car = SceneObject::Create("Car");
    auto& flame = SceneObject::Create("Flame", &car).AddComponent<ParticleEmitter>();
    flame.rate = 60;
    flame.spread = 0;
    flame.rise = 0;
    flame.velocity = {0, 0, -5};  // out of the back
    flame.inherit = 1;
    auto drive = [&](int from, int frames) {  // the car runs forward at 20 m/s
        for (int i = from; i < from + frames; ++i) {
            car.SetPosition({0, 0, 20.0f * static_cast<float>(i) / 60});
            t.Frames(1);
        }
    };
    drive(0, 30);
    EXPECT_TRUE(flame.Particles().empty()) << "idle while the car drives";
    // Lit while the car is already moving: even the first flame keeps its speed.
    flame.emitting = true;
    drive(30, 3);
    ASSERT_FALSE(flame.Particles().empty());
    EXPECT_NEAR(flame.Particles().front().velocity.z, 15, 0.5f);
    EXPECT_NEAR(flame.Particles().front().position.z, 20.0f * 31 / 60, 0.5f);
    drive(33, 30);
    // Born moving forward at 20 - 5 m/s in the world, so it trails the car slowly.
    EXPECT_NEAR(flame.Particles().back().velocity.z, 15, 0.5f);
}

TEST(SkidMarks, KeepTheNewestSegments) {
    TestWorld t;
    auto& marks = SceneObject::Create("Marks").AddComponent<SkidMarks>();
    marks.maxSegments = 3;
    unsigned before = marks.Version();
    for (int i = 0; i < 5; ++i)
        marks.Add({0, 0, static_cast<float>(i)}, {0, 0, static_cast<float>(i) + 1.0f},
                  Vector3::Up(), 2);
    EXPECT_NE(marks.Version(), before);
    ASSERT_EQ(marks.Segments().size(), 3u);
    float newest = 0;
    for (auto& s : marks.Segments()) {
        EXPECT_GE(s.from.z, 2) << "the two oldest were written over";
        EXPECT_EQ(s.strength, 1) << "strength is clamped";
        newest = std::max(newest, s.to.z);
    }
    EXPECT_EQ(newest, 5);
    EXPECT_EQ(SkidMarks::Active(), &marks);
}

}  // namespace
}  // namespace curbside::testing
