// The game's run state as the state dump (--dump-state) reports it. Game code
// registers a section once, at start-up; the dump asks every section for its
// current values when it is written, so the engine never includes game headers.
//
//   static const bool reported = (RegisterRunState("GameConstants", [] {
//       return std::vector<RunStateEntry>{{"isGameStarted", GameConstants::isGameStarted}};
//   }), true);
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace curbside {

using RunStateValue = std::variant<int, float, bool, std::string>;

struct RunStateEntry {
    std::string name;
    RunStateValue value;
};

// A later registration under the same section name replaces the earlier one.
void RegisterRunState(std::string section, std::function<std::vector<RunStateEntry>()> report);

}  // namespace curbside
