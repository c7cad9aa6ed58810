// curbside: parses the command line, wires the backends to the world and runs
// the frame loop, headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "app/scripted_run.h"
#include "audio/mixer_audio.h"
#include "audio/silent_audio.h"
#include "engine/audio_backend.h"
#include "engine/debug_log.h"
#include "engine/ui_system.h"
#include "engine/user_data.h"
#include "engine/world.h"
#include "physics/physics_system.h"
#include "platform/analytics.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "platform/preference_store.h"
#include "render/windowed_runner.h"
#include "services/analytics_sink.h"
#include "services/sqlite_preference_store.h"

using namespace curbside;

namespace {

std::filesystem::path AssetDir(const AppOptions& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (const char* env = std::getenv("CURBSIDE_ASSET_DIR"); env && *env) return env;
    return CURBSIDE_ASSET_DIR;
}

bool ShouldStop(const AppOptions& o, World& world) {
    const TimeState& t = world.Time();
    if (o.frames && t.frameCount >= *o.frames) return true;
    if (o.seconds && t.playTime + 1e-9 >= *o.seconds) return true;
    return false;
}

// The windowed game: the sound device (the silent backend stays when there is
// none), the window and renderer, the same frame loop.
int RunInWindow(const AppOptions& options, World& world, const std::filesystem::path& assets, ScriptedRun& scripted,
                SilentAudio& silentAudio) {
    std::unique_ptr<MixerAudio> device;
    WindowedRunOptions w;
    w.onOpen = [&] {
        device = MixerAudio::Open(assets / "audio");
        if (device) InstallAudioBackend(device.get());
    };
    w.assetDir = assets;
    w.scene = options.scene;
    w.frames = options.frames;
    w.seconds = options.seconds;
    w.screenshot = options.screenshot;
    w.beforeFrame = [&scripted](World& wd) { return scripted.BeforeFrame(wd); };
    int code = RunWindowed(world, w);
    int finished = scripted.Finish(world);
    if (code == 0) code = finished;
    InstallAudioBackend(&silentAudio);  // before the device goes
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "curbside: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    AppOptions options = *parsed;
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }

    if (!options.dataDir.empty()) SetUserDataFolder(options.dataDir);
    std::filesystem::path dataDir = UserDataFolder();
    SetLogFile(options.logFile.empty() ? dataDir / "curbside.log" : std::filesystem::path(options.logFile));

    SqlitePreferenceBackend store(dataDir / "prefs.db");
    PreferenceStore::Install(&store);

    // Analytics: progression events as JSON lines in the user data folder.
    JsonLinesAnalyticsSink analytics(JsonLinesAnalyticsSink::DefaultPath());
    AnalyticsClient::Install(&analytics);

    // Nothing may reach the store or the sink once they are gone.
    struct Uninstall {
        ~Uninstall() {
            AnalyticsClient::Install(nullptr);
            PreferenceStore::Install(nullptr);
        }
    } uninstall;

    World world;
    std::filesystem::path assets = AssetDir(options);
    world.sceneFolders.push_back(assets / "scenes");
    world.prefabFolders.push_back(assets / "prefabs");

    // UI presses from the frame's pointer events; audio sources over the silent
    // backend until the device backend exists.
    UiSystem ui;
    world.AddSystem(&ui);
    // After the UI, so a press on a UI element is not also a press on a collider.
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(world);
    SilentAudio silentAudio;
    InstallAudioBackend(&silentAudio);
    world.AddSystem(&silentAudio);
    struct AudioUninstall {
        ~AudioUninstall() { InstallAudioBackend(nullptr); }
    } audioUninstall;

    // --script and --dump-state.
    ScriptedRun scripted;
    if (!scripted.Load(options, error)) {
        std::fprintf(stderr, "curbside: %s\n", error.c_str());
        return 2;
    }

    if (!options.headless) {
        return RunInWindow(options, world, assets, scripted, silentAudio);
    }
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "curbside: --screenshot needs the window; leave out --headless "
                             "(SDL_VIDEODRIVER=offscreen draws without a display)\n");
        return 2;
    }

    if (!world.LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "curbside: cannot start on the scene '%s'\n", options.scene.c_str());
        return 1;
    }
    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    while (!ShouldStop(options, world) && !Application::QuitRequested() && scripted.BeforeFrame(world))
        world.RunFrame(kHeadlessFrame);
    return scripted.Finish(world);
}
