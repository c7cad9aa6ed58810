// SPDX-License-Identifier: MIT
#include "app/ad_network_setup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/script_commands.h"
#include "engine/state_dump.h"
#include "engine/world.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "platform/screen.h"
#include "services/desktop_application.h"

namespace curbside {
namespace {

// Chooses the simulated network's configuration, installs the network as the ad client and ties it
// to the world through pause events, a dump section and script commands. On each pass of the loop
// Hold moves the network's time, and Pictures turns its visible ads into pictures to draw. This
// pointer is how the free function Run finds the live setup: the constructor sets it and the
// destructor clears it, so one setup should exist at a time.
AdNetworkSetup* current = nullptr;

// Accepts the text only if all of it is one finite number. "1.5" passes; "1.5h" fails because
// parsing stops before the h, "inf" fails the finite test, and empty text fails to parse.
bool Number(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Carries out one script command, with the verb in w[1] and its arguments after it. False means
// failure, with the reason in error. The code after the last verb test handles expect and also
// receives any verb not matched above, so a new verb needs its branch before that point.
bool Run(const std::vector<std::string>& w, std::string& error) {
    if (!current) {
        error = "no ad network is running";
        return false;
    }
    SimulatedAdNetwork& net = current->Network();
    const std::string& verb = w[1];
    double n = 0;
    if (verb == "init") return net.CompleteInitialization(error);
    // Any outcome word other than "loaded" counts as a failed load. "ad answer * failed" has four
    // words, so the message falls back to "No fill."
    if (verb == "answer")
        return net.AnswerLoad(w[2] == "*" ? "" : w[2], w[3] == "loaded",
                              w.size() > 4 ? w[4] : "No fill.", error);
    if (verb == "present") return net.Present(error);
    if (verb == "impression") return net.RecordImpression(error);
    // The amount here does not reach the player: the ad manager's earned handlers ignore it and
    // add their own fixed cash.
    if (verb == "earn") return net.Earn({"cash", 1}, error);
    if (verb == "close") return net.Close(error);
    if (verb == "paid") {
        // The cast below drops any fraction, so an amount of 2.9 is paid as 2.
        Number(w[3], n);
        return net.Pay({w[2], static_cast<std::int64_t>(n), 0}, error);
    }
    if (verb == "fail") return net.FailToPresent(w[2], error);
    if (verb == "press-close") {
        // PressClose reports only success or failure, so the error text is written here.
        if (net.PressClose()) return true;
        error = "no close control is on screen";
        return false;
    }
    if (verb == "clock") {
        Number(w[2], n);
        // Only the desktop backend has a clock that can be moved; with any other the cast gives
        // null and the command fails.
        auto* desktop = dynamic_cast<DesktopApplication*>(&Application::Backend());
        if (!desktop) {
            error = "the clock of this run cannot be moved";
            return false;
        }
        // Hours become milliseconds, rounded to the nearest: 4 hours give 14,400,000, enough to
        // make a held app-open ad stale by kAppOpenFreshHours.
        desktop->AdvanceClock(static_cast<std::int64_t>(std::llround(n * 3'600'000.0)));
        return true;
    }
    if (verb == "pause" || verb == "resume") {
        // Goes straight to the world, so it works with no ad on screen.
        World::Current().NotifyApplicationPause(verb == "pause");
        return true;
    }
    // expect showing
    // On screen means presented: a show still on its way is not seen yet.
    AdObject* showing = net.ShowingPresented() ? net.Showing() : nullptr;
    std::string actual = showing ? std::string(AdFormatName(showing->Format())) : "none";
    if (actual == w[3]) return true;
    error = "the ad showing is " + actual + ", not " + w[3];
    return false;
}

}  // namespace

// A file named by the caller must load or the result is null, while a default file that fails only
// turns the ads off. The default's problem goes to the log and leaves error untouched.
std::unique_ptr<AdNetworkSetup> AdNetworkSetup::Open(const std::string& choice,
                                                     const std::filesystem::path& assets,
                                                     World& world, std::string& error,
                                                     std::optional<std::uint32_t> seed) {
    std::optional<SimulatedAdConfig> config;
    if (choice == "off") {
        config = SimulatedAdConfig::Off();
    } else if (!choice.empty()) {
        config = SimulatedAdConfig::Load(choice, error);
        if (!config) {
            error = "--ads " + error;
            return nullptr;
        }
    } else {
        std::string problem;
        config = SimulatedAdConfig::Load(assets / "ads" / "network.json", problem);
        if (!config) {
            DebugLog("Ads are off: " + problem);
            config = SimulatedAdConfig::Off();
        }
    }
    // Applied last, so a given seed wins over the configuration from any of the three sources.
    if (seed) config->seed = *seed;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AdNetworkSetup>(new AdNetworkSetup(std::move(*config), world));
}

// The callbacks registered here capture this, so the object must stay at one address until the
// destructor has removed them.
AdNetworkSetup::AdNetworkSetup(SimulatedAdConfig config, World& world)
    : network_(std::make_unique<SimulatedAdNetwork>(std::move(config))), world_(world) {
    current = this;
    network_->onAppPause = [this](bool paused) { world_.NotifyApplicationPause(paused); };
    AdNetworkClient::Install(network_.get());
    AddStateDumpSection(world_, "ads", [this] { return network_->StateJson(); });
    SetScriptAdHandler(world_, Run);
}

// Detaches everything while the network is still alive, since members are destroyed after this
// body. Without this the world would keep callbacks into a dead object.
AdNetworkSetup::~AdNetworkSetup() {
    SetScriptAdHandler(world_, nullptr);
    AddStateDumpSection(world_, "ads", nullptr);
    // A client installed later by someone else is left in place.
    if (AdNetworkClient::Installed() == network_.get()) AdNetworkClient::Install(nullptr);
    current = nullptr;
}

// Time moves first, so the answer reflects the network's state after this step.
bool AdNetworkSetup::Hold(double seconds) {
    network_->Advance(seconds);
    return network_->HoldsFrames();
}

// Lists banners first and the full-screen ad last. Clearing out and reusing banners_ keeps their
// storage from frame to frame.
void AdNetworkSetup::Pictures(std::vector<AdPicture>& out) {
    out.clear();
    int variant = 0;
    network_->VisibleBanners(banners_);
    for (const AdObject* b : banners_) {
        AdPicture p;
        // Every position other than Top is drawn as the big banner.
        p.kind = b->Position() == AdPosition::Top ? AdPicture::Kind::TopBanner
                                                  : AdPicture::Kind::BigBanner;
        // A top strip requested at 1280 wide is drawn 800 wide in an 800 wide window, with its
        // height unchanged. A big banner keeps its requested size.
        p.width = b->Size().width;
        p.height = b->Size().height;
        // A full-width strip requested on a wider screen than the window has now
        // keeps to the screen, so its picture stays whole.
        if (p.kind == AdPicture::Kind::TopBanner) p.width = std::min(p.width, Screen::Width());
        p.variant = variant++;
        out.push_back(p);
    }
    // Only once it has presented: a show still on its way draws nothing yet.
    if (auto f = network_->FullScreenAd(); f && network_->ShowingPresented()) {
        AdPicture p;
        // Any format other than rewarded or app-open is drawn as an interstitial.
        p.kind = f->format == AdFormat::Rewarded  ? AdPicture::Kind::Rewarded
                 : f->format == AdFormat::AppOpen ? AdPicture::Kind::AppOpen
                                                  : AdPicture::Kind::Interstitial;
        p.width = Screen::Width();
        p.height = Screen::Height();
        p.countdown = f->countdown;
        p.closeable = f->closeable;
        // Banners are numbered by their place in the list, but a full-screen ad uses its own id,
        // so its variant stays the same while it shows.
        p.variant = network_->Showing()->Id();
        out.push_back(p);
    }
}

// Tests the press against the close control for the current screen size. The result of PressClose
// is dropped, as a press that closes nothing is no error here, unlike in the script command.
void AdNetworkSetup::Press(int x, int y) {
    if (AdCloseControl(Screen::Width(), Screen::Height()).Contains(x, y)) network_->PressClose();
}

}  // namespace curbside
