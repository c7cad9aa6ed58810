// SPDX-License-Identifier: MIT
#include "game/touch_layouts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/game_constants.h"
#include "platform/debug_log.h"
#include "platform/preference_store.h"
#include "platform/screen.h"
#include "platform/type_registry.h"
#include "platform/ui.h"

namespace curbside {
namespace {
namespace tl = touch_layout;

// A saved value as far as it makes sense: a damaged one reads as the fallback.
float Saved(const std::string& key, float fallback, float lowest, float highest) {
    float v = PreferenceStore::GetFloat(key, fallback);
    // The finite test comes first because clamping cannot repair a NaN. With limits of -100 and
    // 100, a saved 250 reads as 100, while an infinity reads as the fallback, not as a limit.
    return std::isfinite(v) ? std::clamp(v, lowest, highest) : fallback;
}

// The names that fit in a saved key: a letter, then letters and digits.
bool SavableName(const std::string& name) {
    // The empty test guards name[0], and the casts keep negative char values out of the character
    // functions, which are undefined for them. "Gas2" passes; "2Gas" and "Gas Pedal" do not.
    return !name.empty() && name.size() <= 32 &&
           std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

Rect ScreenArea(const SceneObject* root) {
    // The root's own rectangle bounds the controls where it has one; otherwise the whole screen
    // does.
    if (const RectTransform* rt = root ? root->GetComponent<RectTransform>() : nullptr)
        return rt->ScreenRect();
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}
}  // namespace

CURBSIDE_DESCRIBE_RECORD(TouchLayout, t) {
    CURBSIDE_FIELD(t, root);
    CURBSIDE_FIELD(t, left);
    CURBSIDE_FIELD(t, right);
}

CURBSIDE_DESCRIBE(TouchLayouts, t) { CURBSIDE_FIELD(t, layouts); }

// The scene's places are read here, before Start moves anything to its saved place.
void TouchLayouts::Awake() { Remember(); }

void TouchLayouts::Start() {
    for (int n = 0; n < Count(); ++n) Apply(n);
}

void TouchLayouts::Remember() {
    // Must happen once only: after Apply the controls stand where the player put them, and a
    // second reading would take those places for the scene's. Controls and Apply call this too, so
    // neither depends on Awake having run first.
    if (remembered_) return;
    remembered_ = true;
    // One list for each layout, empty where there is no root, so a valid layout number can index
    // defaults_ once this has run.
    defaults_.assign(layouts.size(), {});
    for (size_t n = 0; n < layouts.size(); ++n) {
        SceneObject* root = layouts[n].root.TryGet();
        if (!root) continue;
        for (SceneObject* child : root->Children()) {
            const RectTransform* rt = child->GetComponent<RectTransform>();
            if (!rt) continue;
            if (!SavableName(child->Name())) {
                DebugLog("TouchLayouts: the control " + child->Path() +
                         " has a name no saved key can hold; it stays where the scene put it");
                continue;
            }
            defaults_[n].push_back({Ref<SceneObject>(child), rt->AnchorMin(), rt->AnchorMax(),
                                    rt->Pivot(), rt->AnchoredPosition(), child->LocalScale()});
        }
    }
}

std::vector<SceneObject*> TouchLayouts::Controls(int layout) {
    Remember();
    std::vector<SceneObject*> controls;
    if (!Valid(layout)) return controls;
    for (const Place& p : defaults_[static_cast<size_t>(layout)])
        if (SceneObject* o = p.control.TryGet()) controls.push_back(o);
    return controls;
}

const TouchLayouts::Place* TouchLayouts::DefaultOf(int layout, const SceneObject& control) const {
    // This const method cannot call Remember, so defaults_ may still be shorter than layouts; the
    // second test covers that.
    if (!Valid(layout) || static_cast<size_t>(layout) >= defaults_.size()) return nullptr;
    // Matched by object identity, not by name, so a control of another layout gives null even if
    // it is called the same. Move and Resize rely on this to turn away foreign controls.
    for (const Place& p : defaults_[static_cast<size_t>(layout)])
        if (p.control.TryGet() == &control) return &p;
    return nullptr;
}

void TouchLayouts::Show(int layout) {
    if (layout < 0) {
        for (size_t n = 0; n < shownBefore_.size() && n < layouts.size(); ++n)
            if (SceneObject* root = layouts[n].root.TryGet()) root->SetActive(shownBefore_[n]);
        // Emptying the list makes the next Show record the states afresh; a second Show(-1) in a
        // row finds nothing to restore.
        shownBefore_.clear();
        return;
    }
    // Recorded only on the first Show. Going from one layout to another must not overwrite it with
    // the states that Show itself has set.
    if (shownBefore_.empty())
        for (const TouchLayout& l : layouts)
            shownBefore_.push_back(l.root && l.root.TryGet()->ActiveSelf());
    for (int n = 0; n < Count(); ++n)
        if (SceneObject* root = layouts[static_cast<size_t>(n)].root.TryGet())
            root->SetActive(n == layout);
}

bool TouchLayouts::Mirrored(int layout) const {
    return PreferenceStore::GetInt(keys::TouchLayoutMirror(layout), 0) == 1;
}

float TouchLayouts::SizeOf(int layout, const SceneObject& control) const {
    return Saved(keys::TouchLayoutControl(layout, control.Name(), "Size"), 1, tl::kSmallest,
                 tl::kLargest);
}

// Works from the remembered places and the saved values, never from where a control stands now, so
// calling it repeatedly gives the same arrangement.
void TouchLayouts::Apply(int layout) {
    Remember();
    if (!Valid(layout)) return;
    const TouchLayout& l = layouts[static_cast<size_t>(layout)];
    const bool mirrored = Mirrored(layout);
    for (const Place& own : defaults_[static_cast<size_t>(layout)]) {
        SceneObject* control = own.control.TryGet();
        RectTransform* rt = control ? control->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        const Place* base = &own;
        // Each of the pair starts from the other's place, and the reflection below then restores
        // their order. With left at 100 and right at 300 from the left edge, mirrored left lands
        // 300 from the right edge and right lands 100 from it, so left is still the left one.
        if (mirrored && l.left && l.right) {
            if (control == l.left.TryGet()) base = DefaultOf(layout, *l.right);
            if (control == l.right.TryGet()) base = DefaultOf(layout, *l.left);
            // DefaultOf gives null when the partner is not among this layout's remembered
            // controls; the control then keeps its own place as the base.
            if (!base) base = &own;
        }
        const std::string& name = control->Name();
        // The offsets go by the control's own name even when its base place is the partner's. They
        // are added before the reflection, so a saved X always means the unmirrored direction.
        Vector2 offset{
            Saved(keys::TouchLayoutControl(layout, name, "X"), 0, -tl::kFurthestX, tl::kFurthestX),
            Saved(keys::TouchLayoutControl(layout, name, "Y"), 0, -tl::kFurthestY, tl::kFurthestY)};
        Vector2 anchorMin = base->anchorMin, anchorMax = base->anchorMax, pivot = base->pivot;
        Vector2 position = base->position + offset;
        // Anchors from 0 to 0.25 become 0.75 to 1, and a position of 40 right of the anchor
        // becomes 40 left of it. The maximum supplies the new minimum, which keeps the two in
        // order.
        if (mirrored) {
            // The rect's reflection in the screen's upright centre line.
            anchorMin.x = 1 - base->anchorMax.x;
            anchorMax.x = 1 - base->anchorMin.x;
            pivot.x = 1 - pivot.x;
            position.x = -position.x;
        }
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        float size = SizeOf(layout, *control);
        // The scale comes from own, not base: swapping places must not swap the sizes of the pair.
        // Depth is left alone.
        control->SetLocalScale({own.scale.x * size, own.scale.y * size, own.scale.z});
    }
}

void TouchLayouts::Move(int layout, SceneObject& control, Vector2 pixels) {
    const RectTransform* rt = control.GetComponent<RectTransform>();
    // A null from DefaultOf also covers a layout number out of range, so the indexing below is
    // valid.
    if (!rt || !DefaultOf(layout, control)) return;
    const Canvas* canvas = rt->OwningCanvas();
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    Rect area = ScreenArea(layouts[static_cast<size_t>(layout)].root.TryGet());
    Vector2 centre = rt->ScreenRect().Center();
    // Only the centre is held inside the area, so part of a control may hang over the edge. In an
    // area from 0 to 1920, a centre at 1900 moved by 50 stops at 1920, a step of 20.
    Vector2 to{std::clamp(centre.x + pixels.x, area.x, area.x + area.width),
               std::clamp(centre.y + pixels.y, area.y, area.y + area.height)};
    Vector2 units = (to - centre) / scale;
    // Apply negates X when mirrored, so the step is negated here first: 20 units to the right are
    // saved as -20 and shown as 20 to the right.
    if (Mirrored(layout)) units.x = -units.x;
    std::string x = keys::TouchLayoutControl(layout, control.Name(), "X");
    std::string y = keys::TouchLayoutControl(layout, control.Name(), "Y");
    // The step is added to the saved offset and limited again, so the stored value stays within
    // what Saved would accept.
    PreferenceStore::SetFloat(x, std::clamp(Saved(x, 0, -tl::kFurthestX, tl::kFurthestX) + units.x,
                                            -tl::kFurthestX, tl::kFurthestX));
    PreferenceStore::SetFloat(y, std::clamp(Saved(y, 0, -tl::kFurthestY, tl::kFurthestY) + units.y,
                                            -tl::kFurthestY, tl::kFurthestY));
    Apply(layout);
}

void TouchLayouts::Resize(int layout, SceneObject& control, float factor) {
    // The clamp below would let a NaN through to the preferences.
    if (!DefaultOf(layout, control) || !std::isfinite(factor)) return;
    PreferenceStore::SetFloat(
        keys::TouchLayoutControl(layout, control.Name(), "Size"),
        std::clamp(SizeOf(layout, control) * factor, tl::kSmallest, tl::kLargest));
    Apply(layout);
}

void TouchLayouts::Mirror(int layout) {
    if (!Valid(layout)) return;
    PreferenceStore::SetInt(keys::TouchLayoutMirror(layout), Mirrored(layout) ? 0 : 1);
    Apply(layout);
}

void TouchLayouts::Reset(int layout) {
    if (!Valid(layout)) return;
    // Writes the values that a missing key reads as, 0 for offsets and 1 for size, and turns
    // mirroring off; the Apply at the end then yields the scene's own places.
    for (SceneObject* control : Controls(layout))
        for (const char* part : {"X", "Y"})
            PreferenceStore::SetFloat(keys::TouchLayoutControl(layout, control->Name(), part), 0);
    for (SceneObject* control : Controls(layout))
        PreferenceStore::SetFloat(keys::TouchLayoutControl(layout, control->Name(), "Size"), 1);
    PreferenceStore::SetInt(keys::TouchLayoutMirror(layout), 0);
    Apply(layout);
}

}  // namespace curbside
