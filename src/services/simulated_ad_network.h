// SPDX-License-Identifier: MIT
// The desktop's ad network: every ad unit id is an inventory with a fill rate,
// a load latency and failure modes, read from a small JSON file (--ads FILE;
// assets/ads/network.json is the default). Loads answer after their latency,
// a shown full-screen ad presents at once, a rewarded video pays its reward
// after its count-down, and a person closes the ad with its close control; an
// unattended ad closes itself after the display time.
//
// The network keeps its own clock, which the program moves each loop pass
// (real time in a window, 1/60 s a frame headless, so runs repeat). The answers
// that fall due go to the main thread's queue, where the next frame delivers
// them at its start, as a phone's client has to be wrapped; no thread is
// involved, so the browser build runs it as it is. While a full-screen ad is
// up the game gets no frames.
//
// The file, every field optional:
//   {"seed": 1, "initSeconds": 0.1, "displaySeconds": 5, "rewardSeconds": 3,
//    "frequencyCapSeconds": 90, "currency": "USD", "answers": "auto" | "script" | "off",
//    "default": INVENTORY, "units": {"AD UNIT ID": INVENTORY, ...}}
//   INVENTORY: {"fill": 0.9, "latency": [0.2, 1.0], "neverAnswers": 0,
//               "failToShow": 0, "error": "No fill.", "value": 1500}
// "script" leaves every load for a script to answer; "off" refuses every load.
// "frequencyCapSeconds" is how often one person may see an ad they did not ask
// for: within that long of the start of the last full-screen ad, interstitial
// and app-open loads and shows get no fill (rewarded videos, which the player
// asks for, are never capped; 0 switches the cap off).
// A unit missing from "units" uses "default", unless "units" lists units and
// "default" is absent: then the unit is unknown and its loads fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "services/scripted_ad_network.h"

namespace curbside {

struct AdInventory {
    double fill = 1;
    double minLatency = 0.2;
    double maxLatency = 1.0;
    double neverAnswers = 0;
    double failToShow = 0;
    std::string error = "No fill.";
    std::int64_t value = 1500;  // millionths of the currency per paid event
};

struct SimulatedAdConfig {
    enum class Answers { Auto, Script, Off };
    std::uint32_t seed = 1;
    double initSeconds = 0.1;
    double displaySeconds = 5;
    double rewardSeconds = 3;
    double frequencyCapSeconds = 90;
    std::string currency = "USD";
    Answers answers = Answers::Auto;
    std::optional<AdInventory> fallback = AdInventory{};
    std::map<std::string, AdInventory> units;

    static constexpr double kMaxSeconds = 3600;
    // nullopt with a one-line `error` naming the field.
    static std::optional<SimulatedAdConfig> Parse(const std::string& json, std::string& error);
    static std::optional<SimulatedAdConfig> Load(const std::filesystem::path& file,
                                                 std::string& error);
    static SimulatedAdConfig Off();
};

class SimulatedAdNetwork : public ScriptedAdNetwork {
public:
    // What the screen shows of a full-screen ad.
    struct FullScreen {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        double shownFor = 0;     // seconds on screen
        double countdown = 0;    // rewarded: seconds left before the reward
        bool closeable = false;  // the close control is there
    };

    explicit SimulatedAdNetwork(SimulatedAdConfig config);
    ~SimulatedAdNetwork() override;

    void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) override;

    // Moves the network's clock and hands what fell due to the main thread.
    void Advance(double seconds);
    double Clock() const { return clock_; }
    // A full-screen ad has presented and no close is on its way: the game waits.
    bool HoldsFrames() const;
    std::optional<FullScreen> FullScreenAd() const;
    // The person pressed the ad's close control; false when there is none yet.
    bool PressClose();
    const SimulatedAdConfig& Config() const { return config_; }

    // Paid to the game and earned-reward events, for the soak benchmark.
    int EarnedEvents() const { return earnedEvents_; }

protected:
    void LoadStarted(const PendingLoad& load) override;
    void ShowStarted(AdObject& ad) override;

private:
    struct Entry {
        double at;
        std::uint64_t order;
        std::function<void()> call;
        int closesShow;  // the show whose close this posts; 0 for none
    };
    // `closesShow` names the show a close belongs to: a close left over from an
    // earlier show (closed by the player first) does not release the next one.
    void Schedule(double delay, std::function<void()> call, int closesShow = 0);
    const AdInventory* InventoryOf(const std::string& adUnitId) const;
    bool FrequencyCapped(AdFormat format) const;
    double Uniform();

    SimulatedAdConfig config_;
    std::mt19937 random_;
    double clock_ = 0;
    double shownAt_ = 0;
    std::optional<double> lastFullScreenAt_;  // the frequency cap runs from here
    int showSerial_ = 0;
    int earnedEvents_ = 0;
    bool closeRequested_ = false;

    std::vector<Entry> entries_;  // by due time, then by order scheduled
    std::uint64_t nextOrder_ = 0;
    bool closePosted_ = false;
};

}  // namespace curbside
