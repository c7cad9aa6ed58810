// SPDX-License-Identifier: MIT
// The SDL2_mixer device behind the audio sources, on SDL's dummy driver: a
// device that accepts playback without a sound card.
#include "audio/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Runs audio sources against a real SDL2_mixer device and checks what the device reports, not just
// what the sources believe. Each fixture test opens the device on the clip folder, installs it as
// the backend and plays clips through AudioSource components. AudioDeviceAccess gives the channel
// a source plays on, which is then looked up in the mixer. The last test stands outside the
// fixture because it needs the opening to fail.
const std::filesystem::path kClips = std::filesystem::path(CURBSIDE_ASSET_DIR) / "audio";

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when audio is initialised, so this must come before Open; the 1
        // overwrites a value already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = MixerAudio::Open(kClips);
        ASSERT_TRUE(audio) << "the dummy driver always opens";
        InstallAudioBackend(audio.get());
    }
    AudioSource& Source(std::string clip) {
        auto& s = SceneObject::Create("Speaker").AddComponent<AudioSource>();
        s.clip = {std::move(clip)};
        return s;
    }
    // Members are destroyed in reverse order, so it must stay declared above t.
    std::unique_ptr<MixerAudio> audio;  // outlives the world's sources
    testing::TestWorld t;
};

TEST_F(MixerAudioTest, SourcePlaysAClipOnItsOwnChannel) {
    EXPECT_NEAR(audio->ClipLength({"tone"}), 1.0f, 0.01f);
    EXPECT_NEAR(audio->ClipLength({"beep"}), 0.15f, 0.01f);
    AudioSource& a = Source("tone");
    AudioSource& b = Source("tone");
    a.Play();
    b.Play();
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    int channelA = AudioDeviceAccess::Channel(a), channelB = AudioDeviceAccess::Channel(b);
    EXPECT_NE(channelA, channelB);
    EXPECT_TRUE(audio->IsPlaying(channelA));
    a.Stop();
    EXPECT_FALSE(audio->IsPlaying(channelA));
    EXPECT_TRUE(audio->IsPlaying(channelB)) << "stopping one source leaves the other sounding";
    // A looping clip goes on; a new clip on the same source replaces it.
    b.loop = true;
    // Changing the clip alone switches nothing; the Play that follows does. channelB was read
    // earlier, so the source must also keep its channel.
    b.clip = {"beep"};
    b.Play();
    EXPECT_TRUE(audio->IsPlaying(channelB));
}

TEST_F(MixerAudioTest, SourceVolumeAndListenerVolumeReachTheMixer) {
    AudioSource& s = Source("tone");
    s.volume = 0.5f;
    s.Play();
    // The mixer's full volume is 128, so 0.5 gives 64, and a listener volume of 0.25 gives 32
    // below.
    EXPECT_EQ(audio->DeviceVolume(AudioDeviceAccess::Channel(s)), 64);
    s.volume = 1;  // written directly, as the game's code does
    // A plain field write calls no setter, so it takes a frame to reach the channel.
    t.Frames(1);
    EXPECT_EQ(audio->DeviceVolume(AudioDeviceAccess::Channel(s)), 128);
    AudioListener::SetVolume(0.25f);
    EXPECT_EQ(audio->MasterVolume(), 32);
    AudioListener::SetVolume(0);
    EXPECT_EQ(audio->MasterVolume(), 0) << "pause mutes everything through the listener";
    EXPECT_TRUE(s.IsPlaying()) << "a muted source still plays";
}

TEST_F(MixerAudioTest, MissingClipIsOneLogLineAndSilence) {
    AudioSource& s = Source("no_such_clip");
    s.Play();
    s.Play();
    EXPECT_FALSE(audio->IsPlaying(AudioDeviceAccess::Channel(s)));
    // Two plays give one line: a failed clip is not reported again.
    EXPECT_EQ(t.log.Count("no_such_clip"), 1u);
    EXPECT_EQ(audio->ClipLength({"no_such_clip"}), 0);
    // A name that climbs out of the clip folder is refused, though a clip called tone exists
    // inside it.
    Source("../tone").Play();
    EXPECT_EQ(t.log.Count("refused"), 1u);
}

TEST(MixerAudioOpen, WithoutADeviceLogsOneLineAndGivesNothing) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // Must exist before Open so that its log catches the message.
    testing::TestWorld t;
    auto audio = MixerAudio::Open(kClips);
    EXPECT_FALSE(audio);
    EXPECT_EQ(t.log.Count("No audio device"), 1u);
    // The environment belongs to the whole process, so the old state is put back, with unset kept
    // apart from empty.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace curbside
