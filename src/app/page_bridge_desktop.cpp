// SPDX-License-Identifier: MIT
#include "app/page_bridge.h"

namespace curbside {

void ConnectPage(World&) {}

}  // namespace curbside
