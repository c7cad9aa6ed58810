// SPDX-License-Identifier: MIT
// Meshes merged on the CPU anew each frame into streamed buffers: what moves
// in a camera's view (cars, wheels, props) in one group per texture, and the
// shadow shapes of the casters. On the software driver a draw call costs the
// thread that issues it far more than moving the few thousand vertices of a
// street full of cars here, and that thread is the one the driver's own
// threads wait for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/gpu_resources.h"
#include "render/mesh_builder.h"

namespace curbside {

// One mesh filled on the CPU, sent, and drawn in one call. The vertex lists are
// kept between frames, so filling allocates nothing once they have grown.
struct StreamedMesh {
    MeshData data;
    GpuMesh gpu;
    void Clear() {
        data.vertices.clear();
        data.indices.clear();
    }
    bool Empty() const { return data.indices.empty(); }
    void Upload() { gpu.Stream(data); }
};

// The moving meshes of one camera, grouped by texture and lighting; each group
// keeps the order its parts were added in (near to far, for the depth test).
class MovingBatch {
public:
    struct Group {
        std::string texture;
        bool unlit = false;
        StreamedMesh mesh;
        size_t countedVertices = 0, countedIndices = 0;
    };
    void Clear();
    void Add(const MeshData& part, const Matrix4x4& model, Color color, const std::string& texture,
             bool unlit);
    // Counts `part` in, then Reserve makes room in every group for all that was
    // counted: frames that add no more than that grow nothing.
    void Count(const MeshData& part, const std::string& texture, bool unlit);
    void Reserve();
    // Sends the groups that have parts, in the order they were first used.
    const std::vector<Group*>& Upload();

private:
    Group& GroupFor(const std::string& texture, bool unlit);
    std::vector<std::unique_ptr<Group>> groups_;  // one per texture seen so far
    std::vector<Group*> used_;
};

}  // namespace curbside
