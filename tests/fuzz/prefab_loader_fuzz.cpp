// SPDX-License-Identifier: MIT
// Any bytes as a prefab file, placed twice by a small scene (once as it is,
// once renamed and moved), beside the game's own prefabs, which it may place
// in turn. The load either builds or fails with its one message.
#include "engine/scene_loader.h"
#include "engine/world.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path scene = [] {
        fs::path file = curbside::fuzz::WorkFolder() / "Scene.json";
        std::ofstream(file)
            << R"({"objects": [{"prefab": "Fuzzed"},)"
               R"( {"prefab": "Fuzzed", "name": "Again", "transform": {"position": [1, 2, 3]}}]})";
        return file;
    }();
    static curbside::World* world = [] {
        auto* w = new curbside::World;
        w->prefabFolders.push_back(curbside::fuzz::WorkFolder() / "prefabs");
        w->prefabFolders.push_back(fs::path(CURBSIDE_ASSET_DIR) / "prefabs");
        return w;
    }();
    curbside::fuzz::WriteInput(curbside::fuzz::WorkFolder() / "prefabs" / "Fuzzed.json", data,
                               size);
    curbside::SceneLoader loader(*world);
    if (!loader.Build(scene) && loader.Error().empty()) __builtin_trap();
    return 0;
}
