// SPDX-License-Identifier: MIT
// The ad manager's rewarded videos in three tiers, and their 700 cash.
#include "ads/admob_internal.h"
#include "game/game_constants.h"
#include "game/saturating_sum.h"

namespace curbside {

using namespace admob;

// Loads, shows and pays for rewarded videos across three tiers that share one request routine and
// differ in handle, unit id, request slot and handlers. A failed load asks for the next tier down,
// High to Medium to Default, and a Default failure ends the chain. Showing takes the first loaded
// tier in the same order. The earned event adds the cash, while the closed event of any tier
// starts loading again from High and calls ResetAppopen. Requests do nothing until IsInitiaized is
// true.
void AdmobManager::RequestRewardedTier(RewardedHandle& handle, const std::string& adUnitId,
                                       std::optional<AdLoadRequest>& requestMember,
                                       void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                       void (AdmobManager::*failed)(AdObject&, const AdError&),
                                       void (AdmobManager::*opening)(AdObject&, const AdEventArgs&),
                                       void (AdmobManager::*failedToShow)(AdObject&,
                                                                          const AdError&),
                                       void (AdmobManager::*earned)(AdObject&, const AdReward&),
                                       void (AdmobManager::*closed)(AdObject&,
                                                                    const AdEventArgs&)) {
    // A request made too early is dropped, not queued, so the caller has to ask again once
    // initialisation is complete.
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        // A loaded video is kept rather than replaced, which lets handlers request a tier without
        // checking it first. If High fails while Medium still holds a video, the fallback request
        // to Medium ends here and the chain stops with that video ready.
        if (HasLoaded(handle)) return;
        // Every load is a new handle; the one it replaces keeps its handlers.
        handle = RewardedHandle(adUnitId);
        // The handlers go on before LoadAd so that no outcome of the load can arrive unheard. They
        // are added to a new handle, so each one runs once per event however often the tier is
        // requested.
        handle->onLoaded.push_back(Bind(loaded));
        handle->onFailedToLoad.push_back(Bind(failed));
        handle->onOpening.push_back(Bind(opening));
        handle->onFailedToShow.push_back(Bind(failedToShow));
        handle->onEarnedReward.push_back(Bind(earned));
        handle->onClosed.push_back(Bind(closed));
        // The slot is filled right before it is dereferenced, so an empty optional from an earlier
        // state does not matter.
        requestMember = AdNetworkClient::BuildRequest();
        handle.LoadAd(*requestMember);
    });
}

// The handle, id, slot and handlers passed here must all belong to the same tier, because the
// failed handler decides which tier is tried next.
void AdmobManager::RequestRewardedVideoHigh() {
    RequestRewardedTier(
        rewardedAdHigh, RewardedIdHigh, requestHigh, &AdmobManager::HandleRewardedAdLoadedHigh,
        &AdmobManager::HandleRewardedAdFailedToLoadHigh, &AdmobManager::HandleRewardedAdOpeningHigh,
        &AdmobManager::HandleRewardedAdFailedToShowHigh, &AdmobManager::HandleUserEarnedRewardHigh,
        &AdmobManager::HandleRewardedAdClosedHigh);
}

void AdmobManager::RequestRewardedVideoMedium() {
    RequestRewardedTier(rewardedAdMedium, RewardedIdMedium, requestMedium,
                        &AdmobManager::HandleRewardedAdLoadedMedium,
                        &AdmobManager::HandleRewardedAdFailedToLoadMedium,
                        &AdmobManager::HandleRewardedAdOpeningMedium,
                        &AdmobManager::HandleRewardedAdFailedToShowMedium,
                        &AdmobManager::HandleUserEarnedRewardMedium,
                        &AdmobManager::HandleRewardedAdClosedMedium);
}

// The last tier of the chain: its failed handler requests nothing further.
void AdmobManager::RequestRewardedVideo() {
    RequestRewardedTier(
        rewardedAd, RewardedId, request, &AdmobManager::HandleRewardedAdLoaded,
        &AdmobManager::HandleRewardedAdFailedToLoad, &AdmobManager::HandleRewardedAdOpening,
        &AdmobManager::HandleRewardedAdFailedToShow, &AdmobManager::HandleUserEarnedReward,
        &AdmobManager::HandleRewardedAdClosed);
}

// Tries the tiers from High down and shows one video at most. With High empty and Medium and
// Default both loaded, Medium is shown and Default stays for a later call. When no tier is loaded,
// this call shows nothing and only starts a load.
void AdmobManager::ShowRewardedVideo() {
    if (!IsInitiaized) return;
    GuardMessage([&] {
        if (!AdsManager::IsValidSDK()) return;
        for (RewardedHandle* tier : {&rewardedAdHigh, &rewardedAdMedium, &rewardedAd}) {
            if (HasLoaded(*tier)) {
                // Raised before Show, so the flag is already set when the video takes the screen.
                isShowingAd = true;
                tier->Show();
                // This leaves the lambda, which skips both the lower tiers and the load after the
                // loop.
                return;
            }
        }
        // Unlike the interstitials, the Default tier.
        RequestRewardedVideo();
    });
}

// Shows this one tier with no fallback to the others. An empty handle ends the call without a
// load, so the tier must have been requested once before this can show or reload it.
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

// Looks at the same three handles that ShowRewardedVideo tries and starts no load itself. It does
// not test the initialisation flag or the device gate, which ShowRewardedVideo still applies.
bool AdmobManager::IsVideoLoaded() {
    return HasLoaded(rewardedAdHigh) || HasLoaded(rewardedAdMedium) || HasLoaded(rewardedAd);
}

// Adds the fixed kRewardCash to the player's cash, so 300 becomes 1000. All three earned handlers
// end here and ignore the reward the network reports, so its amount has no effect on the payment.
void AdmobManager::RewardonComplete() {
    GameConstants::cash(SaturatingSum(GameConstants::cash(), kRewardCash));
}

namespace {
// Shared by the three tiers, so the logged line does not tell which of them failed.
void LogRewardedFailedToShow(const AdError& error) {
    DebugLog("HandleRewardedAdFailedToShow event received with message: " + error.message);
}
}  // namespace

void AdmobManager::HandleRewardedAdLoadedHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
// First step of the fallback: a High load that fails turns into a Medium request. The error's own
// text is not passed to the log.
void AdmobManager::HandleRewardedAdFailedToLoadHigh(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestRewardedVideoMedium();
}
void AdmobManager::HandleRewardedAdOpeningHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShowHigh(AdObject&, const AdError& e) {
    LogRewardedFailedToShow(e);
}
// Payment hangs on the earned event and not on closing, so a video closed without that event pays
// nothing.
void AdmobManager::HandleUserEarnedRewardHigh(AdObject&, const AdReward&) { RewardonComplete(); }
// The shown video is used up, so the next one is requested at once to have it ready for the next
// call.
void AdmobManager::HandleRewardedAdClosedHigh(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

void AdmobManager::HandleRewardedAdLoadedMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
// Second step of the fallback, from Medium to Default.
void AdmobManager::HandleRewardedAdFailedToLoadMedium(AdObject&, const AdError&) {
    LogBannerFailed();
    RequestRewardedVideo();
}
void AdmobManager::HandleRewardedAdOpeningMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShowMedium(AdObject&, const AdError& e) {
    LogRewardedFailedToShow(e);
}
void AdmobManager::HandleUserEarnedRewardMedium(AdObject&, const AdReward&) { RewardonComplete(); }
// Goes back to High rather than reloading Medium, so the best tier gets a new chance after each
// video. Medium is requested again if that High load fails.
void AdmobManager::HandleRewardedAdClosedMedium(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

void AdmobManager::HandleRewardedAdLoaded(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdLoaded event received");
}
// The chain ends here without a retry, which keeps a device that gets no ads from requesting in a
// loop. The next load comes from a later call, such as ShowRewardedVideo finding nothing loaded.
void AdmobManager::HandleRewardedAdFailedToLoad(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleRewardedAdOpening(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdOpening event received");
}
void AdmobManager::HandleRewardedAdFailedToShow(AdObject&, const AdError& e) {
    LogRewardedFailedToShow(e);
}
void AdmobManager::HandleUserEarnedReward(AdObject&, const AdReward&) { RewardonComplete(); }
// Like the other tiers, it restarts the chain at High, not at its own tier.
void AdmobManager::HandleRewardedAdClosed(AdObject&, const AdEventArgs&) {
    DebugLog("HandleRewardedAdClosed event received");
    RequestRewardedVideoHigh();
    ResetAppopen();
}

}  // namespace curbside
