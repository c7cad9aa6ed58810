// The user interface model: canvases scaled from a 1920x1080 reference, rect
// transforms, images, texts, buttons and raw images. The renderer draws them;
// the UI system hit-tests pointer presses in draw order (the hierarchy, depth
// first, later siblings on top; canvases by sorting order).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/type_registry.h"

namespace curbside {

class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height, between: log blend
    int sortingOrder = 0;
    // Screen pixels per reference unit at the current screen size.
    float ScaleFactor() const;
};

class RectTransform : public Behaviour {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};  // reference units
    Vector2 anchoredPosition;     // reference units, from the anchors to the pivot
    // The rect on screen in pixels, bottom-left origin.
    Rect ScreenRect() const;
    Canvas* OwningCanvas() const;
};

class Graphic : public Behaviour {
public:
    Color color;
    bool raycastTarget = true;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                           LowerLeft, LowerCenter, LowerRight };

class Image : public Graphic {
public:
    float cornerRadius = 0;  // reference units
    bool filled = false;     // draw only fillAmount of the rect
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    float fillAmount = 1;
    std::string sprite;  // optional texture asset name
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

class Button : public Behaviour {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<OperationBinding> onClick;

    // Runs the bound operations, then the listeners; nothing when not interactable.
    void Click();
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    bool Pressed() const { return pressed_; }
    bool HandlesPointerEvents() const override { return true; }

private:
    friend class UiSystem;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace curbside
