// SPDX-License-Identifier: MIT
// Each file format names an unexpected JSON value in its own words.
#include "engine/json_kind.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

// Runs the same JSON values through two wordings, one that tells integers from other numbers and
// one that does not, and compares the name given to each kind.
TEST(JsonKind, NamesEachKindInTheCallersWording) {
    const JsonKindWording scene{.boolean = "a bool", .integersApart = true};
    const JsonKindWording save{.boolean = "a boolean", .integersApart = false};
    struct Case {
        nlohmann::json value;
        const char* scene;
        const char* save;
    };
    // The JSON library stores -3 as signed and 3u as unsigned, two separate types, so both rows
    // are needed. 2.5 is "a number" in either wording.
    const Case kCases[] = {
        {nullptr, "null", "null"},
        {nlohmann::json::object(), "an object", "an object"},
        {nlohmann::json::array(), "an array", "an array"},
        {"x", "a string", "a string"},
        {true, "a bool", "a boolean"},
        {-3, "an integer", "a number"},
        {3u, "an integer", "a number"},
        {2.5, "a number", "a number"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(JsonKindOf(c.value, scene), c.scene) << c.value.dump();
        EXPECT_EQ(JsonKindOf(c.value, save), c.save) << c.value.dump();
    }
}

}  // namespace
}  // namespace curbside
