// SPDX-License-Identifier: MIT
#include "game/game_constants.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/run_state.h"

namespace curbside {
// Links the game's run state to scripted runs, spells and reads the saved keys, and checks values
// meant for them. Scripts see and set the static run state through the registered callbacks. A
// saved value is judged in two steps: its key is matched against the patterns in kRules, then its
// type and range are held against the rule found. The accessors at the end go straight to the
// preference store with a default for an unsaved key and do not run these checks.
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
        // The position of a name is cast to the enum, so the names must stay in the order of the
        // enum's values, without gaps. An unknown name leaves the mode as it was.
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

std::string keys::TouchLayoutMirror(int layout) {
    return "Layout" + std::to_string(layout) + "_Mirror";
}

// Layout 1, "Brake" and "X" give "Layout1_Brake_X". The part must be X, Y or Size for kRules to
// know the key.
std::string keys::TouchLayoutControl(int layout, std::string_view control, std::string_view part) {
    return "Layout" + std::to_string(layout) + "_" + std::string(control) + "_" + std::string(part);
}

namespace {
// As a maximum this means no upper limit beyond int itself, and SavedValueProblem words its
// message to suit.
constexpr double kAnyCount = std::numeric_limits<int>::max();
// Cars and levels are scene data; no scene lists anywhere near this many.
constexpr double kLastIndex = 999;

// A new saved key needs a row here, or SavedValueProblem reports it as unknown. The optional last
// number is the highest index '#' accepts; for layouts it is one less than their count.
constexpr SavedKeyRule kRules[] = {
    {"Play1", false, 0, 1},
    {"Cash", false, 0, kAnyCount},
    {"XPPoints", false, 0, kAnyCount},
    {"CurrentCar", false, 0, kLastIndex},
    {"Car#", false, 0, 1, static_cast<int>(kLastIndex)},
    {"QualityLevel", false, 1, 3},
    {"Sound", true, 0, 1},
    {"Music", true, 0, 1},
    {"Controller", false, 0, 2},
    {"ParkingLevelUnlocked", false, 0, kLastIndex},
    {"RampLevel", false, 0, kLastIndex},
    {"Layout#_Mirror", false, 0, 1, touch_layout::kLayouts - 1},
    {"Layout#_*_X", true, -touch_layout::kFurthestX, touch_layout::kFurthestX,
     touch_layout::kLayouts - 1},
    {"Layout#_*_Y", true, -touch_layout::kFurthestY, touch_layout::kFurthestY,
     touch_layout::kLayouts - 1},
    {"Layout#_*_Size", true, touch_layout::kSmallest, touch_layout::kLargest,
     touch_layout::kLayouts - 1},
};

// Walks the pattern with k as the place reached in the key; each pattern character must consume
// its share. "Layout0_Throttle_X" fits "Layout#_*_X": '#' takes "0", '*' takes "Throttle" and
// stops at the underscore, and the rest matches letter by letter.
bool Matches(const SavedKeyRule& rule, std::string_view key) {
    size_t k = 0;
    for (char p : rule.pattern) {
        if (p == '#') {
            size_t start = k;
            while (k < key.size() && std::isdigit(static_cast<unsigned char>(key[k]))) ++k;
            std::string_view digits = key.substr(start, k - start);
            int index = 0;
            // "Car7" passes, while "Car" and "Car07" fail, so each car has a single spelling. A
            // number ParseNumber refuses fails too.
            if (digits.empty() || (digits.size() > 1 && digits[0] == '0') ||
                !ParseNumber(digits, index) || index > rule.maxIndex)
                return false;
        } else if (p == '*') {
            size_t start = k;
            if (k >= key.size() || !std::isalpha(static_cast<unsigned char>(key[k]))) return false;
            while (k < key.size() && std::isalnum(static_cast<unsigned char>(key[k]))) ++k;
            if (k - start > 32) return false;
        } else if (k >= key.size() || key[k++] != p) {
            return false;
        }
    }
    // Leftover characters mean no match: "Cash2" is not "Cash".
    return k == key.size();
}

// Limits are stored as doubles, so whole-number rules are converted back to print 3 and not
// 3.000000.
std::string LimitText(double limit, bool isFloat) {
    return isFloat ? ShortestText(static_cast<float>(limit))
                   : std::to_string(static_cast<long long>(limit));
}
}  // namespace

std::span<const SavedKeyRule> SavedKeyRules() { return kRules; }

std::string SavedValueProblem(std::string_view key, const PreferenceBackend::Value& value) {
    const SavedKeyRule* rule = nullptr;
    // No key fits two of the patterns, so the loop can run on after a match.
    for (const SavedKeyRule& r : kRules)
        if (Matches(r, key)) rule = &r;
    if (!rule) return "not a key the game saves";
    bool isFloat = std::holds_alternative<float>(value);
    // The type is checked before the range: an integer 1 under "Sound" is refused although 1 lies
    // within its limits.
    if (isFloat != rule->isFloat)
        return rule->isFloat ? "saved as a float, not an integer"
                             : "saved as an integer, not a float";
    double v = isFloat ? static_cast<double>(std::get<float>(value)) : std::get<int>(value);
    std::string shown =
        isFloat ? ShortestText(std::get<float>(value)) : std::to_string(std::get<int>(value));
    // NaN compares false with both limits and would pass without the isfinite test. A Cash of -5
    // gives "holds -5; it must be at least 0".
    if (!std::isfinite(v) || v < rule->min || v > rule->max) {
        std::string range = rule->max == kAnyCount
                                ? "at least " + LimitText(rule->min, rule->isFloat)
                                : "from " + LimitText(rule->min, rule->isFloat) + " to " +
                                      LimitText(rule->max, rule->isFloat);
        return "holds " + shown + "; it must be " + range;
    }
    return {};
}

int GameConstants::currentCar() { return PreferenceStore::GetInt(keys::CurrentCar, 0); }
void GameConstants::currentCar(int value) { PreferenceStore::SetInt(keys::CurrentCar, value); }
int GameConstants::cash() { return PreferenceStore::GetInt(keys::Cash, 0); }
void GameConstants::cash(int value) { PreferenceStore::SetInt(keys::Cash, value); }
// The default is the lowest level the QualityLevel rule accepts, not 0.
int GameConstants::qualityIndex() { return PreferenceStore::GetInt(keys::QualityLevel, 1); }
void GameConstants::qualityIndex(int value) { PreferenceStore::SetInt(keys::QualityLevel, value); }
float GameConstants::music() { return PreferenceStore::GetFloat(keys::Music, 0.0f); }
void GameConstants::music(float value) { PreferenceStore::SetFloat(keys::Music, value); }
// Unsaved sound reads as 0, as music does, so SwitchIsOn shows both as off until a value is
// stored.
float GameConstants::sound() { return PreferenceStore::GetFloat(keys::Sound, 0.0f); }
void GameConstants::sound(float value) { PreferenceStore::SetFloat(keys::Sound, value); }

}  // namespace curbside
