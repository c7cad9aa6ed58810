// SPDX-License-Identifier: MIT
#include "engine/script_commands.h"

#include <optional>

#include "engine/input_state.h"
#include "engine/json_path.h"
#include "engine/quoted_words.h"
#include "engine/script_runner.h"
#include "engine/state_dump.h"
#include "engine/ui_layout.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/run_state.h"
#include "platform/screen.h"
#include "platform/type_registry.h"
#include "platform/ui.h"

namespace curbside {
namespace {
using Arg = ScriptArgumentKind;

// The press of "press PATH" is the first finger's, as on a phone.
constexpr int kPressPointer = 0;

// The usage texts are shared: all rows of a family and its entry in kGroups show the same one, so
// a new variant has to be added to the text as well.
constexpr std::string_view kPointerUsage = "pointer down|move|up ID X Y";
constexpr std::string_view kKeyUsage = "key down|up KEY";
constexpr std::string_view kWaitUntilUsage = "wait until active|inactive PATH [TIMEOUT]";
constexpr std::string_view kSetKeyUsage =
    "set key KEY int|float VALUE  or  set run SECTION NAME VALUE";
constexpr std::string_view kExpectUsage =
    "expect active|inactive PATH  or  expect text PATH TEXT  or  expect key KEY VALUE  or  "
    "expect run SECTION NAME VALUE  or  expect dump DUMPPATH VALUE";
constexpr std::string_view kPressBoundUsage = "press bound COMPONENT.OPERATION [ARGUMENT]";

std::string ValueText(const PreferenceBackend::Value& v) {
    // The kind is written out because a saved int 1 and a saved float 1 would otherwise look the
    // same in a message. Whatever is not an int is read as a float.
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i) + " (int)";
    return ShortestText(std::get<float>(v)) + " (float)";
}

// Argument 0 is the pointer id in all three pointer commands, so the coordinates start at 1.
Vector2 PointerAt(const ScriptCommand& c) { return {c.Number(1), c.Number(2)}; }

// ---------------------------------------------------------------- argument checks

const char* PointerId(const ScriptArgument& a) {
    // Like the other argument checks, this returns null for a good value and the message
    // otherwise. std::get throws on another kind, so the check belongs only on an argument
    // declared as Arg::Int.
    return std::get<int>(a) < -1 ? "the pointer id is -1 (mouse) or a touch from 0" : nullptr;
}
// A script waits at most an hour of play time at a stretch: a longer wait is a
// typing slip (3.4e38 seconds, 2147483647 frames) that would never end.
constexpr float kMaxWaitSeconds = 3600;
// An hour at 60 frames a second, 3600 * 60 = 216000. The message in NonNegativeFrames spells that
// number out and has to change with it.
constexpr int kMaxFrames = 3600 * 60;

// Zero is refused here, unlike in the checks for plain waits. Exactly 3600 seconds still passes.
const char* PositiveTimeout(const ScriptArgument& a) {
    if (std::get<float>(a) <= 0) return "the timeout must be above 0 seconds";
    return std::get<float>(a) > kMaxWaitSeconds ? "the timeout must be at most 3600 seconds"
                                                : nullptr;
}
// Zero is allowed, and StartWait then finishes at once.
const char* NonNegativeSeconds(const ScriptArgument& a) {
    if (std::get<float>(a) < 0) return "the seconds must not be negative";
    return std::get<float>(a) > kMaxWaitSeconds ? "the seconds must be at most 3600" : nullptr;
}
// Zero is allowed, and StartFrames then finishes without a pass.
const char* NonNegativeFrames(const ScriptArgument& a) {
    if (std::get<int>(a) < 0) return "the number of frames must not be negative";
    return std::get<int>(a) > kMaxFrames ? "the number of frames must be at most 216000" : nullptr;
}
// "GameManager.Pause": a component type and one of its operations.
const char* BoundOperation(const ScriptArgument& a) {
    const std::string& w = std::get<std::string>(a);
    size_t dot = w.find('.');
    // Asks for exactly one dot with text on both sides: "GameManager.Pause" passes, while
    // ".Pause", "GameManager." and "A.B.C" do not. StartPressBound splits at the first dot without
    // checking again and relies on this.
    bool ok = dot != std::string::npos && dot > 0 && dot + 1 < w.size() &&
              w.find('.', dot + 1) == std::string::npos;
    return ok ? nullptr
              : "a bound operation is written COMPONENT.OPERATION, e.g. GameManager.Pause";
}
const char* DumpPath(const ScriptArgument& a) {
    std::string error;
    // Only whether the path parses matters here. The result is dropped, and StartExpectDump parses
    // the text again when the command runs. The parser's own error gives way to the fixed text
    // with an example.
    return ParseJsonPath(std::get<std::string>(a), error)
               ? nullptr
               : "a dump path is member names and [INDEX]es joined by '.', e.g. cars[0].gear";
}
// Checks the command as a whole, through the row's check field, because it looks at two arguments
// together. Both ends count: 1 and 16384 pass, 0 and 16385 do not.
const char* CheckScreenSize(const ScriptCommand& c) {
    auto fits = [](int n) { return n >= 1 && n <= 16384; };
    return fits(c.Int(0)) && fits(c.Int(1)) ? nullptr
                                            : "the screen size must be 1 to 16384 pixels each way";
}

// ---------------------------------------------------------------- handlers

// Puts the first finger down at the centre of the element's rect, as a player
// would: whatever is on top there takes it. `what` names the press in the note
// when it lands elsewhere.
bool PressDown(ScriptStep& s, SceneObject& o, const std::string& what) {
    const std::string path = o.Path();
    // An inactive element or one outside a canvas fails before any input is sent, so no finger is
    // left down.
    if (!o.ActiveInHierarchy()) return s.Fail(path + " is not active, so it cannot be pressed");
    if (!ui::CanvasOf(o)) return s.Fail(path + " is not on a canvas");
    // The point is kept in the step's progress, so that ResumePress lifts the finger where it went
    // down even if the element has moved since.
    s.progress.pressAt = ui::ScreenBounds(o).Center();
    Graphic* hit = UiSystem::HitTest(s.world, s.progress.pressAt);
    // Receivers are compared, not graphics: a hit on another graphic counts as the element itself
    // when both hand the press to the same receiver.
    SceneObject* lands = hit ? UiSystem::PressReceiver(hit->Owner()) : nullptr;
    // A press that lands elsewhere is only noted. The command goes on, as a player's finger would.
    if (lands != UiSystem::PressReceiver(o))
        s.Print(what + ": the press lands on " +
                (hit ? hit->Owner().Path() : std::string("nothing")));
    InputState::Instance().PointerDown(kPressPointer, s.progress.pressAt);
    // Phase 1 tells ResumePress that the finger is down. Returning false keeps the command
    // running, where true would finish it.
    s.progress.phase = 1;
    return false;
}

bool StartPress(ScriptStep& s) {
    const std::string& path = s.command.Text(0);
    SceneObject* o = s.world.FindByPath(path);
    // Only a missing object is refused here; PressDown checks that it is active and on a canvas.
    if (!o) return s.Fail("there is no object " + path);
    return PressDown(s, *o, "press " + path);
}

// Whether a bound argument reads as `want`: numbers as numbers, true and
// false, a text as written, an object by its path.
bool ArgumentIs(const OperationArgument& argument, const std::string& want) {
    // The binding's kind decides how the wanted text is read, so "1" matches an int 1, a float 1
    // and the text "1". Text that does not parse as the needed number is no match.
    if (auto* i = std::get_if<int>(&argument)) {
        int wanted = 0;
        return ParseNumber(want, wanted) && wanted == *i;
    }
    // Compared exactly, with the wanted text parsed into a float first, so both sides have the
    // same precision.
    if (auto* f = std::get_if<float>(&argument)) {
        float wanted = 0;
        return ParseNumber(want, wanted) && wanted == *f;
    }
    // Only the lower-case words true and false match; "1" or "True" do not.
    if (auto* b = std::get_if<bool>(&argument)) return want == (*b ? "true" : "false");
    if (auto* text = std::get_if<std::string>(&argument)) return want == *text;
    // A reference whose object is gone matches nothing, whatever path is asked for.
    if (auto* object = std::get_if<Ref<SceneObject>>(&argument))
        return *object && (*object)->Path() == want;
    // Reached when the binding holds none of the kinds above, so a command that names an argument
    // does not match such a binding.
    return false;
}

bool IsBoundTo(const OperationBinding& b, std::string_view component, std::string_view operation,
               const std::string* argument) {
    // The target may have been destroyed since it was bound. The type is then null and the binding
    // does not match.
    Behaviour* target = b.target.TryGet();
    const TypeDescription* type = target ? TypeRegistry::Of(*target) : nullptr;
    // A null argument means that the command named none, and a binding with any argument then
    // matches. Component and operation names must be equal in full.
    return type && type->name == component && b.operation && b.operation->name == operation &&
           (!argument || ArgumentIs(b.argument, *argument));
}

std::string PathList(const std::vector<SceneObject*>& objects) {
    // Messages name at most five objects. With seven, five paths are followed by ", ...".
    constexpr size_t kNamed = 5;
    std::string out;
    for (size_t i = 0; i < objects.size() && i < kNamed; ++i)
        out += (i ? ", " : "") + objects[i]->Path();
    if (objects.size() > kNamed) out += ", ...";
    return out;
}

// "press bound Component.Operation [ARG]": the one active, interactable button
// bound to that operation, whatever the layout calls it.
bool StartPressBound(ScriptStep& s) {
    const std::string& bound = s.command.Text(0);
    // BoundOperation has already made sure that there is one dot with text on both sides, so the
    // result is not checked for npos.
    size_t dot = bound.find('.');
    // These views point into the command's own text, so nothing is copied and they are good as
    // long as the command is.
    std::string_view component = std::string_view(bound).substr(0, dot);
    std::string_view operation = std::string_view(bound).substr(dot + 1);
    // Null when the command gave no argument, which IsBoundTo reads as "any argument".
    const std::string* argument = s.command.Has(1) ? &s.command.Text(1) : nullptr;
    std::string what = "press bound " + bound + (argument ? " " + *argument : "");
    // The idle list is never pressed. It serves only the error message, to show that a binding
    // exists but cannot be used at the moment.
    std::vector<SceneObject*> pressable, idle;
    s.world.ForEachObject([&](SceneObject& o) {
        for (Button* button : o.GetComponents<Button>()) {
            bool matches = false;
            // A button may carry several bindings, and one that fits is enough.
            for (const OperationBinding& b : button->onClick)
                matches = matches || IsBoundTo(b, component, operation, argument);
            if (!matches) continue;
            // All three are needed for a press to count: the object active up to its root, the
            // button component enabled, and the button interactable.
            bool live = o.ActiveInHierarchy() && button->Enabled() && button->interactable;
            (live ? pressable : idle).push_back(&o);
            // An object is listed once, by its first matching button, so two such buttons on it do
            // not make the press look ambiguous.
            break;
        }
    });
    // Bindings found on idle buttons are listed, which tells a wrong name apart from a button that
    // is merely hidden or locked.
    if (pressable.empty())
        return s.Fail(what + ": no active, interactable button is bound to it" +
                      (idle.empty() ? std::string()
                                    : " (inactive or not interactable: " + PathList(idle) + ")"));
    // Several matches are refused rather than taking the first, since that would make the result
    // depend on the order of the walk through the objects.
    if (pressable.size() > 1)
        return s.Fail(what + ": " + std::to_string(pressable.size()) +
                      " active, interactable buttons are bound to it (" + PathList(pressable) +
                      "): press one by its path" + (argument ? "" : " or name the argument"));
    // From here on it is an ordinary press on the object's centre, so another element on top can
    // still take it. ResumePress finishes both forms.
    return PressDown(s, *pressable[0], what);
}

// The finger lifts one frame after it went down.
bool ResumePress(ScriptStep& s) {
    // The first pass lifts the finger and sets phase 2; the second finds phase 2 and ends the
    // command. The extra pass keeps the next command out of the one in which the finger goes up.
    if (s.progress.phase == 1) {
        InputState::Instance().PointerUp(kPressPointer, s.progress.pressAt);
        s.progress.phase = 2;
        return false;
    }
    return true;
}

bool StartWait(ScriptStep& s) {
    float seconds = s.command.Number(0);
    if (seconds == 0) return true;
    // The end is fixed as a point in play time, so slow or uneven frames do not add up to a longer
    // wait.
    s.progress.until = s.world.Time().playTime + seconds;
    s.progress.frozenFor = 0;
    return false;
}

bool ResumeWait(ScriptStep& s) {
    const TimeState& time = s.world.Time();
    // The small allowance covers rounding in the summed frame times: with an end at 2.0, a play
    // time of 1.9999995 passes instead of costing one more frame.
    if (time.playTime + 1e-6 >= s.progress.until) return true;
    // At time scale 0 play time stands still and the end would never come, so unscaled time is
    // counted towards a limit. The count is not reset when time runs again, so several short
    // freezes within one wait add up.
    if (time.timeScale == 0) {
        s.progress.frozenFor += time.unscaledDeltaTime;
        if (s.progress.frozenFor >= ScriptRunner::kFrozenLimit)
            return s.Fail(
                "play time is frozen (time scale 0): wait with 'frames N' or 'wait until'");
    }
    return false;
}

bool StartFrames(ScriptStep& s) {
    s.progress.framesLeft = s.command.Int(0);
    // "frames 0" finishes here. Any other count goes on to ResumeFrames.
    return s.progress.framesLeft == 0;
}

// Counts down before it compares: for "frames 2" the first pass leaves 1 and goes on, the second
// leaves 0 and ends the command.
bool ResumeFrames(ScriptStep& s) { return --s.progress.framesLeft <= 0; }

// "wait until active" and "wait until inactive": real time, so a frozen game
// still times out.
template <bool kActive>
bool ResumeWaitUntil(ScriptStep& s) {
    const std::string& path = s.command.Text(0);
    float timeout = s.command.Number(1, ScriptRunner::kDefaultTimeout);
    // Looked up afresh on each pass, because the object may be created or destroyed during the
    // wait and a kept pointer could dangle.
    SceneObject* o = s.world.FindByPath(path);
    // A missing object counts as inactive, so "wait until inactive" also passes once the object is
    // gone.
    bool active = o && o->ActiveInHierarchy();
    // The state is tested before the timeout, so a change that arrives in the last pass still
    // counts.
    if (active == kActive) return true;
    if (s.progress.realWaited >= timeout)
        return s.Fail(path + " did not become " + (kActive ? "active" : "inactive") + " within " +
                      ShortestText(timeout) + " s");
    double dt = s.world.Time().unscaledDeltaTime;
    // A frame without a time step counts as a sixtieth of a second, so the wait reaches its
    // timeout even when unscaled time does not move.
    s.progress.realWaited += dt > 0 ? dt : 1.0 / 60.0;
    return false;
}

template <bool kActive>
bool StartWaitUntil(ScriptStep& s) {
    // The first test runs at once, so a state that already holds costs no pass. When it does not
    // hold, that test already adds to the time waited.
    s.progress.realWaited = 0;
    return ResumeWaitUntil<kActive>(s);
}

bool StartLoad(ScriptStep& s) {
    const std::string& scene = s.command.Text(0);
    // An unknown scene fails right away. A known one is only requested, and ResumeLoad finds out
    // whether it arrived.
    if (!s.world.RequestSceneLoad(scene))
        return s.Fail("there is no scene named " + QuotedForMessage(scene));
    s.progress.phase = 0;
    return false;
}

// The load happens at the end of the first frame; starts run in the second.
bool ResumeLoad(ScriptStep& s) {
    if (s.progress.phase == 0) {
        const std::string& scene = s.command.Text(0);
        // The request was accepted but the load itself can still fail, which shows in the active
        // scene not having the requested name.
        if (s.world.ActiveScene().name != scene)
            return s.Fail("the scene " + QuotedForMessage(scene) + " did not load (see the log)");
        // One more pass is spent here so that the next command meets objects whose starts have
        // run.
        s.progress.phase = 1;
        return false;
    }
    return true;
}

bool StartSetKey(ScriptStep& s) {
    // The argument is an int or a float by the time it gets here, and its kind picks the setter.
    // It matters later, because "expect key" compares in the kind that was saved.
    const ScriptArgument& value = s.command.arguments[1];
    if (auto* i = std::get_if<int>(&value))
        PreferenceStore::SetInt(s.command.Text(0), *i);
    else
        PreferenceStore::SetFloat(s.command.Text(0), std::get<float>(value));
    return true;
}

bool StartSetRun(ScriptStep& s) {
    std::string error;
    // The value goes over as text. Turning it into the right kind, or refusing it, is up to
    // SetRunState, whose error becomes the script's failure.
    if (!SetRunState(s.command.Text(0), s.command.Text(1), s.command.Text(2), error))
        return s.Fail(error);
    return true;
}

bool StartPrintKey(ScriptStep& s) {
    const std::string& key = s.command.Text(0);
    auto v = PreferenceStore::Backend().Get(key);
    // A key that is not set is reported and the script goes on; "expect key" is the command that
    // fails on it.
    s.Print("key " + key + (v ? " = " + ValueText(*v) : std::string(" is not set")));
    return true;
}

bool StartScreenshot(ScriptStep& s) {
    const std::string& file = s.command.Text(0);
    const auto& hook = ScriptRunner::ScreenshotHookInUse();
    // Without a hook the command is noted as skipped and succeeds, so the same script also runs
    // where nothing is drawn. A hook that is there but reports an error does fail the script.
    if (!hook) {
        s.Print("screenshot " + file + " skipped: nothing is drawn in this run");
        return true;
    }
    std::string error;
    if (!hook(file, error)) return s.Fail("screenshot " + file + " failed: " + error);
    return true;
}

// Kept through world.Local under a type of its own, so that the handler belongs to one world.
struct AdHandlerSlot {
    ScriptAdHandler handler;
};

bool StartAd(ScriptStep& s) {
    std::vector<std::string> words;
    // The handler expects the whole command as words, so the row's fixed words are split at the
    // spaces and the arguments follow: "ad answer UNIT loaded" arrives as "ad", "answer", "UNIT",
    // "loaded".
    std::string_view rest = s.command.row->words;
    while (!rest.empty()) {
        size_t space = rest.find(' ');
        words.emplace_back(rest.substr(0, space));
        // The case without a space has to be handled apart: npos + 1 wraps to 0, the rest would
        // never shrink and the loop would not end.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    // Arguments are turned back into text in order. A float is written by std::to_string with six
    // decimals, so 1.5 arrives as "1.500000".
    for (const ScriptArgument& a : s.command.arguments) {
        if (auto* text = std::get_if<std::string>(&a))
            words.push_back(*text);
        else if (auto* i = std::get_if<int>(&a))
            words.push_back(std::to_string(*i));
        else if (auto* f = std::get_if<float>(&a))
            words.push_back(std::to_string(*f));
    }
    const ScriptAdHandler& handler = s.world.Local<AdHandlerSlot>().handler;
    // An empty handler means that none was set through SetScriptAdHandler for this world.
    if (!handler) return s.Fail("no ad network runs here");
    std::string error;
    if (!handler(words, error)) return s.Fail(error);
    return true;
}

// "ad wait showing FORMAT [TIMEOUT]": asks the network, as "ad expect
// showing" does, each pass until it holds, for at most TIMEOUT seconds of
// passes (the game's frames may be held meanwhile).
// "wait until" and "ad wait showing" take their timeout second.
double WaitTimeout(const ScriptCommand& c) { return c.Number(1, ScriptRunner::kDefaultTimeout); }

bool AdWaitPasses(ScriptStep& s) {
    // The same words that StartAd would build for "ad expect showing", so both commands put the
    // same question to the handler.
    std::vector<std::string> words = {"ad", "expect", "showing", s.command.Text(0)};
    const ScriptAdHandler& handler = s.world.Local<AdHandlerSlot>().handler;
    if (!handler) return s.Fail("no ad network runs here");
    std::string error;
    // Any refusal counts as "not yet". Its error text is kept for the case that the time runs out.
    if (handler(words, error)) return true;
    // Each pass counts as a fixed sixtieth of a second and the frame time is not used, so the wait
    // ends even while frames are held: a timeout of 1 second is about 60 passes.
    s.progress.realWaited += 1.0 / 60.0;
    // The failure shows the handler's latest answer, which says more than a bare timeout would.
    if (s.progress.realWaited >= WaitTimeout(s.command)) return s.Fail(error);
    return false;
}

const char* AnswerOutcome(const ScriptArgument& a) {
    const std::string& w = std::get<std::string>(a);
    // The word must match exactly, case included: "Loaded" is refused.
    return w == "loaded" || w == "failed" ? nullptr : "an ad load is answered 'loaded' or 'failed'";
}

const char* AdFormatWord(const ScriptArgument& a) {
    const std::string& w = std::get<std::string>(a);
    // Exact spelling again, so "rewarded" is refused when the argument is checked and not only
    // when the handler is asked.
    for (const char* f : {"Interstitial", "Rewarded", "AppOpen", "none"})
        if (w == f) return nullptr;
    return "the ad showing is Interstitial, Rewarded, AppOpen or none";
}

const char* NonNegativeHours(const ScriptArgument& a) {
    // Zero passes. There is no upper limit here, unlike in the checks for seconds and frames.
    return std::get<float>(a) >= 0 ? nullptr : "the hours must not be negative";
}

// One text for all ad commands and for the three ad entries in kGroups.
constexpr const char* kAdUsage =
    "ad init | ad answer UNIT loaded|failed [MESSAGE] | ad present | ad impression | ad earn | ad "
    "close | "
    "ad press-close | ad paid CURRENCY AMOUNT | ad fail MESSAGE | ad clock HOURS | ad pause | ad "
    "resume | "
    "ad expect showing Interstitial|Rewarded|AppOpen|none | ad wait showing "
    "Interstitial|Rewarded|AppOpen|none [TIMEOUT]";

template <bool kActive>
bool StartExpectActive(ScriptStep& s) {
    const std::string& path = s.command.Text(0);
    SceneObject* o = s.world.FindByPath(path);
    // A missing object counts as inactive, so "expect inactive" passes for it. "expect active"
    // fails and its message says whether the object is missing or just not active.
    bool active = o && o->ActiveInHierarchy();
    if (kActive && !active) return s.Fail(path + (o ? " is not active" : " does not exist"));
    if (!kActive && active) return s.Fail(path + " is active");
    return true;
}

bool StartExpectText(ScriptStep& s) {
    const std::string& path = s.command.Text(0);
    const std::string& want = s.command.Text(1);
    SceneObject* o = s.world.FindByPath(path);
    // A missing object and one without a Text component both end in null, and the message below
    // tells them apart. Whether the object is active is not asked, so hidden text can be checked
    // too.
    Text* text = o ? o->GetComponent<Text>() : nullptr;
    if (!text) return s.Fail(path + (o ? " has no text" : " does not exist"));
    // Compared character by character, with case and spaces, and both texts are quoted in the
    // message so that stray spaces show.
    if (text->text != want)
        return s.Fail(path + " reads \"" + text->text + "\", not \"" + want + "\"");
    return true;
}

// The expected value is compared as the kind the saved value has.
bool StartExpectKey(ScriptStep& s) {
    const std::string& key = s.command.Text(0);
    const std::string& want = s.command.Text(1);
    auto v = PreferenceStore::Backend().Get(key);
    // A key that is not set fails whatever value is expected, even 0.
    if (!v) return s.Fail("key " + key + " is not set");
    bool same = false;
    if (auto* i = std::get_if<int>(&*v)) {
        int wanted = 0;
        // Both have to hold: the text parses as an int and is the saved number. Text that does not
        // parse leaves the comparison false.
        same = ParseNumber(want, wanted) && wanted == *i;
    } else {
        float wanted = 0;
        // Parsing into a float gives both sides the same rounding, so "0.1" equals a saved 0.1f
        // although neither is exactly a tenth.
        same = ParseNumber(want, wanted) && wanted == std::get<float>(*v);
    }
    if (!same) return s.Fail("key " + key + " = " + ValueText(*v) + ", not " + want);
    return true;
}

// A run-state value as a script writes it: 3, 0.5, true, Parking.
std::string RunStateText(const RunStateValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return ShortestText(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // The number and bool kinds have returned above, so what is left here is text; std::get would
    // throw on another kind.
    return std::get<std::string>(v);
}

bool StartExpectRun(ScriptStep& s) {
    const std::string& section = s.command.Text(0);
    const std::string& name = s.command.Text(1);
    const std::string& want = s.command.Text(2);
    // Returns a copy of the text, so nothing points into the collected state once the loop is
    // over. No value at all stands for an unknown section or name.
    auto find = [&]() -> std::optional<std::string> {
        for (auto& [sectionName, entries] : CollectRunState()) {
            if (sectionName != section) continue;
            for (auto& entry : entries)
                if (entry.name == name) return RunStateText(entry.value);
        }
        return std::nullopt;
    };
    const std::optional<std::string> have = find();
    if (!have) return s.Fail("there is no run-state value " + section + "." + name);
    // Compared as text, not as numbers: a value written 0.5 does not match "0.50", whereas "expect
    // key" would accept that.
    if (*have != want)
        return s.Fail("run " + section + " " + name + " = " + *have + ", not " + want);
    return true;
}

// "expect dump PATH VALUE": the value at PATH in the state dump as it would be
// written now.
bool StartExpectDump(ScriptStep& s) {
    const std::string& text = s.command.Text(0);
    const std::string& want = s.command.Text(1);
    std::string error;
    // DumpPath refuses bad paths beforehand, but the command keeps only the text, so it is parsed
    // again here. The failure is still handled.
    std::optional<JsonPath> path = ParseJsonPath(text, error);
    if (!path) return s.Fail(error);
    // Held in a local because FindJsonPath returns a pointer into it. The dump is built anew for
    // each command, so it shows the state of this moment.
    nlohmann::json dump = StateDump(s.world);
    const nlohmann::json* value = FindJsonPath(dump, *path, error);
    // A path that is well formed but leads nowhere fails with the reason, apart from the case
    // where the value merely differs.
    if (!value) return s.Fail("there is no dump value " + text + ": " + error);
    if (!JsonMatchesText(*value, want))
        return s.Fail("dump " + text + " = " + JsonText(*value) + ", not " + want);
    return true;
}

bool StartDump(ScriptStep& s) {
    std::string error;
    // A dump that cannot be written fails the script; it is not just noted.
    if (!WriteStateDump(s.world, s.command.Text(0), error)) return s.Fail(error);
    return true;
}

// Start runs first. Returning true ends the command, and returning false goes on with resume, so a
// start that can return false needs a resume in its row. The optional field counts how many
// arguments at the end may be left out. The longest field gives the longest wait in seconds, so
// "frames 120" gives 2. Some rows begin with the words of another, as "press" and "press bound"
// do, so a lookup has to prefer the longer match.
const std::vector<ScriptCommandRow>& Table() {
    // Built on the first call and kept until the program ends, so spans over it and row pointers
    // in commands stay valid.
    static const std::vector<ScriptCommandRow> table = {
        {.words = "press",
         .arguments = {{Arg::Path}},
         .usage = "press PATH",
         .start = StartPress,
         .resume = ResumePress},
        {.words = "press bound",
         .arguments = {{Arg::Word, "", BoundOperation}, {Arg::Word}},
         .optional = 1,
         .usage = kPressBoundUsage,
         .start = StartPressBound,
         .resume = ResumePress},
        {.words = "pointer down",
         .arguments = {{Arg::Int, "the pointer id", PointerId},
                       {Arg::Float, "x"},
                       {Arg::Float, "y"}},
         .usage = kPointerUsage,
         .start =
             [](ScriptStep& s) {
                 // Unlike "press", this takes raw coordinates, looks for no element and finishes
                 // at once. The pointer stays down until a "pointer up" with the same id.
                 InputState::Instance().PointerDown(s.command.Int(0), PointerAt(s.command));
                 return true;
             }},
        {.words = "pointer move",
         .arguments = {{Arg::Int, "the pointer id", PointerId},
                       {Arg::Float, "x"},
                       {Arg::Float, "y"}},
         .usage = kPointerUsage,
         .start =
             [](ScriptStep& s) {
                 // A drag is written as several of these, with "frames" between them when the game
                 // should see the steps in separate frames.
                 InputState::Instance().PointerMove(s.command.Int(0), PointerAt(s.command));
                 return true;
             }},
        {.words = "pointer up",
         .arguments = {{Arg::Int, "the pointer id", PointerId},
                       {Arg::Float, "x"},
                       {Arg::Float, "y"}},
         .usage = kPointerUsage,
         .start =
             [](ScriptStep& s) {
                 // The position is given again, so the pointer may be lifted at another place than
                 // the last move.
                 InputState::Instance().PointerUp(s.command.Int(0), PointerAt(s.command));
                 return true;
             }},
        {.words = "hold",
         .arguments = {{Arg::DrivingInput}, {Arg::Float, "the value"}},
         .optional = 1,
         .usage = "hold NAME [VALUE]",
         .start =
             [](ScriptStep& s) {
                 // Without a VALUE the input is set to 1. It is not undone when the command ends,
                 // so the script has to release it.
                 InputState::Instance().SetNamed(s.command.Text(0), s.command.Number(1, 1));
                 return true;
             }},
        {.words = "release",
         .arguments = {{Arg::DrivingInput}},
         .usage = "release NAME",
         .start =
             [](ScriptStep& s) {
                 // Releasing is the same call as holding with a value of 0.
                 InputState::Instance().SetNamed(s.command.Text(0), 0);
                 return true;
             }},
        {.words = "key down",
         .arguments = {{Arg::Key}},
         .usage = kKeyUsage,
         .start =
             [](ScriptStep& s) {
                 // Only presses the key. A matching "key up" is needed, as nothing here lifts it
                 // later.
                 InputState::Instance().KeyDown(s.command.Key(0));
                 return true;
             }},
        {.words = "key up",
         .arguments = {{Arg::Key}},
         .usage = kKeyUsage,
         .start =
             [](ScriptStep& s) {
                 InputState::Instance().KeyUp(s.command.Key(0));
                 return true;
             }},
        {.words = "accelerometer",
         .arguments = {{Arg::Float, "x"}, {Arg::Float, "y"}, {Arg::Float, "z"}},
         .usage = "accelerometer X Y Z",
         .start =
             [](ScriptStep& s) {
                 const ScriptCommand& c = s.command;
                 // The three numbers are handed on as written, with neither range check nor
                 // scaling.
                 InputState::Instance().SetAcceleration({c.Number(0), c.Number(1), c.Number(2)});
                 return true;
             }},
        {.words = "wait",
         .arguments = {{Arg::Float, "the seconds", NonNegativeSeconds}},
         .usage = "wait SECONDS  or  wait until active|inactive PATH [TIMEOUT]",
         .start = StartWait,
         .resume = ResumeWait,
         .longest = [](const ScriptCommand& c) { return double{c.Number(0)}; }},
        {.words = "wait until active",
         .arguments = {{Arg::Path}, {Arg::Float, "the timeout", PositiveTimeout}},
         .optional = 1,
         .usage = kWaitUntilUsage,
         .start = StartWaitUntil<true>,
         .resume = ResumeWaitUntil<true>,
         .longest = WaitTimeout},
        {.words = "wait until inactive",
         .arguments = {{Arg::Path}, {Arg::Float, "the timeout", PositiveTimeout}},
         .optional = 1,
         .usage = kWaitUntilUsage,
         .start = StartWaitUntil<false>,
         .resume = ResumeWaitUntil<false>,
         .longest = WaitTimeout},
        {.words = "frames",
         .arguments = {{Arg::Int, "the number of frames", NonNegativeFrames}},
         .usage = "frames N",
         .start = StartFrames,
         .resume = ResumeFrames,
         .longest = [](const ScriptCommand& c) { return c.Int(0) / 60.0; }},
        {.words = "load",
         .arguments = {{Arg::Word}},
         .usage = "load SCENE",
         .start = StartLoad,
         .resume = ResumeLoad,
         .recorded = true},
        {.words = "set key",
         .arguments = {{Arg::Word}, {Arg::SavedValue, "the value"}},
         .usage = kSetKeyUsage,
         .start = StartSetKey,
         .recorded = true},
        {.words = "set run",
         .arguments = {{Arg::Word}, {Arg::Word}, {Arg::Word}},
         .usage = "set run SECTION NAME VALUE",
         .start = StartSetRun,
         .recorded = true},
        {.words = "print key",
         .arguments = {{Arg::Word}},
         .usage = "print key KEY",
         .start = StartPrintKey,
         .whileHeld = true},
        {.words = "dump",
         .arguments = {{Arg::Word}},
         .usage = "dump FILE",
         .start = StartDump,
         .whileHeld = true},
        {.words = "screenshot",
         .arguments = {{Arg::Word}},
         .usage = "screenshot FILE",
         .start = StartScreenshot,
         .whileHeld = true},
        {.words = "ad init",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad answer",
         .arguments = {{Arg::Word}, {Arg::Word, "", AnswerOutcome}, {Arg::Word}},
         .optional = 1,
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad present",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad impression",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad earn",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad close",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad press-close",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad paid",
         .arguments = {{Arg::Word}, {Arg::Int, "the amount"}},
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad fail",
         .arguments = {{Arg::Word}},
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad clock",
         .arguments = {{Arg::Float, "the hours", NonNegativeHours}},
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad pause",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad resume",
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true,
         .recorded = true},
        {.words = "ad expect showing",
         .arguments = {{Arg::Word, "", AdFormatWord}},
         .usage = kAdUsage,
         .start = StartAd,
         .whileHeld = true},
        {.words = "ad wait showing",
         .arguments = {{Arg::Word, "", AdFormatWord}, {Arg::Float, "the timeout", PositiveTimeout}},
         .optional = 1,
         .usage = kAdUsage,
         .start = AdWaitPasses,
         .resume = AdWaitPasses,
         .whileHeld = true,
         .longest = WaitTimeout},
        {.words = "screen",
         .arguments = {{Arg::Int, "the width"}, {Arg::Int, "the height"}},
         .usage = "screen WIDTH HEIGHT",
         .start =
             [](ScriptStep& s) {
                 // Goes through RequestSize, so a window that set a resizer is asked to change,
                 // and the size is set directly only when there is none.
                 Screen::RequestSize(s.command.Int(0), s.command.Int(1));
                 return true;
             },
         .check = CheckScreenSize,
         .recorded = true},
        {.words = "expect active",
         .arguments = {{Arg::Path}},
         .usage = kExpectUsage,
         .start = StartExpectActive<true>},
        {.words = "expect inactive",
         .arguments = {{Arg::Path}},
         .usage = kExpectUsage,
         .start = StartExpectActive<false>},
        {.words = "expect text",
         .arguments = {{Arg::Path}, {Arg::Word}},
         .usage = kExpectUsage,
         .start = StartExpectText},
        {.words = "expect key",
         .arguments = {{Arg::Word}, {Arg::NumberText, "the expected value"}},
         .usage = kExpectUsage,
         .start = StartExpectKey},
        {.words = "expect run",
         .arguments = {{Arg::Word}, {Arg::Word}, {Arg::Word}},
         .usage = kExpectUsage,
         .start = StartExpectRun},
        {.words = "expect dump",
         .arguments = {{Arg::Word, "", DumpPath}, {Arg::Word}},
         .usage = kExpectUsage,
         .start = StartExpectDump,
         .whileHeld = true},
    };
    return table;
}

// First words shared by several commands, each with the usage of its whole family. None of them is
// a command in Table, so "wait until" or "ad" alone can be answered with a fitting usage text. A
// new family of commands needs an entry here too.
constexpr ScriptCommandGroup kGroups[] = {
    {"pointer", kPointerUsage}, {"key", kKeyUsage},         {"wait until", kWaitUntilUsage},
    {"set", kSetKeyUsage},      {"print", "print key KEY"}, {"expect", kExpectUsage},
    {"ad", kAdUsage},           {"ad expect", kAdUsage},    {"ad wait", kAdUsage},
};
}  // namespace

// The span points at the static table, so callers may keep it.
std::span<const ScriptCommandRow> ScriptCommands() { return Table(); }

void SetScriptAdHandler(World& world, ScriptAdHandler handler) {
    // Replaces the world's earlier handler. Setting an empty one makes the ad commands fail with
    // "no ad network runs here".
    world.Local<AdHandlerSlot>().handler = std::move(handler);
}
std::span<const ScriptCommandGroup> ScriptCommandGroups() { return kGroups; }

}  // namespace curbside
