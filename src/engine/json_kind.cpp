// SPDX-License-Identifier: MIT
#include "engine/json_kind.h"

namespace curbside {

// Picks the phrase from the type the JSON value is stored as; the caller's wording decides only
// for booleans and for whole numbers.
std::string JsonKindOf(const nlohmann::json& value, const JsonKindWording& wording) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null:
            return "null";
        case Type::object:
            return "an object";
        case Type::array:
            return "an array";
        case Type::string:
            return "a string";
        case Type::boolean:
            return std::string(wording.boolean);
        case Type::number_integer:
        case Type::number_unsigned:
            // With integersApart set, 3 reads "an integer" but 3.0, which is stored as a float,
            // reads "a number".
            return wording.integersApart ? "an integer" : "a number";
        case Type::number_float:
            return "a number";
        // Binary and discarded values, which JSON text has no form for, end here.
        default:
            return "an unknown value";
    }
}

}  // namespace curbside
