// SPDX-License-Identifier: MIT
#include "audio/silent_audio.h"

#include <algorithm>

#include "engine/world.h"

namespace curbside {

// Keeps the state of audio channels without making a sound. Play records a clip and lists its
// channel in sounding_; Render adds each frame's unscaled time to the listed ones and drops a clip
// that has run its length. The list points into channels_, so Stop and Release go through Silence,
// which keeps the playing flag and the list in step.
void SilentAudio::SetClipLength(const std::string& clipName, float seconds) {
    lengths_[clipName] = seconds;
    for (auto& [id, c] : channels_)
        if (c.clip.name == clipName) c.length = seconds;
}

const SilentAudio::Channel* SilentAudio::Find(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

const SilentAudio::Channel* SilentAudio::Of(AudioSource& source) const {
    return Find(AudioDeviceAccess::Channel(source));
}

float SilentAudio::AudibleVolume(int channel) const {
    const Channel* c = Find(channel);
    return c && c->playing ? c->volume * listenerVolume_ : 0.0f;
}

void SilentAudio::Play(int channel, const AudioClip& clip, float volume, bool loop) {
    Channel& c = channels_[channel];
    // A channel replayed while sounding is already listed; a second entry would make Render count
    // its time twice.
    if (!c.playing) sounding_.push_back(&c);
    c.clip = clip;
    c.length = ClipLength(clip);
    c.playing = true;
    c.loop = loop;
    c.volume = volume;
    World* w = World::CurrentOrNull();
    c.startedAt = w ? w->Time().playTime : 0.0;
    c.sounded = 0;
    ++c.starts;
}

void SilentAudio::Stop(int channel) {
    if (auto it = channels_.find(channel); it != channels_.end()) Silence(it->second);
}

void SilentAudio::Release(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    // Must come before the erase, or sounding_ would keep a pointer to a destroyed entry.
    Silence(it->second);
    channels_.erase(it);
}

void SilentAudio::Silence(Channel& c) {
    if (!c.playing) return;
    c.playing = false;
    // A playing channel is in the list, so the search finds it.
    auto at = std::find(sounding_.begin(), sounding_.end(), &c);
    *at = sounding_.back();
    sounding_.pop_back();
}

void SilentAudio::SetVolume(int channel, float volume) { channels_[channel].volume = volume; }

bool SilentAudio::IsPlaying(int channel) const {
    const Channel* c = Find(channel);
    return c && c->playing;
}

float SilentAudio::ClipLength(const AudioClip& clip) {
    auto it = lengths_.find(clip.name);
    return it == lengths_.end() ? 0.0f : it->second;
}

void SilentAudio::Render() {
    World* w = World::CurrentOrNull();
    if (!w) return;
    const float dt = w->Time().unscaledDeltaTime;
    for (size_t i = 0; i < sounding_.size();) {
        Channel& c = *sounding_[i];
        c.sounded += dt;
        // A length of 0, which ClipLength gives for an unknown clip, does not run out: it plays
        // until stopped.
        if (c.loop || c.length <= 0 || c.sounded < c.length) {
            ++i;
            continue;
        }
        c.playing = false;  // ran out: its place goes to the last one
        // The index stays put so the entry moved here is still visited this frame.
        sounding_[i] = sounding_.back();
        sounding_.pop_back();
    }
}

}  // namespace curbside
