// SPDX-License-Identifier: MIT
// The ad manager's interstitials in three tiers.
#include "ads/admob_internal.h"

namespace curbside {

using namespace admob;

// Keeps an interstitial ready in one of three tiers and shows the best one loaded. A request
// starts at High, and each failed load asks for the next tier down until the default one fails.
// All requests go through RequestInterstitialTier, which creates a tier's handle on first use and
// reloads that same handle afterwards. When an ad of any tier closes, its handler starts again
// from High and calls ResetAppopen, which holds app-open ads back for a while.
void AdmobManager::RequestInterstitialTier(
    InterstitialHandle& handle, const std::string& adUnitId,
    std::optional<AdLoadRequest>& requestMember,
    void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
    void (AdmobManager::*failed)(AdObject&, const AdError&),
    void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
    void (AdmobManager::*closed)(AdObject&, const AdEventArgs&)) {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        // Tested inside the guard, so an exception from the check itself also ends as a log line.
        if (!AdsManager::IsValidSDK()) return;
        // One handle per tier for the manager's life, its handlers attached once.
        if (!handle) {
            // Handlers are bound only here. Binding them on every request would make one event run
            // them several times, and a single failure would then request the next tier more than
            // once.
            handle = InterstitialHandle(adUnitId);
            handle->onLoaded.push_back(Bind(loaded));
            handle->onFailedToLoad.push_back(Bind(failed));
            handle->onOpening.push_back(Bind(opened));
            handle->onClosed.push_back(Bind(closed));
        } else if (handle.IsLoaded()) {
            // A loaded ad is kept, so asking again before it is shown costs nothing.
            return;
        }
        // Built on the tier's first load and reused for every later one.
        if (!requestMember) requestMember = AdNetworkClient::BuildRequest();
        handle.LoadAd(*requestMember);
    });
}

void AdmobManager::RequestInterstitialHigh() {
    RequestInterstitialTier(
        interstitialHigh, InterstitialIdHigh, requestIntHigh,
        &AdmobManager::HandleOnAdLoaded_Inter_High, &AdmobManager::HandleOnAdFailedToLoad_InterHigh,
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
    RequestInterstitialTier(
        interstitial, InterstitialId, requestInt, &AdmobManager::HandleOnAdLoaded_Inter_Default,
        &AdmobManager::HandleOnAdFailedToLoad_Inter, &AdmobManager::HandleOnAdOpened_Inter,
        &AdmobManager::HandleOnAdClosed_Inter);
}

void AdmobManager::ShowInterstitial() {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        // Best tier first: with Medium and the default both loaded, Medium is shown and the
        // default stays ready for another time.
        for (InterstitialHandle* tier : {&interstitialHigh, &interstitialMedium, &interstitial}) {
            if (HasLoaded(*tier)) {
                // Raised before Show, so a return to the foreground around the ad finds app-open
                // ads already blocked. The reset that follows the closing lowers it.
                isShowingAd = true;
                tier->Show();
                return;
            }
        }
        // Reached only when no tier is loaded: nothing is shown this time, but the chain starts so
        // that a later call may find an ad.
        RequestInterstitialHigh();
    });
}

// Tries this tier alone; if it is not loaded, nothing is shown and nothing is requested.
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

void AdmobManager::HandleOnAdLoaded_Inter_High(AdObject&, const AdEventArgs&) {
    LogInterstitialLoaded();
}
void AdmobManager::HandleOnAdFailedToLoad_InterHigh(AdObject&, const AdError&) {
    // A failed load is not logged here; it only moves the chain one step down.
    RequestInterstitialMedium();
}
void AdmobManager::HandleOnAdOpened_InterHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdOpened event received");
}
void AdmobManager::HandleOnAdClosed_InterHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    RequestInterstitialHigh();
    ResetAppopen();
}

void AdmobManager::HandleOnAdLoaded_Inter_Medium(AdObject&, const AdEventArgs&) {
    LogInterstitialLoaded();
}
void AdmobManager::HandleOnAdFailedToLoad_InterMedium(AdObject&, const AdError&) {
    RequestInterstitial();
}
void AdmobManager::HandleOnAdOpened_InterMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdOpened event received");
}
void AdmobManager::HandleOnAdClosed_InterMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    // Goes back to High rather than to Medium, so each new round tries the best tier first.
    RequestInterstitialHigh();
    ResetAppopen();
}

void AdmobManager::HandleOnAdLoaded_Inter_Default(AdObject&, const AdEventArgs&) {
    LogInterstitialLoaded();
}
// The end of the chain. Nothing is retried from here; the next round starts with a later request,
// such as the one ShowInterstitial makes when it finds no ad.
void AdmobManager::HandleOnAdFailedToLoad_Inter(AdObject&, const AdError&) {}
void AdmobManager::HandleOnAdOpened_Inter(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdOpened event received");
}
void AdmobManager::HandleOnAdClosed_Inter(AdObject&, const AdEventArgs&) {
    DebugLog("HandleAdClosed event received");
    RequestInterstitialHigh();
    ResetAppopen();
}

}  // namespace curbside
