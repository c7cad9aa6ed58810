// SPDX-License-Identifier: MIT
#include "render/static_batches.h"

#include <cmath>

namespace curbside {

// Merges static, opaque meshes into one GPU mesh per grid cell, texture and unlit flag, so that
// many objects can share a draw call. Update does nothing until the static version changes; then
// it drops dead entries, bakes new meshes into world space, groups them by key and uploads again
// only the batches whose members differ. Bake's cache outlives those passes, so a changed group is
// merged again without transforming its old members anew. Clear empties everything and makes the
// next Update start over.
bool StaticBatches::Batches(const MeshRenderer& mesh) {
    return mesh.isStatic && !mesh.mapOnly && mesh.material.color.a >= 1.0f;
}

// Pose, colour and texture are read once and kept for as long as the mesh's life token stays the
// same.
StaticBatches::Baked& StaticBatches::Bake(const MeshRenderer& mesh) {
    auto it = baked_.find(&mesh);
    // A new mesh may reuse the address of a destroyed one: the life token tells.
    if (it != baked_.end() && it->second.life == mesh.Life()) return it->second;
    Baked b;
    b.life = mesh.Life();
    Matrix4x4 model = mesh.Owner().LocalToWorldMatrix();
    AppendTransformed(b.world, BuildShape(ShapeParams::Of(mesh)), model, mesh.material.color);
    Vector3 mid = (b.world.boundsMin + b.world.boundsMax) * 0.5f;
    // Floor, not truncation, keeps the cells on both sides of zero apart: a middle at -0.2 cells
    // goes to cell -1, not 0.
    b.key = Key{static_cast<int>(std::floor(mid.x / kCellSize)),
                static_cast<int>(std::floor(mid.z / kCellSize)), mesh.material.texture,
                mesh.material.unlit};
    return baked_.insert_or_assign(&mesh, std::move(b)).first->second;
}

void StaticBatches::Update() {
    if (builtVersion_ == MeshRenderer::StaticVersion()) return;
    builtVersion_ = MeshRenderer::StaticVersion();
    // Has to run before the grouping below. Disabled meshes that are still alive stay baked, so
    // enabling them again is cheap.
    std::erase_if(baked_, [](const auto& entry) { return !entry.second.life->alive; });

    std::map<Key, std::vector<const MeshRenderer*>> wanted;
    std::map<Key, std::vector<const LifeToken*>> identities;
    for (const MeshRenderer* m : MeshRenderer::AllEnabled())
        if (Batches(*m)) {
            const Key& key = Bake(*m).key;
            wanted[key].push_back(m);
            identities[key].push_back(m->Life().get());
        }

    for (auto it = batches_.begin(); it != batches_.end();)
        it = wanted.count(it->first) ? std::next(it) : batches_.erase(it);
    for (auto& [key, members] : wanted) {
        auto& slot = batches_[key];
        if (!slot) {
            slot = std::make_unique<Batch>();
            slot->texture = std::get<2>(key);
            slot->unlit = std::get<3>(key);
        }
        // The same tokens in the same order mean the uploaded mesh still holds; a change of order
        // alone also causes a new merge.
        if (slot->members == identities[key]) continue;
        slot->members = identities[key];
        MeshData merged;
        for (const MeshRenderer* m : members) {
            const MeshData& part = baked_.at(m).world;
            // Each part's indices count from its own first vertex: after 24 merged vertices, index
            // 3 becomes 27.
            uint32_t base = static_cast<uint32_t>(merged.vertices.size());
            // Starting from the first part's box keeps the default bounds from stretching the
            // result.
            if (merged.vertices.empty()) {
                merged.boundsMin = part.boundsMin;
                merged.boundsMax = part.boundsMax;
            }
            merged.vertices.insert(merged.vertices.end(), part.vertices.begin(),
                                   part.vertices.end());
            for (uint32_t i : part.indices) merged.indices.push_back(base + i);
            merged.boundsMin = {std::min(merged.boundsMin.x, part.boundsMin.x),
                                std::min(merged.boundsMin.y, part.boundsMin.y),
                                std::min(merged.boundsMin.z, part.boundsMin.z)};
            merged.boundsMax = {std::max(merged.boundsMax.x, part.boundsMax.x),
                                std::max(merged.boundsMax.y, part.boundsMax.y),
                                std::max(merged.boundsMax.z, part.boundsMax.z)};
        }
        slot->mesh.Upload(merged);
    }
    all_.clear();
    for (auto& [key, batch] : batches_) all_.push_back(batch.get());
    // Without batches the overall bounds stay a zero box; otherwise the first batch sets them and
    // the rest widen them.
    boundsMin_ = boundsMax_ = Vector3{};
    for (size_t i = 0; i < all_.size(); ++i) {
        const GpuMesh& m = all_[i]->mesh;
        boundsMin_ = i ? Vector3{std::min(boundsMin_.x, m.boundsMin.x),
                                 std::min(boundsMin_.y, m.boundsMin.y),
                                 std::min(boundsMin_.z, m.boundsMin.z)}
                       : m.boundsMin;
        boundsMax_ = i ? Vector3{std::max(boundsMax_.x, m.boundsMax.x),
                                 std::max(boundsMax_.y, m.boundsMax.y),
                                 std::max(boundsMax_.z, m.boundsMax.z)}
                       : m.boundsMax;
    }
    // Goes up on each pass beyond the version check, even if no batch was uploaded again.
    ++generation_;
}

void StaticBatches::Clear() {
    baked_.clear();
    batches_.clear();
    all_.clear();
    // Forgets the version last built, so the next Update does not return early.
    builtVersion_ = ~0u;
    ++generation_;
}

}  // namespace curbside
