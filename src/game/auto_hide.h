// SPDX-License-Identifier: MIT
// Screen elements that look after themselves. AutoHide switches its object off
// once it has been shown for showTime seconds of play time: a pop-up ("+150"),
// the count-down's "GO!", a flash. Switching the object on again, or changing
// the text on it, shows it for the full time again, so a count-down that writes
// 3, 2, 1 and GO! into one element is hidden only after the last. Speedometer
// writes the player's speed into the text on its object every frame.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace curbside {

class Text;

class AutoHide : public Behaviour {
public:
    float showTime = 1.5f;  // seconds of scaled time

    void OnEnable() override;
    void Update() override;

private:
    float shown_ = 0;
    std::string lastText_;
};

class Speedometer : public Behaviour {
public:
    void Update() override;

private:
    Ref<Text> text_;  // this object's, found once and again only if it goes
    // The figure last written and where: the text is rebuilt only when it changes.
    Ref<Text> shownOn_;
    long shownKmh_ = -1;
};

}  // namespace curbside
