// SPDX-License-Identifier: MIT
// Dump paths: how a script names a value of the state dump, and the one-line
// reasons when a path is malformed or leads nowhere.
#include "engine/json_path.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

// Reads values out of one small dump by path, in two steps that fail separately. ParseJsonPath
// turns the text into a path and refuses bad syntax, then FindJsonPath walks the document and
// returns a null pointer when a step is missing. Both explain a failure through the error string.
// JsonText and JsonMatchesText turn a found value into text and compare it with text.
const nlohmann::json kDump = nlohmann::json::parse(R"({
  "scene": "Game", "timeScale": 0.5, "frame": 42,
  "cars": [{"path": "/Cars/Car0", "gear": "D", "engineOn": true, "position": [1.5, 0, -3.25]},
           {"path": "/Cars/Rival", "gear": "N", "engineOn": false, "nitro": null}],
  "ads": {"calls": ["Initialize", "Load Banner b"], "pendingLoads": []},
  "runState": {"GameConstants": {"gameMode": "Parking"}}
})");

TEST(JsonPathTest, FindsMembersIndexesAndFilteredEntries) {
    struct Case {
        const char* path;
        const char* reads;  // as JsonText writes it
    };
    // Negative indexes count from the end: ads.calls has 2 entries, so [-2] is entry 0. A filter
    // in brackets picks an entry by the text of a member, which also works for booleans. A member
    // that holds null is found and reads "null"; it does not count as missing.
    const Case cases[] = {
        {"scene", "Game"},
        {"runState.GameConstants.gameMode", "Parking"},
        {"cars[0].gear", "D"},
        {"cars[1].engineOn", "false"},
        {"cars[-1].path", "/Cars/Rival"},
        {"cars[0].position[2]", "-3.25"},
        {"ads.calls[-2]", "Initialize"},
        {"ads.pendingLoads", "[]"},
        {"cars[path=/Cars/Rival].gear", "N"},
        {"cars[engineOn=true].path", "/Cars/Car0"},
        {"cars[1].nitro", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto path = ParseJsonPath(c.path, error);
        ASSERT_TRUE(path) << error;
        const nlohmann::json* v = FindJsonPath(kDump, *path, error);
        ASSERT_TRUE(v) << error;
        EXPECT_EQ(JsonText(*v), c.reads);
        // What JsonText writes must match the value it came from, so a printed value can be used
        // as an expected one.
        EXPECT_TRUE(JsonMatchesText(*v, c.reads));
    }
}

TEST(JsonPathTest, NumbersMatchAsNumbersAndEverythingElseAsWritten) {
    // kDump is const, so these lookups insert nothing and need keys that exist.
    EXPECT_TRUE(JsonMatchesText(kDump["timeScale"], "0.5"));
    // 5e-1 is 0.5: for a number the two values are compared, not their spelling.
    EXPECT_TRUE(JsonMatchesText(kDump["timeScale"], "5e-1"));
    EXPECT_TRUE(JsonMatchesText(kDump["frame"], "42.0"));
    EXPECT_FALSE(JsonMatchesText(kDump["frame"], "forty-two"));
    EXPECT_FALSE(JsonMatchesText(kDump["frame"], "nan"));
    EXPECT_FALSE(JsonMatchesText(kDump["scene"], "game"));
    EXPECT_FALSE(JsonMatchesText(kDump["cars"][0]["engineOn"], "1"));
    EXPECT_TRUE(JsonMatchesText(nlohmann::json("42"), "42"));
    EXPECT_FALSE(JsonMatchesText(nlohmann::json("42"), "42.0"));  // a text is not a number
}

TEST(JsonPathTest, APathThatLeadsNowhereNamesTheStepThatIsMissing) {
    struct Case {
        const char* path;
        const char* error;
    };
    // These paths are all well formed, so they must parse and fail only in the search. The message
    // quotes the path as far as it led: cars[0].gears reports cars[0]. With 2 entries the valid
    // indexes run from -2 to 1, so both 2 and -3 miss.
    const Case cases[] = {
        {"scenes", "the dump has no member scenes"},
        {"cars[2].gear", "cars has 2 entries, so there is no [2]"},
        {"cars[-3]", "cars has 2 entries, so there is no [-3]"},
        {"cars[0].gears", "cars[0] has no member gears"},
        {"scene.name", "scene is a string, with no member name"},
        {"runState[0]", "runState is an object, not an array"},
        {"cars[path=/Cars/Car9].gear", "cars has no entry whose path is /Cars/Car9"},
        {"ads.pendingLoads[0]", "ads.pendingLoads has 0 entries, so there is no [0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto path = ParseJsonPath(c.path, error);
        ASSERT_TRUE(path) << error;
        EXPECT_EQ(FindJsonPath(kDump, *path, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST(JsonPathTest, MalformedPathsAreRefused) {
    // Among these are a filter without a member name, an index that is not whole, and a member
    // after a bracket without its dot.
    for (const char* bad : {"", ".scene", "cars[", "cars[x]", "cars[0]gear", "cars..gear", "cars.",
                            "cars]", "cars[=D]", "cars[1.5]"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(ParseJsonPath(bad, error));
        EXPECT_NE(error.find("is not a dump path"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace curbside
