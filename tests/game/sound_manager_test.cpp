// SPDX-License-Identifier: MIT
// The audio player: which clip each cue plays on which source, a cue cutting off
// the one before, volumes following the saved settings, one player per run.
#include "game/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/preference_store.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// These tests drive the one SoundManager of a loaded scene and watch the two AudioSources it plays
// through. Cues go in through PlayAudioClip or Play_BG and take effect at once, while volume
// settings go in through PreferenceStore and reach the sources when a frame runs. The fixture
// installs an empty in-memory store, loads the scene and runs one frame before it looks up the
// player and its sources.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the scene loads, so the player never runs against another store and
        // each test starts with no saved settings.
        PreferenceStore::Install(&store);
        ASSERT_TRUE(t.world.LoadSceneNow("AudioHost"));
        t.Frames(1);
        ASSERT_TRUE(SoundManager::instance);
        music = t.world.FindByPath("/Audio/Music")->GetComponent<AudioSource>();
        effects = t.world.FindByPath("/Audio/Effects")->GetComponent<AudioSource>();
    }

    // Declared before the world, so it is destroyed after it and stays valid while the scene's
    // objects go away.
    MemoryPreferenceBackend store;
    testing::TestWorld t{CURBSIDE_TEST_DIR "/game/fixtures"};
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
};

TEST_F(SoundManagerTest, EachCuePlaysItsClipOnTheEffectsSource) {
    const std::pair<AudioClp, const char*> cues[] = {
        {AudioClp::LevelComplete, "level_complete"},
        {AudioClp::LevelFail, "level_fail"},
        {AudioClp::ButtonClick, "button_click"},
        {AudioClp::AcceptMission, "accept_mission"},
        {AudioClp::SelectCar, "select_car"},
        {AudioClp::Purchased, "purchased"},
        {AudioClp::LetsGo, "lets_go"},
        {AudioClp::CheckPoint, "check_point"},
        {AudioClp::Coin, "coin"},
        {AudioClp::Parked, "parked"},
        {AudioClp::NoMoney, "no_money"},
        {AudioClp::CarChange, "car_change"},
        {AudioClp::Three, "three"},
        {AudioClp::Two, "two"},
        {AudioClp::One, "one"},
        {AudioClp::GO, "go"},
    };
    // No frame runs between cues, so each call must replace the clip of the one before
    // immediately, even while that one is still playing.
    for (auto [cue, clip] : cues) {
        SoundManager::instance->PlayAudioClip(cue);
        EXPECT_EQ(effects->PlayingClip().name, clip) << EnumName(cue);
        EXPECT_TRUE(effects->IsPlaying()) << EnumName(cue);
    }
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SoundManagerTest, MusicCuesAndUnknownNumbersPlayNoEffect) {
    // Plain numbers are accepted as well as AudioClp values, so the call itself must cope with
    // ones that match no cue, such as -1.
    for (int cue : {0, 1, 18, -1}) {
        SoundManager::instance->PlayAudioClip(cue);
        EXPECT_FALSE(effects->IsPlaying()) << cue;
        EXPECT_FALSE(music->IsPlaying()) << cue;
    }
}

TEST_F(SoundManagerTest, BackgroundPlaysMusicOrTheTwoResultCues) {
    SoundManager& player = *SoundManager::instance;
    // Nothing has been started yet, so two idle sources prove that both calls were ignored.
    player.Play_BG(AudioClp::ButtonClick);  // not a background cue
    player.Play_BG(17);
    EXPECT_FALSE(effects->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());

    player.Play_BG(AudioClp::MainMenu);
    EXPECT_EQ(music->PlayingClip().name, "main_menu");
    player.Play_BG(AudioClp::GamePlay);
    EXPECT_EQ(music->PlayingClip().name, "game_play");
    // The result cues go to the effects source, which is why they can sound over the game music
    // without replacing it.
    player.Play_BG(AudioClp::LevelComplete);
    EXPECT_EQ(effects->PlayingClip().name, "level_complete");
    player.Play_BG(AudioClp::LevelFail);
    EXPECT_EQ(effects->PlayingClip().name, "level_fail");
    EXPECT_EQ(music->PlayingClip().name, "game_play");  // the music went on
}

TEST_F(SoundManagerTest, ASecondCueCutsOffTheFirst) {
    SoundManager::instance->PlayAudioClip(AudioClp::Three);
    double first = effects->PlayStartedAt();
    // Playing time has to pass here, or the second start could carry the same time as the first.
    t.Frames(6);
    SoundManager::instance->PlayAudioClip(AudioClp::Two);
    EXPECT_EQ(effects->PlayingClip().name, "two");
    EXPECT_GT(effects->PlayStartedAt(), first);
    // The same cue again starts over from its beginning.
    t.Frames(6);
    double second = effects->PlayStartedAt();
    // The clip name is "two" before and after this call, so only a later start time can show the
    // restart.
    SoundManager::instance->PlayAudioClip(AudioClp::Two);
    EXPECT_GT(effects->PlayStartedAt(), second);
}

TEST_F(SoundManagerTest, VolumesFollowTheSavedSettingsOnTheNextFrame) {
    // A fresh installation plays silently: both settings read 0.0.
    EXPECT_EQ(effects->volume, 0.0f);
    EXPECT_EQ(music->volume, 0.0f);

    // Started while the volume is still 0.0, to show that a silent cue really plays and that a
    // later volume change does not restart or drop it.
    SoundManager::instance->PlayAudioClip(AudioClp::LevelComplete);
    PreferenceStore::SetFloat("Sound", 1.0f);
    PreferenceStore::SetFloat("Music", 0.5f);
    t.Frames(1);
    EXPECT_EQ(effects->volume, 1.0f);  // the cue that was sounding becomes audible
    EXPECT_EQ(music->volume, 0.5f);    // partial volumes pass through
    EXPECT_EQ(effects->PlayingClip().name, "level_complete");

    PreferenceStore::SetFloat("Sound", 0.0f);
    t.Frames(1);
    EXPECT_EQ(effects->volume, 0.0f);
    SoundManager::instance->PlayAudioClip(AudioClp::Coin);  // still starts, silently
    EXPECT_TRUE(effects->IsPlaying());

    // A damaged setting cannot push a source beyond full volume.
    PreferenceStore::SetFloat("Music", 7.0f);
    // The stored 7.0 is limited to 1.0 when it is applied to the source.
    t.Frames(1);
    EXPECT_EQ(music->volume, 1.0f);
}

TEST_F(SoundManagerTest, OnePlayerForTheRunAcrossSceneLoads) {
    SoundManager* first = SoundManager::instance.TryGet();
    ASSERT_TRUE(SceneManager::LoadScene("AudioHost"));  // brings a second player along
    // The load applies at the end of a frame, so a second frame is needed for the newcomer to
    // start and give way.
    t.Frames(2);
    EXPECT_EQ(SoundManager::instance.TryGet(), first);
    EXPECT_TRUE(first->Owner().SurvivesLoads());
    int players = 0, audioObjects = 0;
    // Objects are counted by name and players by component, which tells a removed component from a
    // removed object.
    t.world.ForEachObject([&](SceneObject& o) {
        if (o.Name() == "Audio") ++audioObjects;
        if (o.GetComponent<SoundManager>()) ++players;
    });
    EXPECT_EQ(audioObjects, 2);  // the newcomer's object stays, without its player
    EXPECT_EQ(players, 1);
}

}  // namespace
}  // namespace curbside
