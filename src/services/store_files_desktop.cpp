// SPDX-License-Identifier: MIT
#include "services/store_files.h"

namespace curbside {

std::string_view StoreConnectionPragmas() { return {}; }
void StoreFilesCommitted() {}

}  // namespace curbside
