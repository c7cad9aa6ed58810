// SPDX-License-Identifier: MIT
// The sounds of a car, each through the saved sound setting: its engine, a
// loop whose rate follows the engine's speed through the gears and whose
// volume follows the throttle (never silent while the engine runs); the tyres'
// screech, fading in with sideways slide; and a knock on each impact, louder
// the more speed the contact's impulse took out of the car. PlayMusic starts a music loop of the
// audio player when its scene starts (the gameplay scene's own loop), unless
// that loop is already playing.
#pragma once

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace curbside {

class VehicleController;
class Rigidbody;

class CarAudio : public Behaviour {
public:
    Ref<AudioSource> engine;   // looping engine note of this car
    Ref<AudioSource> tyres;    // looping screech
    Ref<AudioSource> knock;    // one knock
    float idlePitch = 0.8f;    // the engine's rate at idle ...
    float topPitch = 2.0f;     // ... and at the top of each gear
    int gears = 5;             // over the car's top speed
    float idleVolume = 0.35f;  // share of full volume with the throttle off
    float slideFrom = 1.5f;    // m/s sideways: the screech starts
    float slideFull = 6;       // m/s sideways: full screech
    float knockFrom = 2;       // m/s of speed a contact takes out: a knock
    float knockFull = 10;      // m/s: the loudest knock

    // The engine's rate and share of volume at a speed (km/h) and throttle.
    float EnginePitch(float speed) const;
    float EngineVolume(float throttle) const;
    // 0..1 loudness of the screech at a sideways speed, of a knock at a speed lost.
    float ScreechVolume(float sideways) const;
    float KnockVolume(float speedLost) const;

    void Update() override;
    void OnCollisionEnter(const Collision& hit) override;

private:
    float PitchAt(float speed, float topSpeed) const;
    // The car's parts on this object, found at the first frame that needs them.
    Ref<VehicleController> car_;
    Ref<Rigidbody> body_;
    // The sound setting, read again only once the saved values have changed.
    float setting_ = 0;
    unsigned settingRead_ = 0;
    double lastKnockAt_ = -1;
};

class PlayMusic : public Behaviour {
public:
    int cue = 1;  // the audio player's music cue (GamePlay)

    void Start() override;
};

}  // namespace curbside
