#include "engine/ui_system.h"

#include <algorithm>
#include <functional>

#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/input.h"

namespace curbside {
namespace {
void CollectCanvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (!o.ActiveSelf()) return;
    for (auto* c : o.GetComponents<Canvas>())
        if (c->Enabled()) {
            out.push_back(c);
            break;
        }
    for (auto* child : o.Children()) CollectCanvases(*child, out);
}

bool HasEnabledCanvas(const SceneObject& o) {
    for (auto* c : o.GetComponents<Canvas>())
        if (c->Enabled()) return true;
    return false;
}

void CollectGraphics(SceneObject& o, std::vector<Graphic*>& out) {
    for (auto* g : o.GetComponents<Graphic>())
        if (g->Enabled()) out.push_back(g);
    for (auto* child : o.Children())
        if (child->ActiveSelf() && !HasEnabledCanvas(*child)) CollectGraphics(*child, out);
}

std::vector<Ref<Behaviour>> PointerHandlers(SceneObject& o) {
    std::vector<Ref<Behaviour>> out;
    for (auto& c : o.Components())
        if (c->Alive() && c->IsActiveAndEnabled() && c->HandlesPointerEvents()) out.emplace_back(c.get());
    return out;
}

void Send(World& world, SceneObject& receiver, const char* hook, void (Behaviour::*fn)(const PointerEventData&),
          const PointerEventData& data) {
    for (auto& ref : PointerHandlers(receiver)) {
        Behaviour* b = ref.TryGet();
        if (!b || !b->IsActiveAndEnabled()) continue;
        world.Guarded(*b, hook, [&] { (b->*fn)(data); });
    }
}
}  // namespace

std::vector<Graphic*> UiSystem::DrawOrder(const World& world) {
    std::vector<Canvas*> canvases;
    for (auto* root : world.Roots()) CollectCanvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (auto* c : canvases) CollectGraphics(c->Owner(), out);
    return out;
}

Graphic* UiSystem::HitTest(const World& world, Vector2 p) {
    auto order = DrawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Contains(p)) return *it;
    return nullptr;
}

SceneObject* UiSystem::PressReceiver(SceneObject& element) {
    for (SceneObject* o = &element; o; o = o->Parent()) {
        if (!PointerHandlers(*o).empty()) return o;
        if (HasEnabledCanvas(*o)) break;
    }
    return nullptr;
}

void UiSystem::ApplyLayout(const World& world) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto* c : o.GetComponents<Canvas>())
            if (c->IsActiveAndEnabled()) ui::PlaceCanvas(*c);
        if (auto* rt = o.GetComponent<RectTransform>()) rt->ApplyLayout();
        for (auto* child : o.Children()) walk(*child);
    };
    for (auto* root : world.Roots()) walk(*root);
}

void UiSystem::AfterSceneLoad() {
    presses_.clear();
    ApplyLayout(World::Current());
}

void UiSystem::ProcessInput() {
    World& world = World::Current();
    ApplyLayout(world);
    std::vector<PointerEvent> events(Input::PointerEvents().begin(), Input::PointerEvents().end());
    using Type = PointerEvent::Type;
    for (const PointerEvent& e : events) {
        PointerEventData data{e.pointerId, e.position};
        if (e.type == Type::Move) continue;
        if (e.type == Type::Down) {
            // A press that never saw its release ends before the new one begins.
            if (auto old = presses_.find(e.pointerId); old != presses_.end()) {
                if (SceneObject* r = old->second.TryGet()) Send(world, *r, "OnPointerUp", &Behaviour::OnPointerUp, data);
                presses_.erase(old);
            }
            Graphic* hit = HitTest(world, e.position);
            SceneObject* receiver = hit ? PressReceiver(hit->Owner()) : nullptr;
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
