// SPDX-License-Identifier: MIT
// Callbacks from other threads (the ad network, the window system) are queued
// here and run on the main thread at the start of the next frame.
#pragma once

#include <functional>

namespace curbside {

// Thread-safe.
void RunOnMainThread(std::function<void()> call);

}  // namespace curbside
