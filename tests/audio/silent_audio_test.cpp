// SPDX-License-Identifier: MIT
// Audio sources over the silent backend: which clip plays, since when and how
// loud, as the game's audio player and pause rely on.
#include "audio/silent_audio.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/state_dump.h"
#include "platform/audio.h"
#include "platform/game_time.h"
#include "support/test_world.h"

namespace curbside {
namespace {

class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAudioBackend(&audio);
        t.world.AddSystem(&audio);
    }
    AudioSource& Source(AudioClip clip = {"three"}) {
        auto& s = SceneObject::Create("Speaker").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    SilentAudio audio;  // outlives the world, which uninstalls it
    testing::TestWorld t;
};

TEST_F(SilentAudioTest, PlayRestartsAndCutsOffTheClipBefore) {
    AudioSource& s = Source();
    s.Play();
    t.Seconds(0.5);
    s.clip = {"two"};
    s.Play();  // a second cue before the first has ended replaces it
    const auto* ch = audio.Of(s);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->clip.name, "two");
    EXPECT_TRUE(ch->playing);
    EXPECT_EQ(ch->starts, 2);
    EXPECT_NEAR(ch->startedAt, Time::PlayTime(), 1e-9);
    EXPECT_EQ(s.PlayingClip().name, "two");
    EXPECT_DOUBLE_EQ(s.PlayStartedAt(), ch->startedAt);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(audio.Of(s)->playing);
}

// The dump shows each source and the cues started, the latest of a long run.
TEST_F(SilentAudioTest, TheStateDumpShowsSourcesAndTheLatestCues) {
    AudioSource& s = Source();
    s.SetVolume(0.5f);
    SceneObject::Create("Quiet").AddComponent<AudioSource>().SetEnabled(false);
    int64_t first = t.world.Time().frameCount;
    for (int i = 0; i < 105; ++i) {
        s.clip = {i % 2 ? "two" : "three"};
        s.Play();
        t.Frames(1);
    }
    AudioListener::SetVolume(0.25f);
    nlohmann::json audioDump = StateDump(t.world)["audio"];
    EXPECT_EQ(audioDump["listenerVolume"], 0.25);
    EXPECT_EQ(audioDump["sources"], nlohmann::json::parse(R"([{"path": "/Speaker",
        "clip": "three", "volume": 0.5, "playing": true, "loop": false}])"));
    EXPECT_EQ(audioDump["cueCount"], 105);
    ASSERT_EQ(audioDump["cues"].size(), 100u);
    EXPECT_EQ(audioDump["cues"].back(),
              nlohmann::json({{"frame", first + 104}, {"source", "/Speaker"}, {"clip", "three"}}));
    EXPECT_EQ(audioDump["cues"].front()["frame"], first + 5);
}

// A looping clip's rate: written by code, the backend hears it the next frame;
// a clip starts at the rate the source holds; out-of-range rates are clamped.
TEST_F(SilentAudioTest, PitchWrittenByCodeIsHeardNextFrameWithinItsRange) {
    AudioSource& s = Source({"engine_hatch"});
    s.loop = true;
    s.pitch = 1.5f;
    s.Play();
    EXPECT_FLOAT_EQ(audio.Of(s)->pitch, 1.5f);
    s.pitch = 2.25f;
    t.Frames(1);
    EXPECT_FLOAT_EQ(audio.Of(s)->pitch, 2.25f);
    for (auto [asked, got] :
         {std::pair{10.0f, 4.0f}, std::pair{0.0f, 0.25f}, std::pair{-3.0f, 0.25f}}) {
        s.SetPitch(asked);
        EXPECT_FLOAT_EQ(audio.Of(s)->pitch, got) << asked;
        EXPECT_FLOAT_EQ(s.pitch, got);
    }
}

TEST_F(SilentAudioTest, VolumeWrittenByCodeIsHeardNextFrame) {
    AudioSource& s = Source();
    s.volume = 0;  // sound off: the cue still starts, silently
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(audio.AudibleVolume(AudioDeviceAccess::Channel(s)), 0);
    s.volume = 1;
    t.Frames(1);
    EXPECT_EQ(audio.Of(s)->volume, 1);
    s.SetVolume(3);  // clamped
    EXPECT_EQ(s.volume, 1);
    // The listener volume mutes everything without touching the sources.
    AudioListener::SetVolume(0);
    EXPECT_EQ(audio.ListenerVolume(), 0);
    EXPECT_EQ(audio.AudibleVolume(AudioDeviceAccess::Channel(s)), 0);
    EXPECT_EQ(audio.Of(s)->volume, 1);
    AudioListener::SetVolume(-4);
    EXPECT_EQ(AudioListener::Volume(), 0);
    AudioListener::SetVolume(0.25f);
    EXPECT_EQ(audio.AudibleVolume(AudioDeviceAccess::Channel(s)), 0.25f);
}

TEST_F(SilentAudioTest, AClipRunsOutInRealTimeEvenWhilePaused) {
    audio.SetClipLength("three", 1.0f);
    EXPECT_EQ(AudioClip{"three"}.Length(), 1.0f);
    EXPECT_EQ(AudioClip{"unknown"}.Length(), 0.0f);
    AudioSource& s = Source();
    s.Play();
    Time::SetTimeScale(0);  // pause freezes play time, not sound
    t.Seconds(0.9);
    EXPECT_TRUE(s.IsPlaying());
    t.Seconds(0.2);
    EXPECT_FALSE(s.IsPlaying());
    Time::SetTimeScale(1);
    // A looping clip and one of unknown length go on.
    s.loop = true;
    s.Play();
    AudioSource& other = Source({"unknown"});
    other.Play();
    t.Seconds(5);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
}

TEST_F(SilentAudioTest, AClipRunsOutByItsLengthWhenLearnedLateAndFromItsLastStart) {
    AudioSource& late = Source({"late"});
    late.Play();
    t.Seconds(0.5);
    audio.SetClipLength("late", 1.0f);  // learned while it plays: counts from its start
    t.Seconds(0.4);
    EXPECT_TRUE(late.IsPlaying());
    t.Seconds(0.2);
    EXPECT_FALSE(late.IsPlaying());
    // Started again while it plays, and stopped and started: each run counts once.
    audio.SetClipLength("three", 1.0f);
    AudioSource& s = Source();
    s.Play();
    t.Seconds(0.5);
    s.Play();
    s.Stop();
    s.Play();
    t.Seconds(0.9);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(audio.Of(s)->sounded, 0.9, 0.02);
    t.Seconds(0.2);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(!late.IsPlaying() && audio.Of(late)->starts == 1);
}

TEST_F(SilentAudioTest, DisabledSourcesStopAndDoNotPlay) {
    AudioSource& s = Source();
    s.Play();
    s.Owner().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(audio.Of(s)->playing);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(t.log.Count("cannot play: it is disabled"), 1u);
    s.Owner().SetActive(true);
    s.clip = {};
    s.Play();  // no clip: nothing sounds
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SilentAudioTest, SceneFileSourcesAndPlayOnAwake) {
    ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                     "audio/fixtures/Speakers.json"));
    std::vector<AudioSource*> sources{t.world.FindByPath("/Music")->GetComponent<AudioSource>(),
                                      t.world.FindByPath("/Effects")->GetComponent<AudioSource>()};
    EXPECT_TRUE(sources[0]->IsPlaying());
    EXPECT_EQ(audio.Of(*sources[0])->clip.name, "mainMenu");
    EXPECT_TRUE(audio.Of(*sources[0])->loop);
    EXPECT_EQ(audio.Of(*sources[0])->volume, 0.5f);
    EXPECT_FALSE(sources[1]->IsPlaying());
    int channel = AudioDeviceAccess::Channel(*sources[0]);
    SceneObject::Destroy(sources[0]->Owner());
    EXPECT_EQ(audio.Find(channel), nullptr);  // released with its source
}

}  // namespace
}  // namespace curbside
