#include "ads/admob_manager.h"

#include <string>
#include <vector>

#include "ads/admob_internal.h"
#include "platform/analytics.h"
#include "platform/run_state.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(AdmobManager, t) {
    t.Field("testAds", &AdmobManager::testAds);
    t.Field("InterstitialIdHigh", &AdmobManager::InterstitialIdHigh);
    t.Field("InterstitialIdMedium", &AdmobManager::InterstitialIdMedium);
    t.Field("InterstitialId", &AdmobManager::InterstitialId);
    t.Field("BannerId", &AdmobManager::BannerId);
    t.Field("BannerIdHigh", &AdmobManager::BannerIdHigh);
    t.Field("BannerIdMedium", &AdmobManager::BannerIdMedium);
    t.Field("RewardedId", &AdmobManager::RewardedId);
    t.Field("RewardedIdHigh", &AdmobManager::RewardedIdHigh);
    t.Field("RewardedIdMedium", &AdmobManager::RewardedIdMedium);
    t.Field("AppOpenID", &AdmobManager::AppOpenID);
    t.Field("BannerIdBig", &AdmobManager::BannerIdBig);
    t.Operation("RequestBanner", &AdmobManager::RequestBanner);
    t.Operation("RequestBannerHigh", &AdmobManager::RequestBannerHigh);
    t.Operation("RequestBannerMedium", &AdmobManager::RequestBannerMedium);
    t.Operation("RequestBannerBig", &AdmobManager::RequestBannerBig);
    t.Operation("ShowBanner", &AdmobManager::ShowBanner);
    t.Operation("ShowBannerHigh", &AdmobManager::ShowBannerHigh);
    t.Operation("ShowBannerMedium", &AdmobManager::ShowBannerMedium);
    t.Operation("ShowBannerBig", &AdmobManager::ShowBannerBig);
    t.Operation("ShowAllBanner", &AdmobManager::ShowAllBanner);
    t.Operation("HideBanner", &AdmobManager::HideBanner);
    t.Operation("HideBannerHigh", &AdmobManager::HideBannerHigh);
    t.Operation("HideBannerMedium", &AdmobManager::HideBannerMedium);
    t.Operation("HideBannerBig", &AdmobManager::HideBannerBig);
    t.Operation("DestoryBanner", &AdmobManager::DestoryBanner);
    t.Operation("DestoryBannerHigh", &AdmobManager::DestoryBannerHigh);
    t.Operation("DestoryBannerMedium", &AdmobManager::DestoryBannerMedium);
    t.Operation("DestoryBannerBig", &AdmobManager::DestoryBannerBig);
    t.Operation("RequestInterstitialHigh", &AdmobManager::RequestInterstitialHigh);
    t.Operation("RequestInterstitialMedium", &AdmobManager::RequestInterstitialMedium);
    t.Operation("RequestInterstitial", &AdmobManager::RequestInterstitial);
    t.Operation("ShowInterstitial", &AdmobManager::ShowInterstitial);
    t.Operation("ShowInterstitialHigh", &AdmobManager::ShowInterstitialHigh);
    t.Operation("ShowInterstitialMedium", &AdmobManager::ShowInterstitialMedium);
    t.Operation("RequestRewardedVideoHigh", &AdmobManager::RequestRewardedVideoHigh);
    t.Operation("RequestRewardedVideoMedium", &AdmobManager::RequestRewardedVideoMedium);
    t.Operation("RequestRewardedVideo", &AdmobManager::RequestRewardedVideo);
    t.Operation("ShowRewardedVideo", &AdmobManager::ShowRewardedVideo);
    t.Operation("ShowRewardedVideoHigh", &AdmobManager::ShowRewardedVideoHigh);
    t.Operation("ShowRewardedVideoMedium", &AdmobManager::ShowRewardedVideoMedium);
    t.Operation("IsVideoLoaded", &AdmobManager::IsVideoLoaded);
    t.Operation("LoadAd", &AdmobManager::LoadAd);
    t.Operation("ShowAdIfAvailable", &AdmobManager::ShowAdIfAvailable);
    t.Operation("ResetAppopen", &AdmobManager::ResetAppopen);
}

using namespace admob;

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
    RegisterRunState("AdmobManager", [] {
        AdmobManager* m = AdmobManager::Instance.TryGet();
        std::vector<RunStateEntry> out = {{"IsInitiaized", AdmobManager::IsInitiaized},
                                          {"isShowingAd", AdmobManager::isShowingAd}};
        auto banner = [](const BannerHandle& b) { return b && b->IsLoaded() && !b->Destroyed(); };
        out.push_back({"bannerViewHigh", banner(AdmobManager::bannerViewHigh)});
        out.push_back({"bannerViewMedium", banner(AdmobManager::bannerViewMedium)});
        out.push_back({"bannerView", banner(AdmobManager::bannerView)});
        out.push_back({"bannerViewBig", banner(AdmobManager::bannerViewBig)});
        if (m) {
            for (auto& [name, loaded] : m->LoadedTiers()) out.push_back({name, loaded});
        }
        return out;
    });
}
}  // namespace

std::vector<std::pair<std::string, bool>> AdmobManager::LoadedTiers() const {
    return {{"interstitialHigh", HasLoaded(interstitialHigh)}, {"interstitialMedium", HasLoaded(interstitialMedium)},
            {"interstitial", HasLoaded(interstitial)},         {"rewardedAdHigh", HasLoaded(rewardedAdHigh)},
            {"rewardedAdMedium", HasLoaded(rewardedAdMedium)}, {"rewardedAd", HasLoaded(rewardedAd)},
            {"ad", static_cast<bool>(ad)}};
}

void AdmobManager::Awake() {
    Instance = Ref<AdmobManager>(this);
    ReportRunState();
    if (!testAds) return;
    AppOpenID = kSampleAppOpenId;
    BannerIdBig = BannerId = BannerIdMedium = BannerIdHigh = kSampleBannerId;
    InterstitialId = InterstitialIdMedium = InterstitialIdHigh = kSampleInterstitialId;
    RewardedId = RewardedIdMedium = RewardedIdHigh = kSampleRewardedId;
}

void AdmobManager::Start() {
    AnalyticsClient::Initialize();
    if (!AdsManager::IsValidSDK()) return;
    if (IsInitiaized) {
        RequestInterstitialHigh();
        return;
    }
    InitAdmob();
}

void AdmobManager::InitAdmob() {
    try {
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
    IsInitiaized = true;
    LoadAd();
    RequestBannerHigh();
    RequestInterstitialHigh();
    RequestRewardedVideoHigh();
    RequestBannerBig();
}

}  // namespace curbside
