// SPDX-License-Identifier: MIT
#include "missions/parking_manager.h"

#include "game/game_constants.h"
#include "game/game_manager.h"
#include "missions/intelligent_distance_calculator.h"
#include "platform/analytics.h"
#include "platform/debug_log.h"
#include "platform/minimap.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {

CURBSIDE_DESCRIBE_RECORD(Levels, t) {
    CURBSIDE_FIELD(t, levelObject);
    CURBSIDE_FIELD(t, spawnPoints);
    CURBSIDE_FIELD(t, car);
    CURBSIDE_FIELD(t, parking);
}

CURBSIDE_DESCRIBE(ParkingManager, t) {
    CURBSIDE_FIELD(t, levels);
    CURBSIDE_FIELD(t, rewardForLevel);
    CURBSIDE_FIELD(t, XPForLevel);
    CURBSIDE_FIELD(t, _time);
    CURBSIDE_FIELD(t, loading);
    CURBSIDE_FIELD(t, strVar);
    CURBSIDE_FIELD(t, _distanceCalculator);
    CURBSIDE_OPERATION(t, CarParked);
}

void ParkingManager::Start() {
    // Without its cover the level still starts; only the cover is missing.
    if (loading) {
        loading->SetActive(true);
    } else {
        DebugLog("ParkingManager: no loading cover to show");
    }
    _distanceCalculator = GameManager::instance->distanceCalculator;
    StartRoutine(InitializeLevel());
}

namespace {

// A bay without a marker is only missing from the map; the level still plays.
void ShowMarker(const Levels& level, bool shown) {
    MapMarker* marker = level.parking->GetComponent<MapMarker>();
    if (!marker) {
        DebugLog("ParkingManager: the bay " + level.parking->Path() + " carries no MapMarker");
    } else if (shown) {
        marker->Show();
    } else {
        marker->Hide();
    }
}

}  // namespace

const Levels* ParkingManager::LevelAt(int n) const {
    if (n >= 0 && static_cast<size_t>(n) < levels.size()) return &levels[static_cast<size_t>(n)];
    DebugLog("ParkingManager: level " + IntegerText(n) + " is not among the " +
             IntegerText(static_cast<int>(levels.size())) + " levels of the scene");
    return nullptr;
}

TimedRoutine ParkingManager::InitializeLevel() {
    const int n = GameConstants::currentParkingLevel;
    const Levels* chosen = LevelAt(n);
    if (!chosen) co_return;
    // A copy: the routine outlives this frame, the list might not stay put.
    const Levels level = *chosen;
    level.levelObject->SetActive(true);
    ShowMarker(level, true);
    SceneObject* startPoint = level.levelObject->Find(kStartPointName);
    if (!startPoint) {
        DebugLog("ParkingManager: " + level.levelObject->Path() + " has no child " +
                 kStartPointName);
        co_return;
    }
    const Vector3 spawn = startPoint->Position();

    co_await WaitForSeconds(kPlaceCarAfterSeconds);

    // World-aligned on purpose: the start point's own rotation is not used.
    SceneObject& car = GameManager::instance->ownCar.Get();
    car.SetPositionAndRotation(spawn, Quaternion::Identity());
    car.SetActive(true);

    IntelligentDistanceCalculator& indicator = _distanceCalculator.Get();
    // Held as a Ref across the wait: a bay gone by then leaves no target.
    indicator.targetDestination = level.parking;
    if (!indicator.Owner().ActiveInHierarchy()) indicator.Owner().SetActive(true);
    if (loading) loading->SetActive(false);

    strVar = std::string(EnumName(GameConstants::gameMode)) + "_Level_" + IntegerText(n) + "_Start";
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Start, strVar);
}

void ParkingManager::CarParked() {
    if (const Levels* level = LevelAt(GameConstants::currentParkingLevel)) {
        ShowMarker(*level, false);
    }
    if (Ref<VehicleController> vehicle = VehicleRegistry::ActivePlayerVehicle()) {
        vehicle->StopEngine();
    }
    UpdateParkingLevel();
    // Read after the advance: the entry of the level that now comes next.
    const int next = GameConstants::currentParkingLevel;
    int reward = 0;
    if (static_cast<size_t>(next) < rewardForLevel.size()) {
        reward = rewardForLevel[static_cast<size_t>(next)];
    } else {
        // The level is still completed; a short table only costs the reward.
        DebugLog("ParkingManager: no reward for level " + IntegerText(next) + "; paying 0");
    }
    GameManager::instance->LevelComplete(reward);
}

void ParkingManager::UpdateParkingLevel() {
    const int n = GameConstants::currentParkingLevel;
    const int count = static_cast<int>(levels.size());
    const int unlocked = PreferenceStore::GetInt(keys::ParkingLevelUnlocked, 0);
    if (n + 1 < count && n == unlocked) {
        PreferenceStore::SetInt(keys::ParkingLevelUnlocked, n + 1);
        GameConstants::currentParkingLevel = n + 1;
    } else if (n + 1 < count) {
        GameConstants::currentParkingLevel = n + 1;
    } else {
        GameConstants::currentParkingLevel = 0;
    }
}

}  // namespace curbside
