// SPDX-License-Identifier: MIT
#include "render/frame_batch.h"

#include <algorithm>

namespace curbside {

// Merges mesh parts into one mesh per texture and lighting. A frame runs Clear, Add for each part,
// then Upload, whose list holds until the next Clear. Groups outlive Clear and keep their memory;
// Count and Reserve can size them beforehand.
void MovingBatch::Clear() {
    for (auto& g : groups_) g->mesh.Clear();
    used_.clear();
}

MovingBatch::Group& MovingBatch::GroupFor(const std::string& texture, bool unlit) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) {
        return g->unlit == unlit && g->texture == texture;
    });
    if (it != groups_.end()) return **it;
    groups_.push_back(std::make_unique<Group>());
    groups_.back()->texture = texture;
    groups_.back()->unlit = unlit;
    return *groups_.back();
}

void MovingBatch::Add(const MeshData& part, const Matrix4x4& model, Color color,
                      const std::string& texture, bool unlit) {
    if (part.indices.empty()) return;
    Group& g = GroupFor(texture, unlit);
    // Tested before the part is appended: a mesh still empty means the group's first use since
    // Clear, so it is listed once.
    if (g.mesh.Empty()) used_.push_back(&g);
    AppendTransformed(g.mesh.data, part, model, color);
}

void MovingBatch::Count(const MeshData& part, const std::string& texture, bool unlit) {
    if (part.indices.empty()) return;
    Group& g = GroupFor(texture, unlit);
    g.countedVertices += part.vertices.size();
    g.countedIndices += part.indices.size();
}

void MovingBatch::Reserve() {
    used_.reserve(groups_.size());
    for (auto& g : groups_) {
        g->mesh.data.vertices.reserve(g->countedVertices);
        g->mesh.data.indices.reserve(g->countedIndices);
        // Counts start again from zero, so the next round of Count calls does not add to this one.
        g->countedVertices = g->countedIndices = 0;
    }
}

const std::vector<MovingBatch::Group*>& MovingBatch::Upload() {
    for (Group* g : used_) g->mesh.Upload();
    return used_;
}

}  // namespace curbside
