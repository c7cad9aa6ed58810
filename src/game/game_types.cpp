// SPDX-License-Identifier: MIT
#include "game/game_types.h"

#include "game/game_constants.h"
#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterGameTypes() {
    CURBSIDE_REGISTER(AutoHide);
    CURBSIDE_REGISTER(Speedometer);
    CURBSIDE_REGISTER(CarAudio);
    CURBSIDE_REGISTER(PlayMusic);
    CURBSIDE_REGISTER(GameManager);
    CURBSIDE_REGISTER(loadingCaller);
    CURBSIDE_REGISTER(OutlineScript);
    CURBSIDE_REGISTER(PauseKeys);
    CURBSIDE_REGISTER(ReplayControls);
    CURBSIDE_REGISTER(SoundManager);
    CURBSIDE_REGISTER(Splash);
    CURBSIDE_REGISTER(TouchLayout);
    CURBSIDE_REGISTER(TouchLayouts);
    CURBSIDE_REGISTER(TouchLayoutEditor);
    CURBSIDE_REGISTER(UI_Manager);
    // Not a type but a plain call, kept in the same function so that a program which calls
    // RegisterGameTypes once at start has this done along with the types, before it loads a scene
    // that uses them.
    RegisterGameConstantsRunState();
}

}  // namespace curbside
