// SPDX-License-Identifier: MIT
// The ads facade: the game asks here for an interstitial between screens and
// for a rewarded video, and never hears of a failure. It forwards to the ad
// manager and owns the device gate that every ad operation tests. It keeps the
// screen awake and survives scene loads; the last one created is Instance.
#pragma once

#include <string_view>

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace curbside {

class AdsManager : public Behaviour {
public:
    // The refused release and the memory it needs to be accepted after all.
    static constexpr std::string_view kRefusedSystem = "Android OS 8.1.0";
    static constexpr int kMemoryThresholdMB = 1024;

    static inline Ref<AdsManager> Instance;

    // More than the threshold of memory. Kept for the scenes; the game does not call it.
    bool IsValidDevice();
    static bool IsValidSDK();
    // An interstitial if one is ready.
    void ShowStaticAd();
    // A rewarded video if one is ready; the reward is paid when the network reports it.
    void WatchRewardedVideo();

    void Awake() override;
};

}  // namespace curbside
