// SPDX-License-Identifier: MIT
// Banners: the top chain High, Medium, Default, the failed High view that the
// menu still shows, the Big banner hidden at load and shown by result screens.
#include "ads_fixture.h"

namespace curbside {
namespace {

using testing::AdsTest;

// The handle is tested first because it may be empty. Being marked as shown is not enough: a view
// whose load failed can be shown and still has no ad, so the load is checked as well.
bool Visible(const BannerHandle& view) {
    return view && view->IsLoaded() && view->Visible() && !view->Destroyed();
}

TEST_F(AdsTest, TheHighBannerIsTheOnlyTopViewAndEachMenuStartHidesAndShowsIt) {
    AdmobManager& m = Ready();
    Answer("bh", true);
    EXPECT_TRUE(Visible(AdmobManager::bannerViewHigh));
    EXPECT_FALSE(AdmobManager::bannerViewMedium);
    network.ClearCalls();
    m.ShowAllBanner();
    // The hide comes before the show, so the view ends up visible. In the other order each menu
    // start would leave the screen without its banner.
    EXPECT_EQ(network.Calls(), (std::vector<std::string>{"Hide Banner bh", "Show Banner bh"}));
    EXPECT_TRUE(Visible(AdmobManager::bannerViewHigh));
}

// ShowAllBanner picks the top view by whether it exists, not by whether it has an ad. A failed
// load leaves the High view in place, so it is chosen before Medium.
TEST_F(AdsTest, AFailedHighViewStillWinsTheMenuOverALoadedMedium) {
    AdmobManager& m = Ready();
    t.log.Clear();
    Answer("bh", false);
    // The failure of High is what creates the Medium view, and the next answer needs that view's
    // pending load.
    ASSERT_TRUE(AdmobManager::bannerViewMedium);
    Answer("bm", true);
    EXPECT_TRUE(Visible(AdmobManager::bannerViewMedium));
    m.ShowAllBanner();
    // The Medium ad is hidden and the empty High view is "shown": no top ad from now on.
    EXPECT_FALSE(Visible(AdmobManager::bannerViewMedium));
    EXPECT_TRUE(network.VisibleBanners().empty());
    EXPECT_EQ(t.log.Count(" admob HandleAdLoaded event failed Banner"), 1u);
}

TEST_F(AdsTest, AllThreeTopBannersFailingLeavesThreeViewsAndThreeLines) {
    Ready();
    t.log.Clear();
    network.ClearCalls();
    Answer("bh", false);
    Answer("bm", false);
    Answer("b", false);
    // High is absent because its load was asked for before the list was cleared. Each failure
    // requests the next tier, and Default has none after it.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Banner bm", "Banner b"}));
    EXPECT_TRUE(AdmobManager::bannerViewHigh && AdmobManager::bannerViewMedium &&
                AdmobManager::bannerView);
    EXPECT_EQ(t.log.Count(" admob HandleAdLoaded event failed Banner"), 3u);
    // Five loads were waiting; bh leaves four, and bm and b are each added and then answered.
    EXPECT_EQ(network.PendingLoads().size(),
              4u);  // app-open, interstitial, video, Big; nothing retries
}

TEST_F(AdsTest, TheBigBannerHidesAtLoadShowsOnAResultAndStaysThroughTheMenu) {
    AdmobManager& m = Ready();
    t.log.Clear();
    Answer("big", true);
    EXPECT_EQ(t.log.Lines(), (std::vector<std::string>{"HandleAdLoaded event received",
                                                       "Banner Default Loaded Occure "}));
    EXPECT_FALSE(Visible(AdmobManager::bannerViewBig));
    m.ShowBannerBig();
    EXPECT_TRUE(Visible(AdmobManager::bannerViewBig));
    EXPECT_EQ(t.log.Lines().back(), "admob Show Banner ");
    m.ShowAllBanner();
    EXPECT_TRUE(Visible(AdmobManager::bannerViewBig));
}

TEST_F(AdsTest, ShowBannerBigBeforeTheViewExistsOnlyLogs) {
    AdmobManager& m = Ready();
    // Ready has already created the Big view, so the shared handle is emptied to get back to the
    // state before it existed.
    AdmobManager::bannerViewBig = {};
    t.log.Clear();
    m.ShowBannerBig();
    EXPECT_EQ(t.log.Lines(), (std::vector<std::string>{"Big Banner", "admob Show Banner "}));
}

TEST_F(AdsTest, ADestroyedViewStaysPresentButIsNeverUsedAgain) {
    AdmobManager& m = Ready();
    Answer("bh", true);
    m.DestoryBanner();
    // The handle is still set after the destroy, so a check for an empty handle does not reveal a
    // destroyed view.
    EXPECT_TRUE(AdmobManager::bannerViewHigh->Destroyed());
    m.ShowAllBanner();
    EXPECT_TRUE(network.VisibleBanners().empty());
}

TEST_F(AdsTest, ARefusedDeviceTouchesNoBanner) {
    AdmobManager& m = Ready();
    Answer("bh", true);
    // The device changes only after the manager is running. The gate must therefore be read at
    // each call, not remembered from the start.
    app.operatingSystem = "Android OS 8.1.0 / API-27";
    app.memoryMB = 512;
    network.ClearCalls();
    t.log.Clear();
    m.HideBanner();
    m.ShowAllBanner();
    m.DestoryBanner();
    m.ShowBannerBig();
    EXPECT_TRUE(network.Calls().empty());
    // ShowBannerBig writes this line before it asks the gate. Its second line, "admob Show Banner
    // ", comes after the gate and is missing here.
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{"Big Banner"});
}

TEST_F(AdsTest, AFailureInsideABannerOperationIsOneLineWithItsKindAndPlace) {
    AdmobManager& m = Ready();
    // The client goes only after initialisation, so the request passes its gate and fails inside,
    // where the exception is caught and logged.
    AdNetworkClient::Install(nullptr);  // the client is gone
    t.log.Clear();
    m.RequestBannerHigh();
    // This must stop the test on a mismatch, because the next check reads the first line.
    ASSERT_EQ(t.log.Lines().size(), 1u);
    EXPECT_EQ(t.log.Lines()[0],
              "std::runtime_error: the ad network client is not available at "
              "AdmobManager.RequestBannerHigh");
}

}  // namespace
}  // namespace curbside
