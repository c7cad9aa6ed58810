// SPDX-License-Identifier: MIT
// A stunt track's pop-up obstacle: keeps an obstacle up for `onSeconds`, then
// puts it to sleep through its DisableObject for `offSeconds`, and so on. The
// rhythm follows play time, `phase` seconds into the cycle at time 0, so a
// pause holds it and every run of a track sees the same timing. It sits on a
// parent of the obstacle, which stays active while the obstacle sleeps.
// Without an obstacle it says so in the log once and does nothing.
#pragma once

#include "missions/disable_object.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

namespace curbside {

class TimedSwitch : public Behaviour {
public:
    Ref<DisableObject> obstacle;
    float onSeconds = 2;
    float offSeconds = 2;
    float phase = 0;

    // Whether the obstacle stands at a play time.
    bool UpAt(double playTime) const;
    void Start() override;
    void Update() override;
};

}  // namespace curbside
