// SPDX-License-Identifier: MIT
#include "game/outline_script.h"

#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

// Reparents a frame image onto a button and puts it at the button's origin.
CURBSIDE_DESCRIBE(OutlineScript, t) {
    CURBSIDE_FIELD(t, outline);
    CURBSIDE_OPERATION(t, SetOutline);
}

void CentreOn(SceneObject& frame, SceneObject& button) {
    // Parent first: the zero below is measured from whatever the parent is by then.
    frame.SetParent(&button, true);
    frame.SetLocalPosition(Vector3::Zero());
}

void OutlineScript::SetOutline() { CentreOn(outline->Owner(), Owner()); }

}  // namespace curbside
