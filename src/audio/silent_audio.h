// SPDX-License-Identifier: MIT
// The silent audio backend: no device, the same observable state as the real
// one. Tests and headless runs read which clip each channel plays, since when
// and how loud. Add it to the world as a system too: each frame it advances its
// clock by the real frame time, so a clip of known length that does not loop
// runs out as it would on a device. Lengths are known only when set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/engine_system.h"

namespace curbside {

class SilentAudio : public AudioBackend, public EngineSystem {
public:
    struct Channel {
        AudioClip clip;
        bool playing = false;
        bool loop = false;
        float volume = 1;      // the source's own volume
        float pitch = 1;       // playback rate
        double startedAt = 0;  // play time when the clip started
        double sounded = 0;    // real seconds since it started
        int starts = 0;        // clips started on this channel
        float length = 0;      // the clip's, once known; 0 while not
    };

    SilentAudio() = default;
    SilentAudio(const SilentAudio&) = delete;  // it keeps pointers into its own channels
    SilentAudio& operator=(const SilentAudio&) = delete;

    void SetClipLength(const std::string& clipName, float seconds);
    // The channel of a source, or nullptr before it first played or changed volume.
    const Channel* Of(AudioSource& source) const;
    const Channel* Find(int channel) const;
    float ListenerVolume() const { return listenerVolume_; }
    // What a listener would hear from the channel: its volume times the listener's; 0 when silent.
    float AudibleVolume(int channel) const;

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPitch(int channel, float pitch) override { channels_[channel].pitch = pitch; }
    void SetListenerVolume(float volume) override { listenerVolume_ = volume; }
    bool IsPlaying(int channel) const override;
    void Release(int channel) override;
    float ClipLength(const AudioClip& clip) override;

    void Render() override;

private:
    void Silence(Channel& c);

    std::map<int, Channel> channels_;
    // The channels that play, in no order: a frame's clock goes through these
    // alone. Nodes of the map stay where they are until released.
    std::vector<Channel*> sounding_;
    std::map<std::string, float> lengths_;
    float listenerVolume_ = 1;
};

}  // namespace curbside
