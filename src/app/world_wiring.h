// SPDX-License-Identifier: MIT
// The systems the program gives its world: the folders its scenes and prefabs
// come from, the UI, physics, sound sources over the silent backend (until a
// sound device replaces it) and the simulated ad network. The whole-game
// benchmarks wire their worlds with it too, so they run what the program runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/ad_network_setup.h"
#include "audio/silent_audio.h"
#include "engine/ui_system.h"
#include "physics/physics_system.h"

namespace curbside {

class World;

// The scene of the objects that survive scene loads (the audio player, the
// ads, the loading overlay).
inline constexpr const char* kSurvivorsScene = "Persistent";

// Loads the survivors before whichever scene the program starts in, so starting
// straight in the city has them too. An asset folder without that scene (a test
// fixture of its own) starts as it is.
bool LoadSurvivors(World& world, const std::string& startScene);

class WorldWiring {
public:
    // `adsChoice` and `seed` as AdNetworkSetup::Open takes them; nullptr with
    // `error` when the ads file asked for cannot be used.
    static std::unique_ptr<WorldWiring> Open(World& world, const std::filesystem::path& assets,
                                             const std::string& adsChoice, std::string& error,
                                             std::optional<std::uint32_t> seed = {});
    // The ad network first, then the audio backend, before the systems go.
    ~WorldWiring();
    WorldWiring(const WorldWiring&) = delete;
    WorldWiring& operator=(const WorldWiring&) = delete;

    AdNetworkSetup& Ads() { return *ads_; }
    SilentAudio& Silent() { return silentAudio_; }
    PhysicsSystem& Physics() { return *physics_; }

private:
    WorldWiring() = default;

    UiSystem ui_;
    std::unique_ptr<PhysicsSystem> physics_;
    SilentAudio silentAudio_;
    std::unique_ptr<AdNetworkSetup> ads_;
};

}  // namespace curbside
