// SPDX-License-Identifier: MIT
#include "platform/render_components.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/game_time.h"

namespace curbside {
namespace {
// A world's enabled meshes, and a count that moves whenever its static ones change.
struct EnabledMeshList {
    // Each mesh keeps its position in this vector in enabledIndex_, so the two must change
    // together.
    std::vector<MeshRenderer*> meshes;
    unsigned staticVersion = 0;
};

// The few lights, environments and shadow casters of a world, in enable order.
template <class T>
struct EnabledList {
    // Order matters: FirstEnabled returns the entry at the front.
    std::vector<T*> list;
};
// EnabledList<T> is a different type for each component class, so each class gets a list of its
// own in the world's local storage.
template <class T>
std::vector<T*>& EnabledOf(World& world) {
    return world.Local<EnabledList<T>>().list;
}
// The search keeps a component in the list once even if it is enabled twice.
template <class T>
void AddEnabled(World& world, T* t) {
    auto& list = EnabledOf<T>(world);
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}
// Erasing a pointer that is not in the list does nothing, so a destructor can repeat what
// OnDisable did. The others keep their order.
template <class T>
void RemoveEnabled(World& world, T* t) {
    std::erase(EnabledOf<T>(world), t);
}
// The component enabled earliest wins, and when it leaves the list the next in order takes over.
// Without a current world the answer is nullptr, as it is for an empty list.
template <class T>
T* FirstEnabled() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    auto& list = EnabledOf<T>(*world);
    return list.empty() ? nullptr : list.front();
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() {
    return World::Current().Local<EnabledMeshList>().meshes;
}
unsigned MeshRenderer::StaticVersion() {
    return World::Current().Local<EnabledMeshList>().staticVersion;
}

void MeshRenderer::OnEnable() {
    // A second enable would list the mesh twice, with only the later position remembered.
    if (enabledIndex_ >= 0) return;
    auto& enabled = OwnWorld().Local<EnabledMeshList>();
    enabledIndex_ = static_cast<int>(enabled.meshes.size());
    enabled.meshes.push_back(this);
    if (isStatic) ++enabled.staticVersion;
}

// Fills the gap with the last mesh instead of shifting the rest. Disabling A in [A, B, C] moves C
// to position 0, gives it index 0 and leaves [C, B].
void MeshRenderer::OnDisable() {
    if (enabledIndex_ < 0) return;
    auto& enabled = OwnWorld().Local<EnabledMeshList>();
    auto& list = enabled.meshes;
    // Order among dynamic meshes doesn't matter to the picture; removal stays O(1).
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(enabledIndex_)] = last;
    last->enabledIndex_ = enabledIndex_;
    list.pop_back();
    // This has to follow the index update above: when this mesh is itself the last one, `last` is
    // this mesh and -1 must be the value that stays.
    enabledIndex_ = -1;
    if (isStatic) ++enabled.staticVersion;
}

// A world torn down without hooks destroys enabled meshes directly.
MeshRenderer::~MeshRenderer() { OnDisable(); }

const std::vector<ShadowCaster*>& ShadowCaster::AllEnabled() {
    return EnabledOf<ShadowCaster>(World::Current());
}
void ShadowCaster::OnEnable() { AddEnabled(OwnWorld(), this); }
void ShadowCaster::OnDisable() { RemoveEnabled(OwnWorld(), this); }
ShadowCaster::~ShadowCaster() { RemoveEnabled(OwnWorld(), this); }

DirectionalLight* DirectionalLight::Active() { return FirstEnabled<DirectionalLight>(); }
void DirectionalLight::OnEnable() { AddEnabled(OwnWorld(), this); }
void DirectionalLight::OnDisable() { RemoveEnabled(OwnWorld(), this); }
DirectionalLight::~DirectionalLight() { RemoveEnabled(OwnWorld(), this); }

EnvironmentSettings* EnvironmentSettings::Active() { return FirstEnabled<EnvironmentSettings>(); }
void EnvironmentSettings::OnEnable() { AddEnabled(OwnWorld(), this); }
void EnvironmentSettings::OnDisable() { RemoveEnabled(OwnWorld(), this); }
EnvironmentSettings::~EnvironmentSettings() { RemoveEnabled(OwnWorld(), this); }

const std::vector<ParticleEmitter*>& ParticleEmitter::AllEnabled() {
    return EnabledOf<ParticleEmitter>(World::Current());
}
void ParticleEmitter::OnEnable() { AddEnabled(OwnWorld(), this); }
// Forgetting the place as well as the particles keeps a move made while disabled from counting as
// speed after the next enable.
void ParticleEmitter::OnDisable() {
    RemoveEnabled(OwnWorld(), this);
    particles_.clear();
    oldest_ = 0;
    placed_ = false;
}
ParticleEmitter::~ParticleEmitter() { RemoveEnabled(OwnWorld(), this); }

// Makes one particle at the owner's position. Below the cap it is appended; at the cap the vector
// is used as a ring and the new particle takes the slot at oldest_.
void ParticleEmitter::Emit() {
    auto random = [this] {  // -1..1, the same sequence every run
        // Unsigned overflow wraps and is part of the sequence. The top 24 bits are scaled, so 0
        // gives -1 and 8388608 gives 0; the result stays just below 1.
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    };
    Particle p;
    p.position = Owner().Position();
    p.velocity = Owner().TransformDirection(velocity) + motion_ * inherit +
                 Vector3{random(), random(), random()} * spread;
    // The factor runs from 0.6 to 1, so a lifetime of 2 gives 1.2 to 2 seconds. The floor covers a
    // lifetime of zero or less.
    p.life = std::max(lifetime * (0.8f + 0.2f * random()), 0.01f);
    size_t cap = static_cast<size_t>(std::max(maxParticles, 1));
    if (particles_.size() < cap) {
        particles_.push_back(p);
    } else {
        particles_[oldest_] = p;
        // With a cap of 4, slot 3 is followed by slot 0.
        oldest_ = (oldest_ + 1) % cap;
    }
}

// Measures the emitter's own speed, ages and moves the living particles, then emits. New particles
// come last, so they are first aged on the next update.
void ParticleEmitter::Update() {
    float dt = Time::DeltaTime();
    // The step is a divisor below, so a paused frame has to leave before that.
    if (dt <= 0) return;
    // With nothing alive and nothing to make (a car's smoke and flames most of
    // the time) the emitter's place is not wanted: it is looked at again from
    // the frame it emits.
    if (!emitting && particles_.empty()) {
        placed_ = false;
        owed_ = 0;
        return;
    }
    // Room for the full count is taken once, so that emitting does not reallocate during play.
    if (particles_.capacity() == 0)
        particles_.reserve(static_cast<size_t>(std::max(maxParticles, 1)));
    Vector3 here = Owner().Position();
    const bool moving = placed_;
    // On the first update after a reset lastPosition_ is stale, so the speed is taken as zero.
    motion_ = placed_ ? (here - lastPosition_) / dt : Vector3{};
    lastPosition_ = here;
    placed_ = true;
    // Age and move the living; the dead are dropped in place, order kept.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity.y += rise * dt;
        p.position += p.velocity * dt;
        // `kept` is at most `i`, so this write cannot land on a particle that has not been read
        // yet.
        particles_[kept++] = p;
    }
    if (kept != particles_.size()) {
        particles_.resize(kept);
        // The vector is shorter now and grows by appending again, so the ring starts over.
        oldest_ = 0;
    }
    if (!emitting) {
        owed_ = 0;
        return;
    }
    // Fractions carry over between frames. At a rate of 45 and 60 frames a second each frame adds
    // 0.75, so four frames emit 0, 1, 1 and 1 particles.
    owed_ += std::max(rate, 0.0f) * dt;
    // Until it has been placed twice the emitter's own motion is unknown; what
    // keeps a share of it waits a frame rather than be born standing still.
    if (!moving && inherit != 0) return;
    for (; owed_ >= 1; owed_ -= 1) Emit();
}

// Appends until maxSegments is reached, then overwrites from next_ round the ring. The version
// moves on each call because a full ring changes its contents without changing its size.
void SkidMarks::Add(Vector3 from, Vector3 to, Vector3 normal, float strength) {
    Segment s{from, to, normal, std::clamp(strength, 0.0f, 1.0f)};
    size_t cap = static_cast<size_t>(std::max(maxSegments, 1));
    if (segments_.size() < cap) {
        if (segments_.capacity() == 0) segments_.reserve(cap);
        segments_.push_back(s);
    } else {
        segments_[next_] = s;
        next_ = (next_ + 1) % cap;
    }
    ++version_;
}
// next_ goes back to the start with the contents, so that a refilled ring overwrites from its
// first segment.
void SkidMarks::Clear() {
    segments_.clear();
    next_ = 0;
    ++version_;
}
SkidMarks* SkidMarks::Active() { return FirstEnabled<SkidMarks>(); }
void SkidMarks::OnEnable() { AddEnabled(OwnWorld(), this); }
void SkidMarks::OnDisable() { RemoveEnabled(OwnWorld(), this); }
SkidMarks::~SkidMarks() { RemoveEnabled(OwnWorld(), this); }

CURBSIDE_DESCRIBE_RECORD(Material, t) {
    CURBSIDE_FIELD(t, color);
    CURBSIDE_FIELD(t, texture);
    CURBSIDE_FIELD(t, textureScale);
    CURBSIDE_FIELD(t, shading);
    CURBSIDE_FIELD(t, unlit);
}

CURBSIDE_DESCRIBE(MeshRenderer, t) {
    CURBSIDE_FIELD(t, shape);
    CURBSIDE_FIELD(t, size);
    CURBSIDE_FIELD(t, center);
    CURBSIDE_FIELD(t, segments);
    CURBSIDE_FIELD(t, bevel);
    CURBSIDE_FIELD(t, topScale);
    CURBSIDE_FIELD(t, topShift);
    CURBSIDE_FIELD(t, material);
    // static is a C++ keyword and cannot name a member, so this field's name is given by hand.
    t.Field("static", &MeshRenderer::isStatic);
    CURBSIDE_FIELD(t, mapOnly);
}

CURBSIDE_DESCRIBE(ShadowCaster, t) { CURBSIDE_FIELD(t, groundOffset); }

CURBSIDE_DESCRIBE(DirectionalLight, t) {
    CURBSIDE_FIELD(t, color);
    CURBSIDE_FIELD(t, intensity);
}

CURBSIDE_DESCRIBE(EnvironmentSettings, t) {
    CURBSIDE_FIELD(t, ambientColor);
    CURBSIDE_FIELD(t, fog);
    CURBSIDE_FIELD(t, fogColor);
    CURBSIDE_FIELD(t, fogStart);
    CURBSIDE_FIELD(t, fogEnd);
    CURBSIDE_FIELD(t, sky);
    CURBSIDE_FIELD(t, skyTopColor);
    CURBSIDE_FIELD(t, skyHorizonColor);
    CURBSIDE_FIELD(t, groundColor);
}

CURBSIDE_DESCRIBE(ParticleEmitter, t) {
    CURBSIDE_FIELD(t, emitting);
    CURBSIDE_FIELD(t, rate);
    CURBSIDE_FIELD(t, lifetime);
    CURBSIDE_FIELD(t, startSize);
    CURBSIDE_FIELD(t, endSize);
    CURBSIDE_FIELD(t, startColor);
    CURBSIDE_FIELD(t, endColor);
    CURBSIDE_FIELD(t, velocity);
    CURBSIDE_FIELD(t, spread);
    CURBSIDE_FIELD(t, rise);
    CURBSIDE_FIELD(t, inherit);
    CURBSIDE_FIELD(t, additive);
    CURBSIDE_FIELD(t, maxParticles);
}

CURBSIDE_DESCRIBE(SkidMarks, t) {
    CURBSIDE_FIELD(t, maxSegments);
    CURBSIDE_FIELD(t, width);
    CURBSIDE_FIELD(t, color);
}

}  // namespace curbside
