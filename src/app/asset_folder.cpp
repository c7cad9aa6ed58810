// SPDX-License-Identifier: MIT
#include "app/asset_folder.h"

namespace curbside {

// Finds the folder to read assets from: a given name is used if it is a folder and is otherwise an
// error, with no falling back, while an empty name sends the search through the folders beside the
// program in order.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

std::vector<std::filesystem::path> AssetFoldersBeside(const std::filesystem::path& programFolder) {
    // /opt/game/bin gives /opt/game/share/curbside/assets; the `..` is taken out of the text
    // alone, without asking the disk.
    return {(programFolder / ".." / "share" / "curbside" / "assets").lexically_normal(),
            programFolder / "assets"};
}

std::optional<std::filesystem::path> FindAssetFolder(const std::string& named,
                                                     const std::filesystem::path& programFolder,
                                                     std::string& error) {
    if (!named.empty()) {
        // Said first, before anything tries to read from it.
        std::error_code ec;
        if (std::filesystem::is_directory(named, ec)) return std::filesystem::path(named);
        error = "the asset folder " + named + " is not there";
        return std::nullopt;
    }
    std::string tried;
    if (!programFolder.empty()) {
        for (const auto& folder : AssetFoldersBeside(programFolder)) {
            std::error_code ec;
            // Asks for `scenes` inside, so an `assets` folder without it does not end the search.
            if (std::filesystem::is_directory(folder / "scenes", ec)) return folder;
            tried += (tried.empty() ? "" : ", ") + folder.string();
        }
    }
    error = tried.empty() ? "cannot find the game's assets: the program's own folder is unknown"
                          : "cannot find the game's assets (looked in " + tried + ")";
    error += "; name their folder with --assets DIR";
    return std::nullopt;
}

}  // namespace curbside
