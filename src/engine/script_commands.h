// SPDX-License-Identifier: MIT
// The commands a script may use: one row of the table in script_commands.cpp
// each, with the command's leading words, the kinds of its arguments and the
// handlers that run it. To add a command, add a row (and its handlers) there,
// and a line to README.md's table of commands.
//
// The parser matches the row whose words start the line, checks the number of
// words against the row's usage, then reads each argument by its kind, so a
// handler finds its arguments already checked and typed.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace curbside {

class World;
struct ScriptCommandRow;

// The driving inputs the vehicles read by name (Input::GetNamed).
inline constexpr std::string_view kDrivingInputs[] = {"throttle", "brake",     "left",
                                                      "right",    "handbrake", "nitro"};

enum class ScriptArgumentKind {
    Word,          // any word, kept as written
    Path,          // an object path from the scene root: starts with '/'
    Int,           // a whole number
    Float,         // a finite number
    NumberText,    // kept as written, but it must read as a number
    Key,           // a key name from the one list of key codes (platform/input.h)
    DrivingInput,  // one of the named driving inputs ("throttle", ...)
    SavedValue,    // two words, "int" or "float" and then the value: an int or a float
};

// One parsed argument: Word, Path and NumberText are strings.
using ScriptArgument = std::variant<std::string, int, float, KeyCode>;

struct ScriptCommand {
    const ScriptCommandRow* row = nullptr;
    int line = 0;
    std::string text;                       // the line as written
    std::vector<ScriptArgument> arguments;  // those given, in the row's order

    bool Has(size_t i) const { return i < arguments.size(); }
    const std::string& Text(size_t i) const { return std::get<std::string>(arguments[i]); }
    int Int(size_t i) const { return std::get<int>(arguments[i]); }
    // An optional argument that was left out reads as `fallback`.
    float Number(size_t i, float fallback = 0) const {
        return Has(i) ? std::get<float>(arguments[i]) : fallback;
    }
    KeyCode Key(size_t i) const { return std::get<KeyCode>(arguments[i]); }
};

// A running command's own progress; reset as each command starts.
struct ScriptProgress {
    int phase = 0;
    int framesLeft = 0;
    double until = 0;
    double realWaited = 0;
    double frozenFor = 0;
    Vector2 pressAt;
};

// What a handler is given each time it runs.
struct ScriptStep {
    World& world;
    const ScriptCommand& command;
    ScriptProgress& progress;
    std::vector<std::string> printed;
    std::optional<std::string> error;

    // Fails the run with `message` (the runner adds the line); returns false
    // so a handler can `return s.Fail(...)`.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // A line of the run's output ("print", notes on skipped commands).
    void Print(std::string line) { printed.push_back(std::move(line)); }
};

// True when the command is done; false while it waits for more frames (or
// after Fail).
using ScriptHandler = bool (*)(ScriptStep&);
// A range check on parsed arguments: the error, or null when they are fine.
using ScriptArgumentCheck = const char* (*)(const ScriptArgument&);
using ScriptCommandCheck = const char* (*)(const ScriptCommand&);

struct ScriptArgumentRule {
    ScriptArgumentKind kind = ScriptArgumentKind::Word;
    const char* what = "";  // names it in errors: "the timeout must be a number"
    ScriptArgumentCheck check = nullptr;
};

struct ScriptCommandRow {
    std::string_view words;  // the leading words: "press", "wait until active"
    std::vector<ScriptArgumentRule> arguments;
    size_t optional = 0;     // how many of the last arguments may be left out
    std::string_view usage;  // "usage: USAGE" when the number of words is off
    ScriptHandler start = nullptr;
    // Runs before each later frame while the command waits; null for a
    // command that never waits.
    ScriptHandler resume = nullptr;
    ScriptCommandCheck check = nullptr;  // after all arguments are read
    // It may run while a full-screen ad holds the game's frames (it acts on
    // the ad, or only looks).
    bool whileHeld = false;
    // It changes the run other than through input (a scene load, a saved
    // value, the ad network): a recording of the run keeps its line.
    bool recorded = false;
    // The longest the command may wait, in seconds; null for one that takes
    // no time of its own. The whole script's sum is capped.
    double (*longest)(const ScriptCommand&) = nullptr;
};

// Leading words that only start commands ("pointer", "wait until"): a line
// that goes on with none of them fails with "usage: USAGE".
struct ScriptCommandGroup {
    std::string_view words;
    std::string_view usage;
};

// The "ad ..." commands go to the ad network the program runs in this world,
// as words ("ad", "answer", UNIT, "loaded"); without one they fail the run.
using ScriptAdHandler =
    std::function<bool(const std::vector<std::string>& words, std::string& error)>;
void SetScriptAdHandler(World& world, ScriptAdHandler handler);

std::span<const ScriptCommandRow> ScriptCommands();
std::span<const ScriptCommandGroup> ScriptCommandGroups();

}  // namespace curbside
