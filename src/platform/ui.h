// SPDX-License-Identifier: MIT
// The user interface model: canvases scaled from a 1920x1080 reference, rect
// transforms, images, texts, buttons and raw images. The renderer draws them;
// the UI system hit-tests pointer presses in draw order (the hierarchy, depth
// first, later siblings on top; canvases by sorting order).
//
// Every canvas covers the whole screen. Its object sits at the screen's
// bottom-left corner, scaled by ScaleFactor(), so a UI object's world position
// is in screen pixels and its local position in the parent's reference units:
// moving a marker to a projected point is SetPosition({x, y, 0}). A rect
// transform keeps its object's local position at its anchored place; moving the
// object by code moves the anchored position with it. An object under a canvas
// without a rect transform covers its parent's rect, offset by its own local
// position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/type_registry.h"

namespace curbside {

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;  // higher draws later (on top)

    Vector2 ReferenceResolution() const { return referenceResolution_; }
    // 0 width, 1 height, between: a log blend of the two.
    float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
    // Both size everything below the canvas: a change is laid out on the next frame.
    void SetReferenceResolution(Vector2 size);
    void SetMatchWidthOrHeight(float match);
    // Screen pixels per reference unit at the current screen size.
    float ScaleFactor() const;
    // The canvas in its own units: the screen divided by ScaleFactor().
    Vector2 Size() const;

    void OnEnable() override;
    // Code that moves or scales the canvas's object has it put back on the next frame.
    void OnTransformChanged() override;

private:
    friend void DescribeCanvas(TypeBuilder<Canvas>& t);
    Vector2 referenceResolution_{1920, 1080};
    float matchWidthOrHeight_ = 0.5f;
    // ScaleFactor() and what it was worked out from (no screen is 0 wide).
    struct ScaleInputs {
        int width = 0, height = 0;
        Vector2 reference;
        float match = 0;
    };
    mutable ScaleInputs scaleFor_;
    mutable float scale_ = 1;
};

// The setters tell the UI system what to lay out on the next frame: a rect's
// shape (anchors, pivot, size) places everything under it, its anchored
// position only itself. The rect queries work from the values, not from the
// transforms, so they are right at once.
class RectTransform : public Behaviour {
public:
    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    // Reference units, added to the anchors' span.
    Vector2 SizeDelta() const { return sizeDelta_; }
    // Reference units, from the anchors to the pivot.
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);

    // The size in reference units: the anchors' span of the parent rect plus sizeDelta.
    Vector2 Size() const;
    // The rect on screen in pixels, bottom-left origin (the bounds, if turned).
    Rect ScreenRect() const;
    Canvas* OwningCanvas() const;

    // Where the layout puts the object in its parent's frame: the anchors' point
    // for the pivot plus the anchored position.
    Vector2 LaidOutPosition() const;
    // Puts the object's local position where the anchors say, if it is not there.
    void ApplyLayout();
    void Awake() override;
    void OnTransformChanged() override;

private:
    friend void DescribeRectTransform(TypeBuilder<RectTransform>& t);
    // Tells the UI system; `shape` when the rects below move too.
    void Changed(bool shape);
    // Works out again, if the layout stamp moved, what comes from the parent's
    // rect: the size and where the anchors put the pivot before the anchored
    // position. Every rect query and drawn element asks; the walk up the
    // parents' rects is done once per change.
    void Refresh() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    Vector2 knownLocal_;  // the local position anchoredPosition stands for
    bool laidOut_ = false;
    bool queuedShape_ = false;  // queued in queuedRound_ for the rects below too
    uint64_t queuedRound_ = 0;  // the layout queue's round it was queued in
    mutable Vector2 size_;
    mutable Vector2 anchorReference_;
    mutable uint64_t referenceStamp_ = 0;  // the layout stamp the two hold for; 0: none
};

// What a canvas draws. A plain Graphic draws nothing: an invisible area that
// takes presses (a touch area).
class Graphic : public Behaviour {
public:
    Color color;
    bool raycastTarget = true;  // takes pointer presses (and blocks those behind it)
    // The colour drawn: `color` times the tint of a button on the same object.
    Color DisplayColor() const;
    // Where it is drawn: its object's rect on screen, in pixels.
    Rect ScreenRect() const;
    // Whether a screen point falls inside the drawn rect (turned rects included).
    bool Contains(Vector2 screenPoint) const;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::string_view values[] = {"Horizontal", "Vertical", "Radial360"};
};
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::string_view values[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Image : public Graphic {
public:
    float cornerRadius = 0;  // reference units
    bool filled = false;     // draw only fillAmount of the rect
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin =
        0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, clockwise
    float fillAmount = 1;
    std::string sprite;                // optional texture asset name
    void SetFillAmount(float amount);  // clamped to 0..1
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36;  // reference units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    Text() { raycastTarget = false; }
};

class RawImage : public Graphic {
public:
    std::string texture;  // a camera's render texture name
};

// A press and a release on the same element is a click: the bound operations
// run, then the listeners. The graphic on the button's object is drawn with the
// tint of the button's state.
class Button : public Behaviour {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<OperationBinding> onClick;

    // Runs the bound operations, then the listeners; nothing when not
    // interactable or not active and enabled.
    void Click();
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void SetInteractable(bool on) { interactable = on; }
    bool Pressed() const { return pressed_; }
    Color CurrentTint() const;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnEnable() override;
    void OnDisable() override { pressed_ = false; }
    // Switched on during the current frame: a panel that a press earlier in the
    // frame's events opened, which that same quick gesture must not reach.
    bool OpenedThisFrame() const;

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    int64_t enabledInFrame_ = -1;
};

}  // namespace curbside
