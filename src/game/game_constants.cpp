#include "game/game_constants.h"

#include <charconv>

#include "platform/preference_store.h"
#include "platform/run_state.h"

namespace curbside {
namespace {
// The run state in the state dump of scripted runs.
[[maybe_unused]] const bool runStateReported = (RegisterRunState("GameConstants", [] {
    return std::vector<RunStateEntry>{
        {"gameMode", std::string(EnumName(GameConstants::gameMode))},
        {"currentParkingLevel", GameConstants::currentParkingLevel},
        {"currentRampMission", GameConstants::currentRampMission},
        {"isGameStarted", GameConstants::isGameStarted},
        {"playerPosition", GameConstants::playerPosition},
        {"currentPreviewVehicle", GameConstants::currentPreviewVehicle},
        {"trailerAttached", GameConstants::trailerAttached},
    };
}), true);

// Scripted runs choose the mode and level the way the menu does.
bool ParseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
[[maybe_unused]] const bool runStateSettable = [] {
    RegisterRunStateSetter("GameConstants", "gameMode", [](std::string_view v) {
        for (size_t i = 0; i < std::size(EnumNames<GameMode>::values); ++i)
            if (EnumNames<GameMode>::values[i] == v) {
                GameConstants::gameMode = static_cast<GameMode>(i);
                return true;
            }
        return false;
    });
    RegisterRunStateSetter("GameConstants", "currentParkingLevel",
                           [](std::string_view v) { return ParseInt(v, GameConstants::currentParkingLevel); });
    RegisterRunStateSetter("GameConstants", "currentRampMission",
                           [](std::string_view v) { return ParseInt(v, GameConstants::currentRampMission); });
    return true;
}();
}  // namespace

std::string keys::CarOwnership(int carIndex) { return "Car" + std::to_string(carIndex); }

int GameConstants::currentCar() { return PreferenceStore::GetInt(keys::CurrentCar, 0); }
void GameConstants::currentCar(int value) { PreferenceStore::SetInt(keys::CurrentCar, value); }
int GameConstants::cash() { return PreferenceStore::GetInt(keys::Cash, 0); }
void GameConstants::cash(int value) { PreferenceStore::SetInt(keys::Cash, value); }
int GameConstants::qualityIndex() { return PreferenceStore::GetInt(keys::QualityLevel, 1); }
void GameConstants::qualityIndex(int value) { PreferenceStore::SetInt(keys::QualityLevel, value); }
float GameConstants::music() { return PreferenceStore::GetFloat(keys::Music, 0.0f); }
void GameConstants::music(float value) { PreferenceStore::SetFloat(keys::Music, value); }
float GameConstants::sound() { return PreferenceStore::GetFloat(keys::Sound, 0.0f); }
void GameConstants::sound(float value) { PreferenceStore::SetFloat(keys::Sound, value); }

}  // namespace curbside
