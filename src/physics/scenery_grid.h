// The static solid scenery on a grid over the ground plane, for short rays: the
// chase camera's view line and its look at the ground below it. A ray looks only
// at what stands in the few cells its box covers, where a walk of Bullet's tree
// of static things wades through the city's big overlapping boxes (the ground,
// the kerbs of whole blocks) on its way down. The scenery only changes when a
// static collider comes, goes or is moved, and the grid is built again then.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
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

    // Calls visit(entry) once for each object whose box meets the box lo..hi.
    // False, with nothing visited, when that box spans too many cells: a long
    // ray is better off with the broadphase tree.
    template <class Visit>
    bool ForEachMeeting(const btVector3& lo, const btVector3& hi, Visit&& visit) const;

private:
    static bool Meets(const Entry& e, const btVector3& lo, const btVector3& hi) {
        return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() &&
               e.hi.y() >= lo.y() && e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
    }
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

}  // namespace curbside
