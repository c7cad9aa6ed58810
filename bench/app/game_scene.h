// SPDX-License-Identifier: MIT
// The gameplay scene (or the menu) as the program runs it, for the whole-game
// benchmarks: the program's wiring (the saved values in an SQLite file and the
// analytics file, both in a folder of the benchmark's own, the UI, physics,
// silent audio and the simulated ad network of assets/ads), the survivors'
// scene loaded first, and with `quality` >= 0 a window on SDL's offscreen
// driver with the renderer finishing each frame and drawing the ads. Parking
// level 0 with the city traffic; the car drives up the street with a little
// throttle and goes back to its start before it reaches the bay, so frames stay
// alike however long a benchmark runs.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/world_wiring.h"
#include "engine/world.h"
#include "game/game_constants.h"
#include "physics/physics_system.h"
#include "render/renderer.h"
#include "render/window.h"
#include "services/analytics_sink.h"
#include "services/sqlite_preference_store.h"
#include "services/temp_folder.h"

namespace curbside {

// The bay of level 0 is 32 m up the street from the start; a benchmark's car turns back
// well short of it.
inline constexpr float kTurnBackAfter = 15;

// The p-th fraction (0..1) of a set of single-frame times.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

class GameScene {
public:
    // quality < 0: headless. `mode` and `level` choose what is played (parking
    // level 0 unless told otherwise).
    explicit GameScene(int quality = -1, GameMode mode = GameMode::Parking, int level = 0);
    // A front-end scene ("MainMenu") as the program starts it: the survivors
    // first, then the scene, left idle.
    GameScene(int quality, const std::string& scene);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Empty when the scene runs; else why not.
    const std::string& Error() const { return error_; }
    World& TheWorld() { return world_; }
    PhysicsSystem& Physics() { return wiring_->Physics(); }
    Renderer* TheRenderer() { return renderer_.get(); }
    // The window's drawable size from now on (windowed only).
    void ResizeWindow(int width, int height) {
        if (window_) window_->Resize(width, height);
    }
    // One pass of the program's loop: a frame of 1/60 s unless a full-screen ad
    // holds it (and the window's present).
    void Frame();
    int Laps() const { return laps_; }
    // The player's car, and where it turns back to.
    SceneObject* Car() { return car_; }

private:
    // The systems, and the window with `quality` >= 0; false with error_.
    bool Open(int quality);
    // Passes until `frames` frames have run and no full-screen ad holds the game;
    // false with error_ when an ad holds it for a minute.
    bool Settle(int frames);

    std::string error_;
    TempFolder data_;  // goes last, with the files of the store and the analytics
    SqlitePreferenceBackend store_{data_.Path() / "prefs.db"};
    JsonLinesAnalyticsSink analytics_{data_.Path() / "analytics.jsonl"};
    World world_;
    std::unique_ptr<WorldWiring> wiring_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    SceneObject* car_ = nullptr;
    Vector3 start_;
    int laps_ = 0;
};

}  // namespace curbside
