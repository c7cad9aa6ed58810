// SPDX-License-Identifier: MIT
// --script and --dump-state for the program: plays a scenario before each frame
// (its "print" lines go to stdout) and writes the state dump when the run ends.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "engine/script_runner.h"

namespace curbside {

class World;

class ScriptedRun {
public:
    // Reads and checks the script, if one was asked for; false with `error` when
    // it cannot be read or a line is malformed.
    bool Load(const AppOptions& options, std::string& error);
    // Runs what is due before the next frame; false once the script has ended
    // (or failed), so the program stops. Always true without a script.
    bool BeforeFrame(World& world);
    // While a full-screen ad holds the frames: the commands that may act on it.
    // True to go on holding; false once the script has ended or failed.
    bool WhileHeld(World& world);
    // At exit: writes the dump if asked, reports a failed script on stderr, and
    // returns the program's exit code (0, or 1 when the script or the dump
    // failed). `cutShort` says the run was stopped (--frames, --seconds) with
    // the script still running, which fails it: its checks did not all run.
    int Finish(World& world, bool cutShort);

private:
    std::optional<ScriptRunner> runner_;
    std::string dumpFile_;
};

}  // namespace curbside
