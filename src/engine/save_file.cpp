// SPDX-License-Identifier: MIT
#include "engine/save_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/json_kind.h"
#include "platform/number_text.h"

namespace curbside::save_file {
namespace {
using Json = nlohmann::json;
// The file is three levels deep; anything much deeper is not one.
constexpr int kMaxNesting = 8;

std::string Quoted(std::string_view s) {
    return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A save file says "a boolean" and does not tell whole numbers apart.
std::string KindOf(const Json& j) {
    return JsonKindOf(j, {.boolean = "a boolean", .integersApart = false});
}

// The value of one entry as the store holds it, or the reason it cannot be one.
std::optional<PreferenceBackend::Value> EntryValue(const Json& entry, std::string& why) {
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") ||
        !entry.contains("value")) {
        why = "needs a \"type\" and a \"value\", and nothing else";
        return std::nullopt;
    }
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (!type.is_string() || (type != "int" && type != "float")) {
        why = "the type is " + type.dump() + ", not \"int\" or \"float\"";
        return std::nullopt;
    }
    if (!value.is_number()) {
        why = "the value is " + KindOf(value) + ", not a number";
        return std::nullopt;
    }
    if (type == "int") {
        if (value.is_number_integer()) {
            // Unsigned and signed 64-bit values alike: does it fit in 32 bits?
            if (value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value.get<std::int64_t>() <= std::numeric_limits<int>::max())
                return PreferenceBackend::Value(static_cast<int>(value.get<std::int64_t>()));
        } else {
            double d = value.get<double>();
            if (d != std::floor(d)) {
                why = value.dump() + " is not a whole number";
                return std::nullopt;
            }
            if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
                return PreferenceBackend::Value(static_cast<int>(d));
        }
        why = value.dump() + " does not fit in a 32-bit integer";
        return std::nullopt;
    }
    double d = value.get<double>();
    // Halfway between the largest float and the next power of two: from here
    // on a double no longer rounds to a finite float. The shortest text of the
    // largest float itself reads back a little above it.
    constexpr double kFloatLimit = 0x1.ffffffp+127;
    if (std::fabs(d) >= kFloatLimit) {
        why = value.dump() + " does not fit in a float";
        return std::nullopt;
    }
    return PreferenceBackend::Value(static_cast<float>(d));
}
// Names a member given twice in an object `levels` deep, whose outer members
// are `top` and `key`.
std::string RepeatedMember(size_t levels, const std::string& top, const std::string& key,
                           const std::string& name) {
    if (levels == 1) return "member " + Quoted(name) + " given more than once";
    if (levels == 2 && top == "keys") return "key " + Quoted(name) + ": given more than once";
    if (levels == 3 && top == "keys")
        return "key " + Quoted(key) + ": member " + Quoted(name) + " given more than once";
    return "member " + Quoted(name) + " given more than once in " + Quoted(top);
}
}  // namespace

std::string Write(const std::vector<PreferenceBackend::Entry>& entries, const ValueCheck& check,
                  std::vector<Refused>& refused) {
    // Written by hand rather than dumped, so each float appears in its
    // shortest form that reads back the same ("0.1", not "0.10000000149").
    std::string out = "{\n  \"format\": " + Quoted(kFormat) +
                      ",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"keys\": {";
    bool first = true;
    for (const auto& e : entries) {
        if (std::string why = check(e.key, e.value); !why.empty()) refused.push_back({e.key, why});
        const bool isFloat = std::holds_alternative<float>(e.value);
        std::string value = isFloat ? ShortestText(std::get<float>(e.value))
                                    : std::to_string(std::get<int>(e.value));
        // "-0" would read back as the integer 0, which has no sign.
        if (value == "-0") value = "-0.0";
        out += first ? "\n" : ",\n";
        out += "    " + Quoted(e.key) + ": {\"type\": \"" + (isFloat ? "float" : "int") +
               "\", \"value\": " + value + "}";
        first = false;
    }
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::optional<std::vector<PreferenceBackend::Entry>> Read(std::string_view text,
                                                          const ValueCheck& check,
                                                          std::string& error) {
    if (text.size() > kMaxBytes) {
        error = "the file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                std::to_string(kMaxBytes) + " for a save";
        return std::nullopt;
    }
    // A member given twice would leave it to chance which value is meant (the
    // parser keeps only the last: "keys" twice, the second empty, would wipe
    // the save), so repeats in any object are caught while it reads.
    bool tooDeep = false;
    struct OpenObject {
        std::set<std::string> names;
        std::string current;  // the member being read
    };
    std::vector<OpenObject> open;
    std::string repeated;
    auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth > kMaxNesting) tooDeep = true;
        if (event == Json::parse_event_t::object_start) open.emplace_back();
        if (event == Json::parse_event_t::object_end && !open.empty()) open.pop_back();
        if (event == Json::parse_event_t::key && parsed.is_string() && !open.empty()) {
            const std::string& name = parsed.get_ref<const std::string&>();
            if (!open.back().names.insert(name).second && repeated.empty())
                repeated = RepeatedMember(open.size(), open[0].current,
                                          open.size() > 1 ? open[1].current : "", name);
            open.back().current = name;
        }
        return !tooDeep;
    };
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), callback);
    } catch (const Json::exception& e) {  // a parse error, or a number past any range
        if (tooDeep) {
            error = "it is not a save file: nesting deeper than " + std::to_string(kMaxNesting) +
                    " levels";
            return std::nullopt;
        }
        std::string what = e.what();
        auto at = what.find("] ");
        error = "it is not a save file, or it is cut short: malformed JSON: " +
                (at == std::string::npos ? what : what.substr(at + 2));
        return std::nullopt;
    }
    if (tooDeep) {
        error =
            "it is not a save file: nesting deeper than " + std::to_string(kMaxNesting) + " levels";
        return std::nullopt;
    }
    if (!repeated.empty()) {
        error = repeated;
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "it is not a save file: the top is " + KindOf(j) + ", not an object";
        return std::nullopt;
    }
    auto format = j.find("format");
    if (format == j.end() || !format->is_string() || *format != kFormat) {
        error = "it is not a save file of this game: \"format\" is not " + Quoted(kFormat);
        return std::nullopt;
    }
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer()) {
        error = "\"version\" is missing or not a whole number";
        return std::nullopt;
    }
    // Positive numbers come back unsigned, and one may be past the signed range.
    const bool newer = version->is_number_unsigned()
                           ? version->get<std::uint64_t>() > static_cast<std::uint64_t>(kVersion)
                           : version->get<std::int64_t>() > kVersion;
    if (newer) {
        error = "it was written by a newer version of the game (save format " + version->dump() +
                "; this one reads " + std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    if (version->get<std::int64_t>() < 1) {
        error = "unknown save format version " + version->dump();
        return std::nullopt;
    }
    for (const auto& [name, value] : j.items())
        if (name != "format" && name != "version" && name != "keys") {
            error = "unknown member " + Quoted(name) + " at the top of the file";
            return std::nullopt;
        }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_object()) {
        error = "\"keys\" is missing or not an object";
        return std::nullopt;
    }
    std::vector<PreferenceBackend::Entry> entries;
    for (const auto& [key, entry] : keys->items()) {
        std::string why;
        std::optional<PreferenceBackend::Value> value = EntryValue(entry, why);
        if (value) why = check(key, *value);
        if (!why.empty()) {
            error = "key " + Quoted(key) + ": " + why;
            return std::nullopt;
        }
        entries.push_back({key, *value});
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

}  // namespace curbside::save_file
