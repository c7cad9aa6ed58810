// SPDX-License-Identifier: MIT
// The ad manager's banners: the top tiers and the Big banner.
#include "ads/admob_internal.h"

namespace curbside {

using namespace admob;

// Requests, shows, hides and destroys the banners, which live in static handles and so are shared
// by every manager in the process. The three top banners form a chain: a failed High load requests
// Medium, a failed Medium load requests the default one, and there the chain ends. The Big banner
// stands apart, with its own place and no fallback. Each request goes through
// RequestBannerVariant, which fills the handle, binds the tier's four handlers and starts the
// load; the handlers then carry the chain on. Network calls run inside GuardFull, so an exception
// becomes a log line.
void AdmobManager::RequestBannerVariant(BannerHandle& view, const std::string& adUnitId,
                                        AdSize size, AdPosition position,
                                        std::optional<AdLoadRequest>& requestMember,
                                        void (AdmobManager::*loaded)(AdObject&, const AdEventArgs&),
                                        void (AdmobManager::*failed)(AdObject&, const AdError&),
                                        void (AdmobManager::*opened)(AdObject&, const AdEventArgs&),
                                        void (AdmobManager::*closed)(AdObject&,
                                                                     const AdEventArgs&)) {
    // The earlier view of the variant is replaced, not hidden or destroyed.
    view = BannerHandle(adUnitId, size, position);
    // Handlers are attached before LoadAd, so even an event raised during that call finds them.
    view->onLoaded.push_back(Bind(loaded));
    view->onFailedToLoad.push_back(Bind(failed));
    view->onOpening.push_back(Bind(opened));
    view->onClosed.push_back(Bind(closed));
    // A new request is built for each load and kept in the tier's member, unlike the
    // interstitials, which build theirs once.
    requestMember = AdNetworkClient::BuildRequest();
    view.LoadAd(*requestMember);
    DebugLog("admob defualt bannner load");
}

namespace {
AdSize TopBannerSize() {
    // Worked out at each request from the orientation at that moment; a banner already requested
    // keeps the size it was given.
    return AdNetworkClient::AnchoredAdaptiveBannerSize(AdNetworkClient::CurrentOrientation(),
                                                       AdSize::kFullWidth);
}
}  // namespace

// The entry to the chain, called once initialization completes. It asks for this tier alone; the
// lower ones follow only through the failure handlers.
void AdmobManager::RequestBannerHigh() {
    if (!Gates()) return;
    GuardFull("RequestBannerHigh", [&] {
        RequestBannerVariant(
            bannerViewHigh, BannerIdHigh, TopBannerSize(), AdPosition::Top, request_Banner_High,
            &AdmobManager::HandleOnAdLoaded_Banner_High, &AdmobManager::HandleOnAdFailedToLoadHigh,
            &AdmobManager::HandleOnAdOpenedHigh, &AdmobManager::HandleOnAdClosedHigh);
    });
}

// Reached from HandleOnAdFailedToLoadHigh, or directly to start the chain one step lower.
void AdmobManager::RequestBannerMedium() {
    if (!Gates()) return;
    GuardFull("RequestBannerMedium", [&] {
        RequestBannerVariant(bannerViewMedium, BannerIdMedium, TopBannerSize(), AdPosition::Top,
                             request_Banner_Medium, &AdmobManager::HandleOnAdLoaded_Banner_Medium,
                             &AdmobManager::HandleOnAdFailedToLoadMedium,
                             &AdmobManager::HandleOnAdOpenedMedium,
                             &AdmobManager::HandleOnAdClosedMedium);
    });
}

// The last tier: its failure handler only logs, so after that no top banner is requested until
// someone calls again.
void AdmobManager::RequestBanner() {
    if (!Gates()) return;
    GuardFull("RequestBanner", [&] {
        RequestBannerVariant(bannerView, BannerId, TopBannerSize(), AdPosition::Top,
                             request_Banner_Default, &AdmobManager::HandleOnAdLoaded_Banner_Default,
                             &AdmobManager::HandleOnAdFailedToLoad, &AdmobManager::HandleOnAdOpened,
                             &AdmobManager::HandleOnAdClosed);
    });
}

// A fixed rectangle at the bottom left, so it needs no orientation. Once loaded it is hidden, and
// ShowBannerBig brings it up.
void AdmobManager::RequestBannerBig() {
    if (!Gates()) return;
    GuardFull("RequestBannerBig", [&] {
        RequestBannerVariant(
            bannerViewBig, BannerIdBig, AdSize::MediumRectangle(), AdPosition::BottomLeft,
            request_Banner_Big, &AdmobManager::HandleOnAdLoaded_Banner_Big,
            &AdmobManager::HandleOnAdFailedToLoadBig, &AdmobManager::HandleOnAdOpenedBig,
            &AdmobManager::HandleOnAdClosedBig);
    });
}

void AdmobManager::ShowAllBanner() {
    if (!AdsManager::IsValidSDK() || !IsInitiaized) return;
    // All three top banners share one position, so they are hidden first to leave a single one
    // visible. HideBanner has its own guard, so a failure in it does not stop the showing below.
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
    // Logged ahead of the gates, so the line appears even when nothing can be shown yet.
    DebugLog("Big Banner");
    if (!Gates()) return;
    GuardFull("ShowBannerBig", [] {
        DebugLog("admob Show Banner ");
        if (bannerViewBig) bannerViewBig.Show();
    });
}

namespace {
// The shared body of the three single-tier calls; operation is the name that a failure is logged
// under. It does not test IsInitiaized, but a handle is only filled by a request that passed
// Gates, so before that view is empty and nothing happens.
void ShowOneBanner(const char* operation, const BannerHandle& view) {
    if (!AdsManager::IsValidSDK()) return;
    GuardFull(operation, [&] {
        // Written before the handle is tested, so this line in a log does not prove that a banner
        // was there.
        DebugLog("admob Show Banner ");
        if (view) view.Show();
    });
}
}  // namespace

void AdmobManager::ShowBanner() { ShowOneBanner("ShowBanner", bannerView); }
void AdmobManager::ShowBannerHigh() { ShowOneBanner("ShowBannerHigh", bannerViewHigh); }
void AdmobManager::ShowBannerMedium() { ShowOneBanner("ShowBannerMedium", bannerViewMedium); }

// Covers the top banners only; the Big one has HideBannerBig, so changing the top banner leaves it
// as it is.
void AdmobManager::HideBanner() {
    if (!AdsManager::IsValidSDK() || !IsInitiaized) return;
    GuardFull("HideBanner", [] {
        if (bannerView) bannerView.Hide();
        if (bannerViewHigh) bannerViewHigh.Hide();
        if (bannerViewMedium) bannerViewMedium.Hide();
    });
}

void AdmobManager::HideBannerBig() {
    // The handle is tested before the guard is entered, so a call with no Big banner does nothing
    // and logs nothing. HandleOnAdLoaded_Banner_Big relies on this function too.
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
    // Destroy is called on the views but the handles stay set. The run-state report therefore asks
    // Destroyed() as well as IsLoaded().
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
// The text is the same for every tier, so the log alone does not tell which banner loaded.
void LogBannerLoaded() {
    DebugLog("HandleAdLoaded event received");
    DebugLog("Banner Default Loaded Occure ");
}
void LogBannerOpened() {
    DebugLog("HandleAdOpened event received");
    DebugLog("Showing Banner Zelbrin - ");
}
void LogBannerClosed() { DebugLog("HandleAdClosed event received"); }
}  // namespace

void AdmobManager::HandleOnAdLoaded_Banner_High(AdObject&, const AdEventArgs&) {
    LogBannerLoaded();
}
void AdmobManager::HandleOnAdFailedToLoadHigh(AdObject&, const AdError&) {
    LogBannerFailed();
    // This starts a load on a different handle, so the failed High view stays in its own slot.
    RequestBannerMedium();
}
void AdmobManager::HandleOnAdOpenedHigh(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedHigh(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Medium(AdObject&, const AdEventArgs&) {
    LogBannerLoaded();
}
void AdmobManager::HandleOnAdFailedToLoadMedium(AdObject&, const AdError&) {
    LogBannerFailed();
    // The second and last step down: from here only the default banner is left to try.
    RequestBanner();
}
void AdmobManager::HandleOnAdOpenedMedium(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedMedium(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Default(AdObject&, const AdEventArgs&) {
    LogBannerLoaded();
}
void AdmobManager::HandleOnAdFailedToLoad(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleOnAdOpened(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosed(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

void AdmobManager::HandleOnAdLoaded_Banner_Big(AdObject&, const AdEventArgs&) {
    LogBannerLoaded();
    // The Big banner is loaded ahead of need, so it is put out of sight as soon as it arrives.
    HideBannerBig();
}
// No other tier stands in for the Big banner; a new RequestBannerBig is needed to try again.
void AdmobManager::HandleOnAdFailedToLoadBig(AdObject&, const AdError&) { LogBannerFailed(); }
void AdmobManager::HandleOnAdOpenedBig(AdObject&, const AdEventArgs&) { LogBannerOpened(); }
void AdmobManager::HandleOnAdClosedBig(AdObject&, const AdEventArgs&) { LogBannerClosed(); }

}  // namespace curbside
