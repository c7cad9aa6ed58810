// SPDX-License-Identifier: MIT
#include "app/world_wiring.h"

#include "engine/audio_backend.h"
#include "engine/world.h"

namespace curbside {

bool LoadSurvivors(World& world, const std::string& startScene) {
    if (startScene == kSurvivorsScene) return true;
    std::filesystem::path file = world.FindSceneFile(kSurvivorsScene);
    return file.empty() || world.LoadAdditive(file);
}

std::unique_ptr<WorldWiring> WorldWiring::Open(World& world, const std::filesystem::path& assets,
                                               const std::string& adsChoice, std::string& error,
                                               std::optional<std::uint32_t> seed) {
    // The ads file first: a refused one leaves the world as it was.
    std::unique_ptr<AdNetworkSetup> ads =
        AdNetworkSetup::Open(adsChoice, assets, world, error, seed);
    if (!ads) return nullptr;
    std::unique_ptr<WorldWiring> w(new WorldWiring());
    w->ads_ = std::move(ads);
    world.sceneFolders.push_back(assets / "scenes");
    world.prefabFolders.push_back(assets / "prefabs");
    // UI presses from the frame's pointer events.
    world.AddSystem(&w->ui_);
    // After the UI, so a press on a UI element is not also a press on a collider.
    w->physics_ = InstallPhysics(world);
    InstallAudioBackend(&w->silentAudio_);
    world.AddSystem(&w->silentAudio_);
    return w;
}

WorldWiring::~WorldWiring() {
    ads_.reset();
    InstallAudioBackend(nullptr);
}

}  // namespace curbside
