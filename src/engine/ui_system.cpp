// SPDX-License-Identifier: MIT
#include "engine/ui_system.h"

#include <algorithm>

#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/input.h"

namespace curbside {
namespace {
// The walks below run every frame: they look at components in place, without
// building a list of them per object.
Canvas* EnabledCanvas(const SceneObject& o) {
    // Only the component's own enabled flag is tested here, not whether its object is active; the
    // collecting walks below check activity themselves as they descend.
    for (const auto& c : o.Components())
        if (auto* canvas = detail::ComponentCast<Canvas>(c.get());
            canvas && canvas->Alive() && canvas->Enabled())
            return canvas;
    return nullptr;
}

bool HasEnabledCanvas(const SceneObject& o) { return EnabledCanvas(o) != nullptr; }

// An inactive object ends the walk for its whole subtree. The object's own canvas is added before
// those of its children, and that order is what later breaks ties in sortingOrder.
void CollectCanvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (!o.ActiveSelf()) return;
    if (Canvas* c = EnabledCanvas(o)) out.push_back(c);
    for (auto* child : o.Children()) CollectCanvases(*child, out);
}

// The caller vouches for `o` itself: neither its active state nor its canvas is checked here. A
// child with an enabled canvas is left out with everything below it, since CollectCanvases has
// listed that canvas separately and its graphics would otherwise appear twice.
void CollectGraphics(SceneObject& o, std::vector<Graphic*>& out) {
    for (const auto& c : o.Components())
        if (auto* g = detail::ComponentCast<Graphic>(c.get()); g && g->Alive() && g->Enabled())
            out.push_back(g);
    for (auto* child : o.Children())
        if (child->ActiveSelf() && !HasEnabledCanvas(*child)) CollectGraphics(*child, out);
}

// The handlers are returned as Refs, not pointers, because running one of them may destroy the
// others.
std::vector<Ref<Behaviour>> PointerHandlers(SceneObject& o) {
    std::vector<Ref<Behaviour>> out;
    for (auto& c : o.Components())
        if (c->Alive() && c->IsActiveAndEnabled() && c->HandlesPointerEvents())
            out.emplace_back(c.get());
    return out;
}

void Send(World& world, SceneObject& receiver, const char* hook,
          void (Behaviour::*fn)(const PointerEventData&), const PointerEventData& data) {
    for (auto& ref : PointerHandlers(receiver)) {
        // Checked again just before each call: an earlier handler in this loop may have destroyed
        // or disabled this one.
        Behaviour* b = ref.TryGet();
        if (!b || !b->IsActiveAndEnabled()) continue;
        world.Guarded(*b, hook, [&] { (b->*fn)(data); });
    }
}
}  // namespace

namespace {
void WalkDrawOrder(const World& world, std::vector<Graphic*>& out, std::vector<Canvas*>& canvases) {
    out.clear();
    canvases.clear();
    for (auto* root : world.Roots()) CollectCanvases(*root, canvases);
    // An insertion sort keeps ties in hierarchy order, without std::stable_sort's buffer.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
    for (auto* c : canvases) CollectGraphics(c->Owner(), out);
}
}  // namespace

std::vector<Graphic*> UiSystem::DrawOrder(const World& world) {
    std::vector<Graphic*> out;
    std::vector<Canvas*> canvases;
    WalkDrawOrder(world, out, canvases);
    return out;
}

bool UiSystem::DrawOrderCache::Holds(const World& world) const {
    // Whatever is switched on or off, enabled, disabled, added, removed or moved
    // in the tree moves the structure version; a sorting order is a plain field.
    if (&world != world_ || world.StructureVersion() != structure_) return false;
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i]->sortingOrder != sortingOrders_[i]) return false;
    return true;
}

const std::vector<Graphic*>& UiSystem::DrawOrderCache::Of(const World& world) {
    if (Holds(world)) return graphics_;
    WalkDrawOrder(world, graphics_, canvases_);
    sortingOrders_.clear();
    for (auto* c : canvases_) sortingOrders_.push_back(c->sortingOrder);
    world_ = &world;
    structure_ = world.StructureVersion();
    return graphics_;
}

Graphic* UiSystem::HitTest(const World& world, Vector2 p) {
    auto order = DrawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Contains(p)) return *it;
    return nullptr;
}

SceneObject* UiSystem::PressReceiver(SceneObject& element) {
    for (SceneObject* o = &element; o; o = o->Parent()) {
        // The handler test comes before the canvas test, so a behaviour on the canvas's own object
        // can still take the press, but nothing above that canvas can.
        if (!PointerHandlers(*o).empty()) return o;
        if (HasEnabledCanvas(*o)) break;
    }
    return nullptr;
}

namespace {
void LayOut(SceneObject& o) {
    for (auto& c : o.Components())
        if (auto* canvas = detail::ComponentCast<Canvas>(c.get());
            canvas && canvas->Alive() && canvas->IsActiveAndEnabled())
            ui::PlaceCanvas(*canvas);
    if (auto* rt = o.GetComponent<RectTransform>()) rt->ApplyLayout();
}

// Parents are laid out before their children, because a child's anchors are resolved against the
// parent's rect.
void LayOutTree(SceneObject& o) {
    LayOut(o);
    for (auto* child : o.Children()) LayOutTree(*child);
}
}  // namespace

void UiSystem::ApplyLayout(const World& world) {
    for (auto* root : world.Roots()) LayOutTree(*root);
}

void UiSystem::CollectUiObjects(SceneObject& o) {
    if (o.GetComponent<Canvas>() || o.GetComponent<RectTransform>()) uiObjects_.push_back(&o);
    for (auto* child : o.Children()) CollectUiObjects(*child);
}

bool UiSystem::LayoutIfChanged(World& world) {
    ui::LayoutQueue& queue = ui::LayoutQueueOf(world);
    const bool treeChanged = world.TreeVersion() != laidOutVersion_;
    const bool all = treeChanged || queue.overflowed || queue.resized;
    if (!all && queue.entries.empty()) return false;
    // What laying out sets may run hooks that queue more: that waits for the next pass.
    ++queue.round;
    if (!all) {
        pending_.swap(queue.entries);
        const uint64_t tree = world.TreeVersion();
        for (const auto& e : pending_) {
            // A hook changed the tree (and may have destroyed what is queued): the
            // next pass lays out all.
            if (world.TreeVersion() != tree) break;
            if (e.subtree)
                LayOutTree(*e.object);
            else
                LayOut(*e.object);
        }
        pending_.clear();
        return true;
    }
    queue.entries.clear();
    queue.overflowed = false;
    queue.resized = false;
    if (treeChanged) {
        uiObjects_.clear();
        for (auto* root : world.Roots()) CollectUiObjects(*root);
    }
    // Laying out may run hooks that change the tree: then the next call looks again.
    laidOutVersion_ = world.TreeVersion();
    for (auto* o : uiObjects_) LayOut(*o);
    return true;
}

void UiSystem::AfterSceneLoad() {
    presses_.clear();
    // A version the world isn't expected to have forces the rebuild and the full layout in the
    // next line, even if the screen size is the same.
    laidOutVersion_ = ~uint64_t{0};
    LayoutIfChanged(World::Current());
}

namespace {

bool OpenedThisFrame(const SceneObject& receiver) {
    for (const Button* b : receiver.GetComponents<Button>())
        if (b->OpenedThisFrame()) return true;
    return false;
}

}  // namespace

void UiSystem::ProcessInput() {
    World& world = World::Current();
    LayoutIfChanged(world);
    if (Input::PointerEvents().empty()) return;
    std::vector<PointerEvent> events(Input::PointerEvents().begin(), Input::PointerEvents().end());
    using Type = PointerEvent::Type;
    for (const PointerEvent& e : events) {
        PointerEventData data{e.pointerId, e.position};
        if (e.type == Type::Move) continue;
        if (e.type == Type::Down) {
            // A press that never saw its release ends before the new one begins.
            if (auto old = presses_.find(e.pointerId); old != presses_.end()) {
                if (SceneObject* r = old->second.TryGet())
                    Send(world, *r, "OnPointerUp", &Behaviour::OnPointerUp, data);
                presses_.erase(old);
            }
            Graphic* hit = HitTest(world, e.position);
            SceneObject* receiver = hit ? PressReceiver(hit->Owner()) : nullptr;
            // A quick double press whose first click opened a panel under the
            // second: the new panel takes nothing until the pointer is released.
            if (receiver && OpenedThisFrame(*receiver)) receiver = nullptr;
            presses_[e.pointerId] = Ref<SceneObject>(receiver);
            if (receiver) Send(world, *receiver, "OnPointerDown", &Behaviour::OnPointerDown, data);
            continue;
        }
        auto press = presses_.find(e.pointerId);
        if (press == presses_.end()) continue;
        SceneObject* receiver = press->second.TryGet();
        presses_.erase(press);
        if (!receiver) continue;
        Send(world, *receiver, "OnPointerUp", &Behaviour::OnPointerUp, data);
        if (e.type != Type::Up) continue;
        Graphic* hit = HitTest(world, e.position);
        if (!hit || PressReceiver(hit->Owner()) != receiver) continue;
        for (auto* b : receiver->GetComponents<Button>()) {
            Ref<Button> ref(b);
            world.Guarded(*b, "Click", [&] {
                if (ref) ref->Click();
            });
        }
    }
}

}  // namespace curbside
