// SPDX-License-Identifier: MIT
#include "frontend/frontend_types.h"

#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterFrontendTypes() {
    CURBSIDE_REGISTER(CarData);
    CURBSIDE_REGISTER(CarSelection);
    CURBSIDE_REGISTER(Drag);
    CURBSIDE_REGISTER(HoldControl);
    CURBSIDE_REGISTER(FixedTouchField);
    CURBSIDE_REGISTER(MainMenuScript);
    // A plain record, not a behaviour: MenuNavigation holds a list of these in its layers field.
    CURBSIDE_REGISTER(NavigationLayer);
    CURBSIDE_REGISTER(MenuNavigation);
    CURBSIDE_REGISTER(PanelSwitch);
    CURBSIDE_REGISTER(PanelCamera);
    CURBSIDE_REGISTER(QualityIndicators);
    CURBSIDE_REGISTER(CarNameLabel);
    CURBSIDE_REGISTER(OrbitMovement);
}

}  // namespace curbside
