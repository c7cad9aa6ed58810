// SPDX-License-Identifier: MIT
// Audio: clips by asset name (files under assets/audio), sources that play one
// clip at a time, and the listener volume that scales everything. The device
// backend (or the silent one) follows the sources' state.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/type_registry.h"

namespace curbside {

class AudioBackend;

struct AudioClip {
    std::string name;  // asset name, e.g. "three" for assets/audio/three.ogg
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
    // Seconds, as the audio backend knows it; 0 when it does not.
    float Length() const;
};

template <>
struct FieldCodec<AudioClip> {
    static void Read(FieldReader& r, AudioClip& v) { v.name = r.ReadString(); }
};

// One channel: playing a clip cuts off the one before. Sources keep sounding
// while the time scale is 0; pausing mutes through the listener volume instead.
// A source that is disabled, or whose object is deactivated, stops.
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    float volume = 1;   // 0..1; code may set it directly, it is applied every frame
    bool loop = false;  // taken when the clip starts
    // Playback rate of a looping clip, 0.25..4 (an engine's note follows its
    // speed); code may set it directly, it is applied every frame.
    float pitch = 1;
    bool playOnAwake = false;  // plays `clip` whenever the source is enabled

    // Starts `clip` from its beginning, cutting off what was playing. Without a
    // clip it stops; on a disabled source it logs one line and does nothing.
    void Play();
    void Stop();
    // False once stopped, or once a clip that does not loop has run out.
    bool IsPlaying() const;
    // The clip last started and the play time it started at.
    const AudioClip& PlayingClip() const { return playing_; }
    double PlayStartedAt() const { return startedAt_; }
    void SetVolume(float v);  // clamped to 0..1
    void SetPitch(float p);   // clamped to 0.25..4

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioBackend* Backend() const;  // its world's, or none
    AudioClip playing_;
    double startedAt_ = 0;
    bool isPlaying_ = false;
    int channel_ = 0;           // the backend's handle of this source, from 1
    float appliedVolume_ = -1;  // last volume told to the backend
    float appliedPitch_ = 1;    // last pitch told to the backend
    friend struct AudioDeviceAccess;
};

class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);  // clamped to 0..1
};

}  // namespace curbside
