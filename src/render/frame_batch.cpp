#include "render/frame_batch.h"

#include <algorithm>

namespace curbside {

void MovingBatch::Clear() {
    for (auto& g : groups_) g->mesh.Clear();
    used_.clear();
}

void MovingBatch::Add(const MeshData& part, const Matrix4x4& model, Color color,
                      const std::string& texture, bool unlit) {
    if (part.indices.empty()) return;
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) {
        return g->unlit == unlit && g->texture == texture;
    });
    if (it == groups_.end()) {
        groups_.push_back(std::make_unique<Group>());
        groups_.back()->texture = texture;
        groups_.back()->unlit = unlit;
        it = std::prev(groups_.end());
    }
    Group& g = **it;
    if (g.mesh.Empty()) used_.push_back(&g);
    AppendTransformed(g.mesh.data, part, model, color);
}

const std::vector<MovingBatch::Group*>& MovingBatch::Upload() {
    for (Group* g : used_) g->mesh.Upload();
    return used_;
}

}  // namespace curbside
