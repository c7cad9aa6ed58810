// SPDX-License-Identifier: MIT
// What a car throws off: exhaust flames only while the nitro boosts, and
// tyre smoke and skid marks only from wheels that slide on the ground.
#include "platform/car_effects.h"
#include "physics_fixture.h"
#include "platform/render_components.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

class CarEffectsTest : public testing::PhysicsTest {
protected:
    void SetUp() override {
        Load("strip");
        SceneObject& car = Find("/Car");
        marks = &SceneObject::Create("Marks").AddComponent<SkidMarks>();
        effects = &car.AddComponent<CarEffects>();
        auto emitter = [&](const char* name) {
            return Ref<ParticleEmitter>(
                &SceneObject::Create(name, &car).AddComponent<ParticleEmitter>());
        };
        effects->nitroFlames = {emitter("Flame")};
        for (const char* n : {"SmokeFL", "SmokeFR", "SmokeRL", "SmokeRR"})
            effects->tyreSmoke.push_back(emitter(n));
        vehicle = car.GetComponent<VehicleController>();
        Seconds(1);
    }
    bool Smoking() const {
        for (auto& s : effects->tyreSmoke)
            if (s->emitting) return true;
        return false;
    }
    void Drive(VehicleInput in, float seconds) {
        vehicle->SetInput(in);
        Seconds(seconds);
    }
    SkidMarks* marks = nullptr;
    CarEffects* effects = nullptr;
    VehicleController* vehicle = nullptr;
};

TEST_F(CarEffectsTest, FlamesOnlyWhileBoosting) {
    Drive({0, 1, 0, false, false}, 1);
    EXPECT_FALSE(effects->nitroFlames[0]->emitting);
    Drive({0, 1, 0, false, true}, 0.5f);
    ASSERT_TRUE(vehicle->Boosting());
    EXPECT_TRUE(effects->nitroFlames[0]->emitting);
    EXPECT_FALSE(effects->nitroFlames[0]->Particles().empty());
    Drive({0, 1, 0, false, false}, 0.5f);
    EXPECT_FALSE(effects->nitroFlames[0]->emitting);
}

TEST_F(CarEffectsTest, GrippingTyresLeaveNothingASlideSmokesAndMarksTheGround) {
    Drive({0, 1, 0, false, false}, 4);
    EXPECT_FALSE(Smoking()) << "driving straight, the tyres hold";
    EXPECT_TRUE(marks->Segments().empty());
    // Handbrake into a hard turn at speed: the rear slides out.
    Drive({1, 0, 0, true, false}, 0.6f);
    EXPECT_TRUE(Smoking());
    ASSERT_FALSE(marks->Segments().empty());
    // The marks lie on the strip's surface, under the car.
    const SkidMarks::Segment& s = marks->Segments().back();
    EXPECT_NEAR(s.from.y, 0, 0.1f);
    EXPECT_LT(Distance(s.to, Find("/Car").Position()), 4);
    // The smoke puffs start where the tyres meet the ground.
    EXPECT_NEAR(effects->tyreSmoke[2]->Owner().Position().y, 0, 0.1f);
    Drive({}, 4);
    EXPECT_FALSE(Smoking()) << "at rest again";
}

}  // namespace
}  // namespace curbside
