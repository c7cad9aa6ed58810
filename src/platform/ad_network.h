// SPDX-License-Identifier: MIT
// The mobile ad network's client: initialise it, build load requests, and load
// and show banners, interstitials, rewarded videos and app-open ads. The client
// owns every ad; the game holds handles to them. Each ad raises its events on
// the main thread, between frames, never inside another call of the game; the
// handlers take the sending ad and the event's data. Calls go to one installed
// backend (the program's simulated network, or a scripted one in tests).
// Without a backend the network never finishes initialising, and a call on an
// ad throws, which the ad manager's guards turn into one log line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace curbside {

// What a load asks for. The game always sends it empty.
struct AdLoadRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDeviceIds;
};

struct AdEventArgs {};
struct AdError {
    std::string message;
};
// A paid event: the amount is in millionths of the currency's unit.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
    int precision = 0;
};
struct AdReward {
    std::string type;
    double amount = 0;
};
struct AdInitializationStatus {
    bool ready = true;
};

struct AdSize {
    // The width that means the whole width of the screen.
    static constexpr int kFullWidth = -1;
    int width = 0;
    int height = 0;
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, BottomLeft };
enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait };
enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

class AdObject;
template <class Data>
using AdHandler = std::function<void(AdObject& sender, const Data& data)>;

// One ad of the network. The backend raises its events; a banner's visibility
// and a full-screen ad's readiness are kept here so both backends agree on them.
class AdObject {
public:
    AdObject(int id, AdFormat format, std::string adUnitId, AdSize size = {},
             AdPosition position = AdPosition::Top)
        : id_(id),
          format_(format),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    int Id() const { return id_; }
    AdFormat Format() const { return format_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    // A full-screen ad: loaded and not yet shown. A banner: holds an ad.
    bool IsLoaded() const { return loaded_; }
    bool Visible() const { return visible_; }
    bool Destroyed() const { return destroyed_; }

    // Events. Handlers attached twice run twice.
    std::vector<AdHandler<AdEventArgs>> onLoaded, onOpening, onClosed, onPresented, onImpression,
        onDismissed;
    std::vector<AdHandler<AdError>> onFailedToLoad, onFailedToShow;
    std::vector<AdHandler<AdReward>> onEarnedReward;
    std::vector<AdHandler<AdValue>> onPaid;

    // For backends, on the main thread.
    void RaiseLoaded() {
        loaded_ = true;
        Raise(onLoaded, AdEventArgs{});
    }
    void RaiseFailedToLoad(const AdError& e) {
        loaded_ = false;
        Raise(onFailedToLoad, e);
    }
    template <class Data>
    void Raise(const std::vector<AdHandler<Data>>& event, const Data& data) {
        // A handler may attach further handlers to this very event.
        auto handlers = event;
        for (auto& h : handlers)
            if (h) h(*this, data);
    }
    void SetVisible(bool visible) { visible_ = visible; }
    void MarkShown() { loaded_ = false; }
    void MarkDestroyed() { destroyed_ = true; }

private:
    int id_;
    AdFormat format_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

class AppOpenHandle;
using AppOpenLoadCallback = std::function<void(AppOpenHandle ad, std::optional<AdError> error)>;

// What a network backend does; AdNetworkClient and the handles call it.
class AdNetworkBackend {
public:
    virtual ~AdNetworkBackend() = default;
    virtual void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) = 0;
    virtual AdSize AnchoredAdaptiveBannerSize(ScreenOrientation orientation, int width) = 0;
    virtual std::shared_ptr<AdObject> Create(AdFormat format, const std::string& adUnitId,
                                             AdSize size, AdPosition position) = 0;
    virtual void Load(AdObject& ad, const AdLoadRequest& request) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdLoadRequest& request, AppOpenLoadCallback onLoaded) = 0;
    virtual void Show(AdObject& ad) = 0;
    virtual void SetVisible(AdObject& ad, bool visible) = 0;
    virtual void Destroy(AdObject& ad) = 0;
};

class AdNetworkClient {
public:
    // Calls `onComplete` once, when the network is ready (never without a backend).
    static void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
        if (AdNetworkBackend* backend = Installed()) backend->Initialize(std::move(onComplete));
    }
    static AdLoadRequest BuildRequest() { return {}; }
    static AdSize AnchoredAdaptiveBannerSize(ScreenOrientation orientation, int width) {
        return Backend().AnchoredAdaptiveBannerSize(orientation, width);
    }
    static ScreenOrientation CurrentOrientation() { return ScreenOrientation::LandscapeLeft; }
    static void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                            const AdLoadRequest& request, AppOpenLoadCallback onLoaded) {
        Backend().LoadAppOpen(adUnitId, orientation, request, std::move(onLoaded));
    }

    // The backend installed in the current world; nullptr uninstalls it.
    static void Install(AdNetworkBackend* backend);
    static AdNetworkBackend* Installed();
    static AdNetworkBackend& Backend();
};

// A handle to one ad; empty until the game creates or receives one.
class AdHandle {
public:
    explicit operator bool() const { return ad_ != nullptr; }
    AdObject& Ad() const {
        if (!ad_) throw std::runtime_error("the ad handle is empty");
        return *ad_;
    }
    AdObject* operator->() const { return &Ad(); }
    const std::shared_ptr<AdObject>& Shared() const { return ad_; }

protected:
    AdHandle() = default;
    explicit AdHandle(std::shared_ptr<AdObject> ad) : ad_(std::move(ad)) {}
    std::shared_ptr<AdObject> ad_;
};

class BannerHandle : public AdHandle {
public:
    BannerHandle() = default;
    BannerHandle(const std::string& adUnitId, AdSize size, AdPosition position)
        : AdHandle(AdNetworkClient::Backend().Create(AdFormat::Banner, adUnitId, size, position)) {}
    void LoadAd(const AdLoadRequest& request) const {
        AdNetworkClient::Backend().Load(Ad(), request);
    }
    void Show() const { AdNetworkClient::Backend().SetVisible(Ad(), true); }
    void Hide() const { AdNetworkClient::Backend().SetVisible(Ad(), false); }
    void Destroy() const { AdNetworkClient::Backend().Destroy(Ad()); }
};

class InterstitialHandle : public AdHandle {
public:
    InterstitialHandle() = default;
    explicit InterstitialHandle(const std::string& adUnitId)
        : AdHandle(AdNetworkClient::Backend().Create(AdFormat::Interstitial, adUnitId, {},
                                                     AdPosition::Top)) {}
    void LoadAd(const AdLoadRequest& request) const {
        AdNetworkClient::Backend().Load(Ad(), request);
    }
    bool IsLoaded() const { return Ad().IsLoaded(); }
    void Show() const { AdNetworkClient::Backend().Show(Ad()); }
};

class RewardedHandle : public AdHandle {
public:
    RewardedHandle() = default;
    explicit RewardedHandle(const std::string& adUnitId)
        : AdHandle(AdNetworkClient::Backend().Create(AdFormat::Rewarded, adUnitId, {},
                                                     AdPosition::Top)) {}
    void LoadAd(const AdLoadRequest& request) const {
        AdNetworkClient::Backend().Load(Ad(), request);
    }
    bool IsLoaded() const { return Ad().IsLoaded(); }
    void Show() const { AdNetworkClient::Backend().Show(Ad()); }
};

// A loaded app-open ad, handed over by the load's callback; shown once.
class AppOpenHandle : public AdHandle {
public:
    AppOpenHandle() = default;
    explicit AppOpenHandle(std::shared_ptr<AdObject> ad) : AdHandle(std::move(ad)) {}
    void Show() const { AdNetworkClient::Backend().Show(Ad()); }
};

}  // namespace curbside
