// A component for scene controls that go to another scene by name, such as a
// placeholder screen's button.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace curbside {

class SceneSwitch : public Behaviour {
public:
    // Loads the scene at the end of the frame; an unknown name is one log line.
    void Load(std::string sceneName);
};

}  // namespace curbside
