// SPDX-License-Identifier: MIT
// Scripted runs (--script FILE): a line-based scenario that plays the game the
// way a player does, through the same input paths. One command a line; blank
// lines and lines starting with '#' are skipped; a word with spaces is quoted
// ("/Canvas/Pause Panel"). README.md ("Scripted runs") lists the commands;
// script_commands.h describes the table they come from.
//
// The whole script is parsed before anything runs, so a malformed line fails
// at once with its line number. A run then fails at the first command that
// cannot be done (an object that is not there, a wait that times out, an
// expectation that does not hold), again naming the line.
//
// The runner drives no frames itself: before each frame the program calls
// BeforeFrame, which runs the commands that are due and feeds input, so the
// same script runs headless or in a window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script_commands.h"

namespace curbside {

class World;

struct Script {
    std::string source;  // the file name, for messages
    std::vector<ScriptCommand> commands;
};

class ScriptRunner {
public:
    static constexpr float kDefaultTimeout = 10;  // seconds of real time for "wait until"
    static constexpr float kFrozenLimit = 10;     // seconds a "wait" may see the time scale at 0
    static constexpr size_t kMaxScriptBytes = 1 << 20;

    // "SOURCE:LINE: message" in `error` on the first malformed line.
    static std::optional<Script> Parse(std::string_view text, std::string source,
                                       std::string& error);
    static std::optional<Script> ParseFile(const std::filesystem::path& file, std::string& error);

    // Takes the screenshot of the last frame drawn; false with `error` when it
    // cannot. Without a hook (headless) a screenshot is skipped with a note.
    using ScreenshotHook =
        std::function<bool(const std::filesystem::path& file, std::string& error)>;
    static void SetScreenshotHook(ScreenshotHook hook);
    static const ScreenshotHook& ScreenshotHookInUse();

    explicit ScriptRunner(Script script) : script_(std::move(script)) {}

    enum class Status { Running, Finished, Failed };
    // Runs every command due before the next frame.
    Status BeforeFrame(World& world);
    // While a full-screen ad holds the frames: runs only the due commands that
    // may act then (the ad commands, screenshots, prints), stopping at any other.
    Status WhileHeld(World& world);
    Status State() const { return status_; }
    // "SOURCE:LINE: message" once failed.
    const std::string& Error() const { return error_; }
    // "SOURCE:LINE" of the command running or due next, while running.
    std::string Position() const {
        if (next_ >= script_.commands.size()) return script_.source;
        return script_.source + ":" + std::to_string(script_.commands[next_].line);
    }
    // What "print" and skipped commands wrote, one line each.
    const std::vector<std::string>& Output() const { return output_; }
    // Also hands each output line here as it is written (the program prints them).
    void SetOutputSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    // Starts or resumes the command at next_; true when it is done.
    bool Step(World& world, const ScriptCommand& c);
    void Print(std::string line);

    Script script_;
    size_t next_ = 0;
    bool waiting_ = false;  // the command at next_ has started and waits for frames
    ScriptProgress progress_;
    Status status_ = Status::Running;
    std::string error_;
    std::vector<std::string> output_;
    std::function<void(const std::string&)> sink_;
};

// Runs a whole script: BeforeFrame, then one frame, until it ends. `frame`
// runs one frame (default: world.RunFrame(frameSeconds)). True when it finished.
bool RunScript(ScriptRunner& runner, World& world, float frameSeconds = 1.0f / 60.0f,
               const std::function<void()>& frame = {});

}  // namespace curbside
