// The UI system: each frame it lays out the canvases and rect transforms, then
// turns the frame's pointer events into presses on UI elements. A press goes to
// the topmost raycast target under the pointer (in draw order), and from there
// to the nearest object, the element and then its parents up to the canvas,
// with a behaviour that handles pointer events. A release goes to the object
// that took the press; if the pointer is still over that object, buttons on it
// are clicked. Whatever the topmost target is, nothing behind it is pressed, so
// a covered or non-interactable button never fires.
#pragma once

#include <map>
#include <vector>

#include "engine/engine_system.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace curbside {

class World;

class UiSystem : public EngineSystem {
public:
    void ProcessInput() override;
    void AfterSceneLoad() override;

    // Active, enabled graphics in the order they are drawn: canvases by sorting
    // order (ties in hierarchy order), each depth first with later siblings on
    // top; a canvas inside another draws in its own turn.
    static std::vector<Graphic*> DrawOrder(const World& world);
    // The topmost raycast target at a screen point, or nullptr.
    static Graphic* HitTest(const World& world, Vector2 screenPoint);
    // The object a press on `element` goes to, or nullptr when none takes it.
    static SceneObject* PressReceiver(SceneObject& element);
    // Places every canvas and puts every rect transform at its anchored place.
    static void ApplyLayout(const World& world);

private:
    std::map<int, Ref<SceneObject>> presses_;  // by pointer id: who took the press
};

}  // namespace curbside
