// SPDX-License-Identifier: MIT
// The app's first scene: shows the splash screen for 2.5 s, then loads "MainMenu".
#pragma once

#include "platform/behaviour.h"
#include "platform/timed_routine.h"

namespace curbside {

class Splash : public Behaviour {
public:
    static constexpr float kShowSeconds = 2.5f;
    void Start() override;

private:
    TimedRoutine ShowThenLoadMenu();
};

}  // namespace curbside
