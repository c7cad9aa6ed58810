// SPDX-License-Identifier: MIT
// Builds scene objects from a JSON scene or prefab file, through the type
// registry. Nothing reaches the world unless the whole file is good: on any
// error the built objects are dropped without a hook and Error() names the
// file, the object path and the field.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace curbside {

class World;

class SceneLoader {
public:
    static constexpr size_t kMaxFileBytes = size_t{16} * 1024 * 1024;
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxPrefabDepth = 8;
    // Prefabs that place prefabs multiply: a handful of small files can ask
    // for millions of objects, or one large prefab placed over and over for
    // gigabytes. The city has about 2,500 objects, 5,000 components and 30
    // prefab instances from about 1.2 MB of files; these caps leave room for
    // forty times that. Every placement of a prefab counts its file's bytes.
    static constexpr size_t kMaxObjects = 100'000;
    static constexpr size_t kMaxComponents = 200'000;
    static constexpr size_t kMaxPrefabInstances = 10'000;
    static constexpr size_t kMaxExpandedBytes = size_t{64} * 1024 * 1024;

    struct Built {
        std::vector<std::unique_ptr<SceneObject>> owned;
        std::vector<SceneObject*> roots;
    };

    explicit SceneLoader(const World& world) : world_(world) {}
    std::optional<Built> Build(const std::filesystem::path& file);
    const std::string& Error() const { return error_; }

private:
    const World& world_;
    std::string error_;
};

}  // namespace curbside
