// SPDX-License-Identifier: MIT
// The full-screen loading overlay between scenes. Others show it just before a
// load; it hides itself 3 s after "MainMenu" or "Game" has loaded, and the
// mission drivers may hide it earlier. Its object must outlive scene loads (it
// sits under an object that survives them); the last one created is Instance.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/scenes.h"
#include "platform/timed_routine.h"

namespace curbside {

class loadingCaller : public Behaviour {
public:
    static constexpr float kHideAfterLoadSeconds = 3.0f;
    static inline Ref<loadingCaller> Instance;

    Ref<SceneObject> Loading;

    void LoadingActive();
    // The scene's controls pass a flag; the overlay is shown whatever it says.
    void LoadingActive(bool _on);
    void Instant_DisableLoading();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);
    TimedRoutine HideAfterLoad();
    int subscription_ = 0;
};

}  // namespace curbside
