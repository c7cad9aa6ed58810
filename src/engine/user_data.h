// SPDX-License-Identifier: MIT
// Where the game keeps its files: $XDG_DATA_HOME/curbside, else
// ~/.local/share/curbside, unless the command line named a folder.
#pragma once

#include <filesystem>

namespace curbside {

// Creates the folder if needed.
std::filesystem::path UserDataFolder();
void SetUserDataFolder(std::filesystem::path folder);

}  // namespace curbside
