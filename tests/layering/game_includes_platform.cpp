// SPDX-License-Identifier: MIT
// The same include roots reach the platform headers.
#include "platform/scene_object.h"
