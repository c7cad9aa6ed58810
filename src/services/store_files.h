// SPDX-License-Identifier: MIT
// What the preference store needs from the file system it is kept on. On the
// desktop that is a disk: nothing to add. In the browser the files live in
// memory and are copied to IndexedDB: there is no shared memory for SQLite's
// write-ahead log index, so the store takes its lock for itself and keeps the
// index in its own memory, and each commit is followed by a copy.
#pragma once

#include <string_view>

namespace curbside {

// SQL run on each connection before its journal mode is set; may be empty.
std::string_view StoreConnectionPragmas();
// After a transaction of the store committed (or a fresh file was made).
void StoreFilesCommitted();

}  // namespace curbside
