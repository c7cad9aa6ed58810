// SPDX-License-Identifier: MIT
#include "frontend/menu_widgets.h"

#include "frontend/car_selection.h"
#include "game/game_constants.h"
#include "platform/type_registry.h"
#include "platform/ui.h"

namespace curbside {

// Keeps small parts of the menu in step with state held elsewhere. PanelCamera and CarNameLabel
// check theirs every frame, QualityIndicators reads the level only when it is enabled, and
// PanelSwitch acts when a bound control calls it.
CURBSIDE_DESCRIBE(PanelSwitch, t) {
    CURBSIDE_OPERATION(t, Show);
    CURBSIDE_OPERATION(t, Hide);
}

CURBSIDE_DESCRIBE(PanelCamera, t) {
    CURBSIDE_FIELD(t, panel);
    CURBSIDE_FIELD(t, shown);
    CURBSIDE_FIELD(t, hidden);
}

CURBSIDE_DESCRIBE(QualityIndicators, t) { CURBSIDE_FIELD(t, indicators); }

CURBSIDE_DESCRIBE(CarNameLabel, t) {
    CURBSIDE_FIELD(t, selection);
    CURBSIDE_FIELD(t, names);
}

void PanelSwitch::Show() { Owner().SetActive(true); }

void PanelSwitch::Hide() { Owner().SetActive(false); }

void PanelCamera::Update() {
    bool on = panel->ActiveInHierarchy();
    // Each camera is touched only when its state is wrong, so a steady panel causes no switching.
    if (shown->Enabled() != on) shown->SetEnabled(on);
    if (hidden->Enabled() == on) hidden->SetEnabled(!on);
}

void QualityIndicators::OnEnable() {
    int level = GameConstants::qualityIndex();
    // Level 2 lights entry 1 alone; a level with no entry leaves them all off.
    for (size_t i = 0; i < indicators.size(); ++i)
        indicators[i]->SetActive(static_cast<int>(i) + 1 == level);
}

void CarNameLabel::Update() {
    Text* label = Owner().GetComponent<Text>();
    if (!label) return;
    int car = selection->ShownCar();
    // A car index below 0 or past the names gives an empty label.
    label->text = car >= 0 && car < static_cast<int>(names.size()) ? names[static_cast<size_t>(car)]
                                                                   : std::string();
}

}  // namespace curbside
