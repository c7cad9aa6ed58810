// SPDX-License-Identifier: MIT
// A test world with physics installed, stepped one fixed tick per frame, and
// scene fixtures from tests/physics/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "physics/physics_scene.h"
#include "physics/physics_system.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "support/test_world.h"

namespace curbside::testing {

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kTick = Time::kFixedDeltaTime;

    // Frames of exactly one fixed tick each.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) t.world.RunFrame(kTick);
    }
    void Seconds(float s) { Ticks(static_cast<int>(s / kTick + 0.5f)); }
    int64_t TickCount() const { return Time::FixedTicks(); }

    // Loads a fixture scene as the program would, through the real loader.
    void Load(const char* scene) { ASSERT_TRUE(t.world.LoadSceneNow(scene)) << Log(); }
    SceneObject& Find(const char* path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error(std::string("no object at ") + path);
        return *o;
    }
    std::string Log() const {
        std::string all;
        for (auto& l : t.log.Lines()) all += l + "\n";
        return all;
    }

    TestWorld t{std::filesystem::path(CURBSIDE_TEST_DIR) / "physics" / "fixtures"};
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
};

}  // namespace curbside::testing
