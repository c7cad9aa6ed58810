// SPDX-License-Identifier: MIT
// The simulated ad network: its file, loads that answer after their latency
// at the start of a frame, full-screen ads that hold the game and close
// themselves, the reward after the count-down, and repeatable answers.
#include "services/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/test_world.h"

namespace curbside {
namespace {

// Turns JSON into a config for tests that expect it to parse. A parse failure is recorded with its
// message, and a default config is returned, so the caller goes on without reading an empty
// optional.
SimulatedAdConfig Config(const std::string& json) {
    std::string error;
    auto c = SimulatedAdConfig::Parse(json, error);
    EXPECT_TRUE(c) << error;
    return c ? *c : SimulatedAdConfig{};
}

// The network and a world whose frames deliver what it hands over.
struct Rig {
    // Order matters here: `t` is declared before `network`, so the world exists first, and the
    // network is fully built before its address is installed.
    explicit Rig(const std::string& json) : network(Config(json)) {
        AdNetworkClient::Install(&network);
    }
    // Runs before the members are destroyed, so AdNetworkClient lets go of the network while it is
    // still alive. A later Rig in the same test can then install its own.
    ~Rig() { AdNetworkClient::Install(nullptr); }
    // One pass of the program's loop: the clock moves, then a frame unless held.
    void Pass(double seconds = 1.0 / 60) {
        // The clock moves before the frame, so an answer that falls due in this pass is delivered
        // by this pass's frame. While an ad holds the game the frame is skipped, and the world's
        // frame count stands still although the network's time goes on.
        network.Advance(seconds);
        if (!network.HoldsFrames()) t.world.RunFrame(static_cast<float>(seconds));
    }
    void Passes(int n) {
        for (int i = 0; i < n; ++i) Pass();
    }
    testing::TestWorld t;
    SimulatedAdNetwork network;
};

TEST(SimulatedAdConfigTest, BadFilesNameWhatIsWrong) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"[1]", "the file must hold one JSON object"},
        {R"({"displaySeconds": -1})", "displaySeconds must be a number from"},
        {R"({"answers": "sometimes"})", "answers must be"},
        {R"({"units": {"a": {"fill": 2}}})", "units.a.fill must be a number from"},
        {R"({"default": {"latency": [2, 1]}})",
         "default.latency must be seconds or [least, most] seconds"},
        {R"({"units": []})", "units must be an object"},
        {"{", "parse error"},
        // An id the file spells with an escape holds the control byte itself: the
        // message shows it escaped, so nothing reaches the terminal as a command.
        {R"({"units": {"a\u001b[2J": {"fill": 2}}})", "units.a\\x1b[2J.fill must be"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SimulatedAdConfig::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(SimulatedAdConfig::Load("/nonexistent/ads.json", error));
    EXPECT_NE(error.find("/nonexistent/ads.json"), std::string::npos);
}

TEST(SimulatedAdConfigTest, TheShippedFileIsValidAndCoversEveryUnitOfTheGame) {
    std::string error;
    auto c = SimulatedAdConfig::Load(CURBSIDE_ASSET_DIR "/ads/network.json", error);
    ASSERT_TRUE(c) << error;
    // An exact count: adding a unit to the shipped file or removing one means changing this number
    // too.
    EXPECT_EQ(c->units.size(), 11u);
    EXPECT_EQ(c->displaySeconds, 5);
    EXPECT_EQ(c->answers, SimulatedAdConfig::Answers::Auto);
}

TEST(SimulatedAdNetworkTest, ALoadAnswersAfterItsLatencyAtTheStartOfAFrame) {
    Rig r(R"({"initSeconds": 0.1, "default": {"fill": 1, "latency": 0.5}})");
    bool ready = false;
    AdNetworkClient::Initialize([&](const AdInitializationStatus&) { ready = true; });
    // Five passes are about 0.083 s, short of the 0.1 s start-up; two more make about 0.117 s. Six
    // passes would land on the boundary, where rounding could decide the result.
    r.Passes(5);
    EXPECT_FALSE(ready);
    r.Passes(2);
    EXPECT_TRUE(ready);

    InterstitialHandle ad("unit");
    int loaded = 0;
    ad->onLoaded.push_back([&](AdObject&, const AdEventArgs&) { ++loaded; });
    ad.LoadAd({});
    r.network.Advance(0.6);  // due, handed over, but not yet delivered
    EXPECT_EQ(loaded, 0);
    // Advance alone ran no callback; this frame delivers the answer, and the handle reports the ad
    // as loaded.
    r.t.world.RunFrame(1.0f / 60);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad.IsLoaded());
}

TEST(SimulatedAdNetworkTest, OffAndUnknownUnitsFailEveryLoadWithAClearMessage) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Three ways to fail a load: the global switch, a unit absent from a file that lists others,
    // and a fill of 0 with its own error text. The rewarded ad and the app-open ad must both
    // report the same message.
    for (Case c : {Case{R"({"answers": "off"})", "ads are switched off (--ads off)"},
                   Case{R"({"units": {"known": {}}})", "no inventory for the ad unit 'unit'"},
                   Case{R"({"default": {"fill": 0, "error": "No fill."}})", "No fill."}}) {
        Rig r(c.json);
        std::string failure;
        RewardedHandle ad("unit");
        ad->onFailedToLoad.push_back([&](AdObject&, const AdError& e) { failure = e.message; });
        ad.LoadAd({});
        // 120 passes are two seconds of simulated time, which leaves room for the load's latency.
        r.Passes(120);
        EXPECT_EQ(failure, c.message) << c.json;
        // Stays empty if the callback is not called or is called without an error, so the ASSERT
        // below catches both before the message is read.
        std::optional<AdError> appOpenError;
        AdNetworkClient::LoadAppOpen(
            "unit", ScreenOrientation::LandscapeLeft, {},
            [&](AppOpenHandle, std::optional<AdError> e) { appOpenError = e; });
        r.Passes(120);
        ASSERT_TRUE(appOpenError) << c.json;
        EXPECT_EQ(appOpenError->message, c.message);
    }
}

TEST(SimulatedAdNetworkTest, AnUnattendedRewardedVideoHoldsTheGamePaysAndClosesItself) {
    Rig r(
        R"({"displaySeconds": 5, "rewardSeconds": 3, "currency": "EUR", "default": {"latency": 0, "value": 42}})");
    // One list takes entries from the network's pause hook and from the ad's own callbacks, so the
    // order between the two sources is checked as well.
    std::vector<std::string> events;
    r.network.onAppPause = [&](bool paused) { events.push_back(paused ? "pause" : "resume"); };
    RewardedHandle ad("unit");
    ad->onOpening.push_back([&](AdObject&, const AdEventArgs&) { events.push_back("opening"); });
    ad->onPaid.push_back([&](AdObject&, const AdValue& v) {
        events.push_back(v.currencyCode + std::to_string(v.value));
    });
    ad->onEarnedReward.push_back([&](AdObject&, const AdReward&) { events.push_back("earned"); });
    ad->onClosed.push_back([&](AdObject&, const AdEventArgs&) { events.push_back("closed"); });
    ad.LoadAd({});
    // Even with a latency of 0 the answer needs a pass: it is delivered by a frame, not from
    // inside LoadAd.
    r.Pass();
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    r.Pass();
    EXPECT_TRUE(r.network.HoldsFrames());
    // A refused press must not queue a close for later; the pass count below would come out far
    // too small if it did.
    EXPECT_FALSE(r.network.PressClose());  // no close control during the count-down
    auto shown = r.network.FullScreenAd();
    ASSERT_TRUE(shown);
    // One pass can have taken at most 1/60 s from the 3 s count-down, which leaves about 2.98.
    EXPECT_GT(shown->countdown, 2.9);
    int64_t frames = r.t.world.Time().frameCount;
    int passes = 0;
    // The limit of 1000 passes ends the loop if the ad never closes, and the count check then
    // fails instead of the test hanging.
    for (; r.network.Showing() && passes < 1000; ++passes) r.Pass();
    // Five seconds at 60 passes a second make 300; the margin of 2 absorbs the pass already made
    // and rounding.
    EXPECT_NEAR(passes, 60 * 5, 2);
    EXPECT_EQ(r.t.world.Time().frameCount, frames + 1);  // only the frame that delivers the close
    // The game is paused before the ad reports that it opened, and resumes after the close has
    // been delivered. The reward comes before the close.
    const std::vector<std::string> expected = {"pause",  "opening", "EUR42",
                                               "earned", "closed",  "resume"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(r.network.EarnedEvents(), 1);
}

TEST(SimulatedAdNetworkTest, APersonClosesAnInterstitialAtOnce) {
    Rig r(R"({"default": {"latency": 0}})");
    int closed = 0;
    InterstitialHandle ad("unit");
    ad->onClosed.push_back([&](AdObject&, const AdEventArgs&) { ++closed; });
    ad.LoadAd({});
    r.Pass();
    ad.Show();
    r.Pass();
    ASSERT_TRUE(r.network.HoldsFrames());
    EXPECT_TRUE(r.network.PressClose());
    EXPECT_FALSE(r.network.PressClose());  // one close on its way is enough
    // The press only sends the close on its way; these passes deliver it. The count of 1 shows
    // that the refused second press added nothing.
    r.Pass();
    r.Pass();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(r.network.HoldsFrames());
}

// The first ad closed early by the player leaves its own self-close waiting;
// when that falls due during the next ad, the next ad still holds the game and
// can still be closed.
TEST(SimulatedAdNetworkTest, AnEarlierAdsSelfCloseDoesNotReleaseTheNextAd) {
    Rig r(R"({"displaySeconds": 5, "frequencyCapSeconds": 0, "default": {"latency": 0}})");
    InterstitialHandle first("first"), second("second");
    first.LoadAd({});
    second.LoadAd({});
    r.Pass();
    first.Show();
    r.Pass();
    ASSERT_TRUE(r.network.PressClose());
    r.Passes(2);
    ASSERT_FALSE(r.network.Showing());
    r.Passes(60);
    second.Show();
    r.Pass();
    // Past the first ad's display time, short of the second's.
    for (int i = 0; i < 4 * 60; ++i) {
        r.Pass();
        ASSERT_TRUE(r.network.HoldsFrames()) << "released after " << i << " passes";
    }
    EXPECT_TRUE(r.network.PressClose());
    r.Passes(2);
    EXPECT_FALSE(r.network.Showing());
    EXPECT_FALSE(r.network.HoldsFrames());
}

// One full-screen ad per cap at most: within it an interstitial's load and show
// get no fill through their usual failure events, a rewarded video the player
// asked for still plays, and once the cap has run out interstitials fill again.
TEST(SimulatedAdNetworkTest, TheFrequencyCapHoldsInterstitialsBack) {
    EXPECT_EQ(SimulatedAdConfig{}.frequencyCapSeconds, 90);
    Rig r(R"({"frequencyCapSeconds": 10, "displaySeconds": 1, "rewardSeconds": 1,
              "default": {"latency": 0}})");
    InterstitialHandle first("first"), second("second"), third("third"), fourth("fourth");
    RewardedHandle video("video");
    std::vector<std::string> failures;
    second->onFailedToShow.push_back(
        [&](AdObject&, const AdError& e) { failures.push_back("show: " + e.message); });
    third->onFailedToLoad.push_back(
        [&](AdObject&, const AdError& e) { failures.push_back("load: " + e.message); });
    fourth->onFailedToLoad.push_back(
        [&](AdObject&, const AdError& e) { failures.push_back("load: " + e.message); });
    first.LoadAd({});
    second.LoadAd({});
    video.LoadAd({});
    r.Pass();
    ASSERT_TRUE(first.IsLoaded() && second.IsLoaded() && video.IsLoaded());
    first.Show();
    r.Passes(2 * 60);  // shown and closed by itself
    ASSERT_FALSE(r.network.Showing());
    third.LoadAd({});
    r.Passes(6);
    EXPECT_FALSE(third.IsLoaded());
    // An ad loaded before the cap began does not present within it either.
    second.Show();
    r.Passes(2);
    EXPECT_FALSE(r.network.HoldsFrames());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("frequency cap"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("frequency cap"), std::string::npos) << failures[1];
    video.Show();
    r.Pass();
    EXPECT_TRUE(r.network.HoldsFrames());
    r.Passes(2 * 60);
    ASSERT_FALSE(r.network.Showing());
    // The cap runs from the start of the last full-screen ad, the video's.
    r.Passes(7 * 60);
    fourth.LoadAd({});
    r.Passes(6);
    EXPECT_FALSE(fourth.IsLoaded());
    EXPECT_EQ(failures.size(), 3u);
    r.Passes(2 * 60);
    fourth.LoadAd({});
    r.Pass();
    ASSERT_TRUE(fourth.IsLoaded());
    fourth.Show();
    r.Pass();
    EXPECT_TRUE(r.network.HoldsFrames());
}

TEST(SimulatedAdNetworkTest, TheSameSeedGivesTheSameAnswers) {
    // Each run builds its own Rig, so the second starts again from the seed instead of continuing
    // the first run's random sequence.
    auto run = [] {
        Rig r(
            R"({"seed": 11, "default": {"fill": 0.5, "latency": [0.1, 2], "neverAnswers": 0.1}})");
        std::vector<InterstitialHandle> ads;
        std::string answers;
        for (int i = 0; i < 20; ++i) {
            ads.emplace_back("unit");
            // `i` is captured by value because the callback runs after the loop has ended. The
            // letter and number record both the outcome and the order of arrival.
            ads.back()->onLoaded.push_back([&answers, i](AdObject&, const AdEventArgs&) {
                answers += "L" + std::to_string(i);
            });
            ads.back()->onFailedToLoad.push_back(
                [&answers, i](AdObject&, const AdError&) { answers += "F" + std::to_string(i); });
            ads.back().LoadAd({});
        }
        // 150 passes are 2.5 s, longer than the greatest latency of 2 s. Loads still silent by
        // then are those drawn as never answering.
        r.Passes(150);
        return answers;
    };
    std::string first = run();
    EXPECT_EQ(first, run());
    // Both outcomes must occur; two empty or one-sided strings could match without showing that
    // the draws repeat.
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
}

TEST(SimulatedAdNetworkTest, ScriptAnswersLeaveEveryLoadWaiting) {
    Rig r(R"({"answers": "script"})");
    BannerHandle banner("top", {1280, 64}, AdPosition::Top);
    banner.LoadAd({});
    // Ten simulated seconds pass without an answer, so the load is waiting for the script and not
    // for a latency.
    r.Passes(600);
    ASSERT_EQ(r.network.PendingLoads().size(), 1u);
    std::string error;
    // The answer goes by the unit's name. The loaded banner becomes visible without a call to
    // Show, and Hide takes it away again.
    EXPECT_TRUE(r.network.AnswerLoad("top", true, "", error)) << error;
    EXPECT_EQ(r.network.VisibleBanners().size(), 1u);
    banner.Hide();
    EXPECT_TRUE(r.network.VisibleBanners().empty());
}

// A long session's state keeps the latest calls, all the record holds, and counts them all.
TEST(SimulatedAdNetworkTest, TheStateShowsTheLatestCallsAndHowManyThereWere) {
    Rig r(R"({"answers": "script"})");
    BannerHandle banner("top", {1280, 64}, AdPosition::Top);
    size_t total = ScriptedAdNetwork::kMaxRecordedCalls + 10;
    // Starts from the calls already recorded and stops one short of `total`; the Show below is the
    // last one. This relies on each Show and Hide adding one call.
    for (size_t i = r.network.CallCount(); i + 1 < total; ++i)
        i % 2 ? banner.Show() : banner.Hide();
    banner.Show();
    auto state = nlohmann::json::parse(r.network.StateJson());
    EXPECT_EQ(state["callCount"], total);
    ASSERT_EQ(state["calls"].size(), r.network.Calls().size());
    // Fewer entries than calls made proves that the record dropped some, while `callCount` still
    // includes them.
    EXPECT_LT(state["calls"].size(), total);
    EXPECT_EQ(state["calls"].front(), r.network.Calls().front());
    EXPECT_EQ(state["calls"].back(), r.network.Calls().back());
    // Clearing empties the record but must not restart the count.
    r.network.ClearCalls();
    EXPECT_EQ(nlohmann::json::parse(r.network.StateJson())["callCount"], total);
}

}  // namespace
}  // namespace curbside
