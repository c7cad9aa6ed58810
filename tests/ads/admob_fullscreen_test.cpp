// SPDX-License-Identifier: MIT
// Interstitials and rewarded videos: the tier chains through their failures,
// the show order, the result screen's two requests, the 700 cash reward, and
// the half-second after a close during which no app-open ad may appear.
#include <limits>

#include "ads_fixture.h"
#include "platform/game_time.h"

namespace curbside {
namespace {

using testing::AdsTest;

// Walks interstitials and rewarded videos from load to close, using Answer for loads and Present,
// Earn, Close and FailToPresent for what happens on screen. Both formats try High, Medium and
// Default in turn, but with nothing loaded an interstitial ask reloads High on its existing
// handle, while a video ask creates a Default one. Showing an interstitial sets isShowingAd, and
// its close starts a half-second timer that clears it, so frames must run before an app-open ad
// can appear. Cash changes on an earned event, not on a close.
TEST_F(AdsTest, InterstitialTiersFailDownTheChainOnceAndWaitForTheNextAsk) {
    AdmobManager& m = Ready();
    network.ClearCalls();
    t.log.Clear();
    Answer("ih", false);
    Answer("im", false);
    Answer("i", false);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Interstitial im", "Interstitial i"}));
    EXPECT_TRUE(t.log.Lines().empty());  // the interstitials' failures log nothing

    // Nothing loaded: nothing shows and High loads again on its own handle.
    network.ClearCalls();
    m.ShowInterstitial();
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Load Interstitial ih"});
    EXPECT_FALSE(AdmobManager::isShowingAd);
}

TEST_F(AdsTest, AResultScreensTwoAsksShowTwoTiersThenLoadHigh) {
    AdmobManager& m = Ready();
    Answer("ih", false);
    Answer("im", true);
    // The failed High tier is asked for by hand, since the chain only moves downwards. Both tiers
    // are then loaded, and High must win.
    m.RequestInterstitialHigh();  // High loads later on the same handle
    Answer("ih", true);
    network.ClearCalls();
    m.ShowInterstitial();
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Show Interstitial ih"});
    // The flag is already set by the ask itself; the network has not reported a presentation yet.
    EXPECT_TRUE(AdmobManager::isShowingAd);
    Expect(network.Close(error));  // the player closes it
    network.ClearCalls();
    // No frame has run since the close: the half-second block holds back app-open ads, not the
    // next interstitial. High is loading again, so Medium is the one left to show.
    m.ShowInterstitial();
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Show Interstitial im"});
    Expect(network.Close(error));
    network.ClearCalls();
    m.ShowInterstitial();
    // High is already loading from the close; asking again loads it once more.
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Load Interstitial ih"});
}

TEST_F(AdsTest, RequestingALoadedTierChangesNothing) {
    AdmobManager& m = Ready();
    Answer("ih", true);
    Answer("rh", true);
    network.ClearCalls();
    // A loaded tier must ignore the request, since a new load would throw away an ad that is ready
    // to show.
    m.RequestInterstitialHigh();
    m.RequestRewardedVideoHigh();
    m.ShowInterstitialMedium();  // nothing there, and it asks for nothing
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(AdsTest, AClosedInterstitialBlocksAppOpenAdsForHalfARealSecondEvenWhilePaused) {
    AdmobManager& m = Ready();
    Answer("ih", true);
    m.ShowInterstitial();
    // With the time scale at 0 a timer on game time would never end, so the flag clears after 30
    // frames only if the delay counts real time.
    t.world.Time().timeScale = 0;  // the game pauses right after asking
    Expect(network.Present(error));
    t.log.Clear();
    Expect(network.Close(error));
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{"HandleAdClosed event received"});
    EXPECT_EQ(network.PendingLoads().back().adUnitId, "ih");
    EXPECT_TRUE(AdmobManager::isShowingAd);
    t.Frames(29);
    EXPECT_TRUE(AdmobManager::isShowingAd);
    t.Frames(1);
    EXPECT_FALSE(AdmobManager::isShowingAd);
}

TEST_F(AdsTest, TwoResetsEachClearTheFlagHalfASecondAfterThemselves) {
    AdmobManager& m = Ready();
    m.ResetAppopen();
    t.Frames(18);  // 0.3 s
    m.ResetAppopen();
    t.Frames(12);
    EXPECT_FALSE(AdmobManager::isShowingAd);  // the first reset
    // The resets start at frames 0 and 18, so they end at frames 30 and 48. Setting the flag by
    // hand at frame 30 shows that the second reset still runs and was not merged with the first.
    AdmobManager::isShowingAd = true;
    t.Frames(18);
    EXPECT_FALSE(AdmobManager::isShowingAd);  // and the second
}

TEST_F(AdsTest, AShownInterstitialThatNeverClosesKeepsAppOpenAdsBlocked) {
    AdmobManager& m = Ready();
    // Uses up the rule that the first ad shows at once, so that the next app-open ad is held and a
    // resume could show it.
    Answer("open", true);  // the first app-open ad shows at once
    Expect(network.Close(error));
    Answer("open", true);
    Answer("ih", true);
    m.ShowInterstitial();
    // No close arrives, so no reset starts; a full minute alone does not lift the block.
    t.Seconds(60);
    network.ClearCalls();
    t.world.NotifyApplicationPause(false);
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(AdsTest, AWatchedVideoPays700OncePerEarnedEventWhateverTheNetworkSays) {
    AdmobManager& m = Ready();
    PreferenceStore::SetInt("Cash", 100);
    Answer("rh", true);
    EXPECT_TRUE(m.IsVideoLoaded());
    m.ShowRewardedVideo();
    EXPECT_FALSE(m.IsVideoLoaded());
    Expect(network.Present(error));
    Expect(network.Earn({"coins", 5}, error));
    EXPECT_EQ(Cash(), 800);
    Expect(network.Close(error));
    EXPECT_EQ(Cash(), 800);
    EXPECT_EQ(network.PendingLoads().back().adUnitId, "rh");
    // A second earned event from the network pays again: one reward per event.
    Answer("rh", true);
    m.ShowRewardedVideo();
    Expect(network.Earn({"coins", 1}, error));
    Expect(network.Earn({"coins", 1}, error));
    EXPECT_EQ(Cash(), 2200);
    // Near the top the reward stops at the largest amount instead of wrapping round.
    Expect(network.Close(error));
    PreferenceStore::SetInt("Cash", 2147483000);
    Answer("rh", true);
    m.ShowRewardedVideo();
    Expect(network.Earn({"coins", 1}, error));
    EXPECT_EQ(Cash(), std::numeric_limits<int>::max());
}

TEST_F(AdsTest, AVideoClosedUnearnedPaysNothingAndStillLoadsHigh) {
    AdmobManager& m = Ready();
    Answer("rh", true);
    m.ShowRewardedVideo();
    network.ClearCalls();
    Expect(network.Close(error));
    EXPECT_EQ(Cash(), 0);
    EXPECT_EQ(Loads(), std::vector<std::string>{"Rewarded rh"});
}

TEST_F(AdsTest, RewardedTiersFailDownTheChainAndTheDefaultIsWhatShows) {
    AdmobManager& m = Ready();
    t.log.Clear();
    Answer("rh", false);
    Answer("rm", false);
    // Failed rewarded tiers log the same text as failed banners, so a count of this line mixes
    // both formats; here no banner has been answered.
    EXPECT_EQ(t.log.Count(" admob HandleAdLoaded event failed Banner"), 2u);
    Answer("r", true);
    EXPECT_TRUE(m.IsVideoLoaded());
    network.ClearCalls();
    m.ShowRewardedVideo();
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Show Rewarded r"});
}

TEST_F(AdsTest, WithNothingLoadedAVideoAskLoadsTheDefaultTier) {
    AdmobManager& m = Ready();
    network.ClearCalls();
    m.ShowRewardedVideo();
    EXPECT_EQ(network.Calls(), (std::vector<std::string>{"Create Rewarded r", "Load Rewarded r"}));
}

TEST_F(AdsTest, AVideoLoadedOnAReplacedHandleIsNeverShown) {
    AdmobManager& m = Ready();
    int replaced = 0;
    // The id has to be read before the second request, after which two pending loads share the
    // unit "rh" and the unit name no longer tells them apart.
    for (const auto& p : network.PendingLoads())
        if (p.adUnitId == "rh") replaced = p.adId;
    m.RequestRewardedVideoHigh();  // still loading: a new handle and request
    Expect(network.AnswerLoadById(replaced, true, "", error));
    EXPECT_FALSE(m.IsVideoLoaded());
    network.ClearCalls();
    m.ShowRewardedVideo();
    // The late answer belongs to the abandoned handle. The current High handle is still loading,
    // so the ask falls through to loading Default.
    EXPECT_EQ(Loads(), std::vector<std::string>{"Rewarded r"});
}

TEST_F(AdsTest, AVideoThatFailsToShowLogsTheMessageAndPaysNothing) {
    AdmobManager& m = Ready();
    Answer("rh", true);
    m.ShowRewardedVideo();
    network.ClearCalls();
    t.log.Clear();
    Expect(network.FailToPresent("the player left", error));
    EXPECT_EQ(t.log.Lines(),
              std::vector<std::string>{
                  "HandleRewardedAdFailedToShow event received with message: the player left"});
    // A video that fails to show requests no new load, unlike an app-open ad in the same position.
    EXPECT_TRUE(network.Calls().empty());
    EXPECT_TRUE(AdmobManager::isShowingAd);
    EXPECT_EQ(Cash(), 0);
}

TEST_F(AdsTest, AVideoAskedForOverAnInterstitialFailsAtTheNextFrameNotInsideTheAsk) {
    AdmobManager& m = Ready();
    Answer("ih", true);
    Answer("rh", true);
    m.ShowInterstitial();
    t.log.Clear();
    m.ShowRewardedVideo();
    // The refusal arrives as an event on the next frame, so the caller never gets the failure
    // callback while still inside its own ask.
    EXPECT_TRUE(t.log.Lines().empty());
    t.Frames(1);
    EXPECT_EQ(t.log.Lines(),
              std::vector<std::string>{"HandleRewardedAdFailedToShow event received with message: "
                                       "another ad is already showing"});
    EXPECT_EQ(Cash(), 0);
}

TEST_F(AdsTest, SingleTierVideoShowsLoadWhatIsMissing) {
    AdmobManager& m = Ready();
    network.ClearCalls();
    // Without a handle the single-tier ask does nothing, whereas a handle that exists but has not
    // loaded is replaced and requested again.
    m.ShowRewardedVideoMedium();  // no Medium handle yet
    EXPECT_TRUE(network.Calls().empty());
    m.ShowRewardedVideoHigh();  // High is loading: a new load on a new handle
    EXPECT_EQ(Loads(), std::vector<std::string>{"Rewarded rh"});
}

TEST_F(AdsTest, TheFacadeReachesTheManagerAndHidesItsFailures) {
    AdmobManager& m = Ready();
    auto& ads = t.world.CreateObject("Facade").AddComponent<AdsManager>();
    Answer("ih", true);
    Answer("rh", true);
    network.ClearCalls();
    ads.ShowStaticAd();
    // The interstitial has to close first, or the network would refuse the video because another
    // ad is showing. The close also adds a load between the two shows, so only the first and last
    // calls are compared.
    Expect(network.Close(error));
    ads.WatchRewardedVideo();
    EXPECT_EQ(network.Calls()[0], "Show Interstitial ih");
    EXPECT_EQ(network.Calls().back(), "Show Rewarded rh");
    Expect(network.Earn({}, error));
    EXPECT_EQ(Cash(), 700);

    t.world.DestroyObject(m.Owner());
    t.Frames(1);
    t.log.Clear();
    // With no manager left the facade must turn the failure into one log line; an exception
    // escaping here would fail the test.
    ads.ShowStaticAd();
    EXPECT_EQ(t.log.Lines().size(), 1u);
}

}  // namespace
}  // namespace curbside
