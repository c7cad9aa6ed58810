// The state dump of a run (--dump-state): what a scenario test checks after
// playing. JSON with
//   "scene"      the active scene's name
//   "frame", "playTime"
//   "savedKeys"  every saved key and its value (integers, or floats written with a point)
//   "runState"   each section the game registered (platform/run_state.h)
//   "uiObjects"  the path of every active object with a text or a button, in hierarchy order
//   "texts"      [{"path", "text"}] of every active, enabled text element
//   "log"        the debug log lines of the run
//   and one member per section added with AddStateDumpSection (the program's "ads")
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run_state.h"

namespace curbside {

class World;

std::string StateDumpJson(World& world);
// Writes the dump; false with `error` set when the file cannot be written.
bool WriteStateDump(World& world, const std::filesystem::path& file, std::string& error);

// A member of the dump written by a backend the engine does not know: `json`
// returns one JSON value. A null function removes the section.
void AddStateDumpSection(World& world, std::string name, std::function<std::string()> json);

// The registered run-state sections and their current values, by section name.
std::vector<std::pair<std::string, std::vector<RunStateEntry>>> CollectRunState();

}  // namespace curbside
