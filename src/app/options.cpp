// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/output_file.h"
#include "engine/quoted_words.h"
#include "engine/run_length.h"

namespace curbside {
namespace {
constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;
constexpr long kMaxRunFrames = static_cast<long>(kMaxRunSeconds) * 60;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

std::string UsageText() {
    return "Usage: curbside [options]\n"
           "  --headless          run without a window or sound, 1/60 s a frame, as fast as "
           "possible\n"
           "  --seconds S         stop after S seconds of play time\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        start on the scene NAME instead of the splash screen\n"
           "  --data-dir DIR      keep saved data and the log in DIR\n"
           "  --log FILE          write the debug log to FILE\n"
           "  --assets DIR        read scenes, prefabs and sounds from DIR\n"
           "  --script FILE       play the scenario in FILE; the run ends when it does\n"
           "  --dump-state FILE   write saved keys, run state, UI texts and the log to FILE at "
           "exit\n"
           "  --screenshot FILE   write the last frame as a PNG (frames advance 1/60 s each);\n"
           "                      with SDL_VIDEODRIVER=offscreen no display is needed\n"
           "  --window WxH        open the window W by H pixels (headless: the screen's size)\n"
           "  --fullscreen        start full screen (F11 or Alt+Enter switches)\n"
           "  --ads FILE|off      the simulated ad network's inventories (default "
           "assets/ads/network.json);\n"
           "                      off refuses every ad\n"
           "  --record FILE       write every input of the run to FILE at exit, for --replay\n"
           "  --replay FILE       play a recorded run back (its start scene, screen, ads and\n"
           "                      saved values; the player's saves are left alone)\n"
           "  --export-save FILE  write every saved value to FILE (JSON) and exit\n"
           "  --import-save FILE  check FILE and make its values the saved ones, or change\n"
           "                      nothing and say why; then exit\n"
           "  --help              show this text\n";
}

std::string OutputOptionProblem(const std::string& option, const std::string& file) {
    std::error_code ec;
    std::filesystem::path path(file);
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

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    // What a save export or import may come with: where the files are.
    std::string runOption;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--export-save" && a != "--import-save" && a != "--data-dir" && a != "--log" &&
            a != "--assets" && a != "--help" && a != "-h" && runOption.empty())
            runOption = a;
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty name would quietly mean the default instead.
            if (out.empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            // A NaN or infinite length would never end the run.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number of seconds, not " + QuotedForMessage(v);
                return std::nullopt;
            }
            if (s > kMaxRunSeconds) {
                error = "--seconds " + v + " is longer than a run may last (" +
                        std::to_string(static_cast<long>(kMaxRunSeconds)) + " seconds of play)";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number, not " + QuotedForMessage(v);
                return std::nullopt;
            }
            if (n > kMaxRunFrames) {
                error = "--frames " + v + " is longer than a run may last (" +
                        std::to_string(kMaxRunFrames) + " frames, a day of play at 60 a second)";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < kSmallestWindow ||
                o.height < kSmallestWindow || o.width > kLargestWindow ||
                o.height > kLargestWindow) {
                error = "--window needs a size such as 1600x900 (" +
                        std::to_string(kSmallestWindow) + " to " + std::to_string(kLargestWindow) +
                        " pixels each way), not " + QuotedForMessage(v);
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullScreen = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) return std::nullopt;
        } else if (a == "--export-save" || a == "--import-save") {
            if (!value(a == "--export-save" ? o.exportSave : o.importSave)) return std::nullopt;
        } else {
            error = "unknown option " + QuotedForMessage(a);
            return std::nullopt;
        }
    }
    if (!o.replay.empty() && !o.script.empty()) {
        error = "--replay plays the recorded inputs, and --script its own: give one of them";
        return std::nullopt;
    }
    const std::string& save = !o.exportSave.empty() ? o.exportSave : o.importSave;
    if (!o.exportSave.empty() && !o.importSave.empty()) {
        error = "--export-save and --import-save go one at a time";
        return std::nullopt;
    }
    if (!save.empty() && !runOption.empty()) {
        error = std::string(o.exportSave.empty() ? "--import-save" : "--export-save") +
                " runs alone (with --data-dir and --log); leave out " + runOption;
        return std::nullopt;
    }
    return o;
}

}  // namespace curbside
