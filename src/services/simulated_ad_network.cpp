// SPDX-License-Identifier: MIT
#include "services/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/quoted_words.h"
#include "platform/main_thread.h"

namespace curbside {
namespace {

using Json = nlohmann::json;

// 1 << 20 is 1,048,576 bytes. A file of exactly that size still loads, since Load refuses only
// larger ones.
constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;
// Shared by the refused load and the refused show, so the game gets the same message whichever of
// the two the cap stops.
constexpr const char* kCappedError = "No fill: the frequency cap holds full-screen ads back.";

// Reads an optional number within [lo, hi]; throws a message naming the field.
double Number(const Json& j, const char* field, double fallback, double lo, double hi,
              const std::string& where) {
    // A missing field keeps the caller's fallback, which is the struct's own default and isn't
    // checked against the range.
    if (!j.contains(field)) return fallback;
    const Json& v = j.at(field);
    // The type test must come first: get<double>() on a text would throw the JSON library's own
    // error, which does not name our field. Both limits are allowed values.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
        v.get<double>() > hi)
        throw std::runtime_error(where + field + " must be a number from " + std::to_string(lo) +
                                 " to " + std::to_string(hi));
    return v.get<double>();
}

// Starts from the defaults of AdInventory and overwrites what the object holds. `where` builds the
// path in messages: a bad fill under unit "a" is reported as "units.a.fill must be a number from
// ...".
AdInventory ReadInventory(const Json& j, const std::string& where) {
    if (!j.is_object()) throw std::runtime_error(where + " must be an object");
    AdInventory inv;
    std::string at = where + ".";
    inv.fill = Number(j, "fill", inv.fill, 0, 1, at);
    inv.neverAnswers = Number(j, "neverAnswers", inv.neverAnswers, 0, 1, at);
    inv.failToShow = Number(j, "failToShow", inv.failToShow, 0, 1, at);
    inv.value =
        static_cast<std::int64_t>(Number(j, "value", static_cast<double>(inv.value), 0, 1e12, at));
    // A single number fixes the latency by making both ends equal; a pair gives the range that
    // LoadStarted draws from. The pair must be in ascending order, so [1.0, 0.2] is refused, while
    // [0.5, 0.5] is accepted.
    if (j.contains("latency")) {
        const Json& l = j.at("latency");
        if (l.is_number()) {
            inv.minLatency = inv.maxLatency =
                Number(j, "latency", 0, 0, SimulatedAdConfig::kMaxSeconds, at);
        } else if (l.is_array() && l.size() == 2 && l[0].is_number() && l[1].is_number() &&
                   l[0].get<double>() >= 0 && l[0].get<double>() <= l[1].get<double>() &&
                   l[1].get<double>() <= SimulatedAdConfig::kMaxSeconds) {
            inv.minLatency = l[0].get<double>();
            inv.maxLatency = l[1].get<double>();
        } else {
            throw std::runtime_error(at + "latency must be seconds or [least, most] seconds");
        }
    }
    if (j.contains("error")) {
        if (!j.at("error").is_string()) throw std::runtime_error(at + "error must be a text");
        inv.error = j.at("error").get<std::string>();
    }
    return inv;
}

}  // namespace

// Helpers report a bad field by throwing, and the one catch below turns that, like a syntax error,
// into nullopt with `error` set. A half-filled config is therefore never returned.
std::optional<SimulatedAdConfig> SimulatedAdConfig::Parse(const std::string& text,
                                                          std::string& error) {
    try {
        Json j = Json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the file must hold one JSON object");
        SimulatedAdConfig c;
        // The upper limit is the largest 32-bit unsigned value, so the cast cannot overflow; a
        // fraction is cut off, so 1.7 seeds with 1.
        c.seed = static_cast<std::uint32_t>(Number(j, "seed", c.seed, 0, 4294967295.0, ""));
        c.initSeconds = Number(j, "initSeconds", c.initSeconds, 0, kMaxSeconds, "");
        c.displaySeconds = Number(j, "displaySeconds", c.displaySeconds, 0, kMaxSeconds, "");
        c.rewardSeconds = Number(j, "rewardSeconds", c.rewardSeconds, 0, kMaxSeconds, "");
        c.frequencyCapSeconds =
            Number(j, "frequencyCapSeconds", c.frequencyCapSeconds, 0, kMaxSeconds, "");
        if (j.contains("currency")) {
            if (!j["currency"].is_string()) throw std::runtime_error("currency must be a text");
            c.currency = j["currency"].get<std::string>();
        }
        if (j.contains("answers")) {
            // A value that is not a text becomes "", which matches no mode and so ends in the same
            // error as an unknown word.
            std::string a = j["answers"].is_string() ? j["answers"].get<std::string>() : "";
            if (a == "auto")
                c.answers = Answers::Auto;
            else if (a == "script")
                c.answers = Answers::Script;
            else if (a == "off")
                c.answers = Answers::Off;
            else
                throw std::runtime_error("answers must be \"auto\", \"script\" or \"off\"");
        }
        if (j.contains("units")) {
            if (!j["units"].is_object())
                throw std::runtime_error("units must be an object of ad unit ids");
            for (auto& [id, inv] : j["units"].items())
                c.units[id] = ReadInventory(inv, "units." + id);
            // Without this, the built-in inventory would still serve ids that the file does not
            // list. With the fallback cleared, InventoryOf returns nullptr for them and their
            // loads fail.
            if (!j.contains("default")) c.fallback.reset();
        }
        if (j.contains("default")) c.fallback = ReadInventory(j["default"], "default");
        return c;
    } catch (const std::exception& e) {
        // The message may quote the file (a unit id, the bytes at a syntax error).
        error = PrintableText(e.what());
        return std::nullopt;
    }
}

std::optional<SimulatedAdConfig> SimulatedAdConfig::Load(const std::filesystem::path& file,
                                                         std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file is never pulled into memory. A
    // missing file is reported here too, through `ec`.
    if (ec || size > kMaxConfigBytes) {
        error = file.string() + ": " + (ec ? ec.message() : "larger than 1 MB");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Tests the file stream, not `text`: copying an empty file sets the fail bit on `text` alone,
    // so an empty file goes on to Parse and is reported there as a syntax error.
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    auto c = Parse(text.str(), error);
    if (!c) error = file.string() + ": " + error;
    return c;
}

// Only the load answers change; initialisation still completes after initSeconds.
SimulatedAdConfig SimulatedAdConfig::Off() {
    SimulatedAdConfig c;
    c.answers = Answers::Off;
    return c;
}

// ---------------------------------------------------------------- network

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdConfig config)
    : config_(std::move(config)), random_(config_.seed) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Every random choice draws from the one generator seeded by the config, so a run repeats only if
// the draws happen in the same number and order. An added or skipped draw shifts all the later
// ones.
double SimulatedAdNetwork::Uniform() {
    return std::uniform_real_distribution<double>(0, 1)(random_);
}

// `delay` counts from the network's clock, and nothing runs here: even a delay of 0 waits for the
// next Advance. With entries due at 1.0 and 2.0, a new one due at 1.0 goes between them.
void SimulatedAdNetwork::Schedule(double delay, std::function<void()> call, int closesShow) {
    Entry entry{clock_ + delay, nextOrder_++, std::move(call), closesShow};
    // Kept in the order they fall due (ties in the order scheduled), so a pass
    // with nothing due looks at the first entry only.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry,
                               [](const Entry& a, const Entry& b) { return a.at < b.at; });
    entries_.insert(at, std::move(entry));
}

void SimulatedAdNetwork::Advance(double seconds) {
    // A negative step counts as zero, so the clock never runs backwards and the entries stay in
    // due order.
    clock_ += std::max(0.0, seconds);
    // The tolerance absorbs rounding in summed steps: an entry due at 0.1 should fire after six
    // steps of 1/60 even if their sum falls a hair short.
    if (entries_.empty() || entries_.front().at > clock_ + 1e-9) return;
    // What fell due is queued for the start of the next frame, where a phone's
    // client delivers its callbacks too; an answer never runs inside the pass
    // that moved the clock.
    auto due = std::find_if(entries_.begin(), entries_.end(),
                            [this](const Entry& e) { return e.at > clock_ + 1e-9; });
    std::vector<Entry> fired(std::make_move_iterator(entries_.begin()),
                             std::make_move_iterator(due));
    entries_.erase(entries_.begin(), due);
    for (Entry& e : fired) {
        // A presented ad holds the game's frames, yet the close is delivered at the start of a
        // frame. Marking it as posted makes HoldsFrames let go, or the close would never be
        // delivered. The serial keeps a leftover close of show 1 from releasing show 2.
        if (e.closesShow != 0 && e.closesShow == showSerial_) closePosted_ = true;
        RunOnMainThread(std::move(e.call));
    }
}

void SimulatedAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    ScriptedAdNetwork::Initialize(std::move(onComplete));
    // The base call above stores the callback first; this entry answers it later, in every answer
    // mode. If a script has answered by then, the error is dropped.
    Schedule(config_.initSeconds, [this] {
        std::string ignored;
        CompleteInitialization(ignored);
    });
}

// The pointer refers into config_, so it must not outlive the network. nullptr means that the unit
// is unknown.
const AdInventory* SimulatedAdNetwork::InventoryOf(const std::string& adUnitId) const {
    if (auto it = config_.units.find(adUnitId); it != config_.units.end()) return &it->second;
    return config_.fallback ? &*config_.fallback : nullptr;
}

void SimulatedAdNetwork::LoadStarted(const PendingLoad& load) {
    int id = load.adId;
    std::string unit = load.adUnitId;
    // Builds the callback without running it. It holds copies of the id and unit because it runs
    // after `load` may be gone. An app-open load has id 0, so it can only be matched by its unit.
    auto answer = [this, id, unit](bool loaded, const std::string& message) {
        return [this, id, unit, loaded, message] {
            std::string ignored;
            if (id != 0)
                AnswerLoadById(id, loaded, message, ignored);
            else
                AnswerLoad(unit, loaded, message, ignored);
        };
    };
    if (config_.answers == SimulatedAdConfig::Answers::Script) return;
    if (config_.answers == SimulatedAdConfig::Answers::Off) {
        Schedule(0, answer(false, "ads are switched off (--ads off)"));
        return;
    }
    // Refused before any draw, so a capped load leaves the random sequence as it was.
    if (FrequencyCapped(load.format)) {
        Schedule(0.05, answer(false, kCappedError));
        return;
    }
    const AdInventory* inv = InventoryOf(unit);
    if (!inv) {
        Schedule(0.05, answer(false, "no inventory for the ad unit '" + unit + "'"));
        return;
    }
    // Nothing is scheduled, so the load stays pending. Draws lie in [0, 1): a rate of 0 never
    // passes this kind of test and a rate of 1 passes each time.
    if (Uniform() < inv->neverAnswers) return;
    // With a range of 0.2 to 1.0, a draw of 0.5 gives 0.2 + 0.8 * 0.5 = 0.6 s. A load that gets no
    // fill waits just as long as a filled one.
    double latency = inv->minLatency + (inv->maxLatency - inv->minLatency) * Uniform();
    bool filled = Uniform() < inv->fill;
    Schedule(latency, answer(filled, filled ? "" : inv->error));
}

void SimulatedAdNetwork::ShowStarted(AdObject& ad) {
    // The new serial makes steps still queued for an earlier show do nothing, and the flags below
    // start clean so that an old close cannot release this show.
    const int serial = ++showSerial_;
    shownAt_ = clock_;
    closePosted_ = false;
    closeRequested_ = false;
    const AdInventory* inv = InventoryOf(ad.AdUnitId());
    // Each step acts only while this same show is still on screen.
    auto onThisShow = [this, serial](std::function<void()> step) {
        return [this, serial, step = std::move(step)] {
            if (serial == showSerial_ && Showing()) step();
        };
    };
    if (FrequencyCapped(ad.Format())) {
        Schedule(0, onThisShow([this] {
                     std::string ignored;
                     FailToPresent(kCappedError, ignored);
                 }),
                 serial);
        return;
    }
    // A unit without an inventory skips the draw and is shown, with a paid value of 0.
    if (inv && Uniform() < inv->failToShow) {
        Schedule(0, onThisShow([this] {
                     std::string ignored;
                     FailToPresent("the ad could not be shown", ignored);
                 }),
                 serial);
        return;
    }
    // Set only once the show is past both refusals, so a refused show does not restart the cap. A
    // rewarded show does restart it for the capped formats.
    lastFullScreenAt_ = clock_;
    AdValue value{config_.currency, inv ? inv->value : 0, 0};
    Schedule(0, onThisShow([this, value] {
                 std::string ignored;
                 Present(ignored);
                 RecordImpression(ignored);
                 Pay(value, ignored);
             }));
    // Scheduled before the close, which matters when both fall due together: with displaySeconds 2
    // and rewardSeconds 3, both are due at 3 s, and the tie order pays the reward while the ad is
    // still showing.
    if (ad.Format() == AdFormat::Rewarded)
        Schedule(config_.rewardSeconds, onThisShow([this] {
                     std::string ignored;
                     ++earnedEvents_;
                     Earn({"cash", 1}, ignored);
                 }));
    // Nobody there: the ad closes itself, so every timed run still ends.
    Schedule(std::max(config_.displaySeconds,
                      ad.Format() == AdFormat::Rewarded ? config_.rewardSeconds : 0.0),
             onThisShow([this] {
                 std::string ignored;
                 Close(ignored);
             }),
             serial);
}

bool SimulatedAdNetwork::FrequencyCapped(AdFormat format) const {
    if (format != AdFormat::Interstitial && format != AdFormat::AppOpen) return false;
    // With a cap of 90 s and a show at 10 s, a request at 99.9 s is refused and one at 100 s
    // passes. A cap of 0 compares against a negative number, so it refuses nothing.
    return lastFullScreenAt_ && clock_ - *lastFullScreenAt_ < config_.frequencyCapSeconds - 1e-9;
}

// Before Present has run, the game must still get frames, because that step itself is delivered at
// the start of one.
bool SimulatedAdNetwork::HoldsFrames() const { return ShowingPresented() && !closePosted_; }

std::optional<SimulatedAdNetwork::FullScreen> SimulatedAdNetwork::FullScreenAd() const {
    AdObject* ad = Showing();
    if (!ad) return std::nullopt;
    FullScreen f;
    f.format = ad->Format();
    f.adUnitId = ad->AdUnitId();
    f.shownFor = clock_ - shownAt_;
    // Other formats keep a countdown of 0 and can be closed at once. A rewarded ad shown for 1.2 s
    // of 3 has 1.8 s left and no close control yet.
    if (f.format == AdFormat::Rewarded)
        f.countdown = std::max(0.0, config_.rewardSeconds - f.shownFor);
    f.closeable = f.countdown <= 0;
    return f;
}

bool SimulatedAdNetwork::PressClose() {
    auto f = FullScreenAd();
    // closeRequested_ covers the gap between a press and the next Advance; closePosted_ covers a
    // close already queued, including the ad closing itself. A second press in either state is
    // refused.
    if (!f || !f->closeable || closeRequested_ || closePosted_) return false;
    closeRequested_ = true;
    const int serial = showSerial_;
    // Passing the serial lets Advance mark this close as posted and release the frames. The
    // callback checks it again, in case another show has started by the time it runs.
    Schedule(
        0,
        [this, serial] {
            std::string ignored;
            if (serial == showSerial_) Close(ignored);
        },
        serial);
    return true;
}

}  // namespace curbside
