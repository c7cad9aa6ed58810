// SPDX-License-Identifier: MIT
// Solid contacts, turned into OnCollisionEnter callbacks. After each step the
// narrow phase's contacts say which pairs pushed on each other and with what
// impulse; a pair that pushes in a step after one in which it did not is a
// contact beginning, told to the behaviours on both sides. A pair resting or
// scraping along keeps pushing and is told nothing more until it comes apart.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class btDispatcher;

namespace curbside {

class World;

class CollisionTracker {
public:
    explicit CollisionTracker(World& world) : world_(world) {}

    void Report(btDispatcher& dispatcher);

private:
    using Key = std::pair<uint32_t, uint32_t>;

    World& world_;
    std::vector<Key> pushing_;  // the pairs that pushed in the last step, sorted
    // The step's own list as it is found, kept so a pair scraping along a wall
    // costs no allocation a step.
    std::vector<Key> pushingNow_;
};

}  // namespace curbside
