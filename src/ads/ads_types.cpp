// SPDX-License-Identifier: MIT
#include "ads/ads_types.h"

#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterAdsTypes() {
    CURBSIDE_REGISTER(AdmobManager);
    CURBSIDE_REGISTER(AdsManager);
}

}  // namespace curbside
