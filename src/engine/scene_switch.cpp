/*
 * Offers a Load operation under the component's registered type, passing the scene name on to
 * SceneManager.
 */
#include "platform/scene_switch.h"

#include "platform/scenes.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(SceneSwitch, t) { CURBSIDE_OPERATION(t, Load); }

void SceneSwitch::Load(std::string sceneName) { SceneManager::LoadSceneAsync(sceneName); }

}  // namespace curbside
