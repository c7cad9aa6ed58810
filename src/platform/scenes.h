// SPDX-License-Identifier: MIT
// Scene loading. A load by name, immediate or asynchronous, is applied at the
// end of the current frame: every object that does not survive loads is
// destroyed, the new scene's objects are created in file order, and the
// scene-loaded subscribers are told. Starts run on the next frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace curbside {

struct Scene {
    std::string name;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using LoadedHandler = std::function<void(const Scene&, LoadSceneMode)>;

    // Returns false, with one log line, when no scene of that name exists.
    static bool LoadScene(std::string_view name);
    static bool LoadSceneAsync(std::string_view name);
    static const Scene& ActiveScene();

    // Returns an id for Unsubscribe.
    static int SubscribeSceneLoaded(LoadedHandler handler);
    static void UnsubscribeSceneLoaded(int id);
};

}  // namespace curbside
