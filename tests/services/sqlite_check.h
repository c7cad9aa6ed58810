// SPDX-License-Identifier: MIT
// What SQLite's own quick check says of a store file, read-only.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace curbside::testing {

// Gives "ok" for a sound file, otherwise the first line of the report, or "cannot open" if no row
// could be read.
inline std::string QuickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The text was copied into `result` first, because finalizing frees it; null is accepted
        // here.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace curbside::testing
