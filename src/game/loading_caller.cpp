// SPDX-License-Identifier: MIT
#include "game/loading_caller.h"

#include "platform/type_registry.h"

namespace curbside {

// Switches one overlay object on at a caller's request and off again by a timer. The timer starts
// from the scene-loaded callback, which is subscribed from OnEnable until OnDisable.
CURBSIDE_DESCRIBE(loadingCaller, t) {
    CURBSIDE_FIELD(t, Loading);
    // LoadingActive is overloaded, so the cast picks which one each entry binds.
    t.Operation("LoadingActive",
                static_cast<void (loadingCaller::*)()>(&loadingCaller::LoadingActive));
    t.Operation("LoadingActive",
                static_cast<void (loadingCaller::*)(bool)>(&loadingCaller::LoadingActive));
    CURBSIDE_OPERATION(t, Instant_DisableLoading);
}

void loadingCaller::Awake() { Instance = Ref<loadingCaller>(this); }

void loadingCaller::OnEnable() {
    subscription_ = SceneManager::SubscribeSceneLoaded(
        [this](const Scene& scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void loadingCaller::OnDisable() {
    // The callback holds a bare this, so it is dropped here by the number OnEnable kept.
    SceneManager::UnsubscribeSceneLoaded(subscription_);
    subscription_ = 0;
}

void loadingCaller::LoadingActive() { Loading->SetActive(true); }

void loadingCaller::LoadingActive(bool) { Loading->SetActive(true); }

void loadingCaller::Instant_DisableLoading() { Loading->SetActive(false); }

void loadingCaller::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    // After a scene of another name no timer starts, and the overlay is left as it was.
    if (scene.name == "MainMenu" || scene.name == "Game") StartRoutine(HideAfterLoad());
}

TimedRoutine loadingCaller::HideAfterLoad() {
    co_await WaitForSeconds(kHideAfterLoadSeconds);
    Instant_DisableLoading();
}

}  // namespace curbside
