// SPDX-License-Identifier: MIT
#include "physics/physics_system.h"

#include "engine/state_dump.h"
#include "engine/world.h"
#include "physics/car_dump.h"
#include "physics/collider_picking.h"
#include "physics/physics_scene.h"

namespace curbside {

// Ties the physics scene and collider picking to one world. Construction registers picking and the
// "cars" dump section with it, and the destructor takes the same two steps back.
PhysicsSystem::PhysicsSystem(World& world)
    : world_(world),
      scene_(std::make_unique<PhysicsScene>(world)),
      picking_(std::make_unique<ColliderPicking>(world)) {
    world_.AddSystem(picking_.get());
    AddStateDumpSection(world_, "cars", [this] { return CarsStateJson(world_); });
}

PhysicsSystem::~PhysicsSystem() {
    // A world destroyed first leaves world_ dangling, so nothing may be called through it.
    if (!World::Exists(&world_)) return;
    world_.RemoveSystem(picking_.get());
    AddStateDumpSection(world_, "cars", nullptr);
}

std::unique_ptr<PhysicsSystem> InstallPhysics(World& world) {
    return std::make_unique<PhysicsSystem>(world);
}

}  // namespace curbside
