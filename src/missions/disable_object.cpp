// SPDX-License-Identifier: MIT
#include "missions/disable_object.h"

#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

// Offers one operation, SleepObj, which deactivates the object that this behaviour belongs to.
CURBSIDE_DESCRIBE(DisableObject, t) { CURBSIDE_OPERATION(t, SleepObj); }

void DisableObject::SleepObj() { Owner().SetActive(false); }

}  // namespace curbside
