// SPDX-License-Identifier: MIT
// A world for tests: scene and prefab folders under tests/ and assets/, frames
// of exactly 1/60 s, and a log capture. Like every world it starts with its own
// fresh input, screen size, listener volume and no audio backend.
#pragma once

#include <filesystem>

#include "engine/debug_log.h"
#include "engine/world.h"

namespace curbside::testing {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(std::filesystem::path sceneFolder = {}) {
        SetLogToStderr(false);
        if (!sceneFolder.empty()) {
            world.sceneFolders.push_back(sceneFolder);
            world.prefabFolders.push_back(sceneFolder);
        }
        world.sceneFolders.push_back(std::filesystem::path(CURBSIDE_ASSET_DIR) / "scenes");
        world.prefabFolders.push_back(std::filesystem::path(CURBSIDE_ASSET_DIR) / "prefabs");
        world.RunFrame(0);  // the first frame counts no time
    }
    ~TestWorld() { SetLogToStderr(true); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // Runs frames until `seconds` of real time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    LogCapture log;  // first, so it sees everything the world logs
    World world;
};

}  // namespace curbside::testing
