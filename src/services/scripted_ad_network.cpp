// SPDX-License-Identifier: MIT
#include "services/scripted_ad_network.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "platform/screen.h"

namespace curbside {

// Plays the part of an ad network whose outcomes are chosen by calls instead of a server. The
// game's requests are recorded as text, and loads wait in pending_ until AnswerLoad or
// AnswerLoadById takes one out and raises its result. Show puts one full-screen ad in showing_;
// Present, RecordImpression, Pay and Earn then raise its events, and Close or FailToPresent frees
// the slot. Those steps return false with a reason in error when no ad is showing. StateJson
// reports the calls, waiting loads and ads as they stand.
std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
    }
    return "Unknown";
}

namespace {

// Builds the recorded text, such as "Load Rewarded" followed by the ad unit id. StateJson exposes
// these strings, so a change of wording shows up there.
std::string Describe(std::string_view verb, const AdObject& ad) {
    return std::string(verb) + " " + std::string(AdFormatName(ad.Format())) + " " + ad.AdUnitId();
}

bool FullScreen(AdFormat format) { return format != AdFormat::Banner; }

}  // namespace

void ScriptedAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    Record("Initialize");
    if (!initializeFailure.empty()) {
        // Taking the message out clears it, so a configured failure strikes once and the next
        // Initialize goes through. The call is recorded before the throw, and the callback of the
        // failed attempt is not kept.
        std::string message = std::exchange(initializeFailure, {});
        throw std::runtime_error(message);
    }
    // The callback is only stored; CompleteInitialization runs it.
    onInitialized_ = std::move(onComplete);
}

AdSize ScriptedAdNetwork::AnchoredAdaptiveBannerSize(ScreenOrientation, int width) {
    // The height is a twentieth of the width, held between 32 and 90: a width of 320 gives 16 and
    // is raised to 32, 1000 gives 50, and 2400 gives 120 and is cut to 90. The orientation is
    // ignored.
    int w = width == AdSize::kFullWidth ? Screen::Width() : width;
    // The network picks the height; a landscape phone gets a slim strip.
    return {w, std::clamp(w / 20, 32, 90)};
}

std::shared_ptr<AdObject> ScriptedAdNetwork::Create(AdFormat format, const std::string& adUnitId,
                                                    AdSize size, AdPosition position) {
    auto ad = std::make_shared<AdObject>(nextId_++, format, adUnitId, size, position);
    // The network shares ownership of every ad it makes. Show relies on this list to get from a
    // plain reference to the owning pointer, and Find relies on it to resolve ids.
    ads_.push_back(ad);
    std::string call = Describe("Create", *ad);
    if (format == AdFormat::Banner)
        call += " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                (position == AdPosition::Top ? " Top" : " BottomLeft");
    Record(call);
    return ad;
}

void ScriptedAdNetwork::Load(AdObject& ad, const AdLoadRequest&) {
    Record(Describe("Load", ad));
    // A load of a destroyed ad is still recorded but does not wait for an answer. The queue holds
    // the ad's id rather than a pointer, and Answer looks the ad up again.
    if (ad.Destroyed()) return;
    pending_.push_back({ad.Id(), ad.Format(), ad.AdUnitId(), {}});
    LoadStarted(pending_.back());
}

void ScriptedAdNetwork::LoadAppOpen(const std::string& adUnitId, ScreenOrientation,
                                    const AdLoadRequest&, AppOpenLoadCallback onLoaded) {
    Record("Load AppOpen " + adUnitId);
    // No ad object exists yet, so the id is 0 and the callback travels with the entry. Answer
    // makes the object if the load succeeds.
    pending_.push_back({0, AdFormat::AppOpen, adUnitId, std::move(onLoaded)});
    LoadStarted(pending_.back());
}

void ScriptedAdNetwork::Show(AdObject& ad) {
    Record(Describe("Show", ad));
    if (showing_) {
        // One full-screen ad at a time, as on a phone. The failure arrives at
        // the next frame's start, never inside the caller's own operation.
        for (auto& a : ads_)
            if (a.get() == &ad)
                RunOnMainThread([weak = std::weak_ptr<AdObject>(a)] {
                    // The weak pointer lets the ad go away before the queued call runs; then
                    // nothing is raised.
                    if (auto shown = weak.lock())
                        shown->Raise(shown->onFailedToShow,
                                     AdError{"another ad is already showing"});
                });
        return;
    }
    ad.MarkShown();
    // The reference is matched by address to find its shared pointer. An ad that is not in the
    // list leaves showing_ empty, and ShowStarted is not called.
    for (auto& a : ads_)
        if (a.get() == &ad) showing_ = a;
    // Showing and presenting are separate steps: the pause and the opening event wait for Present.
    presented_ = false;
    if (showing_) ShowStarted(ad);
}

void ScriptedAdNetwork::SetVisible(AdObject& ad, bool visible) {
    Record(Describe(visible ? "Show" : "Hide", ad));
    if (!ad.Destroyed()) ad.SetVisible(visible);
}

void ScriptedAdNetwork::Destroy(AdObject& ad) {
    Record(Describe("Destroy", ad));
    ad.MarkDestroyed();
    // Loads of this ad are withdrawn, so a later answer cannot report to a destroyed ad.
    std::erase_if(pending_, [&](const PendingLoad& p) { return p.adId == ad.Id(); });
}

void ScriptedAdNetwork::Record(std::string call) {
    // At the limit the oldest tenth is dropped in one go, so the costly shift of the rest happens
    // rarely. callCount_ keeps the full total: with a limit of 1000, the 1001st call leaves 901
    // entries and a count of 1001.
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + kMaxRecordedCalls / 10);
    calls_.push_back(std::move(call));
    ++callCount_;
}

AdObject* ScriptedAdNetwork::Find(int adId) const {
    for (auto& a : ads_)
        if (a->Id() == adId) return a.get();
    return nullptr;
}

bool ScriptedAdNetwork::CompleteInitialization(std::string& error) {
    if (!onInitialized_) {
        error = "no initialisation is waiting";
        return false;
    }
    // The slot is emptied before the callback runs, so a callback that calls Initialize again can
    // store a new one without it being wiped. The explicit null is needed because a moved-from
    // function has no guaranteed state.
    auto done = std::move(onInitialized_);
    onInitialized_ = nullptr;
    done(AdInitializationStatus{});
    return true;
}

// The index must be that of a waiting load; both callers get it from their own search.
bool ScriptedAdNetwork::Answer(size_t index, bool loaded, const std::string& message) {
    // The entry leaves the queue before any callback, because a handler may start another load and
    // change pending_ while this one is being answered.
    PendingLoad load = std::move(pending_[index]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    if (load.format == AdFormat::AppOpen) {
        if (!loaded) {
            load.onAppOpenLoaded(AppOpenHandle{}, AdError{message});
            return true;
        }
        auto ad = std::make_shared<AdObject>(nextId_++, AdFormat::AppOpen, load.adUnitId);
        ads_.push_back(ad);
        // The ad is marked loaded before its handle is passed on, so the receiver gets an ad that
        // is ready. A failed load passes an empty handle and the error instead.
        ad->RaiseLoaded();
        load.onAppOpenLoaded(AppOpenHandle(ad), std::nullopt);
        return true;
    }
    AdObject* ad = Find(load.adId);
    if (!ad) return false;
    if (loaded)
        ad->RaiseLoaded();
    else
        ad->RaiseFailedToLoad(AdError{message});
    return true;
}

// Answers the oldest waiting load of the unit, or the oldest of all when the unit id is empty.
// With loads for A, B and A waiting, "A" answers the first and leaves B and the second A.
bool ScriptedAdNetwork::AnswerLoad(std::string_view adUnitId, bool loaded,
                                   const std::string& message, std::string& error) {
    for (size_t i = 0; i < pending_.size(); ++i)
        if (adUnitId.empty() || pending_[i].adUnitId == adUnitId) return Answer(i, loaded, message);
    error = adUnitId.empty() ? "no load is waiting"
                             : "no load of '" + std::string(adUnitId) + "' is waiting";
    return false;
}

// Tells apart loads that share an ad unit id, which AnswerLoad can only take in order.
bool ScriptedAdNetwork::AnswerLoadById(int adId, bool loaded, const std::string& message,
                                       std::string& error) {
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].adId == adId) return Answer(i, loaded, message);
    error = "no load of ad " + std::to_string(adId) + " is waiting";
    return false;
}

bool ScriptedAdNetwork::NeedShowing(std::string& error) const {
    if (showing_) return true;
    error = "no full-screen ad is showing";
    return false;
}

bool ScriptedAdNetwork::Present(std::string& error) {
    if (!NeedShowing(error)) return false;
    // A repeated call succeeds without raising anything, so the game hears one pause and one
    // opening per showing.
    if (presented_) return true;
    presented_ = true;
    // The local copy keeps the ad alive if a handler closes it and so empties showing_ during the
    // event.
    std::shared_ptr<AdObject> ad = showing_;
    if (onAppPause) onAppPause(true);
    ad->Raise(ad->Format() == AdFormat::AppOpen ? ad->onPresented : ad->onOpening, AdEventArgs{});
    return true;
}

// Needs a showing ad but not a presented one, and raises the event again on each call.
bool ScriptedAdNetwork::RecordImpression(std::string& error) {
    if (!NeedShowing(error)) return false;
    std::shared_ptr<AdObject> ad = showing_;
    ad->Raise(ad->onImpression, AdEventArgs{});
    return true;
}

bool ScriptedAdNetwork::Pay(const AdValue& value, std::string& error) {
    if (!NeedShowing(error)) return false;
    std::shared_ptr<AdObject> ad = showing_;
    ad->Raise(ad->onPaid, value);
    return true;
}

bool ScriptedAdNetwork::Earn(const AdReward& reward, std::string& error) {
    if (!NeedShowing(error)) return false;
    std::shared_ptr<AdObject> ad = showing_;
    // Other formats are turned away before any event, with the reason in error.
    if (ad->Format() != AdFormat::Rewarded) {
        error = "the ad on screen pays no reward";
        return false;
    }
    ad->Raise(ad->onEarnedReward, reward);
    return true;
}

bool ScriptedAdNetwork::FailToPresent(const std::string& message, std::string& error) {
    if (!NeedShowing(error)) return false;
    // The slot is freed before the event, so a handler may show the next ad at once; otherwise
    // that Show would be answered with "another ad is already showing".
    std::shared_ptr<AdObject> ad = std::move(showing_);
    bool wasPresented = std::exchange(presented_, false);
    ad->Raise(ad->onFailedToShow, AdError{message});
    // The resume is sent only if Present sent the pause, which keeps the two paired.
    if (wasPresented && onAppPause) onAppPause(false);
    return true;
}

bool ScriptedAdNetwork::Close(std::string& error) {
    if (!NeedShowing(error)) return false;
    // As in FailToPresent, the slot is free before handlers run, and the local pointer keeps the
    // ad alive through its closing event.
    std::shared_ptr<AdObject> ad = std::move(showing_);
    bool wasPresented = std::exchange(presented_, false);
    // The close comes first, then the return to the foreground, so the game
    // knows an ad has just closed when it hears of the resume.
    ad->Raise(ad->Format() == AdFormat::AppOpen ? ad->onDismissed : ad->onClosed, AdEventArgs{});
    if (wasPresented && onAppPause) onAppPause(false);
    return true;
}

std::vector<const AdObject*> ScriptedAdNetwork::VisibleBanners() const {
    std::vector<const AdObject*> out;
    VisibleBanners(out);
    return out;
}

// Refills the caller's vector, so repeated calls can reuse its memory. The pointers are borrowed
// from ads_ and must not be deleted.
void ScriptedAdNetwork::VisibleBanners(std::vector<const AdObject*>& out) const {
    out.clear();
    for (auto& a : ads_)
        if (a->Format() == AdFormat::Banner && a->IsLoaded() && a->Visible() && !a->Destroyed())
            out.push_back(a.get());
}

std::string ScriptedAdNetwork::StateJson() const {
    using Json = nlohmann::json;
    Json j;
    j["calls"] = calls_;
    j["callCount"] = callCount_;
    j["initializationPending"] = InitializationPending();
    Json pending = Json::array();
    for (auto& p : pending_)
        pending.push_back(std::string(AdFormatName(p.format)) + " " + p.adUnitId);
    j["pendingLoads"] = pending;
    // Lists full-screen ads that are loaded; banners are reported separately, and only while
    // visible.
    Json loaded = Json::array();
    for (auto& a : ads_)
        if (FullScreen(a->Format()) && a->IsLoaded())
            loaded.push_back(std::string(AdFormatName(a->Format())) + " " + a->AdUnitId());
    j["loaded"] = loaded;
    Json banners = Json::array();
    for (const AdObject* b : VisibleBanners()) banners.push_back(b->AdUnitId());
    j["visibleBanners"] = banners;
    // The key is present even with no ad on screen, when its value is null.
    j["showing"] =
        showing_ ? Json(std::string(AdFormatName(showing_->Format())) + " " + showing_->AdUnitId())
                 : Json();
    return j.dump();
}

}  // namespace curbside
