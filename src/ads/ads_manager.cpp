// SPDX-License-Identifier: MIT
#include "ads/ads_manager.h"

#include <exception>
#include <string>

#include "ads/admob_manager.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "platform/level_replays.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(AdsManager, t) {
    CURBSIDE_OPERATION(t, IsValidDevice);
    CURBSIDE_OPERATION(t, ShowStaticAd);
    CURBSIDE_OPERATION(t, WatchRewardedVideo);
}

namespace {

// Callers are never told of a failure; it becomes one line of the log.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        DebugLog(e.what());
    } catch (...) {
        DebugLog("unknown failure");
    }
}

}  // namespace

void AdsManager::Awake() {
    Instance = Ref<AdsManager>(this);
    Application::SetScreenNeverSleep(true);
    Owner().DontDestroyOnLoad();
}

bool AdsManager::IsValidDevice() { return Application::SystemMemoryMB() > kMemoryThresholdMB; }

bool AdsManager::IsValidSDK() {
    // Only the first characters name the release; a shorter description never matches.
    bool refusedRelease =
        Application::OperatingSystem().substr(0, kRefusedSystem.size()) == kRefusedSystem;
    return !(refusedRelease && Application::SystemMemoryMB() < kMemoryThresholdMB);
}

// A level watched again plays back the level, not the ads around it.
void AdsManager::ShowStaticAd() {
    if (LevelReplays::Watching()) return;
    Guarded([] {
        if (IsValidSDK()) AdmobManager::Instance->ShowInterstitial();
    });
}

void AdsManager::WatchRewardedVideo() {
    if (LevelReplays::Watching()) return;
    Guarded([] {
        if (IsValidSDK()) AdmobManager::Instance->ShowRewardedVideo();
    });
}

}  // namespace curbside
