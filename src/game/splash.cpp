// SPDX-License-Identifier: MIT
#include "game/splash.h"

#include "platform/scenes.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(Splash, t) {}

void Splash::Start() { StartRoutine(ShowThenLoadMenu()); }

TimedRoutine Splash::ShowThenLoadMenu() {
    co_await WaitForSeconds(kShowSeconds);
    // The routine ends here; the load finishes at the end of the frame.
    SceneManager::LoadSceneAsync("MainMenu");
}

}  // namespace curbside
