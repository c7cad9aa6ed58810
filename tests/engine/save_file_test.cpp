// SPDX-License-Identifier: MIT
// The portable save file: what is written reads back exactly, and a file
// that is not a whole, current save of known keys is refused with the reason.
#include "engine/save_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace curbside {
namespace {
using Entry = PreferenceBackend::Entry;
using Value = PreferenceBackend::Value;

// Stands in for the game's table: keys starting "Bad" are refused.
std::string Check(std::string_view key, const Value&) {
    // An empty string accepts the key. Other text refuses it and becomes the reason, which Read
    // prints after the key's name, as the first case of the refusal table shows.
    return key.starts_with("Bad") ? "not a key the game saves" : "";
}

// Supplies a correct header, so that a case built with it can fail only because of the keys put
// inside.
std::string Wrap(const std::string& keys) {
    return R"({"format": "curbside-save", "version": 1, "keys": {)" + keys + "}}";
}

TEST(SaveFileTest, WrittenValuesReadBackBitForBitAndRefusedOnesAreKeptAndNamed) {
    // The values sit at the edges of what can be lost in text: both integer limits, a fraction
    // with no exact binary form, the smallest and largest float magnitudes, negative zero, and a
    // key that needs escaping. The list is in sorted key order, which the comparison by position
    // below relies on.
    const std::vector<Entry> entries = {
        {"A", std::numeric_limits<int>::min()},
        {"B", std::numeric_limits<int>::max()},
        {"BadKey", 1},
        {"C", 0.1f},
        {"D", std::numeric_limits<float>::denorm_min()},
        {"E", -std::numeric_limits<float>::max()},
        {"F", -0.0f},
        {"G\"quoted\\", 1.0f},
    };
    std::vector<save_file::Refused> refused;
    // Write reports a refused entry through the last argument but still puts it in the text, so
    // the caller has to look at that list to learn that something was wrong.
    std::string text = save_file::Write(entries, Check, refused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].key, "BadKey");
    // The float is written with the shortest digits that restore it: 0.1, not the 0.10000000149
    // that widening it to a double would give.
    EXPECT_NE(text.find(R"("C": {"type": "float", "value": 0.1})"), std::string::npos) << text;
    // The refused value is in the copy: an import names it instead of losing it.
    EXPECT_NE(text.find(R"("BadKey": {"type": "int", "value": 1})"), std::string::npos) << text;
    std::string error;
    // Read applies the same check as Write, so a single refused key makes the whole file fail
    // instead of being skipped.
    EXPECT_FALSE(save_file::Read(text, Check, error));
    EXPECT_NE(error.find("BadKey"), std::string::npos) << error;
    std::vector<Entry> good = entries;
    // With the refused entry removed, the same list must make the full round trip.
    std::erase_if(good, [](const Entry& e) { return e.key == "BadKey"; });
    auto read = save_file::Read(save_file::Write(good, Check, refused), Check, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), entries.size() - 1);
    // Here i walks the original list and j the values read back. After BadKey is skipped at i = 2,
    // j stays one behind: entry 3, "C", is compared with result 2.
    for (size_t i = 0, j = 0; i < entries.size(); ++i) {
        if (entries[i].key == "BadKey") continue;
        const Entry& got = (*read)[j++];
        EXPECT_EQ(got.key, entries[i].key);
        // The index tells which type the variant holds. Without this check 1.0f could come back as
        // the integer 1 unnoticed, and the std::get calls below would throw on a mismatch.
        ASSERT_EQ(got.value.index(), entries[i].value.index()) << got.key;
        // Floats are compared by their bits because -0.0f == 0.0f is true, so a plain comparison
        // would miss a lost sign.
        if (auto* f = std::get_if<float>(&got.value))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*f),
                      std::bit_cast<std::uint32_t>(std::get<float>(entries[i].value)))
                << got.key;
        else
            EXPECT_EQ(std::get<int>(got.value), std::get<int>(entries[i].value)) << got.key;
    }
    std::vector<save_file::Refused> none;
    // A save with no keys is still a valid file, not an error.
    EXPECT_TRUE(save_file::Read(save_file::Write({}, Check, none), Check, error)) << error;
}

TEST(SaveFileTest, AWholeNumberWrittenAsAFloatStillReadsAsAnInteger) {
    std::string error;
    // The declared type decides, not the way the number is spelled: 150.0 has no fraction and
    // becomes the int 150, while 1.5 is refused in the table below.
    auto read = save_file::Read(Wrap(R"("Cash": {"type": "int", "value": 150.0})"), Check, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(std::get<int>((*read)[0].value), 150);
}

TEST(SaveFileTest, RefusesABadFileWithOneLineThatSaysWhy) {
    struct Case {
        std::string text, reason;
    };
    // Each reason is a part of the expected message. The numbers sit just past a limit: 2147483648
    // is one above the largest 32-bit int, and 1e39 is above the largest float, about 3.4e38.
    // 1e400 does not even fit a double, so the parser itself reports it. Version
    // 18446744073709551615 is the largest unsigned 64-bit value and must still count as newer, not
    // wrap to something small.
    const Case cases[] = {
        {Wrap(R"("BadKey": {"type": "int", "value": 1})"),
         R"(key "BadKey": not a key the game saves)"},
        {Wrap(R"("Cash": {"type": "bool", "value": 1})"),
         R"(key "Cash": the type is "bool", not "int" or "float")"},
        {Wrap(R"("Cash": {"type": "int", "value": "150"})"),
         R"(key "Cash": the value is a string, not a number)"},
        {Wrap(R"("Cash": {"type": "int", "value": 1.5})"),
         R"(key "Cash": 1.5 is not a whole number)"},
        {Wrap(R"("Cash": {"type": "int", "value": 2147483648})"),
         R"(key "Cash": 2147483648 does not fit in a 32-bit integer)"},
        {Wrap(R"("Cash": {"type": "int", "value": -2147483649})"),
         R"(key "Cash": -2147483649 does not fit in a 32-bit integer)"},
        {Wrap(R"("Sound": {"type": "float", "value": 1e39})"),
         R"(key "Sound": 1e+39 does not fit in a float)"},
        {Wrap(R"("Sound": {"type": "float", "value": 1e400})"), "number overflow"},
        {"8888e8888888\xff:88888d", "it is not a save file, or it is cut short"},
        {Wrap(R"("Cash": {"type": "int"})"),
         R"(key "Cash": needs a "type" and a "value", and nothing else)"},
        {Wrap(R"("Cash": {"type": "int", "value": 1, "extra": 2})"),
         R"(key "Cash": needs a "type" and a "value")"},
        {Wrap(R"("Cash": 150)"), R"(key "Cash": needs a "type" and a "value")"},
        {Wrap(R"("Cash": {"type": "int", "value": 1}, "Cash": {"type": "int", "value": 2})"),
         R"(key "Cash": given more than once)"},
        // The parser would keep the last of each: an empty second "keys" would wipe the save.
        {R"({"format": "curbside-save", "version": 1, "keys": {"Cash": {"type": "int", "value": 1}}, "keys": {}})",
         R"(member "keys" given more than once)"},
        {R"({"format": "curbside-save", "version": 1, "version": 1, "keys": {}})",
         R"(member "version" given more than once)"},
        {Wrap(R"("Cash": {"type": "int", "value": 1, "value": 2})"),
         R"(key "Cash": member "value" given more than once)"},
        {R"({"format": "curbside-save", "version": 1, "keys": {"Cash": {"type": "int", "val)",
         "it is not a save file, or it is cut short: malformed JSON"},
        {"", "it is not a save file, or it is cut short: malformed JSON"},
        {"[1, 2]", "it is not a save file: the top is an array, not an object"},
        {R"({"version": 1, "keys": {}})",
         R"(it is not a save file of this game: "format" is not "curbside-save")"},
        {R"({"format": "other", "version": 1, "keys": {}})", "not a save file of this game"},
        {R"({"format": "curbside-save", "keys": {}})",
         R"("version" is missing or not a whole number)"},
        {R"({"format": "curbside-save", "version": "1", "keys": {}})", R"("version" is missing)"},
        {R"({"format": "curbside-save", "version": 2, "keys": {}})",
         "it was written by a newer version of the game (save format 2; this one reads 1)"},
        {R"({"format": "curbside-save", "version": 18446744073709551615, "keys": {}})",
         "written by a newer version of the game"},
        {R"({"format": "curbside-save", "version": 0, "keys": {}})",
         "unknown save format version 0"},
        {R"({"format": "curbside-save", "version": 1})", R"("keys" is missing or not an object)"},
        {R"({"format": "curbside-save", "version": 1, "keys": []})",
         R"("keys" is missing or not an object)"},
        {R"({"format": "curbside-save", "version": 1, "keys": {}, "cash": 5})",
         R"(unknown member "cash" at the top of the file)"},
        {std::string(100000, '[') + std::string(100000, ']'),
         "it is not a save file: nesting deeper than 8 levels"},
        {std::string(save_file::kMaxBytes + 1, ' '), "bytes, over the limit of"},
    };
    // The reason is streamed into the failure text because it is what tells one case from another.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(save_file::Read(c.text, Check, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << "wanted: " << c.reason << "\ngot:    " << error;
        // The refusal must stay on one line even when the input held odd bytes or the parser
        // supplied part of the text.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace curbside
