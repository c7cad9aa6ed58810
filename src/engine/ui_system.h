// SPDX-License-Identifier: MIT
// The UI system: each frame it lays out the canvases and rect transforms when
// something about them changed (the screen size, the tree, a canvas's or a
// rect's values), then turns the frame's pointer events into presses on UI elements. A
// press goes to the topmost raycast target under the pointer (in draw order), and from there to the
// nearest object, the element and then its parents up to the canvas, with a behaviour that handles
// pointer events. A release goes to the object that took the press; if the pointer is still over
// that object, buttons on it are clicked. Whatever the topmost target is, nothing behind it is
// pressed, so a covered or non-interactable button never fires.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/engine_system.h"
#include "engine/ui_layout.h"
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
    // The draw order kept between frames (the renderer's): walked again only
    // when the world's structure or a canvas's sorting order changed, and with
    // no allocation once its lists have grown.
    class DrawOrderCache {
    public:
        const std::vector<Graphic*>& Of(const World& world);

    private:
        bool Holds(const World& world) const;
        std::vector<Graphic*> graphics_;
        std::vector<Canvas*> canvases_;
        std::vector<int> sortingOrders_;  // the canvases' as of the walk
        const World* world_ = nullptr;
        uint64_t structure_ = 0;
    };
    // The topmost raycast target at a screen point, or nullptr.
    static Graphic* HitTest(const World& world, Vector2 screenPoint);
    // The object a press on `element` goes to, or nullptr when none takes it.
    static SceneObject* PressReceiver(SceneObject& element);
    // Places every canvas and puts every rect transform at its anchored place.
    static void ApplyLayout(const World& world);
    // Lays out what changed since the last call here: everything after a new
    // screen size (the screen queues it) or a change of the world's tree, else the objects whose
    // canvas or rect values were set (their setters queue them). Switching
    // objects on and off moves no rect. True when it laid out.
    bool LayoutIfChanged(World& world);

private:
    void CollectUiObjects(SceneObject& o);

    std::map<int, Ref<SceneObject>> presses_;  // by pointer id: who took the press
    std::vector<SceneObject*> uiObjects_;      // every object with a canvas or a rect, depth first
    std::vector<ui::LayoutQueue::Entry> pending_;  // the queue's entries in the pass under way
    uint64_t laidOutVersion_ = ~uint64_t{0};
};

}  // namespace curbside
