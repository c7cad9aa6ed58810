// SPDX-License-Identifier: MIT
// The scenes of these tests use the engine's and the physics' types, and the
// scripted drive fixture's car logs the volumes it enters.
#include "engine/engine_types.h"
#include "physics/physics_types.h"
#include "platform/debug_log.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "support/test_main.h"

namespace curbside {
namespace {

// Writes each volume the car enters to the debug log.
class EnterLogger : public Behaviour {
public:
    void OnTriggerEnter(Collider& c) override {
        DebugLog("Car entered " + c.Owner().Name() + " (" + c.tag + ")");
    }
};
CURBSIDE_DESCRIBE(EnterLogger, t) {}

void RegisterProbes() { CURBSIDE_REGISTER(EnterLogger); }

}  // namespace
}  // namespace curbside

void curbside::testing::RegisterTestTypes() {
    RegisterEngineTypes();
    RegisterPhysicsTypes();
    RegisterProbes();
}
