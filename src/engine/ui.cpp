// SPDX-License-Identifier: MIT
// The UI components and their geometry. A canvas maps its units to pixels with
// one scale; a rect transform's local position is a function of its anchors,
// pivot and anchored position in the parent's rect, and the object's transform
// is kept at that place (ApplyLayout) so game code can read and set positions
// in screen pixels.
#include <algorithm>
#include <cmath>

#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/game_time.h"
#include "platform/screen.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
// A zero scale gives 0 instead of an infinity or NaN that would spread through the layout.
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
        Vector2 p = rt->LaidOutPosition();
        return {p.x, p.y, local.z};
    }
    return local;
}

Rect ParentRect(const RectTransform& rt) {
    const SceneObject* parent = rt.Owner().Parent();
    return parent ? ui::LocalRectOf(*parent) : Rect{0, 0, ScreenSize().x, ScreenSize().y};
}

Vector2 AnchorReferenceIn(const RectTransform& rt, Rect pr) {
    Vector2 lo = rt.AnchorMin(), hi = rt.AnchorMax(), pivot = rt.Pivot();
    Vector2 a{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    return {pr.x + a.x * pr.width, pr.y + a.y * pr.height};
}
}  // namespace

// ---------------------------------------------------------------- geometry

namespace ui {

LayoutQueue& LayoutQueueOf(World& world) { return world.Local<LayoutQueue>(); }

void QueueLayout(World& world, SceneObject& object, bool subtree) {
    LayoutQueue& q = LayoutQueueOf(world);
    // An anchored position moves its object alone; a shape, the anchors of those below.
    if (subtree) ++q.stamp;
    if (q.overflowed) return;
    if (q.entries.size() >= LayoutQueue::kMaxEntries) {
        q.overflowed = true;
        q.entries.clear();
        return;
    }
    q.entries.push_back({&object, subtree});
}

uint64_t LayoutStamp(World& world) {
    LayoutQueue& q = LayoutQueueOf(world);
    const int width = Screen::Width(), height = Screen::Height();
    if (world.TreeVersion() != q.stampTree || width != q.stampWidth || height != q.stampHeight) {
        q.stampTree = world.TreeVersion();
        q.stampWidth = width;
        q.stampHeight = height;
        ++q.stamp;
    }
    return q.stamp;
}

// The search starts at the object itself, so a canvas belongs to itself and a nested canvas hides
// the outer one.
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
        Vector2 size = rt->Size(), pivot = rt->Pivot();
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    // A plain object takes its parent's rect along wherever its transform puts it.
    const SceneObject* parent = o.Parent();
    return parent ? LocalRectOf(*parent) : Rect{0, 0, ScreenSize().x, ScreenSize().y};
}

// The climb ends at the nearest canvas, whose scale alone maps units to pixels; transforms above
// the canvas play no part. PlaceCanvas keeps the canvas's real transform in agreement with this.
Matrix4x4 LocalToScreen(const SceneObject& o) {
    if (auto* c = CanvasOn(o)) {
        float s = c->ScaleFactor();
        return Matrix4x4::TRS({}, Quaternion::Identity(), {s, s, 1});
    }
    Matrix4x4 local = Matrix4x4::TRS(LaidOutLocalPosition(o), o.LocalRotation(), o.LocalScale());
    return o.Parent() ? LocalToScreen(*o.Parent()) * local : local;
}

// Undoes LocalToScreen from the outside in: first the parents, then this object's position,
// rotation and scale. With a canvas scale of 2, pixel (200, 100) becomes (100, 50); for an
// unrotated object at (60, 50) with scale 2 that is (20, 0).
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

// The upright box around the four transformed corners. For a turned element it is larger than the
// element: a 100 by 100 square turned by 45 degrees gives about 141 by 141.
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

namespace {
// The local scale that gives a canvas's object its canvas's scale in the world.
Vector3 PlacedLocalScale(const Canvas& canvas) {
    const SceneObject& o = canvas.Owner();
    float s = canvas.ScaleFactor();
    Vector3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vector3::One();
    return {SafeDiv(s, parentScale.x), SafeDiv(s, parentScale.y), SafeDiv(1, parentScale.z)};
}
}  // namespace

bool CanvasPlaced(const Canvas& canvas) {
    const SceneObject& o = canvas.Owner();
    return o.Position() == Vector3{} && o.Rotation() == Quaternion::Identity() &&
           o.LocalScale() == PlacedLocalScale(canvas);
}

void PlaceCanvas(Canvas& canvas) {
    SceneObject& o = canvas.Owner();
    if (o.Position() != Vector3{}) o.SetPosition({});
    if (o.Rotation() != Quaternion::Identity()) o.SetRotation(Quaternion::Identity());
    Vector3 scale = PlacedLocalScale(canvas);
    if (o.LocalScale() != scale) o.SetLocalScale(scale);
}

}  // namespace ui

// ---------------------------------------------------------------- components

void Canvas::SetReferenceResolution(Vector2 size) {
    if (size == referenceResolution_) return;
    referenceResolution_ = size;
    if (Alive()) ui::QueueLayout(OwnWorld(), Owner(), true);
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (match == matchWidthOrHeight_) return;
    matchWidthOrHeight_ = match;
    if (Alive()) ui::QueueLayout(OwnWorld(), Owner(), true);
}

float Canvas::ScaleFactor() const {
    // Asked for by every rect query and every drawn element: worked out again
    // only for another screen size or other values (a scene file sets them directly).
    const int width = Screen::Width(), height = Screen::Height();
    if (width == scaleFor_.width && height == scaleFor_.height &&
        referenceResolution_ == scaleFor_.reference && matchWidthOrHeight_ == scaleFor_.match)
        return scale_;
    float scale = 1;
    if (referenceResolution_.x > 0 && referenceResolution_.y > 0) {
        // Scale with the screen: a log-space blend of the width and height ratios.
        float logWidth = std::log2(static_cast<float>(width) / referenceResolution_.x);
        float logHeight = std::log2(static_cast<float>(height) / referenceResolution_.y);
        float match = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
        scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    scale_ = scale;
    scaleFor_ = {width, height, referenceResolution_, matchWidthOrHeight_};
    return scale;
}

// The screen measured in canvas units, so the canvas covers the whole screen at any scale.
Vector2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

void Canvas::OnEnable() { ui::PlaceCanvas(*this); }

void Canvas::OnTransformChanged() {
    // Placing the canvas moves it too: only a move away from its place is queued.
    if (!ui::CanvasPlaced(*this)) ui::QueueLayout(OwnWorld(), Owner(), true);
}

void RectTransform::Refresh() const {
    const uint64_t stamp = ui::LayoutStamp(OwnWorld());
    if (referenceStamp_ == stamp) return;
    Rect pr = ParentRect(*this);
    size_ = {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
             pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    anchorReference_ = AnchorReferenceIn(*this, pr);
    referenceStamp_ = stamp;
}

Vector2 RectTransform::Size() const {
    Refresh();
    return size_;
}

Vector2 RectTransform::LaidOutPosition() const {
    Refresh();
    return anchorReference_ + anchoredPosition_;
}

Rect RectTransform::ScreenRect() const { return ui::ScreenBounds(Owner()); }
Canvas* RectTransform::OwningCanvas() const { return ui::CanvasOf(Owner()); }

void RectTransform::Changed(bool shape) {
    if (!Alive()) return;
    World& world = OwnWorld();
    ui::LayoutQueue& q = ui::LayoutQueueOf(world);
    if (queuedRound_ == q.round && (queuedShape_ || !shape)) {
        if (shape) ++q.stamp;  // queued already, but the rects below read the new shape at once
        return;
    }
    queuedRound_ = q.round;
    queuedShape_ = shape;
    ui::QueueLayout(world, Owner(), shape);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    Changed(true);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    Changed(false);
}

void RectTransform::ApplyLayout() {
    Vector2 place = LaidOutPosition();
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
    // Code moved the object: the anchored position follows, and no layout is
    // owed for it: the object is where its new anchored position says.
    Vector2 moved{local.x, local.y};
    Refresh();
    anchoredPosition_ = moved - anchorReference_;
    knownLocal_ = moved;
}

// The tint comes from a button on the same object; graphics on child objects keep their own color.
Color Graphic::DisplayColor() const {
    if (auto* b = Owner().GetComponent<Button>()) return color * b->CurrentTint();
    return color;
}

Rect Graphic::ScreenRect() const { return ui::ScreenBounds(Owner()); }

// Tested in the element's own space, so a turned element is hit by its real shape and not by its
// larger ScreenBounds.
bool Graphic::Contains(Vector2 screenPoint) const {
    return ui::LocalRectOf(Owner()).Contains(ui::ScreenToLocal(Owner(), screenPoint));
}

void Image::SetFillAmount(float amount) {
    // NaN needs its own test because clamp would pass it through.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// The disabled color takes precedence over a press still being held.
Color Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::OnEnable() { enabledInFrame_ = Time::FrameCount(); }

bool Button::OpenedThisFrame() const { return enabledInFrame_ == Time::FrameCount(); }

// A press that begins while the button is not interactable does not count as held, even if the
// button is enabled before the release.
void Button::OnPointerDown(const PointerEventData&) { pressed_ = interactable; }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

// Bindings run first, then listeners added from code. The check is made once, so a binding that
// disables the button does not stop the rest of this click.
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

// The layout values are private, for their setters to queue the layout: scene
// files still name them as before. Loading sets them before any layout.
void DescribeCanvas(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution_);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
    CURBSIDE_FIELD(t, sortingOrder);
}
CURBSIDE_DESCRIBE(Canvas, t) { DescribeCanvas(t); }

void DescribeRectTransform(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_);
    t.Field("anchorMax", &RectTransform::anchorMax_);
    t.Field("pivot", &RectTransform::pivot_);
    t.Field("sizeDelta", &RectTransform::sizeDelta_);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
}
CURBSIDE_DESCRIBE(RectTransform, t) { DescribeRectTransform(t); }

// A plain graphic draws nothing: an invisible area that takes presses.
CURBSIDE_DESCRIBE(Graphic, t) {
    CURBSIDE_FIELD(t, color);
    CURBSIDE_FIELD(t, raycastTarget);
}

CURBSIDE_DESCRIBE(Image, t) {
    // The color and raycastTarget fields come from Graphic's description and are not repeated
    // here.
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
    // Described operations can be named by a binding, so one button's onClick can click another
    // button or switch it on and off.
    CURBSIDE_OPERATION(t, Click);
    CURBSIDE_OPERATION(t, SetInteractable);
}

}  // namespace curbside
