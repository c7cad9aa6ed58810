// SPDX-License-Identifier: MIT
// The sequence of writes that the kill test's writer makes: step i sets one
// key, with ints and floats mixed and one key overwritten again and again,
// so a lost write, a torn write or a stale overwrite all show.
#pragma once

#include <string>

#include "platform/preference_store.h"

namespace curbside {

struct KillStep {
    std::string key;
    PreferenceBackend::Value value;
};

inline KillStep KillStepAt(int i) {
    if (i % 4 == 3) return {"Counter", i};
    if (i % 2 == 0) return {"Key" + std::to_string(i), i};
    return {"Key" + std::to_string(i), static_cast<float>(i) + 0.25f};
}

}  // namespace curbside
