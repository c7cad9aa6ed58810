// SPDX-License-Identifier: MIT
#include "app/save_transfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/output_file.h"
#include "engine/save_file.h"
#include "game/game_constants.h"

namespace curbside {
namespace fs = std::filesystem;

int ExportSave(const PreferenceBackend& store, const fs::path& file) {
    std::vector<save_file::Refused> refused;
    const std::vector<PreferenceBackend::Entry> entries = store.All();
    std::string text = save_file::Write(entries, SavedValueProblem, refused);
    // A failed write never leaves half a save where a whole one was.
    std::string problem;
    if (!WriteOutputFile(file, text, problem)) {
        std::fprintf(stderr, "curbside: cannot export the save to %s: %s\n", file.c_str(),
                     problem.c_str());
        return 1;
    }
    // A value the game could not have written is still the player's: it goes
    // into the copy as it is, and the player learns that an import refuses it.
    for (const auto& r : refused)
        std::fprintf(stderr,
                     "curbside: key \"%s\" exported as it is, but an import refuses it: %s\n",
                     r.key.c_str(), r.reason.c_str());
    std::printf("curbside: exported %zu saved keys to %s\n", entries.size(), file.c_str());
    return 0;
}

int ImportSave(SqlitePreferenceBackend& store, const fs::path& file) {
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "curbside: cannot import %s: %s\n", file.c_str(), why.c_str());
        return 1;
    };
    std::error_code ec;
    if (fs::is_directory(file, ec)) return refuse("it is a folder");
    auto size = fs::file_size(file, ec);
    if (ec) return refuse(ec.message());
    if (size > save_file::kMaxBytes)
        return refuse("the file is " + std::to_string(size) + " bytes, over the limit of " +
                      std::to_string(save_file::kMaxBytes) + " for a save");
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse(std::strerror(errno));
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    auto entries = save_file::Read(buffer.str(), SavedValueProblem, error);
    if (!entries) return refuse(error);
    if (!store.TakeAlone(error) || !store.ReplaceAll(*entries, error)) return refuse(error);
    std::printf("curbside: imported %zu saved keys from %s\n", entries->size(), file.c_str());
    return 0;
}

}  // namespace curbside
