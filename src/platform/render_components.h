// SPDX-License-Identifier: MIT
// What scene files put on objects for the renderer: simple meshes (box,
// cylinder, wedge, plane) with a material, one directional light and the
// environment (ambient light, fog, sky gradient). A compound model (a car with
// its wheels) is an object with children, each carrying its own mesh. Meshes
// marked static never move once enabled; the renderer merges them into a few
// large batches.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/type_registry.h"

namespace curbside {

enum class MeshShape { Box, Cylinder, Wedge, Plane };
enum class Shading { Flat, Smooth };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::string_view values[] = {"Box", "Cylinder", "Wedge", "Plane"};
};
template <>
struct EnumNames<Shading> {
    static constexpr std::string_view values[] = {"Flat", "Smooth"};
};

struct Material {
    Color color;
    // Optional: assets/textures/NAME.png, multiplied with the colour.
    std::string texture;
    // Metres covered by one repeat of the texture; 0 stretches it once over each face.
    float textureScale = 0;
    Shading shading = Shading::Flat;
    // Ignores the light (signs, markers); fog still covers it.
    bool unlit = false;
};

// One mesh in the object's frame, scaled by the object's scale.
//  Box:      size x, y, z centred on `center`; `bevel` cuts its edges and
//            corners, `topScale` narrows its top face (x and z shares of the
//            bottom's) and `topShift` moves it along z: a car's cabin.
//  Cylinder: upright along y, diameter size.x (and size.z), height size.y.
//  Wedge:    a ramp size.x wide and size.z long, rising along +z to size.y.
//  Plane:    size.x by size.z, facing +y, visible from above only.
class MeshRenderer : public Behaviour {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size = Vector3::One();
    Vector3 center;
    int segments = 16;  // cylinder sides, 3..64
    float bevel = 0;    // metres, box only
    Vector2 topScale{1, 1};
    float topShift = 0;
    Material material;
    bool isStatic = false;  // "static" in scene files
    // Seen only by cameras that draw into a texture (a map icon high above its
    // place, which the street-level view must not show in the sky).
    bool mapOnly = false;

    // Every enabled mesh on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& AllEnabled();
    // Changes whenever a static mesh is enabled or disabled.
    static unsigned StaticVersion();

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    int enabledIndex_ = -1;
};

// At the highest quality the meshes under this object throw a simple shadow on
// the ground below them (cars carry it).
class ShadowCaster : public Behaviour {
public:
    float groundOffset = 0.02f;  // metres above the ground, against flicker

    static const std::vector<ShadowCaster*>& AllEnabled();
    void OnEnable() override;
    void OnDisable() override;
    ~ShadowCaster() override;
};

// Sunlight: shines along its object's +z.
class DirectionalLight : public Behaviour {
public:
    Color color{1.0f, 0.97f, 0.9f, 1};
    float intensity = 1;

    // The light enabled first, or nullptr.
    static DirectionalLight* Active();
    void OnEnable() override;
    void OnDisable() override;
    ~DirectionalLight() override;
};

class EnvironmentSettings : public Behaviour {
public:
    Color ambientColor{0.42f, 0.46f, 0.52f, 1};
    bool fog = true;
    Color fogColor{0.72f, 0.8f, 0.88f, 1};
    float fogStart = 80;  // metres from the camera
    float fogEnd = 400;
    // Cameras that clear to colour show the sky instead of their background colour.
    bool sky = true;
    Color skyTopColor{0.3f, 0.52f, 0.85f, 1};
    Color skyHorizonColor{0.75f, 0.85f, 0.95f, 1};
    Color groundColor{0.35f, 0.36f, 0.34f, 1};

    // The settings enabled first, or nullptr (no fog, no sky, default ambient).
    static EnvironmentSettings* Active();
    void OnEnable() override;
    void OnDisable() override;
    ~EnvironmentSettings() override;
};

// Puffs of smoke or flame: soft round sprites facing the camera that start at
// the emitter, drift and grow and fade out over their life. While `emitting`
// it releases `rate` a second; the renderer draws every live one.
class ParticleEmitter : public Behaviour {
public:
    bool emitting = false;
    float rate = 30;                         // particles a second while emitting
    float lifetime = 0.8f;                   // seconds
    float startSize = 0.3f, endSize = 1.2f;  // metres across
    Color startColor{1, 1, 1, 0.6f}, endColor{1, 1, 1, 0};
    Vector3 velocity;     // m/s at birth, in the emitter's frame
    float spread = 0.5f;  // m/s of random velocity added at birth
    float rise = 0.5f;    // m/s² upwards (negative falls)
    float inherit = 0;    // share of the emitter's own motion a particle keeps (a car's exhaust: 1)
    bool additive = false;  // colours add up (flames glow)
    int maxParticles = 48;  // the oldest makes way beyond this

    struct Particle {
        Vector3 position, velocity;
        float age = 0, life = 1;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    // Every enabled emitter on an active object.
    static const std::vector<ParticleEmitter*>& AllEnabled();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleEmitter() override;

private:
    void Emit();
    std::vector<Particle> particles_;
    size_t oldest_ = 0;              // where the next one goes once the list is full
    float owed_ = 0;                 // a share of a particle carried to the next frame
    Vector3 lastPosition_, motion_;  // where the emitter was, and its speed since
    bool placed_ = false;
    uint32_t seed_ = 0x9e3779b9u;
};

// Dark tyre marks on the ground, a strip per sliding wheel. The marks of all
// cars share one ring of segments: the oldest are written over.
class SkidMarks : public Behaviour {
public:
    int maxSegments = 512;
    float width = 0.24f;  // metres
    Color color{0.08f, 0.08f, 0.08f, 0.55f};

    struct Segment {
        Vector3 from, to, normal;
        float strength = 1;  // 0..1, scales the colour's opacity
    };
    void Add(Vector3 from, Vector3 to, Vector3 normal, float strength);
    const std::vector<Segment>& Segments() const { return segments_; }
    // Changes whenever a segment is added or the marks are cleared.
    unsigned Version() const { return version_; }
    void Clear();

    // The marks enabled first, or nullptr.
    static SkidMarks* Active();
    void OnEnable() override;
    void OnDisable() override;
    ~SkidMarks() override;

private:
    std::vector<Segment> segments_;
    size_t next_ = 0;
    unsigned version_ = 0;
};

}  // namespace curbside
