// SPDX-License-Identifier: MIT
// Keyboard and game controller use of the menu: a visible focus on one button
// of the open view, arrows or the d-pad (or the left stick) move it to the
// nearest button that way, Enter or A presses it, and Escape or B is the back
// action: it closes the open dialog with the dialog's own cancel button, and
// otherwise runs the menu's Back. Mouse and touch presses work as ever; the
// focus shows only once a key or controller has been used.
#pragma once

#include <vector>

#include "game/back_action.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

class MainMenuScript;

// A dialog or panel drawn over the rest: while it is open only its buttons take the focus.
struct NavigationLayer {
    Ref<SceneObject> panel;
    Ref<Button> cancel;
};

class MenuNavigation : public Behaviour {
public:
    Ref<SceneObject> root;  // where the buttons are looked for
    Ref<SceneObject> focusFrame;
    Ref<MainMenuScript> menu;
    std::vector<NavigationLayer> layers;  // topmost first

    void Update() override;

    Button* Focused() const { return focused_.TryGet(); }

private:
    SceneObject& Scope(const NavigationLayer*& layer) const;
    // The buttons the focus may go to, in tree order, into candidates_.
    void CollectCandidates(SceneObject& o);
    void Move(Vector2 direction, const std::vector<Button*>& candidates);
    void PlaceFrame();
    // The way the focus is asked to move this frame, or (0, 0).
    Vector2 Direction();
    static bool Edge(bool now, bool& held);

    Ref<Button> focused_;
    std::vector<Button*> candidates_;  // kept between frames so the walk allocates nothing
    bool showing_ = false;
    BackAction back_;
    bool southHeld_ = false;
    bool padHeld_[4] = {};
    bool stickHeld_[4] = {};
};

}  // namespace curbside
