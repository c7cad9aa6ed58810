#include "physics/physics_system.h"

#include "physics/physics_scene.h"

namespace curbside {

PhysicsSystem::PhysicsSystem(World& world) : scene_(std::make_unique<PhysicsScene>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

std::unique_ptr<PhysicsSystem> InstallPhysics(World& world) { return std::make_unique<PhysicsSystem>(world); }

}  // namespace curbside
