// SPDX-License-Identifier: MIT
// Any bytes as a scene file, with every game type registered and the game's
// prefabs at hand. The load either builds or fails with its one message; a
// crash, a sanitizer report, a hang or runaway memory is a fault.
#include "engine/scene_loader.h"
#include "engine/world.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static curbside::World* world = [] {
        auto* w = new curbside::World;
        w->prefabFolders.push_back(std::filesystem::path(CURBSIDE_ASSET_DIR) / "prefabs");
        return w;
    }();
    const auto file = curbside::fuzz::WorkFolder() / "Scene.json";
    curbside::fuzz::WriteInput(file, data, size);
    curbside::SceneLoader loader(*world);
    if (!loader.Build(file) && loader.Error().empty()) __builtin_trap();  // a failure says why
    return 0;
}
