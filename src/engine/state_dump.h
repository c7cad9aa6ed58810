// SPDX-License-Identifier: MIT
// The state dump of a run (--dump-state): what a scenario test checks after
// playing. JSON with
//   "scene"      the active scene's name
//   "frame", "playTime", "timeScale"
//   "audio"      {"listenerVolume", "sources": [{"path", "clip", "volume", "playing", "loop"}]
//                of every enabled source on an active object, "cues": [{"frame", "source",
//                "clip"}] of the latest clips started (AudioRecord::kKept), "cueCount" of all}
//   "savedKeys"  every saved key and its value (integers, or floats written with a point)
//   "runState"   each section the game registered (platform/run_state.h)
//   "uiObjects"  the path of every active object with a text or a button, in hierarchy order
//   "texts"      [{"path", "text"}] of every active, enabled text element
//   "uiElements" [{"path", "rect": [x, y, width, height] in screen pixels from the bottom
//                left, "rotation" in degrees, "fill" (images: the share drawn), and for a
//                button "interactable" and "bindings": [{"component", "target",
//                "operation", "argument"}]}] of every active object on a canvas with an
//                enabled graphic or a button, in hierarchy order
//   "log"        the debug log lines of the run
//   and one member per section added with AddStateDumpSection (the program's "ads", the
//   physics' "cars")
//
// Everything in it follows from the run's frames, so a headless run repeated
// gives the same dump: no wall-clock times, no addresses, members in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/run_state.h"

namespace curbside {

class World;

nlohmann::json StateDump(World& world);
// A float as its shortest decimal form (0.1f reads 0.1, not 0.10000000149);
// null when it is not finite. Every float of the dump is written so.
nlohmann::json StateDumpFloat(float v);
std::string StateDumpJson(World& world);  // StateDump as indented text
// Writes the dump; false with `error` set when the file cannot be written.
bool WriteStateDump(World& world, const std::filesystem::path& file, std::string& error);

// A member of the dump written by a backend the engine does not know: `json`
// returns one JSON value. A null function removes the section.
void AddStateDumpSection(World& world, std::string name, std::function<std::string()> json);

// The registered run-state sections and their current values, by section name.
std::vector<std::pair<std::string, std::vector<RunStateEntry>>> CollectRunState();

}  // namespace curbside
