// SPDX-License-Identifier: MIT
#include "missions/inert_types.h"

#include "platform/type_registry.h"

namespace curbside {

// Tells the type registry about types with almost no data: MeshSize lists one field, the others
// list none.
CURBSIDE_DESCRIBE(TimerScript, t) {}
CURBSIDE_DESCRIBE(DestroyObj, t) {}
CURBSIDE_DESCRIBE(CharacterScript, t) {}
CURBSIDE_DESCRIBE(MeshSize, t) { CURBSIDE_FIELD(t, meshFilter); }
CURBSIDE_DESCRIBE_RECORD(VehicleObject, t) {}

}  // namespace curbside
