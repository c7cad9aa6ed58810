// SPDX-License-Identifier: MIT
// Dotted paths into a JSON value, as a script names a field of the state dump:
// "cars[0].gear", "runState.GameConstants.gameMode", "audio.cues[-1].clip",
// "uiElements[path=/Canvas/Hud/Pause].interactable". A member name runs up to
// the next '.' or '['; an index is a whole number in brackets, counted from the
// end when negative; [NAME=VALUE] is the first entry of an array whose member
// NAME reads VALUE (as JsonMatchesText reads it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace curbside {

struct JsonPathFilter {
    std::string member;
    std::string value;
};
// A member, an index, or the entry a filter picks.
using JsonPathStep = std::variant<std::string, long long, JsonPathFilter>;
using JsonPath = std::vector<JsonPathStep>;

// The steps of `text`; nullopt with `error` set when it is not a path.
std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string& error);

// The value at `path` in `root`; nullptr with `error` naming the first step
// that is not there.
const nlohmann::json* FindJsonPath(const nlohmann::json& root, const JsonPath& path,
                                   std::string& error);

// How a script writes a value it expects: a string as it stands, a number in
// its shortest form, true, false, null, an array or object in compact JSON.
// Numbers compare as numbers ("1" matches 1.0).
bool JsonMatchesText(const nlohmann::json& value, std::string_view text);
std::string JsonText(const nlohmann::json& value);

}  // namespace curbside
