// SPDX-License-Identifier: MIT
// A world with an ad manager over the scripted network, on a fake device and
// clock, with analytics recorded. Each test starts as a fresh process would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "platform/preference_store.h"
#include "services/scripted_ad_network.h"
#include "support/fake_application.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside::testing {

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        AdmobManager::ResetProcessState();
        PreferenceStore::Install(&store);
        AdNetworkClient::Install(&network);
    }
    ~AdsTest() override {
        AdNetworkClient::Install(nullptr);
        AdmobManager::ResetProcessState();
    }

    // A manager with one ad unit id per member, named after it; started.
    AdmobManager& StartManager(const char* name = "Admob") {
        auto& m = t.world.CreateObject(name).AddComponent<AdmobManager>();
        m.AppOpenID = "open";
        m.BannerIdHigh = "bh";
        m.BannerIdMedium = "bm";
        m.BannerId = "b";
        m.BannerIdBig = "big";
        m.InterstitialIdHigh = "ih";
        m.InterstitialIdMedium = "im";
        m.InterstitialId = "i";
        m.RewardedIdHigh = "rh";
        m.RewardedIdMedium = "rm";
        m.RewardedId = "r";
        t.Frames(1);
        return m;
    }
    // Started and initialised; the five first loads are still waiting.
    AdmobManager& Ready() {
        AdmobManager& m = StartManager();
        Expect(network.CompleteInitialization(error));
        return m;
    }
    void Expect(bool ok) { EXPECT_TRUE(ok) << error; }
    void Answer(const std::string& unit, bool loaded, const std::string& message = "No fill.") {
        Expect(network.AnswerLoad(unit, loaded, message, error));
    }
    // The loads asked for since the last ClearCalls, by "FORMAT UNIT".
    std::vector<std::string> Loads() const {
        std::vector<std::string> out;
        for (const std::string& c : network.Calls())
            if (c.rfind("Load ", 0) == 0) out.push_back(c.substr(5));
        return out;
    }
    int Cash() { return PreferenceStore::GetInt("Cash", 0); }

    MemoryPreferenceBackend store;  // outlives the world
    TestWorld t;
    FakeApplication app;
    RecordingAnalytics analytics;
    ScriptedAdNetwork network;
    std::string error;
};

}  // namespace curbside::testing
