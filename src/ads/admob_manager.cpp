// SPDX-License-Identifier: MIT
#include "ads/admob_manager.h"

#include <string>
#include <vector>

#include "ads/admob_internal.h"
#include "platform/analytics.h"
#include "platform/run_state.h"
#include "platform/type_registry.h"

namespace curbside {

// Describes the manager's fields and operations to the type registry and runs its set-up. Awake
// publishes the instance and settles the ad unit ids, then Start begins initialization of the
// network client, unless an earlier manager already completed it. The client answers through
// HandleInitializationComplete, which raises IsInitiaized and sends the first request of each kind
// of ad. That flag and the banner handles are static and outlive a single manager, so
// ResetProcessState exists to put them back to their starting values.
CURBSIDE_DESCRIBE(AdmobManager, t) {
    CURBSIDE_FIELD(t, testAds);
    CURBSIDE_FIELD(t, InterstitialIdHigh);
    CURBSIDE_FIELD(t, InterstitialIdMedium);
    CURBSIDE_FIELD(t, InterstitialId);
    CURBSIDE_FIELD(t, BannerId);
    CURBSIDE_FIELD(t, BannerIdHigh);
    CURBSIDE_FIELD(t, BannerIdMedium);
    CURBSIDE_FIELD(t, RewardedId);
    CURBSIDE_FIELD(t, RewardedIdHigh);
    CURBSIDE_FIELD(t, RewardedIdMedium);
    CURBSIDE_FIELD(t, AppOpenID);
    CURBSIDE_FIELD(t, BannerIdBig);
    CURBSIDE_OPERATION(t, RequestBanner);
    CURBSIDE_OPERATION(t, RequestBannerHigh);
    CURBSIDE_OPERATION(t, RequestBannerMedium);
    CURBSIDE_OPERATION(t, RequestBannerBig);
    CURBSIDE_OPERATION(t, ShowBanner);
    CURBSIDE_OPERATION(t, ShowBannerHigh);
    CURBSIDE_OPERATION(t, ShowBannerMedium);
    CURBSIDE_OPERATION(t, ShowBannerBig);
    CURBSIDE_OPERATION(t, ShowAllBanner);
    CURBSIDE_OPERATION(t, HideBanner);
    CURBSIDE_OPERATION(t, HideBannerHigh);
    CURBSIDE_OPERATION(t, HideBannerMedium);
    CURBSIDE_OPERATION(t, HideBannerBig);
    CURBSIDE_OPERATION(t, DestoryBanner);
    CURBSIDE_OPERATION(t, DestoryBannerHigh);
    CURBSIDE_OPERATION(t, DestoryBannerMedium);
    CURBSIDE_OPERATION(t, DestoryBannerBig);
    CURBSIDE_OPERATION(t, RequestInterstitialHigh);
    CURBSIDE_OPERATION(t, RequestInterstitialMedium);
    CURBSIDE_OPERATION(t, RequestInterstitial);
    CURBSIDE_OPERATION(t, ShowInterstitial);
    CURBSIDE_OPERATION(t, ShowInterstitialHigh);
    CURBSIDE_OPERATION(t, ShowInterstitialMedium);
    CURBSIDE_OPERATION(t, RequestRewardedVideoHigh);
    CURBSIDE_OPERATION(t, RequestRewardedVideoMedium);
    CURBSIDE_OPERATION(t, RequestRewardedVideo);
    CURBSIDE_OPERATION(t, ShowRewardedVideo);
    CURBSIDE_OPERATION(t, ShowRewardedVideoHigh);
    CURBSIDE_OPERATION(t, ShowRewardedVideoMedium);
    CURBSIDE_OPERATION(t, IsVideoLoaded);
    CURBSIDE_OPERATION(t, LoadAd);
    CURBSIDE_OPERATION(t, ShowAdIfAvailable);
    CURBSIDE_OPERATION(t, ResetAppopen);
}

using namespace admob;

// Clears process-wide state only. With showfirstTime false again, the next app-open ad to load
// shows itself as on a fresh launch.
void AdmobManager::ResetProcessState() {
    Instance.Reset();
    IsInitiaized = false;
    bannerView = {};
    bannerViewHigh = {};
    bannerViewMedium = {};
    bannerViewBig = {};
    isShowingAd = false;
    showfirstTime = false;
}

// ---------------------------------------------------------------- set-up

namespace {
// The state dump's view of the ads: the flags and what each tier holds.
void ReportRunState() {
    // The lambda captures nothing and looks the manager up on each call, so it stays valid after
    // the manager that registered it is gone.
    RegisterRunState("AdmobManager", [] {
        AdmobManager* m = AdmobManager::Instance.TryGet();
        std::vector<RunStateEntry> out = {{"IsInitiaized", AdmobManager::IsInitiaized},
                                          {"isShowingAd", AdmobManager::isShowingAd}};
        // The empty handle is ruled out first, since the other two tests go through it.
        auto banner = [](const BannerHandle& b) { return b && b->IsLoaded() && !b->Destroyed(); };
        out.push_back({"bannerViewHigh", banner(AdmobManager::bannerViewHigh)});
        out.push_back({"bannerViewMedium", banner(AdmobManager::bannerViewMedium)});
        out.push_back({"bannerView", banner(AdmobManager::bannerView)});
        out.push_back({"bannerViewBig", banner(AdmobManager::bannerViewBig)});
        // Without a live manager the report still holds the flags and banners and just leaves out
        // the tiers.
        if (m) {
            for (auto& [name, loaded] : m->LoadedTiers()) out.push_back({name, loaded});
        }
        return out;
    });
}
}  // namespace

// The interstitial and rewarded entries mean loaded, while "ad" means only that an app-open ad is
// held, which may be too old for IsAdAvailable.
std::vector<std::pair<std::string, bool>> AdmobManager::LoadedTiers() const {
    return {{"interstitialHigh", HasLoaded(interstitialHigh)},
            {"interstitialMedium", HasLoaded(interstitialMedium)},
            {"interstitial", HasLoaded(interstitial)},
            {"rewardedAdHigh", HasLoaded(rewardedAdHigh)},
            {"rewardedAdMedium", HasLoaded(rewardedAdMedium)},
            {"rewardedAd", HasLoaded(rewardedAd)},
            {"ad", static_cast<bool>(ad)}};
}

void AdmobManager::Awake() {
    Instance = Ref<AdmobManager>(this);
    ReportRunState();
    // The sample ids replace the configured ones here, before Start can lead to a request that
    // reads them. All tiers of a kind then share one id, so a fallback asks for the same unit
    // again.
    if (!testAds) return;
    AppOpenID = kSampleAppOpenId;
    BannerIdBig = BannerId = BannerIdMedium = BannerIdHigh = kSampleBannerId;
    InterstitialId = InterstitialIdMedium = InterstitialIdHigh = kSampleInterstitialId;
    RewardedId = RewardedIdMedium = RewardedIdHigh = kSampleRewardedId;
}

void AdmobManager::Start() {
    AnalyticsClient::Initialize();
    if (!AdsManager::IsValidSDK()) return;
    // An earlier manager has already initialized the client. Banners live in static handles, so
    // only the interstitial chain is started for this manager.
    if (IsInitiaized) {
        RequestInterstitialHigh();
        return;
    }
    InitAdmob();
}

void AdmobManager::InitAdmob() {
    try {
        // The callback holds a Ref, not a bare pointer: if the manager is gone when the client
        // answers, nothing runs and IsInitiaized stays false.
        AdNetworkClient::Initialize(
            [self = Ref<AdmobManager>(this)](const AdInitializationStatus& status) {
                if (AdmobManager* m = self.TryGet()) m->HandleInitializationComplete(status);
            });
    } catch (const std::exception& e) {
        IsInitiaized = false;
        DebugLog(e.what());
    }
}

void AdmobManager::HandleInitializationComplete(const AdInitializationStatus&) {
    // Has to come first: LoadAd and the banner and interstitial requests below return at once
    // while it is false.
    IsInitiaized = true;
    LoadAd();
    RequestBannerHigh();
    RequestInterstitialHigh();
    RequestRewardedVideoHigh();
    RequestBannerBig();
}

}  // namespace curbside
