// SPDX-License-Identifier: MIT
#include "missions/mission_objective.h"

#include "game/game_constants.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(MissionObjective, t) { CURBSIDE_FIELD(t, objective); }

CURBSIDE_DESCRIBE(CheckpointFeedback, t) { CURBSIDE_FIELD(t, flash); }

void MissionObjective::OnEnable() {
    if (GameManager::instance) GameManager::instance->UpdateMissionInfo(objective);
}

void CheckpointFeedback::OnDisable() {
    // Only the checkpoint itself going off is a take: not its track or scene.
    const SceneObject* parent = Owner().Parent();
    if (!GameConstants::isGameStarted || !parent || !parent->ActiveInHierarchy()) return;
    if (SoundManager::instance) SoundManager::instance->PlayAudioClip(AudioClp::CheckPoint);
    if (SceneObject* f = flash.TryGet()) {
        f->SetActive(false);  // taken again while still shown: the flash starts over
        f->SetActive(true);
    }
}

}  // namespace curbside
