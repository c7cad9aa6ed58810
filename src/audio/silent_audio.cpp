/*
 * Keeps a record per channel in place of sound. Play, Stop and the setters edit the record, and
 * Render, called each frame, ages the playing ones and ends clips that have run out. Play and
 * Render read their times from the current world and still work when there is none.
 */
#include "audio/silent_audio.h"

#include "engine/world.h"

namespace curbside {

void SilentAudio::SetClipLength(const std::string& clipName, float seconds) {
    lengths_[clipName] = seconds;
}

// The pointer refers to the live record and is valid until that channel is released.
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

// Restarts the clock and overwrites the volume, but leaves the channel's pitch alone.
void SilentAudio::Play(int channel, const AudioClip& clip, float volume, bool loop) {
    Channel& c = channels_[channel];
    c.clip = clip;
    c.playing = true;
    c.loop = loop;
    c.volume = volume;
    World* w = World::CurrentOrNull();
    c.startedAt = w ? w->Time().playTime : 0.0;
    c.sounded = 0;
    ++c.starts;
}

void SilentAudio::Stop(int channel) {
    if (auto it = channels_.find(channel); it != channels_.end()) it->second.playing = false;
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
    float dt = w->Time().unscaledDeltaTime;
    for (auto& [id, c] : channels_) {
        if (!c.playing) continue;
        c.sounded += dt;
        float length = ClipLength(c.clip);
        // With a length of 0.5 and frames of 0.2 s, the clip ends on the third, at 0.6. An unset
        // length reads as 0 and never ends a clip.
        if (!c.loop && length > 0 && c.sounded >= length) c.playing = false;
    }
}

}  // namespace curbside
