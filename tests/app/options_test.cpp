// SPDX-License-Identifier: MIT
// The command line: each option's value read by its kind, the run-length limits, the
// options that exclude each other, and --help in the form the manual page is written from.
#include "app/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace curbside {
namespace {

// One accepted command line. The function is applied to a freshly made AppOptions, so a field it
// leaves alone is expected to keep its default. Being a plain function pointer, it takes only
// lambdas that capture nothing.
struct Case {
    const char* name;
    std::vector<std::string> args;
    void (*expected)(AppOptions&);  // what the line changes from the defaults
};

TEST(Options, EachOptionSetsItsValue) {
    const Case cases[] = {
        {"nothing: the defaults", {}, [](AppOptions&) {}},
        {"switches",
         {"--headless", "--fullscreen"},
         [](AppOptions& o) {
             o.headless = true;
             o.fullScreen = true;
         }},
        {"run lengths",
         {"--seconds", "2.5", "--frames", "0"},
         [](AppOptions& o) {
             // Zero is a valid run length in frames, while "-3" and "1.5" are refused in the next
             // test.
             o.seconds = 2.5;
             o.frames = 0;
         }},
        {"a day of play, to the frame",
         {"--seconds", "86400", "--frames", "5184000"},
         [](AppOptions& o) {
             // Both limits are inclusive and describe the same day at 60 frames a second: 86400 *
             // 60 = 5184000. The next test refuses 86400.5 and 5184001, just past them.
             o.seconds = 86400;
             o.frames = 5184000;
         }},
        {"the window's smallest and largest sides",
         {"--window", "64x16384"},
         [](AppOptions& o) {
             // Both ends are inclusive: 63 and 16385 are refused below.
             o.width = 64;
             o.height = 16384;
         }},
        {"names of files, folders and scenes",
         {"--scene", "Game", "--data-dir", "d", "--log", "l", "--assets", "a", "--script", "s",
          "--dump-state", "ds", "--screenshot", "p.png", "--ads", "off", "--record", "r"},
         [](AppOptions& o) {
             // The values all differ, so one stored in another option's field shows up in the
             // comparison.
             o.scene = "Game";
             o.dataDir = "d";
             o.logFile = "l";
             o.assetDir = "a";
             o.script = "s";
             o.dumpState = "ds";
             o.screenshot = "p.png";
             o.ads = "off";
             o.record = "r";
         }},
        {"a value that looks like an option is the value",
         {"--scene", "--headless"},
         [](AppOptions& o) { o.scene = "--headless"; }},
        {"the last of an option twice",
         {"--frames", "5", "--frames", "7"},
         [](AppOptions& o) { o.frames = 7; }},
        {"-h is --help", {"-h"}, [](AppOptions& o) { o.help = true; }},
        {"--version", {"--version"}, [](AppOptions& o) { o.version = true; }},
        {"an export with the folders it reads",
         {"--data-dir", "d", "--log", "l", "--export-save", "out.json"},
         [](AppOptions& o) {
             // The data folder and the log are the two options that may accompany an export or
             // import; others, such as --headless, are refused below.
             o.dataDir = "d";
             o.logFile = "l";
             o.exportSave = "out.json";
         }},
        {"an import asked for help",
         {"--import-save", "in.json", "--help"},
         [](AppOptions& o) {
             // Help is let through beside an import, which otherwise runs alone, and both fields
             // are set.
             o.importSave = "in.json";
             o.help = true;
         }},
        {"a replay",
         {"--replay", "r", "--headless"},
         [](AppOptions& o) {
             o.replay = "r";
             o.headless = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<AppOptions> parsed = ParseOptions(c.args, error);
        // Has to be an ASSERT, since the result is dereferenced below; a refused line therefore
        // ends the test and the later cases do not run.
        ASSERT_TRUE(parsed) << error;
        AppOptions expected;
        c.expected(expected);
        // Compares the whole struct through its own ==, so an option that also disturbs another
        // compared field fails here.
        EXPECT_TRUE(*parsed == expected);
        EXPECT_EQ(error, "");
    }
}

TEST(Options, ABadLineIsRefusedWithOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        // A piece of the message, not all of it. Where a limit is quoted, the space after the
        // number marks its end: "(86400 " would not match "(864000 ".
        const char* error;
    } cases[] = {
        {{"--florp"}, "unknown option '--florp'"},
        {{"--headless", "-x"}, "unknown option '-x'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--headless", "--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs a value, not an empty one"},
        {{"--seconds", ""}, "--seconds needs a value, not an empty one"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds, not 'nan'"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, not 'inf'"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not '-1'"},
        {{"--seconds", "2s"}, "--seconds needs a number of seconds, not '2s'"},
        {{"--seconds", "86400.5"}, "--seconds 86400.5 is longer than a run may last (86400 "},
        {{"--frames", "1.5"}, "--frames needs a whole number, not '1.5'"},
        {{"--frames", "-3"}, "--frames needs a whole number, not '-3'"},
        {{"--frames", "5184001"}, "--frames 5184001 is longer than a run may last (5184000 "},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--window", "63x100"}, "--window needs a size such as 1600x900 (64 to 16384 pixels"},
        {{"--window", "100x16385"}, "--window needs a size such as 1600x900"},
        {{"--window", "1600"}, "--window needs a size such as 1600x900"},
        {{"--window", "1600x"}, "--window needs a size such as 1600x900"},
        {{"--window", "x900"}, "--window needs a size such as 1600x900"},
        {{"--window", "1600x900x2"}, "not '1600x900x2'"},
        {{"--replay", "r", "--script", "s"}, "--replay plays the recorded inputs, and --script"},
        {{"--export-save", "a", "--import-save", "b"}, "go one at a time"},
        {{"--export-save", "a", "--headless"},
         "--export-save runs alone (with --data-dir and --log); leave out --headless"},
        {{"--assets", "a", "--frames", "2", "--import-save", "b"},
         "--import-save runs alone (with --data-dir and --log); leave out --assets"},
        // A bad option after --help is still refused: the line as a whole is wrong.
        {{"--help", "--florp"}, "unknown option '--florp'"},
    };
    for (const auto& c : cases) {
        // The arguments joined by spaces name the failing case, as these cases have no name of
        // their own.
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Even a newline at the end of the message fails.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The manual page is written from --help (cmake/man_page.cmake): the usage line, entries of
// a term of one or two words and its text, lines under them, and headings ending in ':'.
TEST(Options, HelpIsInTheFormTheManualPageReads) {
    const std::string help = UsageText();
    const std::regex usage("Usage: curbside .*");
    // Each pattern must match a whole line. An entry is indented by two spaces, and at least two
    // more separate its term from the text, so a term of three words does not match.
    const std::regex entry("  [^ ]+( [^ ]+)?  +[^ ].*");
    // Continued text starts in exactly the 23rd column.
    const std::regex under(" {22}[^ ].*");
    const std::regex heading("[^ ].*:");
    std::istringstream in(help);
    std::string line;
    std::vector<std::string> headings;
    int entries = 0;
    // Takes the usage line off the stream first; left for the loop, it would be tested as an
    // entry.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_TRUE(std::regex_match(line, usage)) << line;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 100u) << line;
        if (line.empty() || std::regex_match(line, under)) continue;
        if (std::regex_match(line, heading)) {
            headings.push_back(line);
        } else {
            EXPECT_TRUE(std::regex_match(line, entry)) << line;
            ++entries;
        }
    }
    // Exact in wording and order, so a heading added to the help must be added here too.
    EXPECT_EQ(headings, (std::vector<std::string>{"Exit status:", "Game controller:"}));
    // A floor, so that help cut short does not pass merely because its few lines are well formed.
    EXPECT_GE(entries, 20);
    // Every option listed is one the parser takes.
    const std::regex option("\n  (--[a-z-]+)( [^ ]+)?  ");
    int options = 0;
    // Finds entries whose term starts with a long option; one starting with a short form is passed
    // over. The iterator refers into the help string, which must outlive the loop.
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        const std::string name = (*it)[1];
        std::vector<std::string> args{name};
        // The second group is the option's value word, if it has one. "1" will do for a number or
        // a name, but --window takes only a size. Each option is parsed on its own, so the rules
        // on exclusive options do not come into play.
        if ((*it)[2].matched) args.push_back(name == "--window" ? "100x100" : "1");
        std::string error;
        EXPECT_TRUE(ParseOptions(args, error)) << name << ": " << error;
        ++options;
    }
    // Without this floor, a pattern that matched nothing would let the loop pass unrun.
    EXPECT_GE(options, 19);
}

}  // namespace
}  // namespace curbside
