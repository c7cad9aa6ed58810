// SPDX-License-Identifier: MIT
// The ads soak: an hour of play time (CURBSIDE_SOAK_SECONDS to change it) of
// the parking mission fixture, headless, over the simulated network at 50%
// fill with latencies from 0.1 s to 3 s, a few loads that never answer and a
// few shows that fail. The game asks for an interstitial every 20 s of play,
// for a rewarded video every 45 s, and leaves and regains the foreground every
// 5 minutes; a player closes about half of the full-screen ads, the others
// close by themselves. Reports the resident memory at the start and the end,
// and the cash paid against the earned-reward events (they must match, 700 each).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "audio/silent_audio.h"
#include "engine/debug_log.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "game/game_constants.h"
#include "physics/physics_system.h"
#include "platform/preference_store.h"
#include "services/simulated_ad_network.h"
#include "support/game_types.h"

namespace curbside {
namespace {

constexpr const char* kPlay = CURBSIDE_TEST_DIR "/missions/fixtures/play";
constexpr double kFrame = 1.0 / 60;

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double SoakSeconds() {
    const char* s = std::getenv("CURBSIDE_SOAK_SECONDS");
    double v = s ? std::atof(s) : 0;
    return v > 0 ? v : 3600;
}

void BM_AdsSoak(benchmark::State& state) {
    testing::RegisterGameTypesAndBelow();
    SetLogToStderr(false);
    MemoryPreferenceBackend prefs;
    std::string error;
    auto config = SimulatedAdConfig::Parse(R"({"seed": 5, "initSeconds": 0.2, "displaySeconds": 5,
        "rewardSeconds": 3, "default": {"fill": 0.5, "latency": [0.1, 3], "neverAnswers": 0.02,
        "failToShow": 0.05}})",
                                           error);
    SimulatedAdNetwork network(*config);
    AdmobManager::ResetProcessState();

    for (auto _ : state) {
        World world;
        PreferenceStore::Install(&prefs);
        AdNetworkClient::Install(&network);
        world.sceneFolders = {std::string(kPlay) + "/scenes"};
        world.prefabFolders = {std::string(kPlay) + "/prefabs"};
        UiSystem ui;
        world.AddSystem(&ui);
        SilentAudio audio;
        InstallAudioBackend(&audio);
        world.AddSystem(&audio);
        auto physics = InstallPhysics(world);
        network.onAppPause = [&world](bool paused) { world.NotifyApplicationPause(paused); };
        world.RunFrame(0);
        GameConstants::gameMode = GameMode::Parking;
        GameConstants::currentParkingLevel = 0;
        if (!world.LoadAdditive(std::string(kPlay) + "/scenes/MissionPersistent.json") ||
            !world.LoadSceneNow("Game")) {
            state.SkipWithError("the parking fixture does not load");
            break;
        }
        PreferenceStore::SetInt("Cash", 0);
        const long rssStart = ResidentKb();
        std::mt19937 player(9);
        double nextInterstitial = 20, nextVideo = 45, nextAway = 300;
        long passes = 0, heldPasses = 0;
        int asks = 0, videoAsks = 0;
        const double seconds = SoakSeconds();
        while (world.Time().playTime < seconds) {
            ++passes;
            network.Advance(kFrame);
            if (network.HoldsFrames()) {
                ++heldPasses;
                // About half the time someone is there and closes it once it can be closed.
                if (player() % 200 == 0) network.PressClose();
                continue;
            }
            world.RunFrame(static_cast<float>(kFrame));
            double now = world.Time().playTime;
            if (now >= nextInterstitial) {
                nextInterstitial += 20;
                ++asks;
                if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->ShowStaticAd();
            }
            if (now >= nextVideo) {
                nextVideo += 45;
                ++videoAsks;
                if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->WatchRewardedVideo();
            }
            if (now >= nextAway) {
                nextAway += 300;
                world.NotifyApplicationPause(true);
                world.NotifyApplicationPause(false);
            }
        }
        const long rssEnd = ResidentKb();
        const int paid = PreferenceStore::GetInt("Cash", 0) / AdmobManager::kRewardCash;
        state.counters["play_s"] = world.Time().playTime;
        state.counters["passes"] = static_cast<double>(passes);
        state.counters["held_passes"] = static_cast<double>(heldPasses);
        state.counters["interstitial_asks"] = asks;
        state.counters["video_asks"] = videoAsks;
        state.counters["ads_created"] = static_cast<double>(network.Ads().size());
        state.counters["earned_events"] = network.EarnedEvents();
        state.counters["rewards_paid"] = paid;
        state.counters["rss_start_kb"] = static_cast<double>(rssStart);
        state.counters["rss_end_kb"] = static_cast<double>(rssEnd);
        if (paid != network.EarnedEvents())
            state.SkipWithError("rewards paid differ from earned events");
        world.RemoveSystem(&audio);
        InstallAudioBackend(nullptr);
        AdNetworkClient::Install(nullptr);
        PreferenceStore::Install(nullptr);
    }
    AdmobManager::ResetProcessState();
}
BENCHMARK(BM_AdsSoak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace curbside
