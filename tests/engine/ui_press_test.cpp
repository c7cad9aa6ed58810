// SPDX-License-Identifier: MIT
// Presses through hit testing: the topmost raycast target in draw order takes
// the press, covered and non-interactable buttons do not fire, a click is a
// press and a release on the same element, and touch areas hear the pointer's
// id and position.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "platform/screen.h"
#include "platform/type_registry.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Stands at the receiving end of button bindings. Each operation that returns writes its name and
// argument into one list, so a test can compare what ran, in which order and with which values, in
// a single check.
class UiProbe : public Behaviour {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 0.5 is recorded as "Ratio 0.500000" and
    // the expected lists must spell it that way.
    void Ratio(float f) { calls.push_back("Ratio " + std::to_string(f)); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "true" : "false")); }
    void Name(std::string s) { calls.push_back("Name " + s); }
    void Point(SceneObject* o) {
        // A null argument is written down as the word null instead of being dereferenced, so a
        // binding that lost its object shows up as a readable mismatch.
        calls.push_back("Point " + (o ? o->Path() : std::string("null")));
    }
    // Leaves no entry in calls; the text of the exception is what a test looks for in the log.
    void Fail() { throw std::runtime_error("no luck"); }
};
// Operations listed here can be looked up by name through TypeRegistry, as the last test does for
// Fail and Ping. An operation added to the class needs its own line here to be found that way.
CURBSIDE_DESCRIBE(UiProbe, t) {
    CURBSIDE_OPERATION(t, Ping);
    CURBSIDE_OPERATION(t, Count);
    CURBSIDE_OPERATION(t, Ratio);
    CURBSIDE_OPERATION(t, Flag);
    CURBSIDE_OPERATION(t, Name);
    CURBSIDE_OPERATION(t, Point);
    CURBSIDE_OPERATION(t, Fail);
}

// A touch area: takes pointer presses and writes down what it heard.
class PointerProbe : public Behaviour {
public:
    std::vector<std::string> heard;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }

private:
    // Builds entries such as "down 0 100,100": the event, the pointer id and the position. The
    // casts drop the fraction, so the expected strings hold whole pixels.
    void Note(const char* what, const PointerEventData& e) {
        heard.push_back(std::string(what) + " " + std::to_string(e.pointerId) + " " +
                        std::to_string(static_cast<int>(e.position.x)) + "," +
                        std::to_string(static_cast<int>(e.position.y)));
    }
};
CURBSIDE_DESCRIBE(PointerProbe, t) {}

class UiPressTest : public ::testing::Test {
protected:
    // Gives each test the same freshly loaded scene, with a listener on every button that the
    // tests may click.
    void SetUp() override {
        // Both probe types are registered before the load because the scene file places them on
        // its objects.
        CURBSIDE_REGISTER(UiProbe);
        CURBSIDE_REGISTER(PointerProbe);
        Screen::SetSize(1920, 1080);  // canvas units are pixels
        t.world.AddSystem(&ui);
        // A failed load ends SetUp here and gtest then skips the test body, so the unchecked
        // lookups below never run against a missing scene.
        ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                         "engine/fixtures/UiPresses.json"));
        for (const char* name :
             {"/Overlay/Banner", "/Canvas/Play", "/Canvas/Shop", "/Canvas/Locked", "/Canvas/Hidden",
              "/Canvas/Faded", "/Canvas/Under"})
            ButtonAt(name).AddListener([this, name] { clicks.push_back(name); });
        // The listeners are in place before this first frame, and the test body starts on a world
        // that has already run once.
        t.Frames(1);
    }
    // The result of the lookup is dereferenced unchecked, so the path must exist and carry a
    // Button. Switched-off objects are found too: SetUp reaches /Canvas/Hidden this way.
    Button& ButtonAt(const char* path) { return *t.world.FindByPath(path)->GetComponent<Button>(); }
    UiProbe& Probe() { return *t.world.FindByPath("/Probe")->GetComponent<UiProbe>(); }
    PointerProbe& Area() {
        return *t.world.FindByPath("/Canvas/Area")->GetComponent<PointerProbe>();
    }
    // Presses and releases at one point, with a frame after each, so the two events are handled in
    // different frames. Tests that need both in one frame queue the events themselves.
    void Press(Vector2 at, int id = 0) {
        in.PointerDown(id, at);
        t.Frames(1);
        in.PointerUp(id, at);
        t.Frames(1);
    }

    testing::TestWorld t;
    UiSystem ui;
    // A shared instance that the fixture does not own. Each press in these tests is therefore
    // ended by a release or a cancel, and a new test should do the same.
    InputState& in = InputState::Instance();
    // Paths of the clicked buttons in click order, filled by the listeners from SetUp and kept
    // apart from the calls made through bindings.
    std::vector<std::string> clicks;
};

// One press on Play runs its seven bindings. Ratio appears twice with different values, which
// shows that the argument belongs to the binding and not to the operation.
TEST_F(UiPressTest, ClickRunsEveryBoundOperationInOrder) {
    Press({560, 540});
    EXPECT_EQ(Probe().calls,
              (std::vector<std::string>{"Ping", "Count 3", "Ratio 0.500000", "Ratio 2.000000",
                                        "Flag true", "Name hi", "Point /Canvas/Shop"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Play"}));  // listeners after the bindings
}

// Each row presses one point and states both outcomes: which button clicked, if any, and whether
// the touch area behind the buttons heard the press. A press that is swallowed reaches neither.
TEST_F(UiPressTest, TopmostRaycastTargetTakesThePress) {
    struct Case {
        const char* what;
        Vector2 at;
        const char* clicked;  // nullptr: no button
        bool areaHears;
    };
    const Case cases[] = {
        {"a button under a text that takes no presses", {560, 540}, "/Canvas/Play", false},
        {"the uncovered half of a button", {910, 540}, "/Canvas/Shop", false},
        {"the covered half: the cover takes the press", {1010, 540}, nullptr, false},
        {"a non-interactable button swallows it", {1360, 540}, nullptr, false},
        {"an inactive button is not there", {1360, 840}, nullptr, true},
        {"a button whose image is disabled is not there", {560, 840}, nullptr, true},
        {"the canvas sorted above wins over a later one", {960, 240}, "/Overlay/Banner", false},
        {"empty space reaches the touch area", {100, 100}, nullptr, true},
    };
    // Done once ahead of the loop, so Faded is without its image for every row; the row at (560,
    // 840) relies on it.
    t.world.FindByPath("/Canvas/Faded")->GetComponent<Image>()->SetEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists only grow, so they are emptied for each row. The probe's calls are left alone
        // and are counted over the whole table at the end.
        clicks.clear();
        Area().heard.clear();
        Press(c.at);
        // A null clicked turns into an empty list, so such a row demands that no button at all
        // fired.
        EXPECT_EQ(clicks,
                  c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{});
        // One press gives the area two entries, its down and its up.
        EXPECT_EQ(Area().heard.size(), c.areaHears ? 2u : 0u);
    }
    // Seven is the length of the list in ClickRunsEveryBoundOperationInOrder, one entry for each
    // binding on Play.
    EXPECT_EQ(Probe().calls.size(), 7u);  // only the one press on Play ran its bindings
}

// The last entry is drawn on top and is the first to be offered a press. Area comes first and so
// gets only what nothing else takes, a parent precedes its child as with Play and its Label, and
// the inactive Hidden is absent.
TEST_F(UiPressTest, DrawOrderFollowsCanvasesThenHierarchy) {
    std::vector<std::string> order;
    for (auto* g : UiSystem::DrawOrder(t.world)) order.push_back(g->Owner().Path());
    EXPECT_EQ(order,
              (std::vector<std::string>{"/Canvas/Area", "/Canvas/Play", "/Canvas/Play/Label",
                                        "/Canvas/Shop", "/Canvas/Cover", "/Canvas/Locked",
                                        "/Canvas/Faded", "/Canvas/Under", "/Overlay/Banner"}));
}

// The renderer's kept draw order follows every change that changes the order:
// each change below does (checked first, or the case would prove nothing).
TEST_F(UiPressTest, TheKeptDrawOrderFollowsEveryChange) {
    // Looks the path up at the moment a change runs, not when the table is built. The changes pile
    // up on one world, so a path must still be valid after all earlier rows: Under moves below
    // Overlay, and the last row then takes both Banner and Under out of the order.
    auto at = [this](const char* path) -> SceneObject& { return *t.world.FindByPath(path); };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"switched on", [&] { at("/Canvas/Hidden").SetActive(true); }},
        {"switched off", [&] { at("/Canvas/Play").SetActive(false); }},
        {"a graphic disabled",
         [&] { at("/Canvas/Shop").GetComponent<Image>()->SetEnabled(false); }},
        {"a graphic added", [&] { at("/Canvas/Cover/Label").AddComponent<Text>(); }},
        {"an object destroyed", [&] { SceneObject::Destroy(at("/Canvas/Locked")); }},
        {"re-parented", [&] { at("/Canvas/Under").SetParent(&at("/Overlay")); }},
        {"a sorting order", [&] { at("/Overlay").GetComponent<Canvas>()->sortingOrder = -1; }},
        {"a canvas switched off", [&] { at("/Overlay").SetActive(false); }},
    };
    // Created ahead of the loop and without a graphic, so that the row adding a Text differs from
    // the state before it by that component alone.
    t.world.CreateObject("Label", &at("/Canvas/Cover"));
    // One cache serves all the rows, so each change meets an order kept from the row before.
    UiSystem::DrawOrderCache kept;
    // Compares by path because the strings outlive the graphics: after Locked is destroyed, a
    // pointer saved from the earlier order could no longer be followed.
    auto paths = [](const std::vector<Graphic*>& graphics) {
        std::vector<std::string> out;
        out.reserve(graphics.size());
        for (auto* g : graphics) out.push_back(g->Owner().Path());
        return out;
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // This read fills the cache just before the change. Without it the later read might build
        // the order afresh and prove nothing about keeping it.
        const std::vector<std::string> before = paths(kept.Of(t.world));
        EXPECT_EQ(before, paths(UiSystem::DrawOrder(t.world)));
        change();
        t.Frames(1);
        EXPECT_NE(paths(UiSystem::DrawOrder(t.world)), before) << "the change changed nothing";
        EXPECT_EQ(paths(kept.Of(t.world)), paths(UiSystem::DrawOrder(t.world)));
    }
}

// Covers both ways of missing, press on the button and release elsewhere and the reverse, then a
// pointer that strays and returns, then a button that vanishes under the pointer.
TEST_F(UiPressTest, AClickNeedsPressAndReleaseOnTheSameElement) {
    in.PointerDown(0, {560, 540});
    t.Frames(1);
    in.PointerUp(0, {960, 540});  // released over another button
    t.Frames(1);
    in.PointerDown(0, {100, 100});
    t.Frames(1);
    in.PointerUp(0, {560, 540});  // pressed elsewhere, released over the button
    t.Frames(1);
    EXPECT_TRUE(clicks.empty());
    // Wandering off and back before the release still clicks.
    in.PointerDown(0, {560, 540});
    in.PointerMove(0, {900, 900});
    t.Frames(1);
    // Where the pointer went in between does not count. The release is 10 and 5 pixels away from
    // the press, still on Play.
    in.PointerMove(0, {570, 545});
    in.PointerUp(0, {570, 545});
    t.Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Play"}));
    // The button is switched off while held: no click, and nothing breaks.
    clicks.clear();
    in.PointerDown(0, {910, 540});
    t.Frames(1);
    t.world.FindByPath("/Canvas/Shop")->SetActive(false);
    in.PointerUp(0, {910, 540});
    t.Frames(1);
    EXPECT_TRUE(clicks.empty());
}

// A quick double press in one frame's events: the first click opens a panel
// whose button lies under the second, which must not reach it; a press of its
// own on a later frame does.
TEST_F(UiPressTest, APanelOpenedByAClickTakesNoPressOfTheSameGesture) {
    SceneObject& hidden = *t.world.FindByPath("/Canvas/Hidden");
    hidden.GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});  // over Play
    // Added after the listener from SetUp, so Play is already in clicks when the panel opens.
    ButtonAt("/Canvas/Play").AddListener([&] {
        t.world.FindByPath("/Canvas/Play")->SetActive(false);
        hidden.SetActive(true);
    });
    // Both pairs are queued before a single frame runs, so the second press is handled after the
    // first click has already swapped the buttons.
    for (int i = 0; i < 2; ++i) {
        in.PointerDown(-1, {560, 540});
        in.PointerUp(-1, {560, 540});
    }
    t.Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Play"}));
    // Hidden was there before this press began, so now it may take it.
    Press({560, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Play", "/Canvas/Hidden"}));
}

TEST_F(UiPressTest, TouchAreaHearsEachPointersIdAndPosition) {
    in.PointerDown(0, {100, 100});
    in.PointerDown(3, {200, 150});
    t.Frames(1);
    in.PointerUp(3, {210, 160});  // released away from where it pressed: still its release
    in.PointerDown(-1, {300, 300});
    t.Frames(1);
    // A cancel carries no position. The area still hears an up for that pointer, at its last known
    // place, 100,100, so a touch area never has to deal with a press that does not end.
    in.PointerCancel(0);
    in.PointerUp(-1, {300, 300});
    t.Frames(1);
    EXPECT_EQ(Area().heard,
              (std::vector<std::string>{"down 0 100,100", "down 3 200,150", "up 3 210,160",
                                        "down -1 300,300", "up 0 100,100", "up -1 300,300"}));
    // A cancelled touch on a button ends without a click.
    in.PointerDown(1, {910, 540});
    t.Frames(1);
    in.PointerCancel(1);
    t.Frames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPressTest, ButtonTintFollowsItsState) {
    Button& play = ButtonAt("/Canvas/Play");
    Image& image = *play.Owner().GetComponent<Image>();
    // Copied before the first press, so the expected products below rest on the untinted colour.
    Color base = image.color;
    EXPECT_EQ(image.DisplayColor(), base * play.normalColor);
    in.PointerDown(0, {560, 540});
    t.Frames(1);
    EXPECT_TRUE(play.Pressed());
    EXPECT_EQ(image.DisplayColor(), base * play.pressedColor);
    // Switched off while held: disabled tint, and the release does not click.
    play.SetInteractable(false);
    // Read with no frame in between and with the pointer still down: the disabled tint must apply
    // at once and win over the pressed one.
    EXPECT_EQ(image.DisplayColor(), base * play.disabledColor);
    in.PointerUp(0, {560, 540});
    t.Frames(1);
    // The release still ends the pressed state, although the button can no longer click.
    EXPECT_FALSE(play.Pressed());
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(Probe().calls.empty());
    const Button& locked = ButtonAt("/Canvas/Locked");
    EXPECT_EQ(locked.CurrentTint(), locked.disabledColor);
}

TEST_F(UiPressTest, AFailingOrDeadBindingIsOneLogLineAndTheRestRun) {
    Button& shop = ButtonAt("/Canvas/Shop");
    const TypeDescription* d = TypeRegistry::Find("UiProbe");
    ASSERT_NE(d, nullptr);
    // An operation is looked up by name together with the kind of argument it takes; Fail and Ping
    // take none.
    OperationBinding fail{
        Ref<Behaviour>(&Probe()), d->FindOperation("Fail", ArgumentKind::None), {}};
    OperationBinding ping{
        Ref<Behaviour>(&Probe()), d->FindOperation("Ping", ArgumentKind::None), {}};
    auto& gone = SceneObject::Create("Gone");
    // Borrows the operation from ping, so this binding lacks nothing but its target once Gone is
    // destroyed.
    OperationBinding dead{Ref<Behaviour>(&gone.AddComponent<UiProbe>()), ping.operation, {}};
    SceneObject::Destroy(gone);
    // Replaces whatever the scene bound to Shop. Ping stands last, so its call proves that neither
    // the throw nor the missing target ended the run.
    shop.onClick = {fail, dead, ping};
    Press({910, 540});
    EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping"}));
    EXPECT_EQ(t.log.Count("no luck"), 1u);
    EXPECT_EQ(t.log.Count("has no target any more"), 1u);
    // The listeners run as well, after bindings that failed.
    EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Shop"}));
}

}  // namespace
}  // namespace curbside
