// SPDX-License-Identifier: MIT
#include "engine/user_data.h"

#include <cstdlib>
#include <system_error>

namespace curbside {
namespace {
// Stays an empty path until SetUserDataFolder fills it, which UserDataFolder reads as no override.
std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

void SetUserDataFolder(std::filesystem::path folder) { Override() = std::move(folder); }

std::filesystem::path UserDataFolder() {
    std::filesystem::path folder = Override();
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset.
        if (xdg && *xdg)
            folder = std::filesystem::path(xdg) / "curbside";
        else if (home && *home)
            folder = std::filesystem::path(home) / ".local/share/curbside";
        else
            folder = std::filesystem::temp_directory_path() / "curbside";
    }
    // The error_code overload keeps a failed creation from throwing: the path is returned either
    // way.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace curbside
