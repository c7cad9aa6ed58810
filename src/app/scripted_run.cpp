// SPDX-License-Identifier: MIT
#include "app/scripted_run.h"

#include <cstdio>
#include <filesystem>

#include "engine/state_dump.h"
#include "engine/world.h"

namespace curbside {

// Runs an optional script around the program's frames and turns how it ended into an exit code.
// Load comes first and fills the two members the rest depend on: without a runner_ both frame
// hooks answer true, and with an empty dumpFile_ Finish writes no dump. The hooks only say whether
// to go on; Finish reads the reason from the runner's state.
bool ScriptedRun::Load(const AppOptions& options, std::string& error) {
    dumpFile_ = options.dumpState;
    // Checked before the script is parsed, so an unusable dump path stops the program at the
    // start, not after a whole run.
    if (!dumpFile_.empty()) {
        error = OutputOptionProblem("--dump-state", dumpFile_);
        if (!error.empty()) return false;
    }
    if (options.script.empty()) return true;
    auto script = ScriptRunner::ParseFile(options.script, error);
    if (!script) return false;
    runner_.emplace(std::move(*script));
    runner_->SetOutputSink([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    return true;
}

bool ScriptedRun::BeforeFrame(World& world) {
    return !runner_ || runner_->BeforeFrame(world) == ScriptRunner::Status::Running;
}

bool ScriptedRun::WhileHeld(World& world) {
    return !runner_ || runner_->WhileHeld(world) == ScriptRunner::Status::Running;
}

int ScriptedRun::Finish(World& world, bool cutShort) {
    int code = 0;
    if (runner_ && runner_->State() == ScriptRunner::Status::Failed) {
        std::fprintf(stderr, "curbside: script failed: %s\n", runner_->Error().c_str());
        code = 1;
    } else if (runner_ && cutShort && runner_->State() == ScriptRunner::Status::Running) {
        std::fprintf(stderr,
                     "curbside: script failed: %s: the run ended (--frames or --seconds) before "
                     "the script did\n",
                     runner_->Position().c_str());
        code = 1;
    }
    // The dump is attempted even after a failed script.
    if (!dumpFile_.empty()) {
        std::string error;
        if (!WriteStateDump(world, dumpFile_, error)) {
            std::fprintf(stderr, "curbside: %s\n", error.c_str());
            code = 1;
        }
    }
    return code;
}

}  // namespace curbside
