#include "game/game_constants.h"

#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/run_state.h"

namespace curbside {
void RegisterGameConstantsRunState() {
    // The run state in the state dump of scripted runs.
    RegisterRunState("GameConstants", [] {
        return std::vector<RunStateEntry>{
            {"gameMode", std::string(EnumName(GameConstants::gameMode))},
            {"currentParkingLevel", GameConstants::currentParkingLevel},
            {"currentRampMission", GameConstants::currentRampMission},
            {"isGameStarted", GameConstants::isGameStarted},
            {"playerPosition", GameConstants::playerPosition},
            {"currentPreviewVehicle", GameConstants::currentPreviewVehicle},
            {"trailerAttached", GameConstants::trailerAttached},
        };
    });
    // Scripted runs choose the mode and level the way the menu does.
    RegisterRunStateSetter("GameConstants", "gameMode", [](std::string_view v) {
        for (size_t i = 0; i < std::size(EnumNames<GameMode>::values); ++i)
            if (EnumNames<GameMode>::values[i] == v) {
                GameConstants::gameMode = static_cast<GameMode>(i);
                return true;
            }
        return false;
    });
    RegisterRunStateSetter("GameConstants", "currentParkingLevel", [](std::string_view v) {
        return ParseNumber(v, GameConstants::currentParkingLevel);
    });
    RegisterRunStateSetter("GameConstants", "currentRampMission", [](std::string_view v) {
        return ParseNumber(v, GameConstants::currentRampMission);
    });
}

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
