// SPDX-License-Identifier: MIT
// Registers the types ads describes: the ad managers. Programs and test programs that load scenes
// using them call it at start.
#pragma once

namespace curbside {

void RegisterAdsTypes();

}  // namespace curbside
