// SPDX-License-Identifier: MIT
#include "audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/debug_log.h"

namespace curbside {
namespace {
// Plays clips through SDL_mixer, translating the callers' channel numbers into mixer channels
// handed out on demand. Play, SetPitch and SetVolume may each claim one through MixerChannel, and
// Release gives it back for reuse. Load keeps each chunk until the destructor, so a Voice can hold
// a plain pointer to it. A looping clip's pitch passes from the game to the audio thread through
// an atomic in its Voice, which Resample reads once per block.
int ToMixer(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The sound libraries SDL tries print pages of complaints on a machine without
// a sound card; the one line the game logs says what matters. Holds stderr
// shut while it lives (the program is single-threaded at this point).
class QuietStderr {
public:
    // Text already buffered is flushed to the real stderr before the descriptor is switched. If
    // dup fails nothing is redirected, since there would be no way to switch back.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed while the descriptor still leads to /dev/null; after the dup2 this text would
        // reach the real stderr.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};
}  // namespace

struct MixerAudio::Voice {
    Mix_Chunk* chunk = nullptr;
    int channels = 2;
    std::atomic<float> pitch{1};
    double position = 0;  // frames into the chunk; only the audio thread moves it

    // The mixer's effect: runs on the audio thread for each block of the channel.
    static void Resample(int, void* stream, int len, void* data) {
        Voice& v = *static_cast<Voice*>(data);
        const auto* in = reinterpret_cast<const Sint16*>(v.chunk->abuf);
        const auto ch = static_cast<size_t>(v.channels);
        const size_t frames = v.chunk->alen / (sizeof(Sint16) * ch);
        // Interpolation needs two frames; for a shorter clip the block stays as the mixer filled
        // it.
        if (frames < 2 || len <= 0) return;
        const double step = v.pitch.load(std::memory_order_relaxed);
        auto* out = static_cast<Sint16*>(stream);
        const size_t blockFrames = static_cast<size_t>(len) / (sizeof(Sint16) * ch);
        for (size_t i = 0; i < blockFrames; ++i) {
            // Blends frame a with the one after it: position 2.25 gives a = 2 and f = 0.25, so
            // three quarters of frame 2 and a quarter of frame 3. The modulo pairs the last frame
            // with the first, which carries the blend across the loop point.
            size_t a = static_cast<size_t>(v.position);
            size_t b = (a + 1) % frames;
            double f = v.position - static_cast<double>(a);
            for (size_t c = 0; c < ch; ++c)
                out[i * ch + c] =
                    static_cast<Sint16>(in[a * ch + c] + (in[b * ch + c] - in[a * ch + c]) * f);
            v.position += step;
            // Wrapping keeps the fraction: with 100 frames, 99.5 plus a step of 1.5 is 101 and
            // becomes 1. It repeats because one step may be longer than the whole clip.
            while (v.position >= static_cast<double>(frames))
                v.position -= static_cast<double>(frames);
        }
    }
};

MixerAudio::MixerAudio(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::unique_ptr<MixerAudio> MixerAudio::Open(const std::filesystem::path& audioFolder) {
    int initialised = 0, opened = 0;
    {
        // Lives only for this block, so stderr is back before a failure is logged below.
        QuietStderr quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (initialised == 0) {
            Mix_Init(MIX_INIT_OGG);
            opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
        }
    }
    if (initialised != 0) {
        DebugLog(std::string("No audio device (") + SDL_GetError() +
                 "): the game goes on without sound");
        return nullptr;
    }
    if (opened != 0) {
        DebugLog(std::string("No audio device (") + Mix_GetError() +
                 "): the game goes on without sound");
        // No device was opened, so there is none to close; only the two earlier steps are undone,
        // in reverse.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(audioFolder));
    Uint16 format = 0;
    // The device may differ from what was asked for. Chunks are converted to its format on
    // loading, so Resample and ClipLength must count by these values.
    Mix_QuerySpec(&audio->frequency_, &format, &audio->deviceChannels_);
    audio->format_ = format;
    audio->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    // SDL_mixer starts with some channels of its own; dropping them makes its count agree with
    // allocated_, which starts at 0.
    Mix_AllocateChannels(0);
    return audio;
}

MixerAudio::~MixerAudio() {
    // Nothing may be sounding when the chunks are freed, nor when the voices go after this body.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Load(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string& name = clip.name;
    // The name is joined to folder_ below. Two dots are refused anywhere in it, so "a..b" is
    // turned down too.
    bool safe = !name.empty() && name.find('/') == std::string::npos &&
                name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    if (!safe) {
        DebugLog("Audio clip '" + name + "' refused: a clip is named without any folder");
    } else {
        std::error_code ec;
        bool found = false;
        for (const char* extension : {".ogg", ".wav"}) {
            auto file = folder_ / (name + extension);
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            found = true;
            chunk = Mix_LoadWAV(file.string().c_str());
            if (!chunk)
                DebugLog("Audio clip " + file.string() + " couldn't be read: " + Mix_GetError());
            // The first file found settles it: an .ogg that cannot be read does not fall back to
            // the .wav.
            break;
        }
        if (!found)
            DebugLog("Audio clip '" + name + "' not found: no " + name + ".ogg or " + name +
                     ".wav in " + folder_.string());
    }
    // A failure is stored as well, so its message is logged once and the disk is not searched
    // again on every Play.
    chunks_[name] = chunk;
    return chunk;
}

// Released channels are reused before the mixer is grown. With 0, 1 and 2 handed out and 1
// released, the next source gets 1, not 3.
int MixerAudio::MixerChannel(int channel) {
    if (auto it = mixerChannels_.find(channel); it != mixerChannels_.end()) return it->second;
    int mixer = -1;
    if (!freeChannels_.empty()) {
        mixer = freeChannels_.back();
        freeChannels_.pop_back();
    } else if (allocated_ < kMaxChannels) {
        mixer = allocated_++;
        Mix_AllocateChannels(allocated_);
    } else {
        DebugLog("Audio: all " + std::to_string(kMaxChannels) +
                 " channels are in use; a source stays silent");
        return -1;
    }
    mixerChannels_[channel] = mixer;
    return mixer;
}

void MixerAudio::Play(int channel, const AudioClip& clip, float volume, bool loop) {
    int mixer = MixerChannel(channel);
    if (mixer < 0) return;
    // Halted before the Voice is touched, so the audio thread is not reading the chunk and
    // position rewritten below. If the new clip fails to load, the channel is left silent.
    Mix_HaltChannel(mixer);
    Mix_Volume(mixer, ToMixer(volume));
    Mix_Chunk* chunk = Load(clip);
    if (!chunk || Mix_PlayChannel(mixer, chunk, loop ? -1 : 0) < 0) return;
    // A looping clip on 16-bit samples can change its rate; halting the channel
    // took any earlier effect off it.
    if (!loop || format_ != AUDIO_S16SYS) return;
    // A Voice made by an earlier SetPitch is kept, so a pitch set before Play still applies.
    auto& voice = voices_[mixer];
    if (!voice) voice = std::make_unique<Voice>();
    voice->chunk = chunk;
    // At least 1, because Resample divides by it.
    voice->channels = std::max(deviceChannels_, 1);
    voice->position = 0;
    Mix_RegisterEffect(mixer, &Voice::Resample, nullptr, voice.get());
}

void MixerAudio::SetPitch(int channel, float pitch) {
    int mixer = MixerChannel(channel);
    if (mixer < 0) return;
    auto& voice = voices_[mixer];
    if (!voice) voice = std::make_unique<Voice>();
    voice->pitch.store(pitch, std::memory_order_relaxed);
}

void MixerAudio::Stop(int channel) {
    if (auto it = mixerChannels_.find(channel); it != mixerChannels_.end())
        Mix_HaltChannel(it->second);
}

void MixerAudio::SetVolume(int channel, float volume) {
    int mixer = MixerChannel(channel);
    if (mixer >= 0) Mix_Volume(mixer, ToMixer(volume));
}

void MixerAudio::SetListenerVolume(float volume) { Mix_MasterVolume(ToMixer(volume)); }

bool MixerAudio::IsPlaying(int channel) const {
    auto it = mixerChannels_.find(channel);
    return it != mixerChannels_.end() && Mix_Playing(it->second) != 0;
}

void MixerAudio::Release(int channel) {
    auto it = mixerChannels_.find(channel);
    if (it == mixerChannels_.end()) return;
    Mix_HaltChannel(it->second);
    freeChannels_.push_back(it->second);
    mixerChannels_.erase(it);
}

// At 44100 Hz with 2 channels of 2 bytes a second takes 176400 bytes, so a chunk of 441000 bytes
// lasts 2.5 s. A clip that did not load gives 0.
float MixerAudio::ClipLength(const AudioClip& clip) {
    Mix_Chunk* chunk = Load(clip);
    int bytesPerSecond = frequency_ * deviceChannels_ * bytesPerSample_;
    if (!chunk || bytesPerSecond <= 0) return 0;
    return static_cast<float>(chunk->alen) / static_cast<float>(bytesPerSecond);
}

int MixerAudio::DeviceVolume(int channel) const {
    auto it = mixerChannels_.find(channel);
    // Passing -1 asks for the volume without changing it.
    return it == mixerChannels_.end() ? 0 : Mix_Volume(it->second, -1);
}

int MixerAudio::MasterVolume() const { return Mix_MasterVolume(-1); }

}  // namespace curbside
