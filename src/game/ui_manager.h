// SPDX-License-Identifier: MIT
// The play screen of the gameplay scene: the labels, panels and buttons that the
// gameplay manager writes and switches, and the two result screens. Filling a
// result screen also shows the large banner, asks for an interstitial and sends
// the analytics event that closes the level. The totals on the result screens
// are figures for the player only; what is paid is decided by the manager.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

class UI_Manager : public Behaviour {
public:
    // What a failed level shows as its fixed amount.
    static constexpr int kFailAmount = 10;

    Ref<Text> cashBar;
    Ref<Text> xpBar;
    Ref<Text> xpAdds;
    Ref<Text> cashAdd;
    Ref<Text> missionInfo;
    Ref<Text> earnedCash_txt;
    Ref<SceneObject> pause_UI;
    Ref<SceneObject> reward_2x_button;
    Ref<SceneObject> fadeScreen;
    Ref<SceneObject> gamePlay_UI;
    Ref<SceneObject> garage_UI;
    Ref<SceneObject> carInfo_UI;
    Ref<SceneObject> DialogeBox;
    Ref<SceneObject> LoadingScreen;
    Ref<SceneObject> resetCarButton;
    Ref<SceneObject> discardMissionButton;
    Ref<Text> heading;
    Ref<Text> summary;
    Ref<Text> countDownTxt;
    Ref<Text> _playePos;
    Ref<SceneObject> parkingMission_button;
    Ref<SceneObject> sprintMission_button;
    Ref<SceneObject> megaRampMission_button;
    Ref<SceneObject> deliveryMission_button;
    Ref<SceneObject> adMission_button;
    Ref<SceneObject> missionCompleteScreen;
    Ref<SceneObject> missionFailScreen;
    Ref<Text> levelRreward;
    Ref<Text> bonusReward;
    Ref<Text> totalReward;

private:
    int totalRewardValue = 0;

public:
    Ref<Text> levelfailRreward;
    Ref<Text> failbonusReward;
    Ref<Text> totalfailReward;

private:
    std::string strVar;

public:
    void MissionComp_UIUpdate(int _levelRreward, float time);
    void MissionFailUI(float time);
    // The result screens' buttons that leave them call this too: the large banner
    // belongs to the result screen and must not stay over the controls of the
    // screens that follow.
    void HideResultBanner();

    // The last total shown and the last progression name sent.
    int TotalRewardValue() const { return totalRewardValue; }
    const std::string& LastProgressionName() const { return strVar; }

private:
    // gameMode's name, "_Level_", currentParkingLevel, then the suffix.
    static std::string ProgressionName(std::string_view suffix);
};

}  // namespace curbside
