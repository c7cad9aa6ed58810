// SPDX-License-Identifier: MIT
#include "game/ui_manager.h"

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "game/game_constants.h"
#include "game/saturating_sum.h"
#include "platform/analytics.h"
#include "platform/level_replays.h"
#include "platform/number_text.h"
#include "platform/type_registry.h"

namespace curbside {

// Fills the two result screens and reports how the level ended. Both result methods take the same
// path: write the labels, add up the total, activate the panel, ask for ads, then send a
// progression event named after the current mode and level. The total and the name stay in
// members, which the accessors return until the next result replaces them. The ad managers are
// optional, but the labels and panels are dereferenced without a test, so the scene has to assign
// them.
CURBSIDE_DESCRIBE(UI_Manager, t) {
    CURBSIDE_FIELD(t, cashBar);
    CURBSIDE_FIELD(t, xpBar);
    CURBSIDE_FIELD(t, xpAdds);
    CURBSIDE_FIELD(t, cashAdd);
    CURBSIDE_FIELD(t, missionInfo);
    CURBSIDE_FIELD(t, earnedCash_txt);
    CURBSIDE_FIELD(t, pause_UI);
    CURBSIDE_FIELD(t, reward_2x_button);
    CURBSIDE_FIELD(t, fadeScreen);
    CURBSIDE_FIELD(t, gamePlay_UI);
    CURBSIDE_FIELD(t, garage_UI);
    CURBSIDE_FIELD(t, carInfo_UI);
    CURBSIDE_FIELD(t, DialogeBox);
    CURBSIDE_FIELD(t, LoadingScreen);
    CURBSIDE_FIELD(t, resetCarButton);
    CURBSIDE_FIELD(t, discardMissionButton);
    CURBSIDE_FIELD(t, heading);
    CURBSIDE_FIELD(t, summary);
    CURBSIDE_FIELD(t, countDownTxt);
    CURBSIDE_FIELD(t, _playePos);
    CURBSIDE_FIELD(t, parkingMission_button);
    CURBSIDE_FIELD(t, sprintMission_button);
    CURBSIDE_FIELD(t, megaRampMission_button);
    CURBSIDE_FIELD(t, deliveryMission_button);
    CURBSIDE_FIELD(t, adMission_button);
    CURBSIDE_FIELD(t, missionCompleteScreen);
    CURBSIDE_FIELD(t, missionFailScreen);
    CURBSIDE_FIELD(t, levelRreward);
    CURBSIDE_FIELD(t, bonusReward);
    CURBSIDE_FIELD(t, totalReward);
    CURBSIDE_FIELD(t, levelfailRreward);
    CURBSIDE_FIELD(t, failbonusReward);
    CURBSIDE_FIELD(t, totalfailReward);
    CURBSIDE_OPERATION(t, MissionFailUI);
    CURBSIDE_OPERATION(t, HideResultBanner);
}

namespace {

// The large banner and an interstitial. Either may be missing from the scene; the
// result screen and its event must not depend on them. A level watched again
// ends on its result screen without them.
void ShowResultAds() {
    if (LevelReplays::Watching()) return;
    if (AdmobManager* admob = AdmobManager::Instance.TryGet()) admob->ShowBannerBig();
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->ShowStaticAd();
}

}  // namespace

void UI_Manager::HideResultBanner() {
    // Does nothing when the scene has no ad manager, so a button can call it either way.
    if (AdmobManager* admob = AdmobManager::Instance.TryGet()) admob->HideBannerBig();
}

std::string UI_Manager::ProgressionName(std::string_view suffix) {
    std::string_view mode = EnumName(GameConstants::gameMode);
    // A mode value without a name falls back to its number, so the event name never starts empty:
    // value 7 on level 3 gives "7_Level_3_Complete".
    std::string name =
        mode.empty() ? IntegerText(static_cast<int>(GameConstants::gameMode)) : std::string(mode);
    return name + "_Level_" + IntegerText(GameConstants::currentParkingLevel) + std::string(suffix);
}

void UI_Manager::MissionComp_UIUpdate(int _levelRreward, float time) {
    // The video's button says what it pays, which is not twice the level's reward.
    if (Text* label =
            reward_2x_button ? reward_2x_button->GetComponentInChildren<Text>(true) : nullptr)
        label->text = "+" + IntegerText(AdmobManager::kRewardCash) + " $";
    levelRreward->text = IntegerText(_levelRreward);
    bonusReward->text = PlayTimeText(time);
    // The label above shows the time as play time, while the total counts it in seconds: a reward
    // of 500 and 42 whole seconds make 542.
    totalRewardValue = SaturatingSum(_levelRreward, WholeSeconds(time));
    totalReward->text = IntegerText(totalRewardValue);
    // Activated after the labels are written, so the panel does not appear with the figures of an
    // earlier level.
    missionCompleteScreen->SetActive(true);
    ShowResultAds();
    // GameConstants must still hold the finished level here; moving on to the next one first would
    // credit the event to the wrong level.
    strVar = ProgressionName("_Complete");
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Complete, strVar);
}

void UI_Manager::MissionFailUI(float time) {
    levelfailRreward->text = IntegerText(kFailAmount);
    failbonusReward->text = PlayTimeText(time);
    // The fixed amount stands in for the level's reward: 42 whole seconds make 52.
    totalRewardValue = SaturatingSum(WholeSeconds(time), kFailAmount);
    totalfailReward->text = IntegerText(totalRewardValue);
    missionFailScreen->SetActive(true);
    ShowResultAds();
    strVar = ProgressionName("_Fail");
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Fail, strVar);
}

}  // namespace curbside
