// SPDX-License-Identifier: MIT
// Small pieces of the menu's layout that carry no game rule: a dialog that a
// control hides, the camera that draws while a panel is shown, and the garage's
// car name.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class CarSelection;

// Lets a control show or hide the object it sits on (a notice's close button).
class PanelSwitch : public Behaviour {
public:
    void Show();
    void Hide();
};

// Draws `shown` while `panel` is shown and `hidden` otherwise, so two cameras
// of one scene never both draw the whole screen.
class PanelCamera : public Behaviour {
public:
    Ref<SceneObject> panel;
    Ref<Camera> shown;
    Ref<Camera> hidden;

    void Update() override;
};

// Marks the saved graphics quality on the settings panel's indicators each time
// the panel opens, so the settings tell the level the game runs at (it is
// applied at launch) before any step. Entry k marks level k + 1.
class QualityIndicators : public Behaviour {
public:
    std::vector<Ref<SceneObject>> indicators;

    void OnEnable() override;
};

// Shows the name of the car the garage shows.
class CarNameLabel : public Behaviour {
public:
    Ref<CarSelection> selection;
    std::vector<std::string> names;

    void Update() override;
};

}  // namespace curbside
