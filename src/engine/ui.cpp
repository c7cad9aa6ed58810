// The UI components and their geometry. A canvas maps its units to pixels with
// one scale; a rect transform's local position is a function of its anchors,
// pivot and anchored position in the parent's rect, and the object's transform
// is kept at that place (ApplyLayout) so game code can read and set positions
// in screen pixels.
#include <algorithm>
#include <cmath>

#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/screen.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Canvas* CanvasOn(const SceneObject& o) { return o.GetComponent<Canvas>(); }

// The local position layout gives an object: anchored for rect transforms,
// the origin for canvases, its own otherwise.
Vector3 LaidOutLocalPosition(const SceneObject& o) {
    if (CanvasOn(o)) return {};
    Vector3 local = o.LocalPosition();
    if (auto* rt = o.GetComponent<RectTransform>()) {
        Vector2 p = ui::AnchoredLocalPosition(*rt);
        return {p.x, p.y, local.z};
    }
    return local;
}

Vector2 AnchorReference(const RectTransform& rt) {
    const SceneObject* parent = rt.Owner().Parent();
    Rect pr = parent ? ui::LocalRectOf(*parent) : Rect{0, 0, ScreenSize().x, ScreenSize().y};
    Vector2 a{rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x,
              rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y};
    return {pr.x + a.x * pr.width, pr.y + a.y * pr.height};
}
}  // namespace

// ---------------------------------------------------------------- geometry

namespace ui {

Canvas* CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = CanvasOn(*o)) return c;
    return nullptr;
}

Rect LocalRectOf(const SceneObject& o) {
    if (auto* c = CanvasOn(o)) {
        Vector2 s = c->Size();
        return {0, 0, s.x, s.y};
    }
    // A rect's own size reads its parent's rect once; asked for here as well, each
    // level up would double the walk.
    if (auto* rt = o.GetComponent<RectTransform>()) {
        Vector2 size = rt->Size();
        return {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    }
    // A plain object takes its parent's rect along wherever its transform puts it.
    const SceneObject* parent = o.Parent();
    return parent ? LocalRectOf(*parent) : Rect{0, 0, ScreenSize().x, ScreenSize().y};
}

Vector2 AnchoredLocalPosition(const RectTransform& rt) {
    return AnchorReference(rt) + rt.anchoredPosition;
}

Matrix4x4 LocalToScreen(const SceneObject& o) {
    if (auto* c = CanvasOn(o)) {
        float s = c->ScaleFactor();
        return Matrix4x4::TRS({}, Quaternion::Identity(), {s, s, 1});
    }
    Matrix4x4 local = Matrix4x4::TRS(LaidOutLocalPosition(o), o.LocalRotation(), o.LocalScale());
    return o.Parent() ? LocalToScreen(*o.Parent()) * local : local;
}

Vector2 ScreenToLocal(const SceneObject& o, Vector2 screen) {
    if (auto* c = CanvasOn(o)) {
        float s = c->ScaleFactor();
        return {SafeDiv(screen.x, s), SafeDiv(screen.y, s)};
    }
    Vector2 inParent = o.Parent() ? ScreenToLocal(*o.Parent(), screen) : screen;
    Vector3 p = o.LocalRotation().Inverse() *
                (Vector3{inParent.x, inParent.y, 0} - LaidOutLocalPosition(o));
    Vector3 sc = o.LocalScale();
    return {SafeDiv(p.x, sc.x), SafeDiv(p.y, sc.y)};
}

Rect ScreenBounds(const SceneObject& o) {
    Rect r = LocalRectOf(o);
    Matrix4x4 m = LocalToScreen(o);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vector3 corner :
         {Vector3{r.x, r.y, 0}, Vector3{r.x + r.width, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
          Vector3{r.x + r.width, r.y + r.height, 0}}) {
        Vector3 p = m.MultiplyPoint(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void PlaceCanvas(Canvas& canvas) {
    SceneObject& o = canvas.Owner();
    if (o.Position() != Vector3{}) o.SetPosition({});
    if (o.Rotation() != Quaternion::Identity()) o.SetRotation(Quaternion::Identity());
    float s = canvas.ScaleFactor();
    Vector3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vector3::One();
    Vector3 scale{SafeDiv(s, parentScale.x), SafeDiv(s, parentScale.y), SafeDiv(1, parentScale.z)};
    if (o.LocalScale() != scale) o.SetLocalScale(scale);
}

}  // namespace ui

// ---------------------------------------------------------------- components

float Canvas::ScaleFactor() const {
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Scale with the screen: a log-space blend of the width and height ratios.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

void Canvas::OnEnable() { ui::PlaceCanvas(*this); }

Vector2 RectTransform::Size() const {
    const SceneObject* parent = Owner().Parent();
    Rect pr = parent ? ui::LocalRectOf(*parent) : Rect{0, 0, ScreenSize().x, ScreenSize().y};
    return {pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::ScreenRect() const { return ui::ScreenBounds(Owner()); }
Canvas* RectTransform::OwningCanvas() const { return ui::CanvasOf(Owner()); }

void RectTransform::ApplyLayout() {
    Vector2 place = ui::AnchoredLocalPosition(*this);
    knownLocal_ = place;
    laidOut_ = true;
    Vector3 local = Owner().LocalPosition();
    if (local.x != place.x || local.y != place.y)
        Owner().SetLocalPosition({place.x, place.y, local.z});
}

void RectTransform::Awake() { ApplyLayout(); }

void RectTransform::OnTransformChanged() {
    if (!laidOut_) return;
    Vector3 local = Owner().LocalPosition();
    if (local.x == knownLocal_.x && local.y == knownLocal_.y)
        return;  // a parent moved, or layout itself
    // Code moved the object: the anchored position follows.
    Vector2 moved{local.x, local.y};
    anchoredPosition = moved - AnchorReference(*this);
    knownLocal_ = moved;
}

Color Graphic::DisplayColor() const {
    if (auto* b = Owner().GetComponent<Button>()) return color * b->CurrentTint();
    return color;
}

Rect Graphic::ScreenRect() const { return ui::ScreenBounds(Owner()); }

bool Graphic::Contains(Vector2 screenPoint) const {
    return ui::LocalRectOf(Owner()).Contains(ui::ScreenToLocal(Owner(), screenPoint));
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Color Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = interactable; }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // Copies: an operation may change this button or destroy it.
    auto bindings = onClick;
    auto listeners = listeners_;
    for (auto& b : bindings) b.Invoke();
    World* w = World::CurrentOrNull();
    for (auto& l : listeners) {
        if (w)
            w->Guarded(*this, "onClick listener", l);
        else
            l();
    }
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE(Canvas, t) {
    CURBSIDE_FIELD(t, referenceResolution);
    CURBSIDE_FIELD(t, matchWidthOrHeight);
    CURBSIDE_FIELD(t, sortingOrder);
}

CURBSIDE_DESCRIBE(RectTransform, t) {
    CURBSIDE_FIELD(t, anchorMin);
    CURBSIDE_FIELD(t, anchorMax);
    CURBSIDE_FIELD(t, pivot);
    CURBSIDE_FIELD(t, sizeDelta);
    CURBSIDE_FIELD(t, anchoredPosition);
}

// A plain graphic draws nothing: an invisible area that takes presses.
CURBSIDE_DESCRIBE(Graphic, t) {
    CURBSIDE_FIELD(t, color);
    CURBSIDE_FIELD(t, raycastTarget);
}

CURBSIDE_DESCRIBE(Image, t) {
    t.Inherit<Graphic>();
    CURBSIDE_FIELD(t, cornerRadius);
    CURBSIDE_FIELD(t, filled);
    CURBSIDE_FIELD(t, fillMethod);
    CURBSIDE_FIELD(t, fillOrigin);
    CURBSIDE_FIELD(t, fillAmount);
    CURBSIDE_FIELD(t, sprite);
    CURBSIDE_OPERATION(t, SetFillAmount);
}

CURBSIDE_DESCRIBE(Text, t) {
    t.Inherit<Graphic>();
    CURBSIDE_FIELD(t, text);
    CURBSIDE_FIELD(t, fontSize);
    CURBSIDE_FIELD(t, alignment);
    CURBSIDE_FIELD(t, bold);
}

CURBSIDE_DESCRIBE(RawImage, t) {
    t.Inherit<Graphic>();
    CURBSIDE_FIELD(t, texture);
}

CURBSIDE_DESCRIBE(Button, t) {
    CURBSIDE_FIELD(t, interactable);
    CURBSIDE_FIELD(t, normalColor);
    CURBSIDE_FIELD(t, pressedColor);
    CURBSIDE_FIELD(t, disabledColor);
    CURBSIDE_FIELD(t, onClick);
    CURBSIDE_OPERATION(t, Click);
    CURBSIDE_OPERATION(t, SetInteractable);
}

}  // namespace curbside
