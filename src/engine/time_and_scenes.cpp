// SPDX-License-Identifier: MIT
// The static Time, SceneManager and main-thread entry points over the running world.
#include <cmath>

#include "engine/world.h"
#include "platform/game_time.h"
#include "platform/main_thread.h"
#include "platform/scenes.h"

namespace curbside {

float Time::DeltaTime() {
    auto& t = World::Current().Time();
    return t.inFixedStep ? kFixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return World::Current().Time().unscaledDeltaTime; }
double Time::PlayTime() { return World::Current().Time().playTime; }
float Time::TimeScale() { return World::Current().Time().timeScale; }
// A scale that is no finite number would stop play time for good (NaN) or run
// fixed steps without end (infinity); like a negative one, it freezes time.
void Time::SetTimeScale(float scale) {
    World::Current().Time().timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}
int64_t Time::FixedTicks() { return World::Current().Time().fixedTicks; }
int64_t Time::FrameCount() { return World::Current().Time().frameCount; }

bool SceneManager::LoadScene(std::string_view name) {
    return World::Current().RequestSceneLoad(name);
}
bool SceneManager::LoadSceneAsync(std::string_view name) {
    return World::Current().RequestSceneLoad(name);
}
const Scene& SceneManager::ActiveScene() { return World::Current().ActiveScene(); }
int SceneManager::SubscribeSceneLoaded(LoadedHandler handler) {
    return World::Current().SubscribeSceneLoaded(std::move(handler));
}
void SceneManager::UnsubscribeSceneLoaded(int id) {
    if (World* w = World::CurrentOrNull()) w->UnsubscribeSceneLoaded(id);
}

void RunOnMainThread(std::function<void()> call) {
    if (World* w = World::CurrentOrNull()) w->PostToMainThread(std::move(call));
}

}  // namespace curbside
