// SPDX-License-Identifier: MIT
// The bar over a level watched again: 1x, 2x and 4x speed, and SKIP back to the
// menu. The level's recorded inputs drive the play screen meanwhile, so the
// bar takes the person's presses itself; a press elsewhere stops watching, as
// Escape does. The bar shows only while a level is watched.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

class ReplayControls : public Behaviour {
public:
    Ref<SceneObject> bar;
    // The speed buttons, the first at 1x, then 2x and 4x (SKIP is any other press).
    std::vector<Ref<Image>> speeds;
    Color chosenColor{0.24f, 0.84f, 0.77f, 1};
    Color otherColor{0.23f, 0.25f, 0.29f, 1};

    void Update() override;

private:
    void ShowSpeed(int times);
    int shownSpeed_ = 0;
};

}  // namespace curbside
