// SPDX-License-Identifier: MIT
// The garage's orbit camera: a drag on the touch area sets the camera spinning
// round its target, and the spin dies away smoothly.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class OrbitMovement : public Behaviour {
public:
    Ref<SceneObject> target;
    float distance = 5;
    float xSpeed = 1;
    float ySpeed = 1;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;  // scene data; nothing reads it
    float distanceMax = 15;    // scene data; nothing reads it
    float smoothTime = 2;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;  // degrees per frame
    float velocityY = 0;
    static inline float HorizontalInput = 0;  // nothing reads it
    static inline Ref<OrbitMovement> instance;
    float xpos = 0;
    float ypos = 0;

    float GetX() { return velocityX; }
    // The pitch rule: one wrap of 360 each way, then the limits.
    static float ClampAngle(float angle, float min, float max);
    // Layout controls zoom with it; there is no limit.
    void ChangeCamSeting(float _distance) { distance = _distance; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool HasInput() const;
};

}  // namespace curbside
