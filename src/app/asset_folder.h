// SPDX-License-Identifier: MIT
// Where the game's assets (scenes, prefabs, sounds, textures, fonts) are. The
// program looks beside itself, so an installed game and a build folder both
// run from any working directory: <bin>/../share/curbside/assets once
// installed, <bin>/assets in a build folder (a link to the source tree's,
// made when the build is configured). --assets or $CURBSIDE_ASSET_DIR name
// another folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace curbside {

// The folder of the running program; empty when the system does not say.
std::filesystem::path ProgramFolder();

// The folders looked in for a program in `programFolder`, first match wins.
std::vector<std::filesystem::path> AssetFoldersBeside(const std::filesystem::path& programFolder);

// `named` (the --assets option, else $CURBSIDE_ASSET_DIR) when not empty, as
// it stands if it is a folder; else the first folder beside the program that
// holds scenes.
// nullopt with `error` naming the folders looked in when none does.
std::optional<std::filesystem::path> FindAssetFolder(const std::string& named,
                                                     const std::filesystem::path& programFolder,
                                                     std::string& error);

}  // namespace curbside
