// SPDX-License-Identifier: MIT
// Types the scenes refer to that carry no behaviour of their own; they exist so scene files that
// name them still load.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/render_components.h"

namespace curbside {

class TimerScript : public Behaviour {
public:
    void Start() override {}
    void Update() override {}
};

class DestroyObj : public Behaviour {
public:
    void Start() override {}
    void Update() override {}
};

class CharacterScript : public Behaviour {};

class MeshSize : public Behaviour {
public:
    Ref<MeshRenderer> meshFilter;  // the object's mesh
};

// A data asset with no fields.
struct VehicleObject {};

}  // namespace curbside
