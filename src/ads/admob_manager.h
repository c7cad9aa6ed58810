// SPDX-License-Identifier: MIT
// The ad manager: one behaviour that owns every ad of the game and drives the
// ad network client. Banners (three top tiers and the Big one), interstitials
// and rewarded videos in three tiers tried High, Medium, Default, and the
// app-open ad shown on launch and on return to the foreground. The game reaches
// it through Instance (the last one created) and through the ads facade.
//
// Every call into the client runs inside a guard that writes a failure to the
// log as one line, except the app-open operations, which have none. The client
// delivers its events between frames, so the plain flags here need no locks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ad_network.h"
#include "platform/app_services.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/timed_routine.h"

namespace curbside {

class AdmobManager : public Behaviour {
public:
    // The network's published sample ad units, one per format.
    static constexpr const char* kSampleAppOpenId = "ca-app-pub-3940256099942544/3419835294";
    static constexpr const char* kSampleBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kSampleInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kSampleRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr int kRewardCash = 700;
    // A held app-open ad this old or older is stale.
    static constexpr double kAppOpenFreshHours = 4.0;
    // Real seconds after a full-screen ad closes before an app-open ad may show.
    static constexpr float kResetDelaySeconds = 0.5f;

    static inline Ref<AdmobManager> Instance;
    static inline bool IsInitiaized = false;
    bool testAds = false;

private:
    std::optional<AdLoadRequest> requestIntHigh;

public:
    std::string InterstitialIdHigh;
    InterstitialHandle interstitialHigh;

private:
    std::optional<AdLoadRequest> requestIntMedium;

public:
    std::string InterstitialIdMedium;
    InterstitialHandle interstitialMedium;

private:
    std::optional<AdLoadRequest> requestInt;

public:
    std::string InterstitialId;
    InterstitialHandle interstitial;
    static inline BannerHandle bannerView;
    std::string BannerId;

private:
    std::optional<AdLoadRequest> request_Banner_Default;

public:
    static inline BannerHandle bannerViewHigh;
    std::string BannerIdHigh;

private:
    std::optional<AdLoadRequest> request_Banner_High;

public:
    static inline BannerHandle bannerViewMedium;
    std::string BannerIdMedium;

private:
    std::optional<AdLoadRequest> request_Banner_Medium;
    RewardedHandle rewardedAd;

public:
    std::string RewardedId;

private:
    std::optional<AdLoadRequest> request;
    RewardedHandle rewardedAdHigh;

public:
    std::string RewardedIdHigh;

private:
    std::optional<AdLoadRequest> requestHigh;
    RewardedHandle rewardedAdMedium;

public:
    std::string RewardedIdMedium;

private:
    std::optional<AdLoadRequest> requestMedium;

public:
    std::string AppOpenID;

private:
    AppOpenHandle ad;

public:
    static inline bool isShowingAd = false;

private:
    static inline bool showfirstTime = false;
    UtcDateTime loadTime;

public:
    static inline BannerHandle bannerViewBig;
    std::string BannerIdBig;

private:
    std::optional<AdLoadRequest> request_Banner_Big;

public:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Banners.
    void RequestBanner();
    void RequestBannerHigh();
    void RequestBannerMedium();
    void RequestBannerBig();
    void ShowBanner();
    void ShowBannerHigh();
    void ShowBannerMedium();
    void ShowBannerBig();
    void ShowAllBanner();
    void HideBanner();
    void HideBannerHigh();
    void HideBannerMedium();
    void HideBannerBig();
    void DestoryBanner();
    void DestoryBannerHigh();
    void DestoryBannerMedium();
    void DestoryBannerBig();

    // Interstitials.
    void RequestInterstitialHigh();
    void RequestInterstitialMedium();
    void RequestInterstitial();
    void ShowInterstitial();
    void ShowInterstitialHigh();
    void ShowInterstitialMedium();

    // Rewarded videos.
    void RequestRewardedVideoHigh();
    void RequestRewardedVideoMedium();
    void RequestRewardedVideo();
    void ShowRewardedVideo();
    void ShowRewardedVideoHigh();
    void ShowRewardedVideoMedium();
    bool IsVideoLoaded();

    // App-open ads.
    void LoadAd();
    void ShowAdIfAvailable();
    void ResetAppopen();

    // Process-wide state, for tests that start a fresh process.
    static void ResetProcessState();
    // The app-open ad waiting to be shown, and when it loaded (the state dump shows them).
    const AppOpenHandle& HeldAppOpenAd() const { return ad; }
    const UtcDateTime& AppOpenLoadTime() const { return loadTime; }
    // Whether each tier's handle holds a loaded ad, by member name.
    std::vector<std::pair<std::string, bool>> LoadedTiers() const;

private:
    template <class Data>
    AdHandler<Data> Bind(void (AdmobManager::*handler)(AdObject&, const Data&));

    void InitAdmob();
    void HandleInitializationComplete(const AdInitializationStatus& status);

    // Banner handlers.
    void HandleOnAdLoaded_Banner_High(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoadHigh(AdObject&, const AdError&);
    void HandleOnAdOpenedHigh(AdObject&, const AdEventArgs&);
    void HandleOnAdClosedHigh(AdObject&, const AdEventArgs&);
    void HandleOnAdLoaded_Banner_Medium(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoadMedium(AdObject&, const AdError&);
    void HandleOnAdOpenedMedium(AdObject&, const AdEventArgs&);
    void HandleOnAdClosedMedium(AdObject&, const AdEventArgs&);
    void HandleOnAdLoaded_Banner_Default(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoad(AdObject&, const AdError&);
    void HandleOnAdOpened(AdObject&, const AdEventArgs&);
    void HandleOnAdClosed(AdObject&, const AdEventArgs&);
    void HandleOnAdLoaded_Banner_Big(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoadBig(AdObject&, const AdError&);
    void HandleOnAdOpenedBig(AdObject&, const AdEventArgs&);
    void HandleOnAdClosedBig(AdObject&, const AdEventArgs&);

    // Interstitial handlers.
    void HandleOnAdLoaded_Inter_High(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoad_InterHigh(AdObject&, const AdError&);
    void HandleOnAdOpened_InterHigh(AdObject&, const AdEventArgs&);
    void HandleOnAdClosed_InterHigh(AdObject&, const AdEventArgs&);
    void HandleOnAdLoaded_Inter_Medium(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoad_InterMedium(AdObject&, const AdError&);
    void HandleOnAdOpened_InterMedium(AdObject&, const AdEventArgs&);
    void HandleOnAdClosed_InterMedium(AdObject&, const AdEventArgs&);
    void HandleOnAdLoaded_Inter_Default(AdObject&, const AdEventArgs&);
    void HandleOnAdFailedToLoad_Inter(AdObject&, const AdError&);
    void HandleOnAdOpened_Inter(AdObject&, const AdEventArgs&);
    void HandleOnAdClosed_Inter(AdObject&, const AdEventArgs&);

    // Rewarded video handlers.
    void HandleRewardedAdLoadedHigh(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToLoadHigh(AdObject&, const AdError&);
    void HandleRewardedAdOpeningHigh(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToShowHigh(AdObject&, const AdError&);
    void HandleUserEarnedRewardHigh(AdObject&, const AdReward&);
    void HandleRewardedAdClosedHigh(AdObject&, const AdEventArgs&);
    void HandleRewardedAdLoadedMedium(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToLoadMedium(AdObject&, const AdError&);
    void HandleRewardedAdOpeningMedium(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToShowMedium(AdObject&, const AdError&);
    void HandleUserEarnedRewardMedium(AdObject&, const AdReward&);
    void HandleRewardedAdClosedMedium(AdObject&, const AdEventArgs&);
    void HandleRewardedAdLoaded(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToLoad(AdObject&, const AdError&);
    void HandleRewardedAdOpening(AdObject&, const AdEventArgs&);
    void HandleRewardedAdFailedToShow(AdObject&, const AdError&);
    void HandleUserEarnedReward(AdObject&, const AdReward&);
    void HandleRewardedAdClosed(AdObject&, const AdEventArgs&);
    void RewardonComplete();

    // App-open handlers.
    void HandleAppOpenLoaded(AppOpenHandle loaded, std::optional<AdError> error);
    bool IsAdAvailable() const;
    void HandleAdDidDismissFullScreenContent(AdObject&, const AdEventArgs&);
    void HandleAdFailedToPresentFullScreenContent(AdObject&, const AdError&);
    void HandleAdDidPresentFullScreenContent(AdObject&, const AdEventArgs&);
    void HandleAdDidRecordImpression(AdObject&, const AdEventArgs&);
    void HandlePaidEvent(AdObject&, const AdValue&);
    void ResetshowAppOpen();
    TimedRoutine ResetAfterRealSeconds(float seconds);

    // Shared by the tiers of a kind.
    void RequestBannerVariant(BannerHandle& view, const std::string& adUnitId, AdSize size,
                              AdPosition position, std::optional<AdLoadRequest>& requestMember,
                              void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                              void (AdmobManager::*failed)(AdObject&, const AdError&),
                              void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
                              void (AdmobManager::*closed)(AdObject&, const AdEventArgs&));
    void RequestInterstitialTier(InterstitialHandle& handle, const std::string& adUnitId,
                                 std::optional<AdLoadRequest>& requestMember,
                                 void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                 void (AdmobManager::*failed)(AdObject&, const AdError&),
                                 void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
                                 void (AdmobManager::*closed)(AdObject&, const AdEventArgs&));
    void RequestRewardedTier(RewardedHandle& handle, const std::string& adUnitId,
                             std::optional<AdLoadRequest>& requestMember,
                             void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                             void (AdmobManager::*failed)(AdObject&, const AdError&),
                             void (AdmobManager::*opening)(AdObject&, const AdEventArgs&),
                             void (AdmobManager::*failedToShow)(AdObject&, const AdError&),
                             void (AdmobManager::*earned)(AdObject&, const AdReward&),
                             void (AdmobManager::*closed)(AdObject&, const AdEventArgs&));
};

}  // namespace curbside
