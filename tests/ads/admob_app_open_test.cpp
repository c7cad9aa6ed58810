// SPDX-License-Identifier: MIT
// App-open ads: the first one of the process shows at once, later ones wait
// for a return to the foreground, a held ad goes stale at four hours, and
// faults of a real network (late, repeated and stray callbacks) do no harm.
#include "ads_fixture.h"

namespace curbside {
namespace {

using testing::AdsTest;

// False means the pause has ended, which is the return to the foreground that a held app-open ad
// waits for. No earlier pause is needed for it to count.
void Resume(testing::TestWorld& t) { t.world.NotifyApplicationPause(false); }

TEST_F(AdsTest, TheFirstAppOpenAdShowsOnLoadAndLaterOnesWaitForAResume) {
    Ready();
    // Ready leaves its own initialise and load calls in the list. Dropping them means the next
    // check sees only what the loaded ad caused.
    network.ClearCalls();
    Answer("open", true);
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Show AppOpen open"});
    t.log.Clear();
    Expect(network.Present(error));
    EXPECT_TRUE(AdmobManager::isShowingAd);
    Expect(network.RecordImpression(error));
    Expect(network.Pay({"EUR", 1250, 2}, error));
    // From here the list holds only what the close causes, a single load and no show.
    network.ClearCalls();
    Expect(network.Close(error));
    const std::vector<std::string> lines = {"Displayed app open ad", "Recorded ad impression",
                                            "Received paid event. (currency: EUR, value: 1250",
                                            "Closed app open ad"};
    EXPECT_EQ(t.log.Lines(), lines);
    EXPECT_FALSE(AdmobManager::isShowingAd);
    EXPECT_EQ(network.Calls(),
              std::vector<std::string>{"Load AppOpen open"});  // a new load at once

    Answer("open", true);
    // The one call is still the load made by the close. The process has used up its immediate
    // show, so this ad is kept.
    EXPECT_EQ(network.Calls().size(), 1u);  // held, not shown
    // Going to the background must not show the ad. Only the notification with false does.
    t.world.NotifyApplicationPause(true);
    EXPECT_EQ(network.Calls().size(), 1u);
    Resume(t);
    EXPECT_EQ(network.Calls().back(), "Show AppOpen open");
}

// Being the first ad of the process is not enough to show at once, because an interstitial is on
// screen when the load arrives. The ad must be held rather than lost, so the later resume can
// still show it.
TEST_F(AdsTest, TheFirstAdLoadedWhileAnotherShowsWaitsLikeAnyLaterOne) {
    AdmobManager& m = Ready();
    Answer("ih", true);
    m.ShowInterstitial();
    Answer("open", true);
    EXPECT_EQ(network.Calls().back(), "Show Interstitial ih");
    Expect(network.Close(error));
    // An interstitial's close clears the showing flag only half a second later, and one second
    // gets past that. A resume straight after the close would show nothing.
    t.Seconds(1);
    Resume(t);
    EXPECT_EQ(network.Calls().back(), "Show AppOpen open");
}

TEST_F(AdsTest, AHeldAdIsFreshForJustUnderFourHours) {
    struct Case {
        int minutes;
        bool shown;
    };
    for (Case c : {Case{239, true}, Case{240, false}, Case{300, false}}) {
        // Each round needs a fresh process state, or the first ad of the second round would be
        // held instead of shown.
        AdmobManager::ResetProcessState();
        Ready();
        Answer("open", true);  // the first one shows and closes
        Expect(network.Close(error));
        // The clock is fixed before the second load, since the age counts from loading. From
        // 12:00, 239 minutes gives 15:59 and the ad shows; 240 gives 16:00 and it is already
        // stale.
        app.now = UtcDateTime{2030, 6, 1, 12, 0, 0, 0};
        Answer("open", true);
        app.now =
            UtcDateTime::FromUnixMilliseconds(app.now.UnixMilliseconds() + c.minutes * 60'000LL);
        network.ClearCalls();
        Resume(t);
        // A stale ad is neither shown nor replaced.
        EXPECT_EQ(network.Calls(), c.shown ? std::vector<std::string>{"Show AppOpen open"}
                                           : std::vector<std::string>{})
            << c.minutes << " minutes";
        // The scripted network lives through all three rounds. A showing ad or an unanswered load
        // left here would mix with the next round's.
        if (network.Showing()) Expect(network.Close(error));
        while (!network.PendingLoads().empty()) network.AnswerLoad("", false, "", error);
        t.world.DestroyObject(AdmobManager::Instance->Owner());
        t.Frames(1);
    }
}

// The flag raised by the interstitial outlasts its close by half a second. A resume inside that
// time must leave the held ad in place, so that the last resume can show it.
TEST_F(AdsTest, AResumeWithinHalfASecondOfACloseShowsNothing) {
    AdmobManager& m = Ready();
    Answer("open", true);
    Expect(network.Close(error));
    Answer("open", true);
    Answer("ih", true);
    m.ShowInterstitial();
    Resume(t);  // the interstitial is on screen
    Expect(network.Close(error));
    // At 60 frames a second, 20 frames are about 0.33 s, still inside the block. The ten further
    // frames below make 30, or 0.5 s, and the block ends.
    t.Frames(20);
    network.ClearCalls();
    Resume(t);
    EXPECT_TRUE(network.Calls().empty());
    t.Frames(10);
    Resume(t);
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Show AppOpen open"});
}

TEST_F(AdsTest, ALoadErrorIsOneLineAndNoFurtherAppOpenAdComes) {
    Ready();
    t.log.Clear();
    network.ClearCalls();
    Answer("open", false, "Network error");
    EXPECT_EQ(t.log.Lines(),
              std::vector<std::string>{"Failed to load the ad. (reason: Network error)"});
    Resume(t);
    // Neither a show nor a load appears: the failure was not retried, and the resume does not ask
    // for a new ad.
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(AdsTest, AFailedPresentationDropsTheAdLoadsAnotherAndKeepsTheFlag) {
    Ready();
    Answer("open", true);
    t.log.Clear();
    network.ClearCalls();
    // The failure comes in place of Present, after the show was already asked for.
    Expect(network.FailToPresent("the screen is locked", error));
    EXPECT_EQ(t.log.Lines(),
              std::vector<std::string>{"Failed to present the ad (reason: the screen is locked)"});
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Load AppOpen open"});
    EXPECT_FALSE(AdmobManager::isShowingAd);
}

TEST_F(AdsTest, CallbacksAfterTheManagerIsGoneAreDropped) {
    AdmobManager& m = Ready();
    Answer("rh", true);
    m.ShowRewardedVideo();
    t.world.DestroyObject(m.Owner());
    t.Frames(1);
    t.log.Clear();
    network.ClearCalls();
    // With a living manager these four callbacks would pay the reward, load High again, show the
    // app-open ad and request the Medium banner.
    Expect(network.Earn({}, error));
    Expect(network.Close(error));
    Answer("open", true);
    Answer("bh", false);
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(t.log.Lines().empty());
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(AdsTest, RepeatedAndStrayEventsCostNothing) {
    AdmobManager& m = Ready();
    Answer("ih", true);
    m.ShowInterstitial();
    // The ad is taken by reference while it is on screen, because after the close the network no
    // longer reports it as showing.
    AdObject& shown = *network.Showing();
    Expect(network.Close(error));
    // The network repeats the close and reports a late load of the same ad.
    shown.Raise(shown.onClosed, AdEventArgs{});
    shown.RaiseLoaded();
    // Each of the two closes starts its own half-second reset, and one second outlasts both.
    t.Seconds(1);
    EXPECT_FALSE(AdmobManager::isShowingAd);
    EXPECT_EQ(t.log.Count("HandleAdClosed event received"), 2u);
}

}  // namespace
}  // namespace curbside
