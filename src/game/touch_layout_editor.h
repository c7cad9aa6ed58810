// SPDX-License-Identifier: MIT
// The touch-layout editor: a screen over the driving controls of one layout
// at a time, opened from the pause panel or the menu's settings. A finger or
// the mouse drags a control to move it; the buttons of its bar scale the chosen
// control, mirror the layout, reset it to the scene's, pick another layout and
// close the editor. Every change goes through TouchLayouts, which saves it.
#pragma once

#include <string>
#include <vector>

#include "game/touch_layouts.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

class TouchLayoutEditor : public Behaviour {
public:
    // The editor created last: the pause keys close it rather than resume under it.
    static inline Ref<TouchLayoutEditor> instance;

    Ref<TouchLayouts> layouts;
    Ref<SceneObject> returnTo;     // the panel the editor stands in for while open
    Ref<SceneObject> preview;      // shown while open where no controls are on screen (the menu)
    Ref<RectTransform> selection;  // a frame drawn round the chosen control
    Ref<Text> caption;
    std::vector<Ref<SceneObject>> tabs;  // the layout buttons of the bar, by layout number
    Ref<SceneObject> tabOutline;
    std::vector<std::string> layoutNames;  // by layout number, for the caption

    static constexpr float kStep = 1.1f;  // one press of Bigger or Smaller

    void Open();  // edits the saved layout first
    void Close();
    void EditLayout(int layout);
    void Bigger();
    void Smaller();
    void Mirror();
    void ResetLayout();

    bool IsOpen() const { return Owner().ActiveInHierarchy(); }
    int Editing() const { return layout_; }
    SceneObject* Selected() const { return selected_.TryGet(); }

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void ShowSelection();
    std::string LayoutName() const;

    int layout_ = 0;
    Ref<SceneObject> selected_;
    bool dragging_ = false;
    int pointer_ = -1;
    Vector2 grabPointer_, grabCentre_;
};

}  // namespace curbside
