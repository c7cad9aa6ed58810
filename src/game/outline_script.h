// SPDX-License-Identifier: MIT
// Moves a highlight frame onto the button that carries this behaviour: the
// frame becomes the button's child, centred on it.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace curbside {

class OutlineScript : public Behaviour {
public:
    Ref<Image> outline;

    void SetOutline();
};

// Makes `frame` a child of `button`, centred on it. Shared with the layout buttons.
void CentreOn(SceneObject& frame, SceneObject& button);

}  // namespace curbside
