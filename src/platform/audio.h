// Audio: clips by asset name (files under assets/audio), sources that play one
// clip at a time, and the listener volume that scales everything. The device
// backend (or the silent one) follows the sources' state.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/type_registry.h"

namespace curbside {

struct AudioClip {
    std::string name;  // asset name, e.g. "three" for assets/audio/three.ogg
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

template <>
struct FieldCodec<AudioClip> {
    static void Read(FieldReader& r, AudioClip& v) { v.name = r.ReadString(); }
};

class AudioSource : public Behaviour {
public:
    AudioClip clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = false;

    // Starts `clip` from its beginning, cutting off what was playing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // The clip that is sounding and the play time it started at.
    const AudioClip& PlayingClip() const { return playing_; }
    double PlayStartedAt() const { return startedAt_; }
    void SetVolume(float v);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    AudioClip playing_;
    double startedAt_ = 0;
    bool isPlaying_ = false;
    friend class AudioDeviceAccess;
};

class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);  // clamped to 0..1
};

}  // namespace curbside
