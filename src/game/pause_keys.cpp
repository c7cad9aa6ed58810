// SPDX-License-Identifier: MIT
#include "game/pause_keys.h"

#include "game/game_manager.h"
#include "game/loading_caller.h"
#include "game/touch_layout_editor.h"
#include "game/ui_manager.h"
#include "platform/type_registry.h"

namespace curbside {

// Turns key presses and the loss of focus into calls on GameManager. Update asks in a fixed order
// what lies on top: layout editor, loading cover, result screen, then pause panel, and the first
// that shows decides what the press does. OnApplicationFocus looks at the same four but can only
// open the panel.
CURBSIDE_DESCRIBE(PauseKeys, t) {
    CURBSIDE_FIELD(t, covers);
    CURBSIDE_FIELD(t, homeButtons);
}

void PauseKeys::Update() {
    bool start = Input::GetGamepadButton(GamepadButton::Start);
    bool startPressed = start && !startHeld_;
    // Stored before the early returns below, so a button held through frames that ignore it is not
    // taken for a new press later. Held for three frames, startPressed is true, false, false.
    startHeld_ = start;
    const bool back = back_.Pressed();
    bool pressed = back || Input::GetKeyDown(KeyCode::P) || startPressed;
    GameManager* manager = GameManager::instance.TryGet();
    if (!pressed || !manager) return;
    // Over the layout editor the same keys take the player back to the pause panel.
    if (TouchLayoutEditor* editor = TouchLayoutEditor::instance.TryGet();
        editor && editor->IsOpen()) {
        // Closing uses up the press; going on could reach the pause test below and resume play as
        // well.
        editor->Close();
        return;
    }
    if (CoverShowing()) return;
    UI_Manager& ui = *manager->uI_Manager;
    if (ui.missionCompleteScreen->ActiveInHierarchy() ||
        ui.missionFailScreen->ActiveInHierarchy()) {
        if (back) PressHome();
        return;
    }
    if (ui.pause_UI->ActiveInHierarchy())
        manager->Resume();
    else
        manager->Pause();
}

void PauseKeys::OnApplicationFocus(bool hasFocus) {
    GameManager* manager = GameManager::instance.TryGet();
    if (hasFocus || !manager || !InPlay(*manager)) return;
    // The layout editor stands over the pause panel: play is already stopped.
    if (TouchLayoutEditor* editor = TouchLayoutEditor::instance.TryGet();
        editor && editor->IsOpen())
        return;
    manager->OpenPausePanel();
}

bool PauseKeys::InPlay(const GameManager& manager) const {
    const UI_Manager& ui = *manager.uI_Manager;
    return !CoverShowing() && !ui.pause_UI->ActiveInHierarchy() &&
           !ui.missionCompleteScreen->ActiveInHierarchy() &&
           !ui.missionFailScreen->ActiveInHierarchy();
}

// Clicks the first visible button and stops, so one back press gives one click even if several
// show; empty entries are skipped.
void PauseKeys::PressHome() {
    for (const Ref<Button>& home : homeButtons)
        if (home && home->Owner().ActiveInHierarchy()) {
            home->Click();
            return;
        }
}

bool PauseKeys::CoverShowing() const {
    if (loadingCaller* overlay = loadingCaller::Instance.TryGet();
        overlay && overlay->Loading && overlay->Loading->ActiveInHierarchy())
        return true;
    for (const Ref<SceneObject>& cover : covers)
        if (cover && cover->ActiveInHierarchy()) return true;
    return false;
}

}  // namespace curbside
