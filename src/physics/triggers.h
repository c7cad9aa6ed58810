// SPDX-License-Identifier: MIT
// Overlaps of trigger volumes, turned into enter, stay and exit callbacks.
// After each step the narrow phase's contacts say which volumes overlap what;
// an overlap seen for the first time is an enter, every step of it a stay (the
// first included), and one that is gone an exit. A side that leaves the world
// (deactivated, destroyed) ends its overlaps at once; their exits are told at
// the next report, or at the end of the current one when that side left in a
// callback, or at once when a collider is destroyed outside a report, while it
// still exists. Callbacks never see a half-changed table: every one is looked
// up again before it is told.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

class btDispatcher;

namespace curbside {

class World;

namespace detail {
// One thing in the Bullet world that can take part in an overlap: a body (with
// all its colliders) or a collider on its own (static geometry, a volume).
struct Party {
    virtual ~Party() = default;
    uint32_t id = 0;
    bool isBody = false;
    bool isTrigger = false;
};
}  // namespace detail

class TriggerTracker {
public:
    explicit TriggerTracker(World& world) : world_(world) {}

    void Report(btDispatcher& dispatcher);
    // The party left the world: its overlaps end.
    void Ended(const detail::Party& party);
    // The collider went away: overlaps told about it end too.
    void ColliderGone(const Collider& collider);
    // Tells now the ended overlaps that involve a collider about to be destroyed.
    void FlushFor(const Collider& collider);
    size_t OverlapCount() const { return pairs_.size(); }

private:
    // What one side hears: its behaviours are told about the other side's collider.
    struct Side {
        Ref<SceneObject> receiver;
        Ref<Collider> about;
        Collider* raw = nullptr;  // `about`, for the exit of a collider destroyed in this report
    };
    struct Pair {
        Side toTrigger;  // the volume's side
        Side toOther;    // the moving body's side, told first
        bool seen = false;
        bool fresh = true;
        // A collider of the pair was destroyed during the report: the world frees
        // it only after the report, so its exit is still told before then.
        bool dying = false;
    };
    using Key = std::pair<uint32_t, uint32_t>;
    enum class Hook { Enter, Stay, Exit };

    void TellPair(const Key& key, Hook hook);
    void TellExit(const Pair& pair);
    void Tell(const Side& side, Hook hook, bool dying = false);
    void DrainPending();
    template <class Pred>
    void EndWhere(Pred pred);

    World& world_;
    std::map<Key, Pair> pairs_;
    std::vector<Pair> pending_;
    // A report's own lists, emptied at its start.
    std::vector<Pair> exited_;
    std::vector<Key> entered_, current_;
    bool reporting_ = false;
};

}  // namespace curbside
