// The ad manager over the ad network: it owns every ad object and loads and
// shows banners, interstitials and rewarded videos. Until the ad network client
// is connected, each operation the game calls writes one line saying so and
// shows nothing. The last one created is Instance.
#pragma once

#include <string_view>

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace curbside {

class AdmobManager : public Behaviour {
public:
    static inline Ref<AdmobManager> Instance;

    // The large banner of the result screens.
    void ShowBannerBig();
    void HideBannerBig();
    // Through the ads facade.
    void ShowInterstitial();
    void ShowRewardedVideo();
    // Whether a rewarded video is ready to show.
    bool IsVideoLoaded();

    void Awake() override;

private:
    static void LogNotConnected(std::string_view operation);
};

}  // namespace curbside
