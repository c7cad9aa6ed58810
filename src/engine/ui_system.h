// The UI system: each frame it lays out the canvases and rect transforms when
// something about them changed (the screen size, the tree, a rect's values or
// an object moved by code), then turns the frame's pointer events into presses on UI elements. A
// press goes to the topmost raycast target under the pointer (in draw order), and from there to the
// nearest object, the element and then its parents up to the canvas, with a behaviour that handles
// pointer events. A release goes to the object that took the press; if the pointer is still over
// that object, buttons on it are clicked. Whatever the topmost target is, nothing behind it is
// pressed, so a covered or non-interactable button never fires.
#pragma once

#include <array>
#include <cstdint>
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
    // The same into `out`, with `canvases` for the walk; both keep their
    // capacity, so a caller that keeps them allocates nothing per frame.
    static void DrawOrder(const World& world, std::vector<Graphic*>& out,
                          std::vector<Canvas*>& canvases);
    // The topmost raycast target at a screen point, or nullptr.
    static Graphic* HitTest(const World& world, Vector2 screenPoint);
    // The object a press on `element` goes to, or nullptr when none takes it.
    static SceneObject* PressReceiver(SceneObject& element);
    // Places every canvas and puts every rect transform at its anchored place.
    static void ApplyLayout(const World& world);
    // ApplyLayout, only when the screen size, the world's tree or any
    // canvas's or rect transform's values changed since the last layout here
    // (those of one switched off are looked at when something is next switched
    // on or off). True when it laid out.
    bool LayoutIfChanged(const World& world);

private:
    // What the layout of one UI object was computed from, compared bit for bit.
    // A rect's shape (anchors, pivot, size) sizes the rects below it; its
    // anchored position moves only the object itself. A code move of a rect's
    // object reaches its anchored position through the transform hook, so the
    // object's own transform is not watched. A canvas's reference size sizes
    // everything below it; its object's place is put back by placing it again.
    // The values are kept as bit patterns, the shape's first: a value that stays
    // NaN is no change, and the poll is a straight compare of a few words an object.
    static constexpr size_t kRectShape = 8, kCanvasShape = 3;
    using RectValues = std::array<uint32_t, kRectShape + 2>;
    using CanvasValues = std::array<uint32_t, kCanvasShape + 10>;
    struct UiObject {
        SceneObject* object;
        Canvas* canvas;       // or nullptr
        RectTransform* rect;  // or nullptr
        RectValues rectValues;
        CanvasValues canvasValues;
        // Active in the hierarchy as of the structure version polled last. What
        // is switched off is polled again once something is switched on or off.
        bool active;
    };
    static RectValues ValuesOf(const RectTransform& rect);
    static CanvasValues ValuesOf(const Canvas& canvas);
    static void Remember(UiObject& u);
    void CollectUiObjects(SceneObject& o);

    std::map<int, Ref<SceneObject>> presses_;  // by pointer id: who took the press
    std::vector<UiObject> uiObjects_;          // every object with a canvas or a rect, depth first
    uint64_t laidOutVersion_ = ~uint64_t{0};
    uint64_t polledStructure_ = ~uint64_t{0};
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
};

}  // namespace curbside
