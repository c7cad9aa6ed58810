// SPDX-License-Identifier: MIT
// Static meshes merged into a few large buffers: one per square cell of the
// ground and per texture, so a city of thousands of boxes draws in a few calls
// and far cells can be skipped whole. A static mesh is baked into world space
// the first time it is seen enabled; the batches follow which static meshes are
// enabled (a level switched on or off), not where they are.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render_components.h"
#include "render/gpu_resources.h"
#include "render/mesh_builder.h"

namespace curbside {

class StaticBatches {
public:
    static constexpr float kCellSize = 120;  // metres

    struct Batch {
        std::string texture;
        bool unlit = false;
        GpuMesh mesh;
        std::vector<const LifeToken*> members;  // tokens, so a reused address still counts as new
    };

    // Whether the renderer draws this mesh through a batch (opaque, static, seen by every camera).
    static bool Batches(const MeshRenderer& mesh);

    // Brings the batches up to date with the enabled static meshes.
    void Update();
    void Clear();
    const std::vector<const Batch*>& All() const { return all_; }
    size_t BatchCount() const { return all_.size(); }
    // Changes whenever the batches do; with the bounds of all of them.
    uint64_t Generation() const { return generation_; }
    Vector3 BoundsMin() const { return boundsMin_; }
    Vector3 BoundsMax() const { return boundsMax_; }

private:
    using Key = std::tuple<int, int, std::string, bool>;
    struct Baked {
        std::shared_ptr<LifeToken> life;
        Key key;
        MeshData world;
    };
    Baked& Bake(const MeshRenderer& mesh);

    std::unordered_map<const MeshRenderer*, Baked> baked_;
    std::map<Key, std::unique_ptr<Batch>> batches_;
    std::vector<const Batch*> all_;
    unsigned builtVersion_ = ~0u;
    uint64_t generation_ = 0;
    Vector3 boundsMin_, boundsMax_;
};

}  // namespace curbside
