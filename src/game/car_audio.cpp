// SPDX-License-Identifier: MIT
#include "game/car_audio.h"

#include <algorithm>
#include <cmath>

#include "game/game_constants.h"
#include "game/sound_manager.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/preference_store.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

constexpr double kKnockGap = 0.15;  // seconds between knocks

// Share of the way between the two limits: from 1.5 to 6, a value of 3.75 gives 0.5. Limits that
// are equal or reversed make a step at `from` and avoid dividing by zero.
float Ramp(float v, float from, float full) {
    return full > from ? std::clamp((v - from) / (full - from), 0.0f, 1.0f)
                       : (v >= from ? 1.0f : 0.0f);
}

void Sound(AudioSource* s, float volume, float pitch) {
    // A silent loop that stays silent has nothing to tell the device; the
    // pitch is given to it once it plays again. Asked first: whether the
    // source is active walks up its parents.
    if (!s || (volume == 0 && !s->IsPlaying()) || !s->IsActiveAndEnabled()) return;
    s->SetVolume(volume);
    s->SetPitch(pitch);
    if (volume > 0 && !s->IsPlaying()) {
        s->loop = true;
        s->Play();
    } else if (volume == 0 && s->IsPlaying()) {
        s->Stop();
    }
}

}  // namespace

CURBSIDE_DESCRIBE(CarAudio, t) {
    CURBSIDE_FIELD(t, engine);
    CURBSIDE_FIELD(t, tyres);
    CURBSIDE_FIELD(t, knock);
    CURBSIDE_FIELD(t, idlePitch);
    CURBSIDE_FIELD(t, topPitch);
    CURBSIDE_FIELD(t, gears);
    CURBSIDE_FIELD(t, idleVolume);
    CURBSIDE_FIELD(t, slideFrom);
    CURBSIDE_FIELD(t, slideFull);
    CURBSIDE_FIELD(t, knockFrom);
    CURBSIDE_FIELD(t, knockFull);
}

CURBSIDE_DESCRIBE(PlayMusic, t) { CURBSIDE_FIELD(t, cue); }

float CarAudio::EnginePitch(float speed) const {
    const VehicleController* car = Owner().GetComponent<VehicleController>();
    return PitchAt(speed, car ? car->tuning.topSpeed : 180.0f);
}

float CarAudio::PitchAt(float speed, float topSpeed) const {
    float top = std::max(topSpeed, 1.0f);
    int n = std::max(gears, 1);
    // Through each gear the note climbs from idle to the top, then drops as the
    // next gear comes in; the last gear keeps climbing.
    float through = std::clamp(std::fabs(speed) / top, 0.0f, 1.2f) * static_cast<float>(n);
    float inGear = through >= static_cast<float>(n) ? through - static_cast<float>(n - 1)
                                                    : through - std::floor(through);
    float low = through < 1 ? idlePitch : idlePitch + (topPitch - idlePitch) * 0.35f;
    return low + (topPitch - low) * std::min(inGear, 1.2f);
}

float CarAudio::EngineVolume(float throttle) const {
    return idleVolume + (1 - idleVolume) * std::clamp(throttle, 0.0f, 1.0f);
}

float CarAudio::ScreechVolume(float sideways) const {
    return Ramp(std::fabs(sideways), slideFrom, slideFull);
}

float CarAudio::KnockVolume(float speedLost) const {
    if (speedLost < knockFrom) return 0;
    // A knock starts at a quarter of full loudness, not at nothing; with the defaults, losing 6
    // m/s gives 0.625.
    return 0.25f + 0.75f * Ramp(speedLost, knockFrom, knockFull);
}

void CarAudio::Update() {
    if (!car_) car_ = Owner().GetComponent<VehicleController>();
    if (!body_) body_ = Owner().GetComponent<Rigidbody>();
    const VehicleController* car = car_.TryGet();
    const Rigidbody* body = body_.TryGet();
    if (!car || !car->IsActiveAndEnabled()) return;
    if (unsigned now = PreferenceStore::Revision(); now != settingRead_) {
        settingRead_ = now;
        setting_ = std::clamp(GameConstants::sound(), 0.0f, 1.0f);
    }
    const float setting = setting_;
    const float speed = car->Speed();
    const float throttle =
        car->NeutralGear() ? 0 : std::max(car->CurrentInput().throttle, car->CurrentInput().brake);
    Sound(engine.TryGet(), car->EngineRunning() ? setting * EngineVolume(throttle) : 0,
          PitchAt(speed, car->tuning.topSpeed));

    float sideways = 0;
    if (body && car->WheelsOnGround() > 0) sideways = Dot(body->Velocity(), Owner().Right());
    float slide = ScreechVolume(sideways);
    // A locked rear at speed squeals too.
    if (car->CurrentInput().handbrake && std::fabs(speed) > 20) slide = std::max(slide, 0.6f);
    Sound(tyres.TryGet(), setting * slide, 0.9f + 0.3f * slide);
}

void CarAudio::OnCollisionEnter(const Collision& hit) {
    const Rigidbody* body = Owner().GetComponent<Rigidbody>();
    AudioSource* s = knock.TryGet();
    if (!body || body->mass <= 0 || !s || !s->IsActiveAndEnabled()) return;
    // The contact's impulse over the car's mass is the speed the hit took out of it.
    const float loudness = KnockVolume(hit.impulse / body->mass);
    const double now = Time::PlayTime();
    // A contact too soft to hear returns before the time is stored, so it cannot hold back a real
    // knock just after it.
    if (loudness <= 0 || now - lastKnockAt_ < kKnockGap) return;
    lastKnockAt_ = now;
    s->loop = false;
    s->SetVolume(std::clamp(GameConstants::sound(), 0.0f, 1.0f) * loudness);
    s->Play();
}

void PlayMusic::Start() {
    SoundManager* player = SoundManager::instance.TryGet();
    if (!player) return;
    // Entering play again (Next, Restart) goes on with the loop already playing
    // instead of starting it over.
    const AudioClip* clip = cue == static_cast<int>(AudioClp::MainMenu)   ? &player->mainMenu
                            : cue == static_cast<int>(AudioClp::GamePlay) ? &player->gamePlay
                                                                          : nullptr;
    const AudioSource* music = player->bg.TryGet();
    // A cue that is neither loop leaves clip null and goes straight to Play_BG.
    if (clip && music && music->IsPlaying() && music->PlayingClip() == *clip) return;
    player->Play_BG(cue);
}

}  // namespace curbside
