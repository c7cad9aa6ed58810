// SPDX-License-Identifier: MIT
#include "game/touch_layout_editor.h"

#include <cmath>

#include "game/game_constants.h"
#include "game/outline_script.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
// Turns pointer events and button presses into calls on TouchLayouts for one layout at a time, and
// keeps a frame and a caption in step with the result. A press picks a control and records where
// the pointer and the control's centre were; Update then moves the control until its centre has
// travelled as far as the pointer. Release, disabling or losing the pointer ends the drag.
// EditLayout sets the layout number that the other operations work on, so Open goes through it.
constexpr float kFramePadding = 8;  // pixels of the selection frame round the control

// Where pointer `id` is while it is held: the mouse (-1) or that finger.
bool HeldAt(int id, Vector2& out) {
    if (id < 0) {
        out = Input::MousePosition();
        return Input::GetMouseButton();
    }
    for (const Touch& t : Input::Touches())
        if (t.fingerId == id) {
            out = t.position;
            // An ended touch can still be in the list with its last position, so the phase
            // decides; out is written even when the answer is false.
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
    // The finger has no entry left, and out is untouched here, so a caller may read it only after
    // true.
    return false;
}

Vector2 CentreOf(const SceneObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    return rt ? rt->ScreenRect().Center() : Vector2{};
}

// Changes only a to z, whatever the locale, so the bytes of other characters pass through as they
// are.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

CURBSIDE_DESCRIBE(TouchLayoutEditor, t) {
    CURBSIDE_FIELD(t, layouts);
    CURBSIDE_FIELD(t, returnTo);
    CURBSIDE_FIELD(t, preview);
    CURBSIDE_FIELD(t, selection);
    CURBSIDE_FIELD(t, caption);
    CURBSIDE_FIELD(t, tabs);
    CURBSIDE_FIELD(t, tabOutline);
    CURBSIDE_FIELD(t, layoutNames);
    CURBSIDE_OPERATION(t, Open);
    CURBSIDE_OPERATION(t, Close);
    CURBSIDE_OPERATION(t, EditLayout);
    CURBSIDE_OPERATION(t, Bigger);
    CURBSIDE_OPERATION(t, Smaller);
    CURBSIDE_OPERATION(t, Mirror);
    CURBSIDE_OPERATION(t, ResetLayout);
}

void TouchLayoutEditor::Awake() { instance = Ref<TouchLayoutEditor>(this); }

void TouchLayoutEditor::Open() {
    Owner().SetActive(true);
    if (SceneObject* panel = returnTo.TryGet()) panel->SetActive(false);
    if (SceneObject* p = preview.TryGet()) p->SetActive(true);
    // The stored number may name no layout; EditLayout turns such a number into 0.
    EditLayout(PreferenceStore::GetInt(keys::Controller, 0));
}

void TouchLayoutEditor::Close() {
    dragging_ = false;
    selected_ = {};
    // -1 gives each root back the active state it had before the editor's first Show.
    if (TouchLayouts* l = layouts.TryGet()) l->Show(-1);
    if (SceneObject* p = preview.TryGet()) p->SetActive(false);
    if (SceneObject* panel = returnTo.TryGet()) panel->SetActive(true);
    Owner().SetActive(false);
}

// Without this, a drag cut short by disabling could go on from its old grab points when the editor
// is enabled again.
void TouchLayoutEditor::OnDisable() { dragging_ = false; }

void TouchLayoutEditor::EditLayout(int layout) {
    TouchLayouts& l = *layouts;
    // With three layouts, 3 and -1 both become 0, so layout_ is never negative and the casts to
    // size_t below hold.
    layout_ = layout >= 0 && layout < l.Count() ? layout : 0;
    dragging_ = false;
    // The old choice belongs to the layout being left, and the resize buttons would otherwise pair
    // it with the new number.
    selected_ = {};
    l.Show(layout_);
    if (SceneObject* outline = tabOutline.TryGet();
        outline && static_cast<size_t>(layout_) < tabs.size())
        if (SceneObject* tab = tabs[static_cast<size_t>(layout_)].TryGet())
            CentreOn(*outline, *tab);
    ShowSelection();
}

void TouchLayoutEditor::Bigger() {
    if (SceneObject* c = Selected()) layouts->Resize(layout_, *c, kStep);
    ShowSelection();
}

void TouchLayoutEditor::Smaller() {
    // The inverse factor takes back one press of Bigger, apart from rounding and from what the
    // size limits cut off.
    if (SceneObject* c = Selected()) layouts->Resize(layout_, *c, 1 / kStep);
    ShowSelection();
}

void TouchLayoutEditor::Mirror() {
    layouts->Mirror(layout_);
    ShowSelection();
}

void TouchLayoutEditor::ResetLayout() {
    layouts->Reset(layout_);
    ShowSelection();
}

void TouchLayoutEditor::OnPointerDown(const PointerEventData& e) {
    // Cleared before the search, so a press that hits no control drops the selection. A second
    // finger's press likewise replaces the drag in progress.
    selected_ = {};
    dragging_ = false;
    // The topmost control under the pointer: later children draw on top.
    std::vector<SceneObject*> controls = layouts->Controls(layout_);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const RectTransform* rt = (*it)->GetComponent<RectTransform>();
        if ((*it)->ActiveInHierarchy() && rt && rt->ScreenRect().Contains(e.position)) {
            selected_ = Ref<SceneObject>(*it);
            dragging_ = true;
            // Remembered so that lifting another finger does not end this drag.
            pointer_ = e.pointerId;
            grabPointer_ = e.position;
            grabCentre_ = CentreOf(**it);
            break;
        }
    }
    ShowSelection();
}

void TouchLayoutEditor::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) dragging_ = false;
}

void TouchLayoutEditor::Update() {
    SceneObject* control = Selected();
    Vector2 p;
    // The order matters: p has a value only once HeldAt has returned true. Its false also ends a
    // drag whose release event never arrived.
    if (dragging_ && control && HeldAt(pointer_, p)) {
        // The control keeps the place under the finger where it was taken.
        Vector2 to = grabCentre_ + (p - grabPointer_);
        // Measured from the present centre, not from the last frame's pointer, so errors do not
        // add up. Taken at pointer 210 with centre 200, a pointer now at 260 wants the centre at
        // 250; if it stands at 240, the step is 10.
        Vector2 step = to - CentreOf(*control);
        // Each Move writes preferences and applies the whole layout again, so a finger at rest
        // must not cause one every frame.
        if (std::fabs(step.x) + std::fabs(step.y) > 0.01f) layouts->Move(layout_, *control, step);
    } else {
        dragging_ = false;
    }
    ShowSelection();
}

std::string TouchLayoutEditor::LayoutName() const {
    if (static_cast<size_t>(layout_) < layoutNames.size())
        return layoutNames[static_cast<size_t>(layout_)];
    return "LAYOUT " + IntegerText(layout_);
}

void TouchLayoutEditor::ShowSelection() {
    SceneObject* control = Selected();
    RectTransform* frame = selection.TryGet();
    if (frame) frame->Owner().SetActive(control != nullptr);
    std::string line = LayoutName() + (layouts && layouts->Mirrored(layout_) ? " (MIRRORED)" : "");
    if (!control) {
        if (Text* t = caption.TryGet()) t->text = line + ": DRAG A CONTROL TO MOVE IT";
        return;
    }
    // Rounded rather than cut, so a size of 1.21 shows as 121% even if the product falls just
    // below 121.
    int percent = static_cast<int>(std::lround(layouts->SizeOf(layout_, *control) * 100));
    if (Text* t = caption.TryGet())
        t->text = line + ": " + Upper(control->Name()) + " " + IntegerText(percent) + "%";
    const RectTransform* rt = control->GetComponent<RectTransform>();
    const Canvas* canvas = frame ? frame->OwningCanvas() : nullptr;
    // The caption is already written by now; only the frame needs these, and a scale of 0 would
    // divide by zero below.
    if (!frame || !rt || !canvas || canvas->ScaleFactor() <= 0) return;
    // The frame stands on the screen's bottom-left corner, in canvas units.
    Rect r = rt->ScreenRect();
    float k = canvas->ScaleFactor();
    frame->SetAnchorMin({0, 0});
    frame->SetAnchorMax({0, 0});
    frame->SetPivot({0, 0});
    // Screen pixels become canvas units. With a scale of 2, a control whose left edge is at 108
    // puts the frame at (108 - 8) / 2 = 50, and a width of 184 gives (184 + 16) / 2 = 100.
    frame->SetAnchoredPosition(Vector2{r.x - kFramePadding, r.y - kFramePadding} / k);
    frame->SetSizeDelta(Vector2{r.width + 2 * kFramePadding, r.height + 2 * kFramePadding} / k);
}

}  // namespace curbside
