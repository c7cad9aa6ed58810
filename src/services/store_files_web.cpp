// SPDX-License-Identifier: MIT
// The saves in the browser: SQLite's files in emscripten's memory file
// system, mounted over IndexedDB by the page (pre.js) before the store opens,
// and copied there after each commit. A copy that fails (the quota is full,
// a private window refuses to keep anything) is one log line: the values stay
// in play and in memory, and the next commit copies everything again.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/debug_log.h"
#include "services/store_files.h"

namespace curbside {
namespace {
bool copyFailing = false;  // one line per run of failures
}  // namespace

std::string_view StoreConnectionPragmas() {
    // Once, at the first open: the page could not read the saved files back.
    static bool told = false;
    if (const char* problem = std::getenv("CURBSIDE_STORE_PROBLEM"); problem && !told) {
        told = true;
        DebugLog(std::string("Saves are kept for this visit only: ") + problem);
    }
    return "PRAGMA locking_mode=EXCLUSIVE;";
}

void StoreFilesCommitted() {
    EM_ASM({
        if (Module.curbsideSyncSaves) Module.curbsideSyncSaves();
    });
}

}  // namespace curbside

extern "C" EMSCRIPTEN_KEEPALIVE void curbside_store_sync_failed(const char* why) {
    if (curbside::copyFailing) return;
    curbside::copyFailing = true;
    curbside::DebugLog(std::string("Saves could not be copied to the browser's storage (") + why +
                       "); the values stay in play and are copied again after the next save");
}

extern "C" EMSCRIPTEN_KEEPALIVE void curbside_store_sync_done() {
    if (curbside::copyFailing) curbside::DebugLog("Saves reached the browser's storage again");
    curbside::copyFailing = false;
}
