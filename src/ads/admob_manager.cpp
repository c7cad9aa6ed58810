#include "ads/admob_manager.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "ads/ads_manager.h"
#include "game/game_constants.h"
#include "platform/analytics.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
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

namespace {

// The guard of the full-screen operations: a failure is its message text alone.
template <class F>
void GuardMessage(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        DebugLog(e.what());
    } catch (...) {
        DebugLog("unknown failure");
    }
}

// The guard of the banner operations: the failure's kind, message and where it
// happened, on one line.
template <class F>
void GuardFull(const char* operation, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        DebugLog(ReadableTypeName(typeid(e)) + ": " + e.what() + " at AdmobManager." + operation);
    } catch (...) {
        DebugLog(std::string("unknown failure at AdmobManager.") + operation);
    }
}

bool Gates() { return AdmobManager::IsInitiaized && AdsManager::IsValidSDK(); }

template <class Handle>
bool HasLoaded(const Handle& h) {
    return h && h.IsLoaded();
}

}  // namespace

// A handler that reaches this manager only while it still exists: the network
// may report on an ad after the manager's scene is gone.
template <class Data>
AdHandler<Data> AdmobManager::Bind(void (AdmobManager::*handler)(AdObject&, const Data&)) {
    Ref<AdmobManager> self(this);
    return [self, handler](AdObject& sender, const Data& data) {
        if (AdmobManager* m = self.TryGet()) (m->*handler)(sender, data);
    };
}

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

// ---------------------------------------------------------------- banners

void AdmobManager::RequestBannerVariant(BannerHandle& view, const std::string& adUnitId, AdSize size,
                                        AdPosition position, std::optional<AdLoadRequest>& requestMember,
                                        void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                        void (AdmobManager::*failed)(AdObject&, const AdError&),
                                        void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
                                        void (AdmobManager::*closed)(AdObject&, const AdEventArgs&)) {
    // The earlier view of the variant is replaced, not hidden or destroyed.
    view = BannerHandle(adUnitId, size, position);
    view->onLoaded.push_back(Bind(loaded));
    view->onFailedToLoad.push_back(Bind(failed));
    view->onOpening.push_back(Bind(opened));
    view->onClosed.push_back(Bind(closed));
    requestMember = AdNetworkClient::BuildRequest();
    view.LoadAd(*requestMember);
    DebugLog("admob defualt bannner load");
}

namespace {
AdSize TopBannerSize() {
    return AdNetworkClient::AnchoredAdaptiveBannerSize(AdNetworkClient::CurrentOrientation(), AdSize::kFullWidth);
}
}  // namespace

void AdmobManager::RequestBannerHigh() {
    if (!Gates()) return;
    GuardFull("RequestBannerHigh", [&] {
        RequestBannerVariant(bannerViewHigh, BannerIdHigh, TopBannerSize(), AdPosition::Top, request_Banner_High,
                             &AdmobManager::HandleOnAdLoaded_Banner_High, &AdmobManager::HandleOnAdFailedToLoadHigh,
                             &AdmobManager::HandleOnAdOpenedHigh, &AdmobManager::HandleOnAdClosedHigh);
    });
}

void AdmobManager::RequestBannerMedium() {
    if (!Gates()) return;
    GuardFull("RequestBannerMedium", [&] {
        RequestBannerVariant(bannerViewMedium, BannerIdMedium, TopBannerSize(), AdPosition::Top,
                             request_Banner_Medium, &AdmobManager::HandleOnAdLoaded_Banner_Medium,
                             &AdmobManager::HandleOnAdFailedToLoadMedium, &AdmobManager::HandleOnAdOpenedMedium,
                             &AdmobManager::HandleOnAdClosedMedium);
    });
}

void AdmobManager::RequestBanner() {
    if (!Gates()) return;
    GuardFull("RequestBanner", [&] {
        RequestBannerVariant(bannerView, BannerId, TopBannerSize(), AdPosition::Top, request_Banner_Default,
                             &AdmobManager::HandleOnAdLoaded_Banner_Default, &AdmobManager::HandleOnAdFailedToLoad,
                             &AdmobManager::HandleOnAdOpened, &AdmobManager::HandleOnAdClosed);
    });
}

void AdmobManager::RequestBannerBig() {
    if (!Gates()) return;
    GuardFull("RequestBannerBig", [&] {
        RequestBannerVariant(bannerViewBig, BannerIdBig, AdSize::MediumRectangle(), AdPosition::BottomLeft,
                             request_Banner_Big, &AdmobManager::HandleOnAdLoaded_Banner_Big,
                             &AdmobManager::HandleOnAdFailedToLoadBig, &AdmobManager::HandleOnAdOpenedBig,
                             &AdmobManager::HandleOnAdClosedBig);
    });
}

void AdmobManager::ShowAllBanner() {
    if (!AdsManager::IsValidSDK() || !IsInitiaized) return;
    HideBanner();
    GuardFull("ShowAllBanner", [] {
        // Presence is all that counts: a High view without an ad still wins.
        if (bannerViewHigh)
            bannerViewHigh.Show();
        else if (bannerViewMedium)
            bannerViewMedium.Show();
        else if (bannerView)
            bannerView.Show();
    });
}

void AdmobManager::ShowBannerBig() {
    DebugLog("Big Banner");
    if (!Gates()) return;
    GuardFull("ShowBannerBig", [] {
        DebugLog("admob Show Banner ");
        if (bannerViewBig) bannerViewBig.Show();
    });
}

namespace {
void ShowOneBanner(const char* operation, const BannerHandle& view) {
    if (!AdsManager::IsValidSDK()) return;
    GuardFull(operation, [&] {
        DebugLog("admob Show Banner ");
        if (view) view.Show();
    });
}
}  // namespace

void AdmobManager::ShowBanner() { ShowOneBanner("ShowBanner", bannerView); }
void AdmobManager::ShowBannerHigh() { ShowOneBanner("ShowBannerHigh", bannerViewHigh); }
void AdmobManager::ShowBannerMedium() { ShowOneBanner("ShowBannerMedium", bannerViewMedium); }

void AdmobManager::HideBanner() {
    if (!AdsManager::IsValidSDK() || !IsInitiaized) return;
    GuardFull("HideBanner", [] {
        if (bannerView) bannerView.Hide();
        if (bannerViewHigh) bannerViewHigh.Hide();
        if (bannerViewMedium) bannerViewMedium.Hide();
    });
}

void AdmobManager::HideBannerBig() {
    if (!IsInitiaized || !AdsManager::IsValidSDK() || !bannerViewBig) return;
    GuardFull("HideBannerBig", [] { bannerViewBig.Hide(); });
}

void AdmobManager::HideBannerHigh() {
    if (!AdsManager::IsValidSDK() || !bannerViewHigh) return;
    GuardFull("HideBannerHigh", [] { bannerViewHigh.Hide(); });
}

void AdmobManager::HideBannerMedium() {
    if (!AdsManager::IsValidSDK() || !bannerViewMedium) return;
    GuardFull("HideBannerMedium", [] { bannerViewMedium.Hide(); });
}

void AdmobManager::DestoryBanner() {
    if (!AdsManager::IsValidSDK()) return;
    GuardFull("DestoryBanner", [] {
        if (bannerView) bannerView.Destroy();
        if (bannerViewHigh) bannerViewHigh.Destroy();
        if (bannerViewMedium) bannerViewMedium.Destroy();
    });
}

void AdmobManager::DestoryBannerHigh() {
    if (!AdsManager::IsValidSDK() || !bannerViewHigh) return;
    GuardFull("DestoryBannerHigh", [] { bannerViewHigh.Destroy(); });
}

void AdmobManager::DestoryBannerMedium() {
    if (!AdsManager::IsValidSDK() || !bannerViewMedium) return;
    GuardFull("DestoryBannerMedium", [] { bannerViewMedium.Destroy(); });
}

void AdmobManager::DestoryBannerBig() {
    if (!AdsManager::IsValidSDK() || !bannerViewBig) return;
    GuardFull("DestoryBannerBig", [] { bannerViewBig.Destroy(); });
}

namespace {
void LogBannerLoaded() {
    DebugLog("HandleAdLoaded event received");
    DebugLog("Banner Default Loaded Occure ");
}
void LogBannerFailed() { DebugLog(" admob HandleAdLoaded event failed Banner"); }
void LogBannerOpened() {
    DebugLog("HandleAdOpened event received");
    DebugLog("Showing Banner Zelbrin - ");
}
void LogBannerClosed() { DebugLog("HandleAdClosed event received"); }
}  // namespace

void AdmobManager::HandleOnAdLoaded_Banner_High(AdObject&, const AdEventArgs&) { LogBannerLoaded(); }
void AdmobManager::HandleOnAdFailedToLoadHigh(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestBannerMedium();
}
void AdmobManager::HandleOnAdOpenedHigh(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedHigh(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Medium(AdObject&, const AdEventArgs&) { LogBannerLoaded(); }
void AdmobManager::HandleOnAdFailedToLoadMedium(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestBanner();
}
void AdmobManager::HandleOnAdOpenedMedium(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedMedium(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Default(AdObject&, const AdEventArgs&) { LogBannerLoaded(); }
void AdmobManager::HandleOnAdFailedToLoad(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleOnAdOpened(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosed(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Big(AdObject&, const AdEventArgs&) {
    LogBannerLoaded();
    HideBannerBig();
}
void AdmobManager::HandleOnAdFailedToLoadBig(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleOnAdOpenedBig(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedBig(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

// ---------------------------------------------------------------- interstitials

void AdmobManager::RequestInterstitialTier(InterstitialHandle& handle, const std::string& adUnitId,
                                           std::optional<AdLoadRequest>& requestMember,
                                           void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                           void (AdmobManager::*failed)(AdObject&, const AdError&),
                                           void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
                                           void (AdmobManager::*closed)(AdObject&, const AdEventArgs&)) {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        // One handle per tier for the manager's life, its handlers attached once.
        if (!handle) {
            handle = InterstitialHandle(adUnitId);
            handle->onLoaded.push_back(Bind(loaded));
            handle->onFailedToLoad.push_back(Bind(failed));
            handle->onOpening.push_back(Bind(opened));
            handle->onClosed.push_back(Bind(closed));
        } else if (handle.IsLoaded()) {
            return;
        }
        if (!requestMember) requestMember = AdNetworkClient::BuildRequest();
        handle.LoadAd(*requestMember);
    });
}

void AdmobManager::RequestInterstitialHigh() {
    RequestInterstitialTier(interstitialHigh, InterstitialIdHigh, requestIntHigh,
                            &AdmobManager::HandleOnAdLoaded_Inter_High,
                            &AdmobManager::HandleOnAdFailedToLoad_InterHigh,
                            &AdmobManager::HandleOnAdOpened_InterHigh, &AdmobManager::HandleOnAdClosed_InterHigh);
}

void AdmobManager::RequestInterstitialMedium() {
    RequestInterstitialTier(interstitialMedium, InterstitialIdMedium, requestIntMedium,
                            &AdmobManager::HandleOnAdLoaded_Inter_Medium,
                            &AdmobManager::HandleOnAdFailedToLoad_InterMedium,
                            &AdmobManager::HandleOnAdOpened_InterMedium,
                            &AdmobManager::HandleOnAdClosed_InterMedium);
}

void AdmobManager::RequestInterstitial() {
    RequestInterstitialTier(interstitial, InterstitialId, requestInt, &AdmobManager::HandleOnAdLoaded_Inter_Default,
                            &AdmobManager::HandleOnAdFailedToLoad_Inter, &AdmobManager::HandleOnAdOpened_Inter,
                            &AdmobManager::HandleOnAdClosed_Inter);
}

void AdmobManager::ShowInterstitial() {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        for (InterstitialHandle* tier : {&interstitialHigh, &interstitialMedium, &interstitial}) {
            if (HasLoaded(*tier)) {
                isShowingAd = true;
                tier->Show();
                return;
            }
        }
        RequestInterstitialHigh();
    });
}

void AdmobManager::ShowInterstitialHigh() {
    GuardMessage([&] {
        if (AdsManager::IsValidSDK() && HasLoaded(interstitialHigh)) interstitialHigh.Show();
    });
}

void AdmobManager::ShowInterstitialMedium() {
    GuardMessage([&] {
        if (AdsManager::IsValidSDK() && HasLoaded(interstitialMedium)) interstitialMedium.Show();
    });
}

namespace {
void LogInterstitialLoaded() {
    DebugLog("HandleAdLoaded event received");
    DebugLog("Admob interstitial Loaded Occure ");
}
}  // namespace

void AdmobManager::HandleOnAdLoaded_Inter_High(AdObject&, const AdEventArgs&) { LogInterstitialLoaded(); }
void AdmobManager::HandleOnAdFailedToLoad_InterHigh(AdObject&, const AdError&) { RequestInterstitialMedium(); }
void AdmobManager::HandleOnAdOpened_InterHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdOpened event received");
}
void AdmobManager::HandleOnAdClosed_InterHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    RequestInterstitialHigh();
    ResetAppopen();
}

void AdmobManager::HandleOnAdLoaded_Inter_Medium(AdObject&, const AdEventArgs&) { LogInterstitialLoaded(); }
void AdmobManager::HandleOnAdFailedToLoad_InterMedium(AdObject&, const AdError&) { RequestInterstitial(); }
void AdmobManager::HandleOnAdOpened_InterMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdOpened event received");
}
void AdmobManager::HandleOnAdClosed_InterMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    RequestInterstitialHigh();
    ResetAppopen();
}

void AdmobManager::HandleOnAdLoaded_Inter_Default(AdObject&, const AdEventArgs&) { LogInterstitialLoaded(); }
void AdmobManager::HandleOnAdFailedToLoad_Inter(AdObject&, const AdError&) {}
void AdmobManager::HandleOnAdOpened_Inter(AdObject&, const AdEventArgs&) { DebugLog("HandleAdOpened event received"); }
void AdmobManager::HandleOnAdClosed_Inter(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    RequestInterstitialHigh();
    ResetAppopen();
}

// ---------------------------------------------------------------- rewarded videos

void AdmobManager::RequestRewardedTier(RewardedHandle& handle, const std::string& adUnitId,
                                       std::optional<AdLoadRequest>& requestMember,
                                       void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                       void (AdmobManager::*failed)(AdObject&, const AdError&),
                                       void (AdmobManager::*opening)(AdObject&, const AdEventArgs&),
                                       void (AdmobManager::*failedToShow)(AdObject&, const AdError&),
                                       void (AdmobManager::*earned)(AdObject&, const AdReward&),
                                       void (AdmobManager::*closed)(AdObject&, const AdEventArgs&)) {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        if (HasLoaded(handle)) return;
        // Every load is a new handle; the one it replaces keeps its handlers.
        handle = RewardedHandle(adUnitId);
        handle->onLoaded.push_back(Bind(loaded));
        handle->onFailedToLoad.push_back(Bind(failed));
        handle->onOpening.push_back(Bind(opening));
        handle->onFailedToShow.push_back(Bind(failedToShow));
        handle->onEarnedReward.push_back(Bind(earned));
        handle->onClosed.push_back(Bind(closed));
        requestMember = AdNetworkClient::BuildRequest();
        handle.LoadAd(*requestMember);
    });
}

void AdmobManager::RequestRewardedVideoHigh() {
    RequestRewardedTier(rewardedAdHigh, RewardedIdHigh, requestHigh, &AdmobManager::HandleRewardedAdLoadedHigh,
                        &AdmobManager::HandleRewardedAdFailedToLoadHigh,
                        &AdmobManager::HandleRewardedAdOpeningHigh, &AdmobManager::HandleRewardedAdFailedToShowHigh,
                        &AdmobManager::HandleUserEarnedRewardHigh, &AdmobManager::HandleRewardedAdClosedHigh);
}

void AdmobManager::RequestRewardedVideoMedium() {
    RequestRewardedTier(rewardedAdMedium, RewardedIdMedium, requestMedium,
                        &AdmobManager::HandleRewardedAdLoadedMedium, &AdmobManager::HandleRewardedAdFailedToLoadMedium,
                        &AdmobManager::HandleRewardedAdOpeningMedium,
                        &AdmobManager::HandleRewardedAdFailedToShowMedium, &AdmobManager::HandleUserEarnedRewardMedium,
                        &AdmobManager::HandleRewardedAdClosedMedium);
}

void AdmobManager::RequestRewardedVideo() {
    RequestRewardedTier(rewardedAd, RewardedId, request, &AdmobManager::HandleRewardedAdLoaded,
                        &AdmobManager::HandleRewardedAdFailedToLoad, &AdmobManager::HandleRewardedAdOpening,
                        &AdmobManager::HandleRewardedAdFailedToShow, &AdmobManager::HandleUserEarnedReward,
                        &AdmobManager::HandleRewardedAdClosed);
}

void AdmobManager::ShowRewardedVideo() {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        for (RewardedHandle* tier : {&rewardedAdHigh, &rewardedAdMedium, &rewardedAd}) {
            if (HasLoaded(*tier)) {
                isShowingAd = true;
                tier->Show();
                return;
            }
        }
        // Unlike the interstitials, the Default tier.
        RequestRewardedVideo();
    });
}

void AdmobManager::ShowRewardedVideoHigh() {
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK() || !rewardedAdHigh) return;
        if (rewardedAdHigh.IsLoaded())
            rewardedAdHigh.Show();
        else
            RequestRewardedVideoHigh();
    });
}

void AdmobManager::ShowRewardedVideoMedium() {
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK() || !rewardedAdMedium) return;
        if (rewardedAdMedium.IsLoaded())
            rewardedAdMedium.Show();
        else
            RequestRewardedVideoMedium();
    });
}

bool AdmobManager::IsVideoLoaded() {
    return HasLoaded(rewardedAdHigh) || HasLoaded(rewardedAdMedium) || HasLoaded(rewardedAd);
}

void AdmobManager::RewardonComplete() { GameConstants::cash(GameConstants::cash() + kRewardCash); }

namespace {
void LogRewardedFailedToShow(const AdError& error) {
    DebugLog("HandleRewardedAdFailedToShow event received with message: " + error.message);
}
}  // namespace

void AdmobManager::HandleRewardedAdLoadedHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
void AdmobManager::HandleRewardedAdFailedToLoadHigh(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestRewardedVideoMedium();
}
void AdmobManager::HandleRewardedAdOpeningHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShowHigh(AdObject&, const AdError& e) { LogRewardedFailedToShow(e); }
void AdmobManager::HandleUserEarnedRewardHigh(AdObject&, const AdReward&) { RewardonComplete(); }
void AdmobManager::HandleRewardedAdClosedHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

void AdmobManager::HandleRewardedAdLoadedMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
void AdmobManager::HandleRewardedAdFailedToLoadMedium(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestRewardedVideo();
}
void AdmobManager::HandleRewardedAdOpeningMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShowMedium(AdObject&, const AdError& e) { LogRewardedFailedToShow(e); }
void AdmobManager::HandleUserEarnedRewardMedium(AdObject&, const AdReward&) { RewardonComplete(); }
void AdmobManager::HandleRewardedAdClosedMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

void AdmobManager::HandleRewardedAdLoaded(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
void AdmobManager::HandleRewardedAdFailedToLoad(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleRewardedAdOpening(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShow(AdObject&, const AdError& e) { LogRewardedFailedToShow(e); }
void AdmobManager::HandleUserEarnedReward(AdObject&, const AdReward&) { RewardonComplete(); }
void AdmobManager::HandleRewardedAdClosed(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

// ---------------------------------------------------------------- app-open ads
// These run without a guard: a failure goes to whoever called.

void AdmobManager::LoadAd() {
    if (!IsInitiaized) return;
    AdLoadRequest appOpenRequest = AdNetworkClient::BuildRequest();
    AdNetworkClient::LoadAppOpen(AppOpenID, ScreenOrientation::LandscapeLeft, appOpenRequest,
                                 [self = Ref<AdmobManager>(this)](AppOpenHandle loaded, std::optional<AdError> error) {
                                     if (AdmobManager* m = self.TryGet())
                                         m->HandleAppOpenLoaded(std::move(loaded), std::move(error));
                                 });
}

void AdmobManager::HandleAppOpenLoaded(AppOpenHandle loaded, std::optional<AdError> error) {
    if (error) {
        // Nothing retries: the held ad, if any, stays.
        DebugLog(FormatPlaceholders("Failed to load the ad. (reason: {0})", {error->message}));
        return;
    }
    ad = std::move(loaded);
    loadTime = Application::UtcNow();
    if (!showfirstTime) {
        showfirstTime = true;
        ShowAdIfAvailable();
    }
}

bool AdmobManager::IsAdAvailable() const {
    return ad && Application::UtcNow().HoursSince(loadTime) < kAppOpenFreshHours;
}

void AdmobManager::ShowAdIfAvailable() {
    if (!IsInitiaized || !IsAdAvailable() || isShowingAd) return;
    ad->onDismissed.push_back(Bind(&AdmobManager::HandleAdDidDismissFullScreenContent));
    ad->onFailedToShow.push_back(Bind(&AdmobManager::HandleAdFailedToPresentFullScreenContent));
    ad->onPresented.push_back(Bind(&AdmobManager::HandleAdDidPresentFullScreenContent));
    ad->onImpression.push_back(Bind(&AdmobManager::HandleAdDidRecordImpression));
    ad->onPaid.push_back(Bind(&AdmobManager::HandlePaidEvent));
    ad.Show();
}

void AdmobManager::OnApplicationPause(bool paused) {
    if (!paused) ShowAdIfAvailable();
}

void AdmobManager::HandleAdDidDismissFullScreenContent(AdObject&, const AdEventArgs&) {
    DebugLog("Closed app open ad");
    ad = {};
    isShowingAd = false;
    LoadAd();
}

void AdmobManager::HandleAdFailedToPresentFullScreenContent(AdObject&, const AdError& error) {
    DebugLog(FormatPlaceholders("Failed to present the ad (reason: {0})", {error.message}));
    ad = {};
    LoadAd();
}

void AdmobManager::HandleAdDidPresentFullScreenContent(AdObject&, const AdEventArgs&) {
    DebugLog("Displayed app open ad");
    isShowingAd = true;
}

void AdmobManager::HandleAdDidRecordImpression(AdObject&, const AdEventArgs&) { DebugLog("Recorded ad impression"); }

void AdmobManager::HandlePaidEvent(AdObject&, const AdValue& value) {
    DebugLog(FormatPlaceholders("Received paid event. (currency: {0}, value: {1}",
                                {value.currencyCode, std::to_string(value.value)}));
}

void AdmobManager::ResetAppopen() {
    isShowingAd = true;
    // Each call schedules its own reset. Real time: a close while play is paused
    // must not hold app-open ads back until play resumes.
    StartRoutine(ResetAfterRealSeconds(kResetDelaySeconds));
}

TimedRoutine AdmobManager::ResetAfterRealSeconds(float seconds) {
    double waited = 0;
    while (waited + 1e-6 < seconds) {
        co_await WaitForNextFrame{};
        waited += Time::UnscaledDeltaTime();
    }
    ResetshowAppOpen();
}

void AdmobManager::ResetshowAppOpen() { isShowingAd = false; }

}  // namespace curbside
