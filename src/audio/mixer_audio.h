// SPDX-License-Identifier: MIT
// The audio device through SDL2_mixer: each audio source sounds on its own
// mixer channel, clips are OGG or WAV files of the audio folder (NAME.ogg, else
// NAME.wav), loaded once, and the listener volume is the mixer's master volume.
// A looping clip can play at another rate (its pitch): the mixer plays it as
// usual and an effect on its channel writes over the mixed samples the clip
// read at that rate from a position of its own.
// Without a device Open says so in one log line and returns nullptr: the game
// goes on silently, the sources keeping their state.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"

struct Mix_Chunk;

namespace curbside {

class MixerAudio : public AudioBackend {
public:
    static constexpr int kMaxChannels = 256;

    static std::unique_ptr<MixerAudio> Open(const std::filesystem::path& audioFolder);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPitch(int channel, float pitch) override;
    void SetListenerVolume(float volume) override;
    bool IsPlaying(int channel) const override;
    void Release(int channel) override;
    float ClipLength(const AudioClip& clip) override;

    // What the mixer was told, 0..128: a source's channel volume, and the master volume.
    int DeviceVolume(int channel) const;
    int MasterVolume() const;

private:
    struct Voice;
    explicit MixerAudio(std::filesystem::path folder);
    Mix_Chunk* Load(const AudioClip& clip);
    // The mixer channel of a source's channel, given on first use; -1 when all are taken.
    int MixerChannel(int channel);

    std::filesystem::path folder_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: the clip could not be loaded
    std::map<int, int> mixerChannels_;
    std::map<int, std::unique_ptr<Voice>>
        voices_;  // by mixer channel: the rate of its looping clip
    std::vector<int> freeChannels_;
    int allocated_ = 0;
    int frequency_ = 0, deviceChannels_ = 0, bytesPerSample_ = 0;
    unsigned format_ = 0;
};

}  // namespace curbside
