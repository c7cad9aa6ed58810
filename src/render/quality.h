// SPDX-License-Identifier: MIT
// What the graphics quality levels change in the renderer.
#pragma once

namespace curbside {

enum class ShadowKind {
    None,
    Blob,    // a soft dark patch under each shadow caster
    Planar,  // each caster's shape flattened onto the ground below it along the light
    Map,     // the sun's shadow map: everything near the camera shades everything
};

// What a graphics quality level changes.
struct QualitySettings {
    float renderScale = 1;     // of the screen's pixels the 3D view is drawn at
    float drawDistance = 500;  // metres; farther meshes are skipped
    ShadowKind shadows = ShadowKind::None;
    // A texture further off blends its two nearest mipmap levels; without, it
    // takes the nearer one, at half the cost of each textured pixel.
    bool blendMipmaps = true;
    bool operator==(const QualitySettings&) const = default;
};
// Levels kLowestQualityLevel..kHighestQualityLevel; others are clamped.
QualitySettings QualityFor(int level);

}  // namespace curbside
