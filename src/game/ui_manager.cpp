#include "game/ui_manager.h"

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "game/game_constants.h"
#include "game/saturating_sum.h"
#include "platform/analytics.h"
#include "platform/number_text.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(UI_Manager, t) {
    t.Field("cashBar", &UI_Manager::cashBar);
    t.Field("xpBar", &UI_Manager::xpBar);
    t.Field("xpAdds", &UI_Manager::xpAdds);
    t.Field("cashAdd", &UI_Manager::cashAdd);
    t.Field("missionInfo", &UI_Manager::missionInfo);
    t.Field("earnedCash_txt", &UI_Manager::earnedCash_txt);
    t.Field("pause_UI", &UI_Manager::pause_UI);
    t.Field("reward_2x_button", &UI_Manager::reward_2x_button);
    t.Field("fadeScreen", &UI_Manager::fadeScreen);
    t.Field("gamePlay_UI", &UI_Manager::gamePlay_UI);
    t.Field("garage_UI", &UI_Manager::garage_UI);
    t.Field("carInfo_UI", &UI_Manager::carInfo_UI);
    t.Field("DialogeBox", &UI_Manager::DialogeBox);
    t.Field("LoadingScreen", &UI_Manager::LoadingScreen);
    t.Field("resetCarButton", &UI_Manager::resetCarButton);
    t.Field("discardMissionButton", &UI_Manager::discardMissionButton);
    t.Field("heading", &UI_Manager::heading);
    t.Field("summary", &UI_Manager::summary);
    t.Field("countDownTxt", &UI_Manager::countDownTxt);
    t.Field("_playePos", &UI_Manager::_playePos);
    t.Field("parkingMission_button", &UI_Manager::parkingMission_button);
    t.Field("sprintMission_button", &UI_Manager::sprintMission_button);
    t.Field("megaRampMission_button", &UI_Manager::megaRampMission_button);
    t.Field("deliveryMission_button", &UI_Manager::deliveryMission_button);
    t.Field("adMission_button", &UI_Manager::adMission_button);
    t.Field("missionCompleteScreen", &UI_Manager::missionCompleteScreen);
    t.Field("missionFailScreen", &UI_Manager::missionFailScreen);
    t.Field("levelRreward", &UI_Manager::levelRreward);
    t.Field("bonusReward", &UI_Manager::bonusReward);
    t.Field("totalReward", &UI_Manager::totalReward);
    t.Field("levelfailRreward", &UI_Manager::levelfailRreward);
    t.Field("failbonusReward", &UI_Manager::failbonusReward);
    t.Field("totalfailReward", &UI_Manager::totalfailReward);
    t.Operation("MissionFailUI", &UI_Manager::MissionFailUI);
}

namespace {

// The large banner and an interstitial. Either may be missing from the scene; the
// result screen and its event must not depend on them.
void ShowResultAds() {
    if (AdmobManager* admob = AdmobManager::Instance.TryGet()) admob->ShowBannerBig();
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->ShowStaticAd();
}

}  // namespace

std::string UI_Manager::ProgressionName(std::string_view suffix) {
    std::string_view mode = EnumName(GameConstants::gameMode);
    std::string name = mode.empty() ? IntegerText(static_cast<int>(GameConstants::gameMode)) : std::string(mode);
    return name + "_Level_" + IntegerText(GameConstants::currentParkingLevel) + std::string(suffix);
}

void UI_Manager::MissionComp_UIUpdate(int _levelRreward, float time) {
    levelRreward->text = IntegerText(_levelRreward);
    bonusReward->text = PlayTimeText(time);
    totalRewardValue = SaturatingSum(_levelRreward, WholeSeconds(time));
    totalReward->text = IntegerText(totalRewardValue);
    missionCompleteScreen->SetActive(true);
    ShowResultAds();
    strVar = ProgressionName("_Complete");
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Complete, strVar);
}

void UI_Manager::MissionFailUI(float time) {
    levelfailRreward->text = IntegerText(kFailAmount);
    failbonusReward->text = PlayTimeText(time);
    totalRewardValue = SaturatingSum(WholeSeconds(time), kFailAmount);
    totalfailReward->text = IntegerText(totalRewardValue);
    missionFailScreen->SetActive(true);
    ShowResultAds();
    strVar = ProgressionName("_Fail");
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Fail, strVar);
}

}  // namespace curbside
