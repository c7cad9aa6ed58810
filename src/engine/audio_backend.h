// SPDX-License-Identifier: MIT
// What sounds the audio sources: the device backend (SDL2_mixer) or the silent
// one. Each source is one channel, numbered from 1. The engine tells the
// installed backend when a source starts or stops a clip, when its volume
// changes and when the listener volume changes, and asks it whether a clip is
// still sounding. Every call comes from the main thread.
//
// A backend only follows; the sources keep their own state, so installing none
// (or swapping one) never loses what the game asked for.
#pragma once

#include "platform/audio.h"

namespace curbside {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` on the channel from its beginning, cutting off what it played.
    // `volume` is the source's own 0..1; the listener volume applies on top.
    virtual void Play(int channel, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    // The playback rate of the channel's looping clip; a backend that cannot
    // change it plays at the clip's own rate.
    virtual void SetPitch(int /*channel*/, float /*pitch*/) {}
    virtual void SetListenerVolume(float volume) = 0;
    // False once stopped, or once a clip that does not loop has run out.
    virtual bool IsPlaying(int channel) const = 0;
    // The source is gone; the channel number is not used again.
    virtual void Release(int channel) = 0;
    // Seconds; 0 for a clip it cannot find.
    virtual float ClipLength(const AudioClip& clip) = 0;
};

// nullptr: none (sources keep their state, nothing sounds). The backend is told
// the listener volume at once.
void InstallAudioBackend(AudioBackend* backend);
AudioBackend* InstalledAudioBackend();

struct AudioDeviceAccess {
    // The source's channel number, given on first use.
    static int Channel(AudioSource& source);
};

}  // namespace curbside
