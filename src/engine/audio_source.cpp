#include <algorithm>

#include "engine/audio_backend.h"
#include "engine/world.h"
#include "platform/debug_log.h"
#include "platform/scene_object.h"

namespace curbside {
namespace {
AudioBackend* backend = nullptr;
float listenerVolume = 1;
int nextChannel = 1;

double PlayTimeNow() {
    World* w = World::CurrentOrNull();
    return w ? w->Time().playTime : 0.0;
}
}  // namespace

void InstallAudioBackend(AudioBackend* b) {
    backend = b;
    if (backend) backend->SetListenerVolume(listenerVolume);
}
AudioBackend* InstalledAudioBackend() { return backend; }

int AudioDeviceAccess::Channel(AudioSource& s) {
    if (s.channel_ == 0) s.channel_ = nextChannel++;
    return s.channel_;
}

float AudioClip::Length() const { return backend && *this ? backend->ClipLength(*this) : 0.0f; }

float AudioListener::Volume() { return listenerVolume; }
void AudioListener::SetVolume(float volume) {
    listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (backend) backend->SetListenerVolume(listenerVolume);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        DebugLog("AudioSource on " + Owner().Path() + " cannot play: it is disabled");
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    playing_ = clip;
    startedAt_ = PlayTimeNow();
    isPlaying_ = true;
    appliedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend) backend->Play(AudioDeviceAccess::Channel(*this), playing_, appliedVolume_, loop);
}

void AudioSource::Stop() {
    if (!isPlaying_) return;
    isPlaying_ = false;
    if (backend) backend->Stop(AudioDeviceAccess::Channel(*this));
}

bool AudioSource::IsPlaying() const {
    if (!isPlaying_) return false;
    return !backend || channel_ == 0 || backend->IsPlaying(channel_);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (volume != appliedVolume_) {
        appliedVolume_ = volume;
        if (backend) backend->SetVolume(AudioDeviceAccess::Channel(*this), volume);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    // Code may write `volume` directly; the backend hears it here.
    SetVolume(volume);
    if (isPlaying_ && !IsPlaying()) isPlaying_ = false;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (backend && channel_ != 0) backend->Release(channel_);
}

bool detail::LinkAudioTypes() { return true; }

CURBSIDE_DESCRIBE(AudioSource, t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
}

}  // namespace curbside
