// SPDX-License-Identifier: MIT
#include "frontend/menu_navigation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "frontend/main_menu_script.h"
#include "platform/input.h"
#include "platform/type_registry.h"

namespace curbside {

// Gives the menu one focused button that keys and a controller can move and press. Each frame
// Update finds the open view, collects its reachable buttons, reads the input, repairs the focus
// if its button is gone, then moves, presses or goes back, and places the frame last. The order
// matters: Move and the press both rely on a focus already checked against this frame's buttons.
// The held flags carry over between frames to turn a held control into a single press.
CURBSIDE_DESCRIBE_RECORD(NavigationLayer, t) {
    CURBSIDE_FIELD(t, panel);
    CURBSIDE_FIELD(t, cancel);
}

CURBSIDE_DESCRIBE(MenuNavigation, t) {
    CURBSIDE_FIELD(t, root);
    CURBSIDE_FIELD(t, focusFrame);
    CURBSIDE_FIELD(t, menu);
    CURBSIDE_FIELD(t, layers);
}

namespace {

Rect ScreenRectOf(const Button& b) {
    // A button without a RectTransform gets an empty rectangle.
    if (auto* r = b.Owner().GetComponent<RectTransform>()) return r->ScreenRect();
    return {};
}

// True when a button below `o` (at any depth) lies under `point`.
bool ButtonBelowCovers(const SceneObject& o, Vector2 point) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& c = o.Child(i);
        // An inactive child hides its whole subtree, so nothing below it can cover the point.
        if (!c.ActiveInHierarchy()) continue;
        Button* cb = c.GetComponent<Button>();
        if (cb && cb->Enabled() && ScreenRectOf(*cb).Contains(point)) return true;
        if (ButtonBelowCovers(c, point)) return true;
    }
    return false;
}

// A button that a child button covers (a locked level's lock) is out of reach,
// as it is for a finger: the covering button takes the press.
bool Covered(const Button& b) { return ButtonBelowCovers(b.Owner(), ScreenRectOf(b).Center()); }

}  // namespace

SceneObject& MenuNavigation::Scope(const NavigationLayer*& layer) const {
    // The first open layer wins, so with two dialogs open the one listed earlier takes the focus.
    // The layer is handed back for its cancel button; null means the root is in use.
    for (const NavigationLayer& l : layers) {
        if (l.panel && l.panel->ActiveInHierarchy()) {
            layer = &l;
            return *l.panel;
        }
    }
    layer = nullptr;
    return *root;
}

// Walks the components in place and fills a kept list: this runs every frame
// in the menu, which then allocates nothing.
void MenuNavigation::CollectCandidates(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components()) {
        Button* b = detail::ComponentCast<Button>(c.get());
        if (b && b->Alive() && b->Enabled() && b->interactable && !b->onClick.empty() &&
            !Covered(*b))
            candidates_.push_back(b);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectCandidates(o.Child(i));
}

void MenuNavigation::Move(Vector2 direction, const std::vector<Button*>& candidates) {
    Button* from = focused_.TryGet();
    if (!from) return;
    Vector2 start = ScreenRectOf(*from).Center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (b == from) continue;
        Vector2 v = ScreenRectOf(*b).Center() - start;
        float along = v.x * direction.x + v.y * direction.y;
        // A button must lie more than one pixel ahead, which rules out those behind or level with
        // the start.
        if (along <= 1) continue;
        float across = std::fabs(v.x * direction.y - v.y * direction.x);
        // Moving right, a button 100 ahead and 40 aside scores 180, so one 150 straight ahead wins
        // with 150. On a tie the earlier in tree order stays.
        float score = along + 2 * across;  // prefer what lies straight that way
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focused_ = Ref<Button>(best);
}

void MenuNavigation::PlaceFrame() {
    SceneObject& frame = *focusFrame;
    Button* b = focused_.TryGet();
    if (!showing_ || !b) {
        if (frame.ActiveSelf()) frame.SetActive(false);
        return;
    }
    auto* rt = frame.GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->OwningCanvas() : nullptr;
    if (!rt || !canvas) return;
    // Screen pixels are divided by the canvas scale to get reference units: at scale 2, a button
    // 300 pixels wide gives a frame of 150 + 24 = 174.
    float scale = canvas->ScaleFactor();
    Rect r = ScreenRectOf(*b);
    constexpr float kMargin = 24;  // reference units round the button
    rt->SetAnchoredPosition({r.Center().x / scale, r.Center().y / scale});
    rt->SetSizeDelta({r.width / scale + kMargin, r.height / scale + kMargin});
    rt->ApplyLayout();
    if (!frame.ActiveSelf()) frame.SetActive(true);
}

// True only on the frame a control goes down. Each control needs its own held flag, brought up to
// date even while it is up.
bool MenuNavigation::Edge(bool now, bool& held) {
    bool pressed = now && !held;
    held = now;
    return pressed;
}

Vector2 MenuNavigation::Direction() {
    // Right, left, up, down: a key, a d-pad button or the stick pushed past half way.
    Vector2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX),
                  -Input::GetGamepadAxis(GamepadAxis::LeftY)};
    const struct {
        KeyCode key;
        GamepadButton pad;
        bool stick;
        Vector2 dir;
    } ways[] = {
        {KeyCode::RightArrow, GamepadButton::DPadRight, stick.x > 0.6f, {1, 0}},
        {KeyCode::LeftArrow, GamepadButton::DPadLeft, stick.x < -0.6f, {-1, 0}},
        {KeyCode::UpArrow, GamepadButton::DPadUp, stick.y > 0.6f, {0, 1}},
        {KeyCode::DownArrow, GamepadButton::DPadDown, stick.y < -0.6f, {0, -1}},
    };
    Vector2 dir;
    for (size_t i = 0; i < std::size(ways); ++i) {
        // Both edges are taken before the test below, since short-circuiting there would skip
        // updating a held flag. If two ways start in one frame, the later entry wins.
        bool pad = Edge(Input::GetGamepadButton(ways[i].pad), padHeld_[i]);
        bool pushed = Edge(ways[i].stick, stickHeld_[i]);
        if (Input::GetKeyDown(ways[i].key) || pad || pushed) dir = ways[i].dir;
    }
    return dir;
}

void MenuNavigation::Update() {
    const NavigationLayer* layer = nullptr;
    SceneObject& scope = Scope(layer);
    // The list holds raw pointers, so it is rebuilt each frame before use.
    candidates_.clear();
    CollectCandidates(scope);
    const std::vector<Button*>& candidates = candidates_;

    Vector2 dir = Direction();
    bool press = Input::GetKeyDown(KeyCode::Return) ||
                 Edge(Input::GetGamepadButton(GamepadButton::South), southHeld_);
    bool backPressed = back_.Pressed();

    // A mouse press hides the frame but keeps the focus for the next key.
    if (Input::GetMouseButtonDown()) showing_ = false;
    bool used = dir.x != 0 || dir.y != 0 || press;
    Button* current = focused_.TryGet();
    bool reachable =
        current && std::find(candidates.begin(), candidates.end(), current) != candidates.end();
    // When a dialog opens or closes, the old button drops out of the list and the focus falls to
    // the first one in the new view.
    if (!reachable) focused_ = candidates.empty() ? Ref<Button>() : Ref<Button>(candidates.front());
    if (used && !showing_) {
        showing_ = true;  // the first key shows where the focus is; the next ones act
    } else if (dir.x != 0 || dir.y != 0) {
        Move(dir, candidates);
    } else if (press) {
        if (Button* b = focused_.TryGet()) b->Click();
    }
    // Back works whether or not the frame shows. A layer without a cancel button falls through to
    // the menu's Back.
    if (backPressed) {
        if (layer && layer->cancel)
            layer->cancel->Click();
        else if (MainMenuScript* m = menu.TryGet())
            m->Back();
    }
    PlaceFrame();
}

}  // namespace curbside
