// SPDX-License-Identifier: MIT
#include "engine/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio_record.h"
#include "engine/debug_log.h"
#include "engine/output_file.h"
#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/audio.h"
#include "platform/debug_log.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"
#include "platform/ui.h"

namespace curbside {
namespace {
using Json = nlohmann::json;

// Gathers the state of one running world into a JSON value, which can be taken as indented text or
// written to a file. StateDump drives the work: it makes the world current, then reads time,
// audio, saved keys, registered run state, UI objects, extra sections and the log in turn.
// Run-state reporters and setters sit in process-wide tables created on first use, so they can be
// registered before any world exists. Extra sections are kept with their world instead.
// Registration stores functions only; they run when a dump is taken or a value is set.
std::map<std::string, std::function<std::vector<RunStateEntry>()>>& Sections() {
    static std::map<std::string, std::function<std::vector<RunStateEntry>()>> sections;
    return sections;
}

// Floats take their own branch because a plain conversion to Json widens them to double and would
// print 0.1f as 0.10000000149. The other alternatives convert as they are.
Json ValueJson(const RunStateValue& v) {
    return std::visit(
        [](auto&& x) -> Json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, float>)
                return StateDumpFloat(x);
            else
                return x;
        },
        v);
}

// Screen pixels and degrees to a hundredth: enough to read a layout, and
// free of the float noise a turned parent leaves (359.99997 for 0).
Json Hundredths(float v) {
    // 12.3456 becomes 1234.56, rounds to 1235 and reads 12.35. NaN and infinity pass through the
    // rounding and end as null.
    float r = std::round(v * 100) / 100;
    // -0.004 rounds to minus zero, which compares equal to 0 and so is replaced by plain zero.
    return StateDumpFloat(r == 0 ? 0.0f : r);  // no "-0"
}

// No argument and an object reference that is empty both read null; an object that is there is
// given by its path.
Json OperationArgumentJson(const OperationArgument& a) {
    return std::visit(
        [](auto&& x) -> Json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<X, float>)
                return StateDumpFloat(x);
            else if constexpr (std::is_same_v<X, Ref<SceneObject>>)
                return x ? Json(x->Path()) : Json(nullptr);
            else
                return x;
        },
        a);
}

// A binding whose target is gone is still listed, with null for component and target, while its
// operation keeps its name. The component is also null when the target's class has no registered
// description.
Json BindingJson(const OperationBinding& b) {
    Behaviour* target = b.target.TryGet();
    const TypeDescription* type = target ? TypeRegistry::Of(*target) : nullptr;
    Json j;
    j["component"] = type ? Json(type->name) : Json(nullptr);
    j["target"] = target ? Json(target->Owner().Path()) : Json(nullptr);
    j["operation"] = b.operation ? Json(b.operation->name) : Json(nullptr);
    j["argument"] = OperationArgumentJson(b.argument);
    return j;
}

// An active object on a canvas that draws or takes presses.
bool IsUiElement(const SceneObject& o) {
    if (!ui::CanvasOf(o)) return false;
    // A button counts even when disabled, and its "interactable" then reads false; a graphic must
    // be enabled to count.
    if (o.GetComponent<Button>()) return true;
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->Enabled()) return true;
    return false;
}

Json UiElementJson(SceneObject& o) {
    Rect r = ui::ScreenBounds(o);
    // Degrees about the screen's axis, 0..360; a hair under 360 reads 0.
    float turn = std::round(o.Rotation().EulerAngles().z * 100) / 100;
    Json e;
    e["path"] = o.Path();
    e["rect"] = {Hundredths(r.x), Hundredths(r.y), Hundredths(r.width), Hundredths(r.height)};
    // A turn of 359.998 has been rounded to 360 by now and is written as 0, so the same pose never
    // reads as two different angles.
    e["rotation"] = Hundredths(turn >= 360 ? 0 : turn);
    if (Image* image = o.GetComponent<Image>())
        e["fill"] = StateDumpFloat(image->filled ? image->fillAmount : 1);
    if (Button* button = o.GetComponent<Button>()) {
        e["interactable"] = button->interactable && button->Enabled();
        // Started as an array so that a button without bindings gives [] and not null.
        Json bindings = Json::array();
        for (const OperationBinding& b : button->onClick) bindings.push_back(BindingJson(b));
        e["bindings"] = bindings;
    }
    return e;
}

Json AudioJson(World& world) {
    Json sources = Json::array();
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (AudioSource* s : o.GetComponents<AudioSource>()) {
            if (!s->Enabled()) continue;
            // A playing source reports the clip it is sounding, which need not be the one now
            // assigned to it.
            const AudioClip& clip = s->IsPlaying() ? s->PlayingClip() : s->clip;
            sources.push_back({{"path", o.Path()},
                               {"clip", clip.name},
                               {"volume", StateDumpFloat(s->volume)},
                               {"playing", s->IsPlaying()},
                               {"loop", s->loop}});
        }
    });
    const AudioRecord& played = PlayedCues(world);
    Json cues = Json::array();
    for (const PlayedCue& c : played.recent)
        cues.push_back({{"frame", c.frame}, {"source", c.source}, {"clip", c.clip}});
    Json audio;
    audio["listenerVolume"] = StateDumpFloat(AudioListener::Volume());
    audio["sources"] = sources;
    audio["cues"] = cues;
    audio["cueCount"] = played.count;
    return audio;
}
}  // namespace

// The shortest decimal text that gives back the same float is parsed again as a double, so the
// JSON writer prints those few digits: 0.1f becomes "0.1", then the double 0.1.
Json StateDumpFloat(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, which strtod needs, hence the string in between.
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

// Registering a section again replaces its reporter.
void RegisterRunState(std::string section, std::function<std::vector<RunStateEntry>()> report) {
    Sections()[std::move(section)] = std::move(report);
}

namespace {
using Setter = std::function<bool(std::string_view)>;
std::map<std::string, Setter, std::less<>>& Setters() {
    static std::map<std::string, Setter, std::less<>> setters;
    return setters;
}
}  // namespace

// The key is section and name joined by a dot, the same form SetRunState builds for its lookup. A
// second setter for a key replaces the first.
void RegisterRunStateSetter(const std::string& section, const std::string& name,
                            std::function<bool(std::string_view value)> set) {
    Setters()[section + "." + name] = std::move(set);
}

// Fails with a message in two cases: no setter has the key, or the setter turns the text down.
// Parsing the value is left to the setter. On success `error` is not touched.
bool SetRunState(std::string_view section, std::string_view name, std::string_view value,
                 std::string& error) {
    std::string key = std::string(section) + "." + std::string(name);
    auto it = Setters().find(key);
    if (it == Setters().end()) {
        error = "there is no run-state value " + key + " to set";
        return false;
    }
    if (!it->second(value)) {
        error = "the run-state value " + key + " cannot be '" + std::string(value) + "'";
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::vector<RunStateEntry>>> CollectRunState() {
    std::vector<std::pair<std::string, std::vector<RunStateEntry>>> out;
    for (auto& [name, report] : Sections()) {
        try {
            // The report runs before anything is appended, so one that throws leaves no
            // half-filled section: it is logged and the remaining sections are still collected.
            out.emplace_back(name, report());
        } catch (const std::exception& e) {
            DebugLog("Run state '" + name + "' could not be read: " + e.what());
        }
    }
    return out;
}

namespace {
// World::Local finds its data by type, so this struct gives the sections a slot of their own in
// each world.
struct ExtraSections {
    std::map<std::string, std::function<std::string()>> byName;
};
}  // namespace

// The function returns JSON as text, which StateDump parses at each dump. Adding a name again
// replaces its function.
void AddStateDumpSection(World& world, std::string name, std::function<std::string()> json) {
    auto& sections = world.Local<ExtraSections>().byName;
    if (json)
        sections[std::move(name)] = std::move(json);
    else
        sections.erase(name);
}

Json StateDump(World& world) {
    World::Use use(world);  // the store, the listener and the sections read this world
    Json dump;
    dump["scene"] = world.ActiveScene().name;
    dump["frame"] = world.Time().frameCount;
    dump["playTime"] = world.Time().playTime;
    dump["timeScale"] = StateDumpFloat(world.Time().timeScale);
    dump["audio"] = AudioJson(world);

    // An explicit object, so that a store without keys gives {} and not null.
    Json keys = Json::object();
    for (auto& e : PreferenceStore::Backend().All()) {
        if (auto* i = std::get_if<int>(&e.value))
            keys[e.key] = *i;
        else
            keys[e.key] = StateDumpFloat(std::get<float>(e.value));
    }
    dump["savedKeys"] = keys;

    Json run = Json::object();
    for (auto& [section, entries] : CollectRunState()) {
        Json s = Json::object();
        for (auto& entry : entries) s[entry.name] = ValueJson(entry.value);
        run[section] = s;
    }
    dump["runState"] = run;

    Json ui = Json::array();
    Json texts = Json::array();
    Json elements = Json::array();
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        auto textsHere = o.GetComponents<Text>();
        // A disabled text still puts its object in this list, and no canvas is needed; the two
        // lists below are stricter.
        if (!textsHere.empty() || o.GetComponent<Button>()) ui.push_back(o.Path());
        for (auto* t : textsHere)
            if (t->Enabled()) texts.push_back({{"path", o.Path()}, {"text", t->text}});
        if (IsUiElement(o)) elements.push_back(UiElementJson(o));
    });
    dump["uiObjects"] = ui;
    dump["texts"] = texts;
    dump["uiElements"] = elements;
    // These come after the built-in members, so a section named like one of them, such as "audio",
    // takes its place. Only "log" is written later still.
    for (auto& [name, json] : world.Local<ExtraSections>().byName) {
        try {
            // A function that throws and text that does not parse both end as an "unavailable"
            // string under the section's name, and the rest of the dump goes on.
            dump[name] = Json::parse(json());
        } catch (const std::exception& e) {
            dump[name] = std::string("unavailable: ") + e.what();
        }
    }
    // Read last, so that lines logged while the sections were collected can still be included.
    dump["log"] = RecentLogLines();
    return dump;
}

std::string StateDumpJson(World& world) {
    // Texts and log lines come from files and players: bad UTF-8 is replaced, not fatal.
    return StateDump(world).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteStateDump(World& world, const std::filesystem::path& file, std::string& error) {
    std::string why;
    // The whole text is built before WriteOutputFile is called, so an exception while dumping
    // leaves the file untouched.
    if (WriteOutputFile(file, StateDumpJson(world), why)) return true;
    error = "cannot write the state dump to " + file.string() + ": " + why;
    return false;
}

}  // namespace curbside
