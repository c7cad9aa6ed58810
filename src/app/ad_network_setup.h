// SPDX-License-Identifier: MIT
// The program's ad network: the simulated network read from --ads (or the
// default file in assets/ads), installed for the game, with its state in the
// dump, its "ad" commands for scripts, the app pause and resume that its
// full-screen ads cause, and what the renderer draws of it.
//
// Script commands (see README.md):
//   ad init                         completes a waiting initialisation
//   ad answer UNIT loaded|failed [MESSAGE]   the oldest waiting load of UNIT ("*": any)
//   ad present | impression | earn | close  on the full-screen ad showing
//   ad paid CURRENCY AMOUNT         a paid event on it
//   ad fail MESSAGE                 it fails to present
//   ad press-close                  a person presses its close control
//   ad clock HOURS                  the UTC clock moves HOURS ahead
//   ad pause | resume               the app leaves or returns to the foreground
//   ad expect showing FORMAT|none   fails unless that kind of ad is on screen
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/ad_pass.h"
#include "services/simulated_ad_network.h"

namespace curbside {

class World;

class AdNetworkSetup {
public:
    // `choice` is --ads: a file, "off", or empty for assets/ads/network.json.
    // nullptr with `error` when an asked-for file cannot be used; a broken
    // default file is one log line and the ads are off. `seed`, when given,
    // replaces the file's (a replay brings the seed of its run).
    static std::unique_ptr<AdNetworkSetup> Open(const std::string& choice,
                                                const std::filesystem::path& assets, World& world,
                                                std::string& error,
                                                std::optional<std::uint32_t> seed = {});
    ~AdNetworkSetup();

    SimulatedAdNetwork& Network() { return *network_; }
    // One pass of the loop: moves the network's clock; true while its
    // full-screen ad holds the game's frames.
    bool Hold(double seconds);
    // What the network shows now, into `out` (kept by the caller, so a frame allocates nothing).
    void Pictures(std::vector<AdPicture>& out);
    void Press(int x, int y);

private:
    AdNetworkSetup(SimulatedAdConfig config, World& world);
    std::unique_ptr<SimulatedAdNetwork> network_;
    World& world_;
    std::vector<const AdObject*> banners_;
};

}  // namespace curbside
