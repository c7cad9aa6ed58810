// SPDX-License-Identifier: MIT
// The cars' sounds in the real gameplay scene: every player car has its own
// engine note, whose rate rises with speed and whose volume follows the
// throttle and the saved sound setting; the tyres screech in a slide; a knock
// on impact, taken from the contact, is louder the harder the hit; and the scene plays its own
// music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_record.h"
#include "engine/input_state.h"
#include "game/car_audio.h"
#include "game/sound_manager.h"
#include "game_scene_fixture.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace curbside {
namespace {

class CarAudioTest : public testing::GameSceneTest {
protected:
    ~CarAudioTest() override {
        for (const char* n : {"throttle", "brake", "left", "right", "handbrake"})
            InputState::Instance().SetNamed(n, 0);
    }
    AudioSource& Source(const char* name) {
        return *Find(Car().Path() + "/" + name).GetComponent<AudioSource>();
    }
    void Hold(const char* input, float value) { InputState::Instance().SetNamed(input, value); }
};

// The garage's five cars each sound their own engine and drive their own way:
// flat out up the same street, no two are alike after three seconds.
TEST_F(CarAudioTest, EachCarHasItsOwnEngineNoteAndPace) {
    std::set<std::string> notes;
    std::vector<float> speeds;
    for (int car = 0; car < 5; ++car) {
        SCOPED_TRACE(car);
        PreferenceStore::SetInt("CurrentCar", car);
        Play(GameMode::FreeRoam);
        // Free roam drives the scene's car; this one is put where it stands.
        SceneObject& first = Find("/Cars/Car0");
        Vector3 start = first.Position();
        first.SetActive(false);
        Car().SetPosition(start);
        Car().SetActive(true);
        Script("wait 0.5\nhold throttle\nwait 3\nrelease throttle\n");
        speeds.push_back(Vehicle().Speed());
        notes.insert(Source("Engine").clip.name);
        EXPECT_GT(Car().Up().y, 0.9f);
    }
    EXPECT_EQ(notes.size(), 5u);
    for (size_t i = 0; i < speeds.size(); ++i)
        for (size_t j = i + 1; j < speeds.size(); ++j)
            EXPECT_GT(std::abs(speeds[i] - speeds[j]), 1.5f)
                << i << " and " << j << ": " << speeds[i];
    EXPECT_EQ(std::max_element(speeds.begin(), speeds.end()) - speeds.begin(), 4)
        << "the sports car is quickest";
}

TEST_F(CarAudioTest, TheEngineFollowsSpeedAndThrottleThroughTheSoundSetting) {
    PreferenceStore::SetFloat("Sound", 1);
    Play(GameMode::FreeRoam);
    Script("wait 0.5\n");
    AudioSource& engine = Source("Engine");
    ASSERT_TRUE(engine.IsPlaying()) << "idle is never silent";
    EXPECT_EQ(engine.PlayingClip().name, engine.clip.name);
    const float idleVolume = engine.volume, idlePitch = engine.pitch;
    EXPECT_GT(idleVolume, 0.1f);
    Hold("throttle", 1);
    Script("wait 1.5\n");
    EXPECT_GT(engine.volume, idleVolume + 0.3f);
    EXPECT_GT(engine.pitch, idlePitch + 0.2f);
    // Sound switched off: the engine goes quiet at once.
    PreferenceStore::SetFloat("Sound", 0);
    Script("frames 2\n");
    EXPECT_EQ(engine.volume, 0);
    EXPECT_FALSE(engine.IsPlaying());
    PreferenceStore::SetFloat("Sound", 1);
    Script("frames 2\n");
    EXPECT_TRUE(engine.IsPlaying());
}

TEST_F(CarAudioTest, TyresScreechInASlideButNotDrivingStraight) {
    PreferenceStore::SetFloat("Sound", 1);
    Play(GameMode::FreeRoam);
    Hold("throttle", 1);
    Script("wait 2\n");
    EXPECT_FALSE(Source("Tyres").IsPlaying()) << "straight up the street";
    Hold("throttle", 0);
    Hold("handbrake", 1);
    Hold("left", 1);
    Script("wait 0.5\n");
    EXPECT_TRUE(Source("Tyres").IsPlaying());
    EXPECT_GT(Source("Tyres").volume, 0.3f);
}

TEST_F(CarAudioTest, AKnockIsLouderTheHarderTheHit) {
    PreferenceStore::SetFloat("Sound", 1);
    Play(GameMode::FreeRoam);
    Script("wait 0.5\n");
    auto& body = *Car().GetComponent<Rigidbody>();
    auto& knock = Source("Knock");
    auto hit = [&](float speed) {
        // A wall across the street ahead, driven into at a speed.
        auto& wall = SceneObject::Create("Wall");
        wall.SetPosition(Car().Position() + Vector3{0, 1, 6});
        wall.AddComponent<BoxCollider>().size = {8, 2, 0.5f};
        body.SetVelocity({0, 0, speed});
        double before = knock.PlayStartedAt();
        Script("wait 1\n");
        float volume = knock.PlayStartedAt() > before ? knock.volume : 0;
        SceneObject::Destroy(wall);
        body.SetVelocity({});
        Script("wait 0.5\n");
        return volume;
    };
    float soft = hit(3), hard = hit(15);
    EXPECT_GT(hard, 0.6f);
    EXPECT_LT(soft, hard - 0.3f);
    // Driving along without touching anything knocks nothing, nor does a stop
    // dead or a jump to a new place by code (a mission's end, a reset).
    double before = knock.PlayStartedAt();
    Hold("throttle", 0.6f);
    Script("wait 2\n");
    Hold("throttle", 0);
    body.SetVelocity({});
    Script("frames 2\n");
    Car().SetPosition(Car().Position() + Vector3{0, 0, -30});
    Script("wait 1\n");
    EXPECT_EQ(knock.PlayStartedAt(), before);
}

TEST_F(CarAudioTest, TheGameplaySceneStartsItsOwnMusicLoop) {
    ASSERT_TRUE(t.world.LoadAdditive(t.world.FindSceneFile("Persistent")));
    Play(GameMode::FreeRoam);
    t.Frames(2);
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance->bg->PlayingClip(), SoundManager::instance->gamePlay);
    EXPECT_TRUE(SoundManager::instance->bg->loop);
}

// Entering play again (Next, Restart, a script's load) keeps the loop going
// instead of starting it over; after the menu's music it starts again.
TEST_F(CarAudioTest, TheMusicLoopGoesOnFromOneGameplaySceneToTheNext) {
    ASSERT_TRUE(t.world.LoadAdditive(t.world.FindSceneFile("Persistent")));
    auto loopStarts = [&] {
        return std::count_if(PlayedCues(t.world).recent.begin(), PlayedCues(t.world).recent.end(),
                             [](const PlayedCue& c) { return c.clip == "game_play"; });
    };
    Play(GameMode::FreeRoam);
    t.Frames(2);
    ASSERT_EQ(loopStarts(), 1);
    const double started = SoundManager::instance->bg->PlayStartedAt();
    Play(GameMode::Parking, 1);
    t.Frames(2);
    EXPECT_EQ(loopStarts(), 1);
    EXPECT_EQ(SoundManager::instance->bg->PlayStartedAt(), started);
    SoundManager::instance->Play_BG(AudioClp::MainMenu);
    Play(GameMode::FreeRoam);
    t.Frames(2);
    EXPECT_EQ(loopStarts(), 2);
    EXPECT_EQ(SoundManager::instance->bg->PlayingClip(), SoundManager::instance->gamePlay);
}

}  // namespace
}  // namespace curbside
