// SPDX-License-Identifier: MIT
// How an error message names the kind of a JSON value it did not expect:
// "null", "an object", "an array", "a string", and for booleans and numbers
// the wording the message's readers already know (save files and scene files
// word them differently, and their messages are quoted as they stand).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace curbside {

struct JsonKindWording {
    std::string_view boolean;  // "a bool", "a boolean"
    bool integersApart;        // whole numbers read "an integer", others "a number"
};

std::string JsonKindOf(const nlohmann::json& value, const JsonKindWording& wording);

}  // namespace curbside
