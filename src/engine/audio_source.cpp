// SPDX-License-Identifier: MIT
#include <algorithm>

#include "engine/audio_backend.h"
#include "engine/audio_record.h"
#include "engine/world.h"
#include "platform/debug_log.h"
#include "platform/scene_object.h"

namespace curbside {
namespace {
// What a world's sources sound through, the listener volume over them, and the
// next channel number to give out.
struct AudioState {
    AudioBackend* backend = nullptr;
    // Kept even while no backend is installed, so that one installed later can be told the current
    // value.
    float listenerVolume = 1;
    // Starts at 1 because a `channel_` of 0 marks a source that has no channel yet.
    int nextChannel = 1;
    AudioRecord played;
};
AudioState& CurrentAudio() { return World::Current().Local<AudioState>(); }

constexpr float kLowestPitch = 0.25f;
constexpr float kHighestPitch = 4.0f;

// Gives 0 when there is no current world.
double PlayTimeNow() {
    World* w = World::CurrentOrNull();
    return w ? w->Time().playTime : 0.0;
}
}  // namespace

void InstallAudioBackend(AudioBackend* b) {
    AudioState& audio = CurrentAudio();
    audio.backend = b;
    if (b) b->SetListenerVolume(audio.listenerVolume);
}
const AudioRecord& PlayedCues(World& world) { return world.Local<AudioState>().played; }

AudioBackend* InstalledAudioBackend() {
    World* w = World::CurrentOrNull();
    return w ? w->Local<AudioState>().backend : nullptr;
}

// The number comes from the source's own world, not the current one, and counts up without reuse.
// Two worlds therefore both hand out 1, 2, 3 to their own sources.
int AudioDeviceAccess::Channel(AudioSource& s) {
    if (s.channel_ == 0) s.channel_ = s.OwnWorld().Local<AudioState>().nextChannel++;
    return s.channel_;
}

float AudioClip::Length() const {
    AudioBackend* backend = InstalledAudioBackend();
    return backend && *this ? backend->ClipLength(*this) : 0.0f;
}

float AudioListener::Volume() { return CurrentAudio().listenerVolume; }
void AudioListener::SetVolume(float volume) {
    AudioState& audio = CurrentAudio();
    // Clamped before it is stored, so a request for 1.5 is both read back and sent as 1.
    audio.listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (audio.backend) audio.backend->SetListenerVolume(audio.listenerVolume);
}

AudioBackend* AudioSource::Backend() const { return OwnWorld().Local<AudioState>().backend; }

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        DebugLog("AudioSource on " + Owner().Path() + " cannot play: it is disabled");
        return;
    }
    // Playing with no clip set acts as a stop, so an earlier clip does not sound on.
    if (!clip) {
        Stop();
        return;
    }
    playing_ = clip;
    startedAt_ = PlayTimeNow();
    AudioRecord& played = OwnWorld().Local<AudioState>().played;
    // The oldest cue goes before the new one is added, which holds the list at kKept. The 101st
    // cue leaves 100 in `recent` while `count` reads 101.
    if (played.recent.size() >= AudioRecord::kKept) played.recent.pop_front();
    played.recent.push_back({OwnWorld().Time().frameCount, Owner().Path(), clip.name});
    ++played.count;
    // Set whether or not there is a backend, so the game sees the same state when nothing sounds.
    isPlaying_ = true;
    appliedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* backend = Backend()) {
        int channel = AudioDeviceAccess::Channel(*this);
        backend->Play(channel, playing_, appliedVolume_, loop);
        // Play carries no pitch, so the rate follows it on the same channel. A pitch of 0 is sent
        // as 0.25.
        appliedPitch_ = std::clamp(pitch, kLowestPitch, kHighestPitch);
        backend->SetPitch(channel, appliedPitch_);
    }
}

void AudioSource::Stop() {
    // Also keeps a source that never played from taking a channel number just to be stopped.
    if (!isPlaying_) return;
    isPlaying_ = false;
    if (AudioBackend* backend = Backend()) backend->Stop(AudioDeviceAccess::Channel(*this));
}

bool AudioSource::IsPlaying() const {
    if (!isPlaying_) return false;
    AudioBackend* backend = Backend();
    // With no backend or no channel, nothing can report the end of a clip, so the source's own
    // flag stands until Stop.
    return !backend || channel_ == 0 || backend->IsPlaying(channel_);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    // Update calls this each frame; the comparison limits backend calls to real changes.
    if (volume != appliedVolume_) {
        appliedVolume_ = volume;
        if (AudioBackend* backend = Backend())
            backend->SetVolume(AudioDeviceAccess::Channel(*this), volume);
    }
}

void AudioSource::SetPitch(float p) {
    pitch = std::clamp(p, kLowestPitch, kHighestPitch);
    if (pitch != appliedPitch_) {
        appliedPitch_ = pitch;
        if (AudioBackend* backend = Backend())
            backend->SetPitch(AudioDeviceAccess::Channel(*this), pitch);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    // Code may write `volume` and `pitch` directly; the backend hears them here.
    SetVolume(volume);
    SetPitch(pitch);
    // IsPlaying is const and leaves the flag alone, so a clip that ran out is recorded here.
    if (isPlaying_ && !IsPlaying()) isPlaying_ = false;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // A source that never got a channel has nothing to release.
    if (AudioBackend* backend = Backend(); backend && channel_ != 0) backend->Release(channel_);
}

CURBSIDE_DESCRIBE(AudioSource, t) {
    CURBSIDE_FIELD(t, clip);
    CURBSIDE_FIELD(t, volume);
    CURBSIDE_FIELD(t, loop);
    CURBSIDE_FIELD(t, playOnAwake);
    CURBSIDE_OPERATION(t, Play);
    CURBSIDE_OPERATION(t, Stop);
}

}  // namespace curbside
