#include "engine/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/world.h"
#include "platform/debug_log.h"
#include "platform/preference_store.h"
#include "platform/ui.h"

namespace curbside {
namespace {
using Json = nlohmann::json;

std::map<std::string, std::function<std::vector<RunStateEntry>()>>& Sections() {
    static std::map<std::string, std::function<std::vector<RunStateEntry>()>> sections;
    return sections;
}

// A float as its shortest decimal form (0.1f reads 0.1, not 0.10000000149).
Json FloatJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

Json ValueJson(const RunStateValue& v) {
    return std::visit(
        [](auto&& x) -> Json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, float>)
                return FloatJson(x);
            else
                return x;
        },
        v);
}
}  // namespace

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

void RegisterRunStateSetter(std::string section, std::string name,
                            std::function<bool(std::string_view value)> set) {
    Setters()[section + "." + name] = std::move(set);
}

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
            out.emplace_back(name, report());
        } catch (const std::exception& e) {
            DebugLog("Run state '" + name + "' could not be read: " + e.what());
        }
    }
    return out;
}

namespace {
struct ExtraSections {
    std::map<std::string, std::function<std::string()>> byName;
};
}  // namespace

void AddStateDumpSection(World& world, std::string name, std::function<std::string()> json) {
    auto& sections = world.Local<ExtraSections>().byName;
    if (json)
        sections[std::move(name)] = std::move(json);
    else
        sections.erase(name);
}

std::string StateDumpJson(World& world) {
    Json dump;
    dump["scene"] = world.ActiveScene().name;
    dump["frame"] = world.Time().frameCount;
    dump["playTime"] = world.Time().playTime;

    Json keys = Json::object();
    for (auto& e : PreferenceStore::Backend().All()) {
        if (auto* i = std::get_if<int>(&e.value))
            keys[e.key] = *i;
        else
            keys[e.key] = FloatJson(std::get<float>(e.value));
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
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        auto textsHere = o.GetComponents<Text>();
        if (!textsHere.empty() || o.GetComponent<Button>()) ui.push_back(o.Path());
        for (auto* t : textsHere)
            if (t->Enabled()) texts.push_back({{"path", o.Path()}, {"text", t->text}});
    });
    dump["uiObjects"] = ui;
    dump["texts"] = texts;
    for (auto& [name, json] : world.Local<ExtraSections>().byName) {
        try {
            dump[name] = Json::parse(json());
        } catch (const std::exception& e) {
            dump[name] = std::string("unavailable: ") + e.what();
        }
    }
    dump["log"] = RecentLogLines();
    // Texts and log lines come from files and players: bad UTF-8 is replaced, not fatal.
    return dump.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteStateDump(World& world, const std::filesystem::path& file, std::string& error) {
    std::string text = StateDumpJson(world);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) {
            error = "cannot write the state dump to " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write the state dump to " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace curbside
