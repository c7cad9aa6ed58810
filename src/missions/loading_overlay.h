// SPDX-License-Identifier: MIT
// The stunt and drag drivers hide the loading overlay as soon as the car stands
// at the start, well before the overlay's own timed hide.
#pragma once

#include "game/loading_caller.h"
#include "platform/debug_log.h"

namespace curbside {

// A scene without an overlay has nothing to hide; the mission still starts.
inline void HideLoadingOverlayNow() {
    if (loadingCaller* overlay = loadingCaller::Instance.TryGet()) {
        overlay->Instant_DisableLoading();
    } else {
        DebugLog("no loading overlay to hide");
    }
}

}  // namespace curbside
