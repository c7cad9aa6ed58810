// SPDX-License-Identifier: MIT
// --export-save and --import-save: every saved value to a portable file and
// back. An import is checked whole against the game's saved keys and then
// written in one transaction, so a refused file changes nothing.
#pragma once

#include <filesystem>

#include "platform/preference_store.h"
#include "services/sqlite_preference_store.h"

namespace curbside {

// Each prints one line (the result, or the reason it failed) and returns the
// program's exit status: 0 done, 1 refused or failed.
int ExportSave(const PreferenceBackend& store, const std::filesystem::path& file);
// An import is refused while another process (a running game) has the store open.
int ImportSave(SqlitePreferenceBackend& store, const std::filesystem::path& file);

}  // namespace curbside
