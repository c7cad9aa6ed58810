// SPDX-License-Identifier: MIT
// Installs the physics backend into a world: the Bullet scene, stepped with the
// fixed ticks and rebuilt at every scene load, and collider presses by pointer.
// The program and the tests hold the returned object for as long as the world
// runs with physics; dropping it takes physics out again.
#pragma once

#include <memory>

namespace curbside {

class World;
class PhysicsScene;
class ColliderPicking;

class PhysicsSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsScene& Scene() { return *scene_; }

private:
    World& world_;
    std::unique_ptr<PhysicsScene> scene_;
    std::unique_ptr<ColliderPicking> picking_;
};

std::unique_ptr<PhysicsSystem> InstallPhysics(World& world);

}  // namespace curbside
