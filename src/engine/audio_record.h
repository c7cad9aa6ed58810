// SPDX-License-Identifier: MIT
// What a world's audio sources played, for the state dump: the latest clips
// started, each with its frame and its source, and how many there were in all.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace curbside {

class World;

struct PlayedCue {
    int64_t frame = 0;
    std::string source;  // the path of the source's object
    std::string clip;
};

struct AudioRecord {
    static constexpr size_t kKept = 100;  // a long run keeps its latest cues
    std::deque<PlayedCue> recent;         // oldest first
    int64_t count = 0;                    // every cue since the world began
};

const AudioRecord& PlayedCues(World& world);

}  // namespace curbside
