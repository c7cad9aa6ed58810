#include "app/scripted_run.h"

#include <cstdio>

#include "engine/state_dump.h"
#include "engine/world.h"

namespace curbside {

bool ScriptedRun::Load(const AppOptions& options, std::string& error) {
    dumpFile_ = options.dumpState;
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

int ScriptedRun::Finish(World& world) {
    int code = 0;
    if (runner_ && runner_->State() == ScriptRunner::Status::Failed) {
        std::fprintf(stderr, "curbside: script failed: %s\n", runner_->Error().c_str());
        code = 1;
    }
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
