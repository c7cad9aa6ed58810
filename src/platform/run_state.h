// SPDX-License-Identifier: MIT
// The game's run state as the state dump (--dump-state) reports it. Game code
// registers a section once, at start-up, from its layer's registration function;
// the dump asks every section for its current values when it is written, so the
// engine never includes game headers.
//
//   RegisterRunState("GameConstants", [] {
//       return std::vector<RunStateEntry>{{"isGameStarted", GameConstants::isGameStarted}};
//   });
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// Lets a scripted run set one run-state value the way the menu would ("set run
// GameConstants gameMode Parking"). The setter returns false for a value it refuses.
void RegisterRunStateSetter(const std::string& section, const std::string& name,
                            std::function<bool(std::string_view value)> set);
// False, with `error` saying why, for an unknown section or name or a refused value.
bool SetRunState(std::string_view section, std::string_view name, std::string_view value,
                 std::string& error);

}  // namespace curbside
