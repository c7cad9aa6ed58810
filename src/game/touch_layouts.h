// SPDX-License-Identifier: MIT
// The on-screen driving controls as the player arranged them. Each layout's
// controls are the children of its root; the player may move each, scale it
// and mirror the whole layout to the other side of the screen. The changes are
// saved per layout (keys::TouchLayoutControl, keys::TouchLayoutMirror) as
// offsets from the scene's own places, so a reset is the scene again, and
// applied when the behaviour starts, that is when the play screen does.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

struct TouchLayout {
    Ref<SceneObject> root;
    // The steering pair: mirrored, the two swap places, so the left one is
    // still on the left and each still steers its own way.
    Ref<SceneObject> left, right;
};

class TouchLayouts : public Behaviour {
public:
    std::vector<TouchLayout> layouts;  // by layout number

    void Awake() override;
    void Start() override;

    int Count() const { return static_cast<int>(layouts.size()); }
    // The controls of layout n that the player may arrange, in draw order.
    std::vector<SceneObject*> Controls(int layout);
    // Shows layout n alone, or, with -1, each root as it was before the first Show.
    void Show(int layout);

    // Each change is saved at once and shows at once. A move is in screen
    // pixels and stops where the control's centre would leave the screen.
    void Move(int layout, SceneObject& control, Vector2 pixels);
    // Multiplies the control's size, within kSmallest..kLargest of the scene's.
    void Resize(int layout, SceneObject& control, float factor);
    void Mirror(int layout);
    void Reset(int layout);
    float SizeOf(int layout, const SceneObject& control) const;
    bool Mirrored(int layout) const;

    // Puts every control of layout n where the saved values say.
    void Apply(int layout);

private:
    struct Place {
        Ref<SceneObject> control;
        Vector2 anchorMin, anchorMax, pivot, position;
        Vector3 scale;
    };
    void Remember();
    const Place* DefaultOf(int layout, const SceneObject& control) const;
    bool Valid(int layout) const { return layout >= 0 && layout < Count(); }

    std::vector<std::vector<Place>> defaults_;  // the scene's places, by layout
    std::vector<bool> shownBefore_;
    bool remembered_ = false;
};

}  // namespace curbside
