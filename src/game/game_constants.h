// SPDX-License-Identifier: MIT
// The game's state outside its scenes. The run state lives in static members for
// the whole process and carries the menu's choices into the gameplay scene; the
// saved state is read and written through the preference store at every use,
// never cached. This is the one place that names every saved key.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/preference_store.h"
#include "platform/type_registry.h"

namespace curbside {

enum class GameMode : int { FreeRoam = 0, Parking = 1, DragRace = 2, MegaRamp = 3 };

template <>
struct EnumNames<GameMode> {
    static constexpr std::string_view values[] = {"FreeRoam", "Parking", "DragRace", "MegaRamp"};
};

// The saved keys, spelled as they are stored.
namespace keys {
inline constexpr std::string_view Play1 = "Play1";
inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view XPPoints = "XPPoints";
inline constexpr std::string_view CurrentCar = "CurrentCar";
inline constexpr std::string_view QualityLevel = "QualityLevel";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Controller = "Controller";
inline constexpr std::string_view ParkingLevelUnlocked = "ParkingLevelUnlocked";
inline constexpr std::string_view RampLevel = "RampLevel";
// Ownership mark of a car: "Car" and the index in decimal ("Car0").
std::string CarOwnership(int carIndex);
// The touch-layout editor's changes to the on-screen controls of one layout:
// "Layout0_Mirror", and per control "Layout0_Throttle_X", "_Y" (reference
// units moved from the scene's place) and "_Size" (times the scene's size).
std::string TouchLayoutMirror(int layout);
std::string TouchLayoutControl(int layout, std::string_view control, std::string_view part);
}  // namespace keys

// How far the touch-layout editor lets a control move and grow; the checks of
// saved values below use the same limits.
namespace touch_layout {
inline constexpr int kLayouts = 3;  // buttons, tilt, wheel: those the game chooses
inline constexpr float kSmallest = 0.5f, kLargest = 2.0f;
inline constexpr float kFurthestX = 1920, kFurthestY = 1080;  // reference units
}  // namespace touch_layout

// What each saved key may hold, so that a save brought in from a file is
// checked against what the game itself could have written. In a pattern, '#'
// stands for a decimal index (no leading zeros, at most `maxIndex`) and '*'
// for a control name (a letter, then letters and digits, at most 32).
struct SavedKeyRule {
    std::string_view pattern;
    bool isFloat;
    double min, max;
    int maxIndex = 0;
};
std::span<const SavedKeyRule> SavedKeyRules();
// Empty when the game could have saved `value` under `key`; otherwise why
// not, e.g. "not a key the game saves" or "saved as an integer, not a float".
std::string SavedValueProblem(std::string_view key, const PreferenceBackend::Value& value);

class GameConstants {
public:
    // Run state, at its process-start values.
    static inline GameMode gameMode = GameMode::FreeRoam;
    static inline int currentParkingLevel = 0;
    static inline int currentRampMission = 0;
    static inline bool isGameStarted = false;
    // Declared with the run state; nothing in the game reads them.
    static inline int playerPosition = 1;
    static inline int currentPreviewVehicle = 0;
    static inline bool trailerAttached = false;

    // Saved properties: every get and set goes to the store.
    static int currentCar();
    static void currentCar(int value);
    static int cash();
    static void cash(int value);
    static int qualityIndex();
    static void qualityIndex(int value);
    static float music();
    static void music(float value);
    static float sound();
    static void sound(float value);

    // A switch shows as on only when its stored float is exactly 1.0.
    static bool SwitchIsOn(float stored) { return stored == 1.0f; }
};

// Reports GameConstants in the state dump and lets scripts set its run state
// ("set run GameConstants gameMode Parking"). RegisterGameTypes calls it.
void RegisterGameConstantsRunState();

}  // namespace curbside
