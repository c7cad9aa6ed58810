// SPDX-License-Identifier: MIT
#include "engine/json_path.h"

#include <cmath>

#include "platform/number_text.h"

namespace curbside {
namespace {
using Json = nlohmann::json;

// The path up to and including step `count`, for messages: "cars[0].gear".
std::string PathText(const JsonPath& path, size_t count) {
    // Cuts a dotted path into steps and follows them through a JSON value. ParseJsonPath looks
    // only at the text and yields member, index and filter steps; FindJsonPath then takes them one
    // at a time from the root, using JsonMatchesText to pick a filter's entry. When a step fails,
    // PathText and KindName tell how far the walk got and what was found there. Both functions set
    // error only on failure and leave it untouched on success.
    std::string out;
    for (size_t i = 0; i < count && i < path.size(); ++i) {
        if (auto* name = std::get_if<std::string>(&path[i]))
            out += (out.empty() ? "" : ".") + *name;
        else if (auto* index = std::get_if<long long>(&path[i]))
            out += "[" + std::to_string(*index) + "]";
        else
            out += "[" + std::get<JsonPathFilter>(path[i]).member + "=" +
                   std::get<JsonPathFilter>(path[i]).value + "]";
    }
    // No steps means the root itself, which has no name of its own to show.
    return out.empty() ? "the dump" : out;
}

std::string_view KindName(const Json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "an array";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a true or false";
    if (v.is_null()) return "null";
    return "a number";
}
}  // namespace

std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string& error) {
    JsonPath path;
    size_t i = 0;
    // Sets the error and gives the empty result together, so each check below can leave in one
    // statement.
    auto fail = [&](const std::string& why) -> std::optional<JsonPath> {
        error = "'" + std::string(text) + "' is not a dump path like cars[0].gear: " + why;
        return std::nullopt;
    };
    if (text.empty()) return fail("it is empty");
    while (i < text.size()) {
        if (text[i] == '[') {
            // The first ']' closes the step, so a filter's value may hold '.', '/' or '[' but not
            // ']'.
            size_t close = text.find(']', i);
            if (close == std::string_view::npos) return fail("a '[' is not closed");
            std::string_view inside = text.substr(i + 1, close - i - 1);
            size_t equals = inside.find('=');
            long long index = 0;
            if (equals != std::string_view::npos) {
                // The split is at the first '=', so [a=b=c] looks for member a with the value
                // "b=c". An empty value is accepted, an empty name is not.
                if (equals == 0) return fail("a [NAME=VALUE] needs the NAME");
                path.emplace_back(JsonPathFilter{std::string(inside.substr(0, equals)),
                                                 std::string(inside.substr(equals + 1))});
            } else if (ParseNumber(inside, index)) {
                path.emplace_back(index);
            } else {
                return fail("an index is a whole number in brackets, or NAME=VALUE");
            }
            i = close + 1;
            // Refuses "cars[0]gear", which would otherwise pass as if the dot were there.
            if (i < text.size() && text[i] != '.' && text[i] != '[')
                return fail("a '.' or '[' comes after an index");
        } else {
            // The dot only joins steps, so it is skipped here and is an error at the very start.
            if (text[i] == '.') {
                if (path.empty()) return fail("it starts with '.'");
                ++i;
            }
            size_t end = text.find_first_of(".[]", i);
            if (end == std::string_view::npos) end = text.size();
            // Catches "a..b", where the next dot follows at once, and a trailing dot as in "a.",
            // where the text ends.
            if (end == i) return fail("a member name is missing");
            if (end < text.size() && text[end] == ']') return fail("a ']' has no '['");
            path.emplace_back(std::string(text.substr(i, end - i)));
            i = end;
        }
    }
    return path;
}

const Json* FindJsonPath(const Json& root, const JsonPath& path, std::string& error) {
    // Points into root and copies nothing, so the result lives only as long as root is left
    // unchanged. An empty path returns root itself.
    const Json* at = &root;
    for (size_t i = 0; i < path.size(); ++i) {
        // Covers the steps before this one, which is the value `at` now stands on: failing at gear
        // in cars[0].gear names "cars[0]".
        std::string where = PathText(path, i);
        if (auto* name = std::get_if<std::string>(&path[i])) {
            if (!at->is_object()) {
                error = where + " is " + std::string(KindName(*at)) + ", with no member " + *name;
                return nullptr;
            }
            auto it = at->find(*name);
            if (it == at->end()) {
                error = where + " has no member " + *name;
                return nullptr;
            }
            at = &*it;
        } else if (auto* filter = std::get_if<JsonPathFilter>(&path[i])) {
            if (!at->is_array()) {
                error = where + " is " + std::string(KindName(*at)) + ", not an array";
                return nullptr;
            }
            const Json* found = nullptr;
            for (const Json& entry : *at) {
                // Arrays may mix kinds; entries that are not objects have no members to compare
                // and are passed over.
                if (!entry.is_object()) continue;
                auto it = entry.find(filter->member);
                if (it != entry.end() && JsonMatchesText(*it, filter->value)) {
                    found = &entry;
                    break;
                }
            }
            if (!found) {
                error = where + " has no entry whose " + filter->member + " is " + filter->value;
                return nullptr;
            }
            at = found;
        } else {
            long long index = std::get<long long>(path[i]);
            if (!at->is_array()) {
                error = where + " is " + std::string(KindName(*at)) + ", not an array";
                return nullptr;
            }
            long long size = static_cast<long long>(at->size());
            // Counts from the end when negative: with 3 entries, -1 becomes 2, while -4 becomes -1
            // and is refused below. The message shows the index as it was written.
            long long atIndex = index < 0 ? size + index : index;
            if (atIndex < 0 || atIndex >= size) {
                error = where + " has " + std::to_string(size) +
                        (size == 1 ? " entry" : " entries") + ", so there is no [" +
                        std::to_string(index) + "]";
                return nullptr;
            }
            at = &(*at)[static_cast<size_t>(atIndex)];
        }
    }
    return at;
}

std::string JsonText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw. The indent of -1 keeps the text on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool JsonMatchesText(const Json& value, std::string_view text) {
    if (value.is_number()) {
        double wanted = 0;
        // Text that is not a finite number never matches a number.
        return ParseNumber(text, wanted) && std::isfinite(wanted) && wanted == value.get<double>();
    }
    // Only real numbers compare by value: the string "1" doesn't match "1.0". Strings carry no
    // quotes here, so the text true matches both the boolean and the string "true".
    return JsonText(value) == text;
}

}  // namespace curbside
