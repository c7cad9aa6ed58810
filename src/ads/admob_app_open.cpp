// SPDX-License-Identifier: MIT
// The ad manager's app-open ad: shown on launch and on return to the foreground.
#include "ads/admob_internal.h"
#include "platform/app_services.h"
#include "platform/game_time.h"

namespace curbside {

using namespace admob;

// These run without a guard: a failure goes to whoever called.

void AdmobManager::LoadAd() {
    // HandleInitializationComplete raises this flag and then calls here, so an earlier call is
    // dropped without harm to the first load.
    if (!IsInitiaized) return;
    AdLoadRequest appOpenRequest = AdNetworkClient::BuildRequest();
    AdNetworkClient::LoadAppOpen(
        AppOpenID, ScreenOrientation::LandscapeLeft, appOpenRequest,
        [self = Ref<AdmobManager>(this)](AppOpenHandle loaded, std::optional<AdError> error) {
            // The answer may arrive after the manager is gone; the Ref then yields null and the
            // loaded ad is dropped.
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
    // Only the first successful load shows itself. Later ones wait in ad until OnApplicationPause
    // reports a return to the foreground.
    if (!showfirstTime) {
        showfirstTime = true;
        ShowAdIfAvailable();
    }
}

bool AdmobManager::IsAdAvailable() const {
    // An ad past its age limit counts as absent, though the handle stays set until a new load or a
    // dismissal replaces it.
    return ad && Application::UtcNow().HoursSince(loadTime) < kAppOpenFreshHours;
}

void AdmobManager::ShowAdIfAvailable() {
    // isShowingAd is shared with the interstitials, so an app-open ad does not come up over one
    // shown by ShowInterstitial.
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
    // The used ad is let go and the flag lowered before the next load is asked for.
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
    // Raised when the ad is really on screen, not at Show, so a failed presentation has no flag of
    // its own to lower.
    isShowingAd = true;
}

void AdmobManager::HandleAdDidRecordImpression(AdObject&, const AdEventArgs&) {
    DebugLog("Recorded ad impression");
}

void AdmobManager::HandlePaidEvent(AdObject&, const AdValue& value) {
    DebugLog(FormatPlaceholders("Received paid event. (currency: {0}, value: {1}",
                                {value.currencyCode, std::to_string(value.value)}));
}

void AdmobManager::ResetAppopen() {
    // Called when an interstitial closes: the raised flag stops the return to the foreground from
    // bringing up an app-open ad at once.
    isShowingAd = true;
    // Each call schedules its own reset. Real time: a close while play is paused
    // must not hold app-open ads back until play resumes.
    StartRoutine(ResetAfterRealSeconds(kResetDelaySeconds));
}

TimedRoutine AdmobManager::ResetAfterRealSeconds(float seconds) {
    double waited = 0;
    // The small tolerance absorbs rounding in the sum. Ten steps of 0.1 add up to
    // 0.9999999999999999, which would otherwise cost a wait of 1 second an extra frame.
    while (waited + 1e-6 < seconds) {
        co_await WaitForNextFrame{};
        waited += Time::UnscaledDeltaTime();
    }
    ResetshowAppOpen();
}

void AdmobManager::ResetshowAppOpen() { isShowingAd = false; }

}  // namespace curbside
