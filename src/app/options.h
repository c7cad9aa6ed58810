// SPDX-License-Identifier: MIT
// The program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace curbside {

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  // stop after this much play time
    std::optional<long> frames;     // stop after this many frames
    std::string dataDir;
    std::string scene = "Splash";
    std::string logFile;
    std::string assetDir;
    std::string script;      // a scenario to play (the run ends with it)
    std::string dumpState;   // where to write the state dump at exit
    std::string screenshot;  // windowed: the last frame as a PNG, frames advancing 1/60 s each
    int width = 0,
        height = 0;  // --window WxH: the window's (or headless screen's) size; 0 the default
    bool fullScreen = false;
    std::string ads;     // the ad network's file, "off", or empty for the default file
    std::string record;  // where to write the run's recording at exit
    std::string replay;  // a recording to play back instead of live input
    // The saved values to or from a portable file; either runs alone and ends the program.
    std::string exportSave, importSave;
    bool help = false;
    bool version = false;

    bool operator==(const AppOptions&) const = default;
};

// Parses argv; on a bad command line returns nullopt and sets `error`, one line
// that names the option.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
// --help's text: every option, the exit status and a game controller's controls.
std::string UsageText();

// Why `option` (--dump-state, --record) cannot write `file`, found before the
// run rather than after it, as the one line that refuses the command line;
// empty when it can.
std::string OutputOptionProblem(const std::string& option, const std::string& file);

}  // namespace curbside
