// SPDX-License-Identifier: MIT
// Lets a button or an animation event switch an object off.
#pragma once

#include "platform/behaviour.h"

namespace curbside {

class DisableObject : public Behaviour {
public:
    void SleepObj();
};

}  // namespace curbside
