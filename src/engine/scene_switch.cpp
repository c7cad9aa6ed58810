#include "platform/scene_switch.h"

#include "platform/scenes.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(SceneSwitch, t) { t.Operation("Load", &SceneSwitch::Load); }

bool LinkSceneSwitchType() { return true; }

void SceneSwitch::Load(std::string sceneName) { SceneManager::LoadSceneAsync(sceneName); }

}  // namespace curbside
