// SPDX-License-Identifier: MIT
// The ad manager's creation and start: sample ids, the first loads in order,
// the device gate, a failed initialisation and a second manager.
#include "ads_fixture.h"

namespace curbside {
namespace {

using testing::AdsTest;

// The scene holds two managers, one using test ads and one with ids of its own. No frame is run
// after the load, so the sample ids must be in place from creation, before any start.
TEST_F(AdsTest, TestAdsWritesTheSampleIdsAtCreationWhateverTheSceneSays) {
    ASSERT_TRUE(t.world.LoadAdditive(CURBSIDE_TEST_DIR "/ads/fixtures/TestAds.json"));
    auto& sample = *t.world.FindByPath("/Sample")->GetComponent<AdmobManager>();
    auto& configured = *t.world.FindByPath("/Configured")->GetComponent<AdmobManager>();
    const std::string banner = AdmobManager::kSampleBannerId,
                      inter = AdmobManager::kSampleInterstitialId,
                      video = AdmobManager::kSampleRewardedId;
    EXPECT_EQ(sample.AppOpenID, AdmobManager::kSampleAppOpenId);
    // All four banner members share one sample id, and the three tiers of interstitials and of
    // videos do likewise.
    for (const std::string* id :
         {&sample.BannerIdBig, &sample.BannerId, &sample.BannerIdMedium, &sample.BannerIdHigh})
        EXPECT_EQ(*id, banner);
    for (const std::string* id :
         {&sample.InterstitialId, &sample.InterstitialIdMedium, &sample.InterstitialIdHigh})
        EXPECT_EQ(*id, inter);
    for (const std::string* id :
         {&sample.RewardedId, &sample.RewardedIdMedium, &sample.RewardedIdHigh})
        EXPECT_EQ(*id, video);
    // The other manager keeps the ids from its scene, so the replacement touches only the manager
    // that asks for it.
    EXPECT_EQ(configured.AppOpenID, "open");
    EXPECT_EQ(configured.BannerIdHigh, "bh");
    EXPECT_EQ(configured.RewardedId, "r");
    EXPECT_EQ(AdmobManager::Instance.TryGet(), &configured);  // the last one created
}

TEST_F(AdsTest, StartInitialisesAnalyticsThenTheNetworkWhoseCallbackAsksForFiveAds) {
    StartManager();
    EXPECT_EQ(analytics.initializations, 1);
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Initialize"});
    // The flag waits for the network's callback. Starting only sends the request, and no ad is
    // asked for until the answer comes.
    EXPECT_FALSE(AdmobManager::IsInitiaized);

    Expect(network.CompleteInitialization(error));
    EXPECT_TRUE(AdmobManager::IsInitiaized);
    const std::vector<std::string> first = {"AppOpen open", "Banner bh", "Interstitial ih",
                                            "Rewarded rh", "Banner big"};
    // The order matters to the other tests too, which answer these same five loads by unit.
    EXPECT_EQ(Loads(), first);
    // The top banner spans the screen; the Big one is the medium rectangle bottom-left.
    EXPECT_EQ(network.Calls()[2], "Create Banner bh 1280x64 Top");
    EXPECT_EQ(network.Calls().back(), "Load Banner big");
    EXPECT_NE(std::find(network.Calls().begin(), network.Calls().end(),
                        "Create Banner big 300x250 BottomLeft"),
              network.Calls().end());
    EXPECT_EQ(t.log.Count("admob defualt bannner load"), 2u);
}

TEST_F(AdsTest, ARefusedDeviceInitialisesOnlyAnalytics) {
    struct Case {
        const char* system;
        int memoryMB;
        bool initialised;
    };
    const Case cases[] = {
        {"Android OS 8.1.0 / API-27", 512, false},
        {"Android OS 8.1.0 / API-27", 1024, true},
        {"Android OS 8", 512, true},  // shorter than the refused release
    };
    for (const Case& c : cases) {
        // Without the reset, a network initialised in one round would count as ready in the next.
        AdmobManager::ResetProcessState();
        network.ClearCalls();
        app.operatingSystem = c.system;
        app.memoryMB = c.memoryMB;
        // The recorder is shared by the rounds and keeps counting, so each one compares with its
        // own starting value: a refused device must still add exactly one.
        int before = analytics.initializations;
        StartManager();
        EXPECT_EQ(analytics.initializations, before + 1) << c.system;
        // A refused device makes no network call at all, not even Initialize; an accepted one
        // makes at least that call.
        EXPECT_EQ(!network.Calls().empty(), c.initialised) << c.system << " " << c.memoryMB;
    }
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{});
}

TEST_F(AdsTest, AFailedInitialisationIsOneLineAndNothingLoadsUntilALaterManager) {
    // The failure is set before the manager starts, because starting is what calls the network.
    network.initializeFailure = "the network refused to start";
    AdmobManager& first = StartManager();
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{"the network refused to start"});
    EXPECT_FALSE(AdmobManager::IsInitiaized);
    first.ShowInterstitial();
    first.ShowAllBanner();
    // Both show calls add nothing, since the flag never became true. The one entry is the attempt
    // that failed.
    EXPECT_EQ(network.Calls(), std::vector<std::string>{"Initialize"});

    StartManager("Again");
    Expect(network.CompleteInitialization(error));
    // The list still covers both managers, so five loads in total also proves that the first one
    // asked for none.
    EXPECT_EQ(Loads().size(), 5u);
}

// Initialisation belongs to the process, while interstitial handles belong to each manager. The
// newcomer finds the network ready but cannot see the High ad its predecessor has loaded.
TEST_F(AdsTest, ASecondManagerOnlyRequestsTheHighInterstitial) {
    Ready();
    Answer("ih", true);
    network.ClearCalls();
    AdmobManager& second = StartManager("Second");
    EXPECT_EQ(AdmobManager::Instance.TryGet(), &second);
    // Its own interstitial handle is new: a second High interstitial, and no second initialisation.
    EXPECT_EQ(network.Calls(),
              (std::vector<std::string>{"Create Interstitial ih", "Load Interstitial ih"}));
    // Analytics runs at each manager's start, unlike the network, which is initialised once.
    EXPECT_EQ(analytics.initializations, 2);
    // Banners are the process's: still there for the newcomer.
    EXPECT_TRUE(AdmobManager::bannerViewHigh);
    EXPECT_TRUE(AdmobManager::bannerViewBig);
}

TEST_F(AdsTest, BeforeInitialisationEveryGatedOperationIsIdle) {
    // The initialisation is left unanswered on purpose, so the flag stays false for every call
    // below.
    AdmobManager& m = StartManager();
    // This drops the Initialize entry, which would otherwise make the empty check fail.
    network.ClearCalls();
    m.RequestBannerHigh();
    m.RequestInterstitialHigh();
    m.RequestRewardedVideoHigh();
    m.ShowInterstitial();
    m.ShowRewardedVideo();
    m.ShowAllBanner();
    m.LoadAd();
    m.ShowAdIfAvailable();
    m.ShowBannerBig();
    EXPECT_TRUE(network.Calls().empty());
    // Eight of the nine calls are silent. ShowBannerBig logs its first line before its gate and
    // then stops.
    EXPECT_EQ(t.log.Lines(), std::vector<std::string>{"Big Banner"});
}

}  // namespace
}  // namespace curbside
