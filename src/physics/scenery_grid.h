// SPDX-License-Identifier: MIT
// The static solid scenery on a grid over the ground plane, for short rays: the
// chase camera's view line and its look at the ground below it. A ray looks only
// at what stands in the few cells its box covers, where a walk of Bullet's tree
// of static things wades through the city's big overlapping boxes (the ground,
// the kerbs of whole blocks) on its way down. The scenery only changes when a
// static collider comes, goes or is moved, and the grid is built again then.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace curbside {

class SceneryGrid {
public:
    struct Entry {
        btVector3 lo, hi;  // the object's broadphase box
        btBroadphaseProxy* proxy;
        int x0, z0, x1, z1;  // the cells it covers
    };

    // Building: Clear, Add each object (in the world, its box up to date), Finish.
    void Clear();
    void Add(btCollisionObject& object);
    void Finish();
    // A number of its own for each build, of this grid or any other.
    uint64_t Build() const { return build_; }

    // Calls visit(entry) once for each object whose box meets the box lo..hi.
    // False, with nothing visited, when that box spans too many cells: a long
    // ray is better off with the broadphase tree.
    template <class Visit>
    bool ForEachMeeting(const btVector3& lo, const btVector3& hi, Visit&& visit) const;

    static bool Meets(const Entry& e, const btVector3& lo, const btVector3& hi) {
        return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() &&
               e.hi.y() >= lo.y() && e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
    }

private:
    // The cell of a coordinate along x (axis 0) or z (axis 1), -1 or the count
    // when outside the grid.
    int Cell(btScalar at, int axis) const;
    size_t Index(int x, int z) const {
        return static_cast<size_t>(z) * static_cast<size_t>(cellsX_) + static_cast<size_t>(x);
    }

    std::vector<Entry> entries_;   // the ones in cells
    std::vector<Entry> wide_;      // the ones too big for cells (the ground), always looked at
    std::vector<uint32_t> start_;  // per cell, where its entries begin in items_
    std::vector<uint32_t> items_;  // indices into entries_, cell after cell
    btScalar originX_ = 0, originZ_ = 0, cell_ = 1, perCell_ = 1;
    int cellsX_ = 0, cellsZ_ = 0;
    uint64_t build_ = 0;
};

// The scenery round one place, for queries there one after another: the chase
// camera's box moves a little each frame and mostly stays inside a bigger box
// round an earlier one, whose few entries are kept and read instead of cells.
class SceneryNear {
public:
    // As SceneryGrid::ForEachMeeting on `grid`.
    template <class Visit>
    bool ForEachMeeting(const SceneryGrid& grid, const btVector3& lo, const btVector3& hi,
                        Visit&& visit);

private:
    static bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo,
                       const btVector3& outerHi) {
        return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() &&
               hi.x() <= outerHi.x() && hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
    }
    std::array<const SceneryGrid::Entry*, 48> kept_{};
    size_t count_ = 0;
    uint64_t build_ = 0;  // of the grid the entries were read from; 0: none yet
    bool full_ = false;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};  // the box they were read for
};

template <class Visit>
bool SceneryGrid::ForEachMeeting(const btVector3& lo, const btVector3& hi, Visit&& visit) const {
    constexpr int kMostCells = 16;
    const int x0 = std::max(Cell(lo.x(), 0), 0), x1 = std::min(Cell(hi.x(), 0), cellsX_ - 1);
    const int z0 = std::max(Cell(lo.z(), 1), 0), z1 = std::min(Cell(hi.z(), 1), cellsZ_ - 1);
    if (x1 >= x0 && z1 >= z0 && (x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return false;
    for (const Entry& e : wide_)
        if (Meets(e, lo, hi)) visit(e);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = Index(x, z);
            for (uint32_t i = start_[c]; i < start_[c + 1]; ++i) {
                const Entry& e = entries_[items_[i]];
                // Once only: in the first of the looked-at cells that it covers.
                if (x == std::max(x0, e.x0) && z == std::max(z0, e.z0) && Meets(e, lo, hi))
                    visit(e);
            }
        }
    return true;
}

template <class Visit>
bool SceneryNear::ForEachMeeting(const SceneryGrid& grid, const btVector3& lo, const btVector3& hi,
                                 Visit&& visit) {
    if (!build_ || build_ != grid.Build() || !Inside(lo, hi, lo_, hi_)) {
        // Read again for a box a few metres bigger all round.
        const btVector3 pad(4, 4, 4);
        lo_ = lo - pad;
        hi_ = hi + pad;
        count_ = 0;
        bool room = true;
        const bool read = grid.ForEachMeeting(lo_, hi_, [&](const SceneryGrid::Entry& e) {
            room = room && count_ < kept_.size();
            if (room) kept_[count_++] = &e;
        });
        build_ = grid.Build();
        // Too many round here, or too far round: the cells are read each time.
        full_ = !read || !room;
    }
    if (full_) return grid.ForEachMeeting(lo, hi, visit);
    for (size_t i = 0; i < count_; ++i)
        if (SceneryGrid::Meets(*kept_[i], lo, hi)) visit(*kept_[i]);
    return true;
}

}  // namespace curbside
