#include "ads/admob_manager.h"

#include <string>

#include "platform/debug_log.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(AdmobManager, t) {
    t.Operation("ShowBannerBig", &AdmobManager::ShowBannerBig);
    t.Operation("HideBannerBig", &AdmobManager::HideBannerBig);
    t.Operation("ShowInterstitial", &AdmobManager::ShowInterstitial);
    t.Operation("ShowRewardedVideo", &AdmobManager::ShowRewardedVideo);
    t.Operation("IsVideoLoaded", &AdmobManager::IsVideoLoaded);
}

void AdmobManager::Awake() { Instance = Ref<AdmobManager>(this); }

void AdmobManager::LogNotConnected(std::string_view operation) {
    DebugLog(std::string(operation) + ": the ad network is not connected yet");
}

void AdmobManager::ShowBannerBig() { LogNotConnected("ShowBannerBig"); }

void AdmobManager::HideBannerBig() { LogNotConnected("HideBannerBig"); }

void AdmobManager::ShowInterstitial() { LogNotConnected("ShowInterstitial"); }

void AdmobManager::ShowRewardedVideo() { LogNotConnected("ShowRewardedVideo"); }

// Nothing can have loaded without a network.
bool AdmobManager::IsVideoLoaded() {
    LogNotConnected("IsVideoLoaded");
    return false;
}

}  // namespace curbside
