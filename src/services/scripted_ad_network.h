// SPDX-License-Identifier: MIT
// An ad network that answers as it is told: each load waits until a test or a
// script answers it (loaded, or failed with a message), and the full-screen ad
// on screen presents, records an impression, pays, earns, fails to present or
// closes on command. It records every call the game makes, in order, and is
// the base of the simulated network, which gives the same answers by itself.
// Answers run on the calling thread, which must be the main thread between
// frames (a test's body, a script command, a queued callback).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network.h"

namespace curbside {

std::string_view AdFormatName(AdFormat format);

class ScriptedAdNetwork : public AdNetworkBackend {
public:
    struct PendingLoad {
        int adId = 0;  // 0 for an app-open load, whose ad exists only once it has loaded
        AdFormat format = AdFormat::Banner;
        std::string adUnitId;
        AppOpenLoadCallback onAppOpenLoaded;
    };

    // The record keeps the latest calls of a long session (it drops the oldest
    // tenth when full); the state shows all it keeps beside the count of all.
    static constexpr size_t kMaxRecordedCalls = 10000;

    ScriptedAdNetwork() = default;
    ScriptedAdNetwork(const ScriptedAdNetwork&) = delete;
    ScriptedAdNetwork& operator=(const ScriptedAdNetwork&) = delete;

    void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) override;
    AdSize AnchoredAdaptiveBannerSize(ScreenOrientation orientation, int width) override;
    std::shared_ptr<AdObject> Create(AdFormat format, const std::string& adUnitId, AdSize size,
                                     AdPosition position) override;
    void Load(AdObject& ad, const AdLoadRequest& request) override;
    void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdLoadRequest& request, AppOpenLoadCallback onLoaded) override;
    void Show(AdObject& ad) override;
    void SetVisible(AdObject& ad, bool visible) override;
    void Destroy(AdObject& ad) override;

    // Answers. Each returns false, with `error` set, when there is nothing to answer.
    bool CompleteInitialization(std::string& error);
    // The oldest pending load of the ad unit ("" for the oldest of all).
    bool AnswerLoad(std::string_view adUnitId, bool loaded, const std::string& message,
                    std::string& error);
    bool AnswerLoadById(int adId, bool loaded, const std::string& message, std::string& error);
    bool Present(std::string& error);
    bool RecordImpression(std::string& error);
    bool Pay(const AdValue& value, std::string& error);
    bool Earn(const AdReward& reward, std::string& error);
    bool FailToPresent(const std::string& message, std::string& error);
    bool Close(std::string& error);

    // The game's calls in order: "Initialize", "Create Banner UNIT 1280x50 Top",
    // "Load Interstitial UNIT", "Show Rewarded UNIT", "Hide Banner UNIT", ...
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Every call since the network was made, ClearCalls or not.
    size_t CallCount() const { return callCount_; }
    const std::vector<PendingLoad>& PendingLoads() const { return pending_; }
    bool InitializationPending() const { return static_cast<bool>(onInitialized_); }
    // The full-screen ad shown and not yet closed, or nullptr.
    AdObject* Showing() const { return showing_.get(); }
    bool ShowingPresented() const { return showing_ && presented_; }
    // Every ad created, oldest first.
    const std::vector<std::shared_ptr<AdObject>>& Ads() const { return ads_; }
    // Banners that hold an ad, are shown and not destroyed: what the screen shows.
    std::vector<const AdObject*> VisibleBanners() const;
    // The same into `out`, which keeps its room from call to call.
    void VisibleBanners(std::vector<const AdObject*>& out) const;
    // Told when a full-screen ad presents (true) and after it closes (false),
    // as a phone tells the app that it lost and regained the foreground.
    std::function<void(bool paused)> onAppPause;
    // Makes the next Initialize call fail the way a broken client does.
    std::string initializeFailure;

    // The state as JSON: the latest calls and the count of all, pending loads,
    // loaded ads per format and unit, the banners on screen, what shows and
    // whether the initialisation still waits.
    std::string StateJson() const;

protected:
    // The simulated network hears of each new load and show here.
    virtual void LoadStarted(const PendingLoad&) {}
    virtual void ShowStarted(AdObject&) {}
    AdObject* Find(int adId) const;

private:
    bool Answer(size_t index, bool loaded, const std::string& message);
    bool NeedShowing(std::string& error) const;
    void Record(std::string call);

    std::vector<std::string> calls_;
    size_t callCount_ = 0;
    std::vector<std::shared_ptr<AdObject>> ads_;
    std::vector<PendingLoad> pending_;
    std::function<void(const AdInitializationStatus&)> onInitialized_;
    std::shared_ptr<AdObject> showing_;
    bool presented_ = false;
    int nextId_ = 1;
};

}  // namespace curbside
