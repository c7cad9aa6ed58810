// The game's state outside its scenes. The run state lives in static members for
// the whole process and carries the menu's choices into the gameplay scene; the
// saved state is read and written through the preference store at every use,
// never cached. This is the one place that names every saved key.
#pragma once

#include <string>
#include <string_view>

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
}  // namespace keys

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
