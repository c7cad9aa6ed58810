// SPDX-License-Identifier: MIT
#include "physics/scenery_grid.h"

#include <cmath>

namespace curbside {
namespace {
// A street's width or so: a camera's view line crosses one to four cells.
constexpr btScalar kCell = 8;
// Bigger than this many cells of kCell, a box goes on the list that every ray reads.
constexpr btScalar kWideCells = 64;
// A scene spread wider than this many cells along an axis gets bigger cells.
constexpr btScalar kMostAxisCells = 512;
}  // namespace

void SceneryGrid::Clear() {
    entries_.clear();
    wide_.clear();
    start_.clear();
    items_.clear();
    cellsX_ = cellsZ_ = 0;
}

void SceneryGrid::Add(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    entries_.push_back({proxy->m_aabbMin, proxy->m_aabbMax, proxy, 0, 0, 0, 0});
}

int SceneryGrid::Cell(btScalar at, int axis) const {
    const int count = axis == 0 ? cellsX_ : cellsZ_;
    const btScalar f = (at - (axis == 0 ? originX_ : originZ_)) * perCell_;
    if (!(f >= 0)) return -1;
    if (f >= static_cast<btScalar>(count)) return count;
    return static_cast<int>(f);
}

void SceneryGrid::Finish() {
    static uint64_t builds = 0;
    build_ = ++builds;
    auto wide = [](const Entry& e) {
        return (std::floor((e.hi.x() - e.lo.x()) / kCell) + 1) *
                   (std::floor((e.hi.z() - e.lo.z()) / kCell) + 1) >
               kWideCells;
    };
    for (const Entry& e : entries_)
        if (wide(e)) wide_.push_back(e);
    std::erase_if(entries_, wide);
    if (entries_.empty()) return;

    btVector3 lo = entries_[0].lo, hi = entries_[0].hi;
    for (const Entry& e : entries_) {
        lo.setMin(e.lo);
        hi.setMax(e.hi);
    }
    originX_ = lo.x();
    originZ_ = lo.z();
    cell_ = std::max(kCell, std::max(hi.x() - lo.x(), hi.z() - lo.z()) / kMostAxisCells);
    perCell_ = 1 / cell_;
    cellsX_ = static_cast<int>((hi.x() - lo.x()) / cell_) + 1;
    cellsZ_ = static_cast<int>((hi.z() - lo.z()) / cell_) + 1;

    // Counted into each cell, then laid out cell after cell.
    start_.assign(Index(0, cellsZ_) + 1, 0);
    for (Entry& e : entries_) {
        e.x0 = std::clamp(Cell(e.lo.x(), 0), 0, cellsX_ - 1);
        e.x1 = std::clamp(Cell(e.hi.x(), 0), 0, cellsX_ - 1);
        e.z0 = std::clamp(Cell(e.lo.z(), 1), 0, cellsZ_ - 1);
        e.z1 = std::clamp(Cell(e.hi.z(), 1), 0, cellsZ_ - 1);
        for (int z = e.z0; z <= e.z1; ++z)
            for (int x = e.x0; x <= e.x1; ++x) ++start_[Index(x, z) + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(start_.back());
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        for (int z = e.z0; z <= e.z1; ++z)
            for (int x = e.x0; x <= e.x1; ++x)
                items_[fill[Index(x, z)]++] = static_cast<uint32_t>(i);
    }
}

}  // namespace curbside
