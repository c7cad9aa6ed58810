// SPDX-License-Identifier: MIT
// The ads facade: the device gate, the guard that keeps every failure from the
// caller, and what creating it does to the screen and to scene loads.
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/admob_manager.h"
#include "support/fake_application.h"
#include "support/test_world.h"

namespace curbside {
namespace {

TEST(AdsManagerTest, TheGateRefusesOnlyTheOneReleaseWithLittleMemory) {
    testing::TestWorld t;
    testing::FakeApplication app;
    struct Case {
        const char* system;
        int memoryMB;
        bool valid;
    };
    const Case cases[] = {
        {"Android OS 8.1.0 / API-27 (OPM1)", 512, false},
        {"Android OS 8.1.0 / API-27 (OPM1)", 1023, false},
        {"Android OS 8.1.0 / API-27 (OPM1)", 1024, true},
        {"Android OS 8.1.0", 512, false},  // exactly the release, nothing after it
        {"Android OS 8.1.1 / API-27", 512, true},
        {"android os 8.1.0 / API-27", 512, true},  // case matters
        {"Android OS 8.1.", 512, true},            // shorter than the release never matches
        {"", 0, true},
    };
    for (const Case& c : cases) {
        app.operatingSystem = c.system;
        app.memoryMB = c.memoryMB;
        EXPECT_EQ(AdsManager::IsValidSDK(), c.valid) << c.system << " " << c.memoryMB;
    }
}

TEST(AdsManagerTest, ValidDeviceNeedsMoreThanTheThreshold) {
    testing::TestWorld t;
    testing::FakeApplication app;
    auto& ads = t.world.CreateObject("Ads").AddComponent<AdsManager>();
    app.memoryMB = 1024;
    EXPECT_FALSE(ads.IsValidDevice());
    app.memoryMB = 1025;
    EXPECT_TRUE(ads.IsValidDevice());
}

TEST(AdsManagerTest, CreationKeepsTheScreenAwakeAndSurvivesLoads) {
    testing::TestWorld t;
    testing::FakeApplication app;
    SceneObject& host = t.world.CreateObject("Ads");
    auto& first = host.AddComponent<AdsManager>();
    EXPECT_EQ(AdsManager::Instance.TryGet(), &first);
    EXPECT_TRUE(app.neverSleep);
    EXPECT_TRUE(host.SurvivesLoads());
    auto& second = t.world.CreateObject("MoreAds").AddComponent<AdsManager>();
    EXPECT_EQ(AdsManager::Instance.TryGet(), &second);  // the last one created wins
    EXPECT_TRUE(first.Alive());
}

TEST(AdsManagerTest, RequestsReachTheAdManagerAndFailuresStayInTheLog) {
    testing::TestWorld t;
    testing::FakeApplication app;
    auto& ads = t.world.CreateObject("Ads").AddComponent<AdsManager>();

    // No ad manager yet: one line with the failure's message, nothing else.
    ads.ShowStaticAd();
    ads.WatchRewardedVideo();
    ASSERT_EQ(t.log.Lines().size(), 2u);
    EXPECT_NE(t.log.Lines()[0].find("AdmobManager"), std::string::npos) << t.log.Lines()[0];

    // A manager whose network has not started yet: quietly nothing.
    t.log.Clear();
    t.world.CreateObject("Admob").AddComponent<AdmobManager>();
    ads.ShowStaticAd();
    ads.WatchRewardedVideo();
    EXPECT_TRUE(t.log.Lines().empty());

    // A refused device asks for nothing and logs nothing.
    t.log.Clear();
    app.operatingSystem = "Android OS 8.1.0 / API-27";
    app.memoryMB = 512;
    ads.ShowStaticAd();
    ads.WatchRewardedVideo();
    EXPECT_TRUE(t.log.Lines().empty());
}

TEST(AdmobManagerTest, NoVideoIsEverReadyWithoutTheNetwork) {
    testing::TestWorld t;
    auto& admob = t.world.CreateObject("Admob").AddComponent<AdmobManager>();
    EXPECT_EQ(AdmobManager::Instance.TryGet(), &admob);
    EXPECT_FALSE(admob.IsVideoLoaded());
}

}  // namespace
}  // namespace curbside
