// SPDX-License-Identifier: MIT
// curbside: parses the command line, wires the backends to the world and runs
// the frame loop, headless or in a window.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "ads/ads_types.h"
#include "app/ad_network_setup.h"
#include "app/asset_folder.h"
#include "app/options.h"
#include "app/page_bridge.h"
#include "app/program_version.h"
#include "app/recorded_run.h"
#include "app/save_transfer.h"
#include "app/scripted_run.h"
#include "app/windowed_run.h"
#include "app/world_wiring.h"
#include "audio/mixer_audio.h"
#include "engine/audio_backend.h"
#include "engine/debug_log.h"
#include "engine/engine_types.h"
#include "engine/user_data.h"
#include "engine/world.h"
#include "frontend/frontend_types.h"
#include "game/game_constants.h"
#include "game/game_types.h"
#include "missions/missions_types.h"
#include "physics/physics_types.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "platform/preference_store.h"
#include "platform/run_state.h"
#include "platform/screen.h"
#include "services/analytics_sink.h"
#include "services/sqlite_preference_store.h"

using namespace curbside;

namespace {

// Every type the game's scenes may name.
void RegisterTypes() {
    RegisterEngineTypes();
    RegisterPhysicsTypes();
    RegisterGameTypes();
    RegisterMissionTypes();
    RegisterFrontendTypes();
    RegisterAdsTypes();
}

// An explicit --data-dir must be a folder the game can write to: saves and
// the log would otherwise be lost without a word. Empty when it is.
std::string DataDirProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(folder, ec)) return "it is not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

// Empty when the log file can be opened for appending.
std::string LogFileProblem(const std::filesystem::path& file) {
    // A pipe would hold the start until something reads it; a device such as
    // /dev/null or /dev/stderr is fine.
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        status.type() != std::filesystem::file_type::character)
        return "it is not a regular file";
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) return std::strerror(errno);
    std::fclose(f);
    return {};
}

RunLimits Limits(const AppOptions& o) { return {o.frames, o.seconds}; }

// Everything a run keeps while its frames go on. It lives on the heap: in the
// browser the frames outlive main's call (the page calls them), so nothing
// they use may live on its stack. Members go in the order they are made;
// they go away in the reverse order (the world before the store and the sink
// it uses, the window's sound device first of all).
struct Session {
    AppOptions options;
    std::filesystem::path assets;
    std::optional<SqlitePreferenceBackend> store;
    std::optional<JsonLinesAnalyticsSink> analytics;
    RecordedRun recorded;
    std::optional<World> world;
    std::unique_ptr<WorldWiring> wiring;
    ScriptedRun scripted;
    // The window's run: its options and the sound device it opens.
    WindowedRunOptions window;
    std::unique_ptr<MixerAudio> device;
    int windowedCode = 0;
};

// The windowed game: the sound device (the silent backend stays when there is
// none), the window and renderer, the same frame loop.
int RunInWindow(Session& s) {
    const AppOptions& options = s.options;
    World& world = *s.world;
    RecordedRun& recorded = s.recorded;
    ScriptedRun& scripted = s.scripted;
    SqlitePreferenceBackend& store = *s.store;
    AdNetworkSetup& ads = s.wiring->Ads();
    WindowedRunOptions& w = s.window;
    w.onOpen = [&s] {
        s.device = MixerAudio::Open(s.assets / "audio");
        if (s.device) InstallAudioBackend(s.device.get());
        s.recorded.Begin(*s.world, s.wiring->Ads().Network().Config().seed);
        if (!LoadSurvivors(*s.world, s.options.scene))
            std::fprintf(stderr, "curbside: cannot load the scene '%s'\n", kSurvivorsScene);
    };
    w.assetDir = s.assets;
    w.scene = options.scene;
    w.limits = Limits(options);
    w.screenshot = options.screenshot;
    if (options.width > 0) {
        w.window.width = options.width;
        w.window.height = options.height;
    }
    w.window.fullScreen = options.fullScreen;
    w.window.icon = s.assets / "icons" / "curbside_64.png";
    w.replayStep = [&recorded, &world] { return recorded.ReplayStep(world); };
    w.replaySpeed = [&recorded] { return recorded.WatchSpeed(); };
    w.beginPass = [&recorded, &world](float step) { recorded.BeginPass(world, step); };
    w.beforeFrame = [&scripted, &recorded, &store](World& wd) {
        store.RetryPendingWrites();
        if (!scripted.BeforeFrame(wd) || !recorded.Feed(wd)) return false;
        recorded.EndPass(wd);
        return true;
    };
    // A held pass that the script or the replay ends goes on to beforeFrame, which ends the run.
    w.holdFrame = [&ads, &scripted, &recorded, &world](float seconds) {
        if (!ads.Hold(seconds) || !scripted.WhileHeld(world) || !recorded.Feed(world, true))
            return false;
        recorded.EndPass(world, true);
        return true;
    };
    w.heldPress = [&ads, &recorded, &world](int x, int y) {
        if (recorded.AdmitAdPress(world, x, y)) ads.Press(x, y);
    };
    recorded.SetAdPress([&ads](int x, int y) { ads.Press(x, y); });
    w.adPictures = [&ads](std::vector<AdPicture>& out) { ads.Pictures(out); };
    // In the browser this call does not return: the page runs the frames.
    RunWindowed(world, w, [&s](int status) {
        int code = status;
        int finished = s.scripted.Finish(*s.world, Limits(s.options).Reached(*s.world));
        if (code == 0) code = finished;
        if (int saved = s.recorded.Finish(*s.world); code == 0) code = saved;
        InstallAudioBackend(&s.wiring->Silent());  // before the device goes
        s.windowedCode = code;
    });
    return s.windowedCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "curbside: %s; try --help\n", error.c_str());
        return 2;
    }
    std::unique_ptr<Session> owner = std::make_unique<Session>();
    Session& session = *owner;
    AppOptions& options = session.options = *parsed;
    if (options.help || options.version) {
        std::printf("%s", (options.help ? UsageText() : VersionText()).c_str());
        return 0;
    }

    RegisterTypes();

    // --assets, else $CURBSIDE_ASSET_DIR, else the assets beside the program.
    std::string named = options.assetDir;
    if (const char* env = std::getenv("CURBSIDE_ASSET_DIR"); named.empty() && env) named = env;
    auto found = FindAssetFolder(named, ProgramFolder(), error);
    if (!found) {
        std::fprintf(stderr, "curbside: %s\n", error.c_str());
        return 2;
    }
    const std::filesystem::path& assets = session.assets = *found;

    // A write past the file size limit then fails (EFBIG) and takes the store's
    // full-disk path instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!options.dataDir.empty()) {
        if (std::string problem = DataDirProblem(options.dataDir); !problem.empty()) {
            std::fprintf(stderr, "curbside: cannot use the data folder %s: %s\n",
                         options.dataDir.c_str(), problem.c_str());
            return 2;
        }
        SetUserDataFolder(options.dataDir);
    }
    std::filesystem::path dataDir = UserDataFolder();
    if (!options.logFile.empty()) {
        if (std::string problem = LogFileProblem(options.logFile); !problem.empty()) {
            std::fprintf(stderr, "curbside: cannot write the log to %s: %s\n",
                         options.logFile.c_str(), problem.c_str());
            return 2;
        }
    }
    std::filesystem::path logFile =
        options.logFile.empty() ? dataDir / "curbside.log" : std::filesystem::path(options.logFile);
    // The data folder's own log was not asked for by name: a run goes on without it.
    if (std::string problem = LogFileProblem(logFile); !problem.empty()) {
        std::fprintf(stderr,
                     "curbside: cannot write the log to %s: %s; the run goes on without it\n",
                     logFile.c_str(), problem.c_str());
        logFile.clear();
    }
    SetLogFile(logFile);

    SqlitePreferenceBackend& store = session.store.emplace(dataDir / "prefs.db");
    if (!options.exportSave.empty()) return ExportSave(store, options.exportSave);
    if (!options.importSave.empty()) return ImportSave(store, options.importSave);
    // Analytics: progression events as JSON lines in the user data folder.
    JsonLinesAnalyticsSink& analytics =
        session.analytics.emplace(JsonLinesAnalyticsSink::DefaultPath());

    // --record and --replay: a replay is read (and refused) before anything runs.
    RecordedRun& recorded = session.recorded;
    if (!recorded.Load(options, assets, error)) {
        std::fprintf(stderr, "curbside: %s\n", error.c_str());
        return 2;
    }
    if (const Replay* replay = recorded.Playing()) {
        options.scene = replay->start.scene;
        options.ads = replay->start.ads;
        if (replay->start.width > 0) {
            options.width = replay->start.width;
            options.height = replay->start.height;
        }
    }

    World& world = session.world.emplace();
    ConnectPage(world);
    // A replay plays on its recorded saved values and reports no progression.
    PreferenceStore::Install(recorded.ReplayStore() ? recorded.ReplayStore() : &store);
    AnalyticsClient::Install(recorded.Playing() ? nullptr : &analytics);
    // Completed levels keep their replays for the result screen to play back.
    if (!recorded.Playing()) recorded.KeepLevelReplays(world, dataDir / "replays", store);
    // The graphics quality the player chose last time, as the engine remembers it.
    Application::SetQualityLevel(GameConstants::qualityIndex());
    RegisterRunState("Application", [] {
        return std::vector<RunStateEntry>{{"qualityLevel", Application::QualityLevel()}};
    });

    // The systems and the simulated ad network, before the script is read: scripts
    // may use its commands.
    std::optional<std::uint32_t> seed;
    if (const Replay* replay = recorded.Playing()) seed = replay->start.seed;
    session.wiring = WorldWiring::Open(world, assets, options.ads, error, seed);
    if (!session.wiring) {
        std::fprintf(stderr, "curbside: %s\n", error.c_str());
        return 2;
    }
    AdNetworkSetup& ads = session.wiring->Ads();

    // --script and --dump-state.
    ScriptedRun& scripted = session.scripted;
    if (!scripted.Load(options, error)) {
        std::fprintf(stderr, "curbside: %s\n", error.c_str());
        return 2;
    }

    if (!options.headless) {
        // The frames may outlive this call (in the browser): the session is theirs now.
        Session* kept = owner.release();
        int code = RunInWindow(*kept);
        delete kept;
        return code == 0 && LogFileFailed() ? 1 : code;
    }
    if (options.fullScreen) {
        std::fprintf(stderr, "curbside: --fullscreen needs the window; leave out --headless\n");
        return 2;
    }
    if (options.width > 0) Screen::SetSize(options.width, options.height);
    if (!options.screenshot.empty()) {
        std::fprintf(stderr,
                     "curbside: --screenshot needs the window; leave out --headless "
                     "(SDL_VIDEODRIVER=offscreen draws without a display)\n");
        return 2;
    }

    recorded.Begin(world, ads.Network().Config().seed);
    if (!LoadSurvivors(world, options.scene)) {
        std::fprintf(stderr, "curbside: cannot load the scene '%s'\n", kSurvivorsScene);
        return 1;
    }
    if (!world.LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "curbside: cannot start on the scene '%s'\n", options.scene.c_str());
        return 1;
    }
    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    recorded.SetAdPress([&ads](int x, int y) { ads.Press(x, y); });
    while (!Limits(options).Reached(world) && !Application::QuitRequested()) {
        const float step = recorded.ReplayStep(world).value_or(kHeadlessFrame);
        recorded.BeginPass(world, step);
        store.RetryPendingWrites();
        // A full-screen ad up: no frame for the game until it closes.
        if (ads.Hold(step)) {
            if (!scripted.WhileHeld(world) || !recorded.Feed(world, true)) break;
            recorded.EndPass(world, true);
            continue;
        }
        if (!scripted.BeforeFrame(world) || !recorded.Feed(world)) break;
        recorded.EndPass(world);
        world.RunFrame(step);
    }
    int code = scripted.Finish(world, Limits(options).Reached(world));
    if (int saved = recorded.Finish(world); code == 0) code = saved;
    // The log it was asked for is an output like the dump.
    return code == 0 && LogFileFailed() ? 1 : code;
}
