// SPDX-License-Identifier: MIT
#include "engine/engine_types.h"

#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterEngineTypes() {
    // Hands the engine's component types to the type registry, one macro call each, when a program
    // calls this at start. The list is written out by hand: a new engine type is registered here
    // only once it has a line of its own, placed where its file falls in the order.
    CURBSIDE_REGISTER(AudioSource);
    CURBSIDE_REGISTER(Rect);
    CURBSIDE_REGISTER(Camera);
    CURBSIDE_REGISTER(SteeringWheel);
    CURBSIDE_REGISTER(TouchJoystick);
    CURBSIDE_REGISTER(DrivingLayout);
    CURBSIDE_REGISTER(DrivingControls);
    CURBSIDE_REGISTER(MiniMap);
    CURBSIDE_REGISTER(MapMarker);
    CURBSIDE_REGISTER(Material);
    CURBSIDE_REGISTER(MeshRenderer);
    CURBSIDE_REGISTER(ShadowCaster);
    CURBSIDE_REGISTER(DirectionalLight);
    CURBSIDE_REGISTER(EnvironmentSettings);
    CURBSIDE_REGISTER(ParticleEmitter);
    CURBSIDE_REGISTER(SkidMarks);
    CURBSIDE_REGISTER(Canvas);
    CURBSIDE_REGISTER(RectTransform);
    CURBSIDE_REGISTER(Graphic);
    CURBSIDE_REGISTER(Image);
    CURBSIDE_REGISTER(Text);
    CURBSIDE_REGISTER(RawImage);
    CURBSIDE_REGISTER(Button);
}

}  // namespace curbside
