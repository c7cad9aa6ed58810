#include "game/game_constants.h"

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
