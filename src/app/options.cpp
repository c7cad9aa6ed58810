// SPDX-License-Identifier: MIT
// The command line as one table: each option's name, the kind of value it takes, its text
// in --help and what it does to the options. The parser, --help (and so the manual page)
// and the errors all read it.
#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/output_file.h"
#include "engine/quoted_words.h"
#include "engine/run_length.h"

namespace curbside {
namespace {
// Turns the argument list into an AppOptions or one error message, and builds the help text from
// the same table. ParseOptions goes through the words from left to right: FindOption picks the
// row, ReadValue checks the next word by the row's kind, and the row's handler stores it. Rules
// between two options wait until all words are read, so they hold in whatever order the options
// come. OutputOptionProblem stands apart from this and asks the file system whether an output file
// could be written.
constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;
// The frames of the longest run at 60 a second; 86400 seconds would give 5184000. KeepFrames'
// message calls this "a day" in fixed words, which must follow a change of kMaxRunSeconds.
constexpr long kMaxRunFrames = static_cast<long>(kMaxRunSeconds) * 60;

// True only when the number takes up the whole text: "12x" stops short of `end`, "+5" and " 5" do
// not start as from_chars wants, and a number too large for T comes back in `ec`. After "12x"
// `out` already holds 12, so look at the result first.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// What follows an option's name.
enum class OptionKind {
    Switch,   // nothing: --headless
    Text,     // a name, a file or a folder
    Seconds,  // a finite number, 0 or more
    Count,    // a whole number, 0 or more
    Size,     // WxH in pixels, each way within the window's limits
};

// An option's value as its kind reads it.
struct OptionValue {
    // Set for every kind but Switch; each field below is set only for its own kind and otherwise
    // stays 0.
    std::string text;  // as written
    double seconds = 0;
    long count = 0;
    int width = 0, height = 0;
};

// Puts a value that reads as its kind into the options; a non-empty return is the reason
// the command line is refused.
using OptionHandler = std::string (*)(AppOptions&, const OptionValue&);

// The rows use designated initializers, which must keep the order of these fields. A row that
// leaves out `kind` is a switch, but each row must give a handler, as the parser calls it without
// a null check.
struct OptionRow {
    std::string_view name;  // "--seconds"
    OptionKind kind = OptionKind::Switch;
    std::string_view argument;  // the value's name in --help: "S"
    std::string_view help;      // its text in --help, the lines joined by '\n'
    OptionHandler handler = nullptr;
    // It may go with --export-save and --import-save, which otherwise run alone.
    bool withSaveTransfer = false;
    std::string_view alias;  // "-h"
};

// With the field as a template argument each row gets a plain function that fits OptionHandler. An
// option given twice overwrites, so the last value stays.
template <std::string AppOptions::*field>
std::string Keep(AppOptions& o, const OptionValue& v) {
    o.*field = v.text;
    return {};
}

template <bool AppOptions::*field>
std::string TurnOn(AppOptions& o, const OptionValue&) {
    o.*field = true;
    return {};
}

std::string KeepSeconds(AppOptions& o, const OptionValue& v) {
    if (v.seconds > kMaxRunSeconds)
        return "--seconds " + v.text + " is longer than a run may last (" +
               std::to_string(static_cast<long>(kMaxRunSeconds)) + " seconds of play)";
    o.seconds = v.seconds;
    return {};
}

std::string KeepFrames(AppOptions& o, const OptionValue& v) {
    if (v.count > kMaxRunFrames)
        return "--frames " + v.text + " is longer than a run may last (" +
               std::to_string(kMaxRunFrames) + " frames, a day of play at 60 a second)";
    o.frames = v.count;
    return {};
}

// ReadValue has already held both sides to the limits, so a given size has a width above 0, which
// is how main tells that there is one.
std::string KeepWindow(AppOptions& o, const OptionValue& v) {
    o.width = v.width;
    o.height = v.height;
    return {};
}

// In the order --help lists them.
constexpr OptionRow kOptions[] = {
    {.name = "--headless",
     .help = "run without a window or sound, 1/60 s a frame, as fast as possible",
     .handler = TurnOn<&AppOptions::headless>},
    {.name = "--seconds",
     .kind = OptionKind::Seconds,
     .argument = "S",
     .help = "stop after S seconds of play time",
     .handler = KeepSeconds},
    {.name = "--frames",
     .kind = OptionKind::Count,
     .argument = "N",
     .help = "stop after N frames",
     .handler = KeepFrames},
    {.name = "--scene",
     .kind = OptionKind::Text,
     .argument = "NAME",
     .help = "start on the scene NAME instead of the splash screen",
     .handler = Keep<&AppOptions::scene>},
    {.name = "--data-dir",
     .kind = OptionKind::Text,
     .argument = "DIR",
     .help = "keep saved data and the log in DIR",
     .handler = Keep<&AppOptions::dataDir>,
     .withSaveTransfer = true},
    {.name = "--log",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "write the debug log to FILE",
     .handler = Keep<&AppOptions::logFile>,
     .withSaveTransfer = true},
    {.name = "--assets",
     .kind = OptionKind::Text,
     .argument = "DIR",
     .help = "read scenes, prefabs and sounds from DIR",
     .handler = Keep<&AppOptions::assetDir>},
    {.name = "--script",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "play the scenario in FILE; the run ends when it does",
     .handler = Keep<&AppOptions::script>},
    {.name = "--dump-state",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "write saved keys, run state, UI texts and the log to FILE at exit",
     .handler = Keep<&AppOptions::dumpState>},
    {.name = "--screenshot",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "write the last frame as a PNG (frames advance 1/60 s each);\n"
             "with SDL_VIDEODRIVER=offscreen no display is needed",
     .handler = Keep<&AppOptions::screenshot>},
    {.name = "--window",
     .kind = OptionKind::Size,
     .argument = "WxH",
     .help = "open the window W by H pixels (headless: the screen's size)",
     .handler = KeepWindow},
    {.name = "--fullscreen",
     .help = "start full screen (F11 or Alt+Enter switches)",
     .handler = TurnOn<&AppOptions::fullScreen>},
    {.name = "--ads",
     .kind = OptionKind::Text,
     .argument = "FILE|off",
     .help = "the simulated ad network's inventories (default assets/ads/network.json);\n"
             "off refuses every ad",
     .handler = Keep<&AppOptions::ads>},
    {.name = "--record",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "write every input of the run to FILE at exit, for --replay",
     .handler = Keep<&AppOptions::record>},
    {.name = "--replay",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "play a recorded run back (its start scene, screen, ads and\n"
             "saved values; the player's saves are left alone)",
     .handler = Keep<&AppOptions::replay>},
    {.name = "--export-save",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "write every saved value to FILE (JSON) and exit",
     .handler = Keep<&AppOptions::exportSave>,
     .withSaveTransfer = true},
    {.name = "--import-save",
     .kind = OptionKind::Text,
     .argument = "FILE",
     .help = "check FILE and make its values the saved ones, or change\n"
             "nothing and say why; then exit",
     .handler = Keep<&AppOptions::importSave>,
     .withSaveTransfer = true},
    {.name = "--version",
     .help = "show the version and which build this is, then exit",
     .handler = TurnOn<&AppOptions::version>,
     .withSaveTransfer = true},
    {.name = "--help",
     .help = "show this text",
     .handler = TurnOn<&AppOptions::help>,
     .withSaveTransfer = true,
     .alias = "-h"},
};

// What the program's exit status says, and a game controller's controls, for --help.
struct HelpEntry {
    std::string_view term, help;
};

constexpr HelpEntry kExitStatus[] = {
    {"0",
     "the run ended as asked (its time, frames, script or replay ran out,\n"
     "or the player quit), or the saves were exported or imported"},
    {"1",
     "the run failed: a script's check failed or the run ended before the\n"
     "script did, the start scene would not load, the state dump, recording,\n"
     "screenshot or log could not be written; or a save export or import failed"},
    {"2",
     "the command line was refused: an unknown option, a bad value, or a file\n"
     "or folder it names that cannot be used; or the game's window could not open"},
};

constexpr HelpEntry kController[] = {
    {"left stick", "steer; in the menu, move the focus"},
    {"right trigger", "throttle"},
    {"left trigger", "brake, and reverse once the car has stopped"},
    {"A", "handbrake; in the menu, press the focused button"},
    {"right shoulder", "nitro"},
    {"d-pad", "move the menu's focus"},
    {"Start", "pause and resume"},
    {"B, Back", "the back action: close a panel, go back a menu, pause in play"},
};

// Matches whole words only, so `--seconds=5` is unknown. An alias is compared only where a row has
// one; otherwise an empty argument would match the first row without an alias.
const OptionRow* FindOption(std::string_view word) {
    for (const OptionRow& row : kOptions)
        if (word == row.name || (!row.alias.empty() && word == row.alias)) return &row;
    return nullptr;
}

// Reads `text` as the value of `row`'s kind; empty when it reads, else why it does not.
std::string ReadValue(const OptionRow& row, const std::string& text, OptionValue& out) {
    const std::string name(row.name);
    out.text = text;
    // An empty name would quietly mean the default instead.
    if (text.empty()) return name + " needs a value, not an empty one";
    switch (row.kind) {
        case OptionKind::Switch:
        case OptionKind::Text:
            return {};
        // from_chars also reads "inf" and "nan" as numbers, so parsing alone does not keep them
        // out.
        case OptionKind::Seconds:
            // A NaN or infinite length would never end the run.
            if (!ParseNumber(text, out.seconds) || !std::isfinite(out.seconds) || out.seconds < 0)
                return name + " needs a number of seconds, not " + QuotedForMessage(text);
            return {};
        case OptionKind::Count:
            // "1.5" leaves ".5" unread and is refused; "-3" parses, and only the test against 0
            // stops it.
            if (!ParseNumber(text, out.count) || out.count < 0)
                return name + " needs a whole number, not " + QuotedForMessage(text);
            return {};
        case OptionKind::Size: {
            const std::string_view v = text;
            const size_t x = v.find('x');
            // "1600x900" splits into 1600 and 900; "640x480x2" leaves "480x2" as the height, which
            // does not parse. The npos test must stay: without an x, npos + 1 wraps to 0, both
            // halves become the whole text, and "800" would pass as 800 by 800.
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), out.width) ||
                !ParseNumber(v.substr(x + 1), out.height) || out.width < kSmallestWindow ||
                out.height < kSmallestWindow || out.width > kLargestWindow ||
                out.height > kLargestWindow)
                return name + " needs a size such as 1600x900 (" + std::to_string(kSmallestWindow) +
                       " to " + std::to_string(kLargestWindow) + " pixels each way), not " +
                       QuotedForMessage(text);
            return {};
        }
    }
    return {};
}

// "  --window WxH        open the window...": the help's lines under the term, from the
// 23rd column.
void AppendEntry(std::string& out, std::string_view term, std::string_view help) {
    // Indent 2, term 18 and gap 2 put the text in column 23; the lines after the first get the
    // same 22 spaces.
    constexpr size_t kTermWidth = 18;
    out += "  ";
    out += term;
    // "--window WxH" has 12 characters and gets 18 - 12 + 2 = 8 spaces. The size test keeps the
    // unsigned subtraction from wrapping on a term longer than 18, whose text just starts further
    // right.
    out.append(term.size() < kTermWidth ? kTermWidth - term.size() + 2 : 2, ' ');
    for (size_t start = 0;;) {
        const size_t end = help.find('\n', start);
        // On the last line `end` is npos, and the huge count makes substr take all that is left.
        out += help.substr(start, end - start);
        out += '\n';
        // Must come before `start` moves: npos + 1 is 0, and the help would repeat without end.
        if (end == std::string_view::npos) break;
        out.append(kTermWidth + 4, ' ');
        start = end + 1;
    }
}

}  // namespace

// Aliases are not printed, so -h works without being listed.
std::string UsageText() {
    std::string out = "Usage: curbside [options]\n";
    for (const OptionRow& row : kOptions) {
        std::string term(row.name);
        if (!row.argument.empty()) term += " " + std::string(row.argument);
        AppendEntry(out, term, row.help);
    }
    out += "\nExit status:\n";
    for (const HelpEntry& e : kExitStatus) AppendEntry(out, e.term, e.help);
    out += "\nGame controller:\n";
    for (const HelpEntry& e : kController) AppendEntry(out, e.term, e.help);
    return out;
}

// Goes from the path to its folder to the file itself, so the reason returned is the first thing
// in the way. Empty means no obstacle now; the later write can still fail.
std::string OutputOptionProblem(const std::string& option, const std::string& file) {
    std::error_code ec;
    std::filesystem::path path(file);
    // A bare name such as "run.json" has an empty parent path, so the working directory is tested
    // in its place.
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (std::filesystem::is_directory(path, ec))
        return option + " needs a file name, and " + file + " is a folder";
    if (!std::filesystem::is_directory(folder, ec))
        return option + " cannot write into " + folder.string() + ": there is no such folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return option + " cannot write into " + folder.string() + ": " + std::strerror(errno);
    if (std::string problem = OutputFileProblem(path); !problem.empty())
        return option + " cannot write " + file + ": " + problem;
    return {};
}

// Stops at the first problem. Judge success by the returned optional: `error` is overwritten with
// each option, and stays untouched when there are no arguments.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    // The first option a save export or import may not come with.
    std::string runOption;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const OptionRow* row = FindOption(word);
        if (!row) {
            error = "unknown option " + QuotedForMessage(word);
            return std::nullopt;
        }
        // Only noted here, since the save option may come later. In `--headless --frames 5
        // --import-save f` the message will name --headless.
        if (!row->withSaveTransfer && runOption.empty()) runOption = word;
        OptionValue value;
        if (row->kind != OptionKind::Switch) {
            // The next word is the value whatever it looks like: `--scene --headless` names a
            // scene "--headless".
            if (i + 1 >= args.size()) {
                error = word + " needs a value";
                return std::nullopt;
            }
            // Moving `i` here makes the loop go on after the value instead of reading it as an
            // option.
            error = ReadValue(*row, args[++i], value);
            if (!error.empty()) return std::nullopt;
        }
        error = row->handler(o, value);
        if (!error.empty()) return std::nullopt;
    }
    // ReadValue refuses empty values, so an option that was given never leaves its field empty.
    if (!o.replay.empty() && !o.script.empty()) {
        error = "--replay plays the recorded inputs, and --script its own: give one of them";
        return std::nullopt;
    }
    // With both given this is the export, but the next check refuses that before `save` is used;
    // with neither it is empty and the last check passes.
    const std::string& save = !o.exportSave.empty() ? o.exportSave : o.importSave;
    if (!o.exportSave.empty() && !o.importSave.empty()) {
        error = "--export-save and --import-save go one at a time";
        return std::nullopt;
    }
    // --help and --version do not count as run options, so they may stand beside a transfer; main
    // answers them first.
    if (!save.empty() && !runOption.empty()) {
        error = std::string(o.exportSave.empty() ? "--import-save" : "--export-save") +
                " runs alone (with --data-dir and --log); leave out " + runOption;
        return std::nullopt;
    }
    return o;
}

}  // namespace curbside
