// The saved keys with their absent values, and the run state at process start.
#include "game/game_constants.h"

#include <gtest/gtest.h>

#include "engine/world.h"
#include "platform/preference_store.h"

namespace curbside {
namespace {

class GameConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { PreferenceStore::Install(&store); }
    MemoryPreferenceBackend store;  // outlives the world
    World world;
};

TEST_F(GameConstantsTest, FreshInstallationReadsTheAbsentValues) {
    EXPECT_EQ(GameConstants::cash(), 0);
    EXPECT_EQ(GameConstants::currentCar(), 0);
    EXPECT_EQ(GameConstants::qualityIndex(), 1);
    EXPECT_EQ(GameConstants::music(), 0.0f);
    EXPECT_EQ(GameConstants::sound(), 0.0f);
    EXPECT_EQ(PreferenceStore::GetInt(keys::XPPoints, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::Controller, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::ParkingLevelUnlocked, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::RampLevel, 0), 0);
    EXPECT_NE(PreferenceStore::GetInt(keys::CarOwnership(0), 0), 1);  // no car owned
    EXPECT_TRUE(store.All().empty());                                 // reading writes nothing
}

TEST_F(GameConstantsTest, PropertiesGoStraightToTheStore) {
    GameConstants::cash(150);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
    PreferenceStore::SetInt("Cash", 20);  // a direct write shows through the property at once
    EXPECT_EQ(GameConstants::cash(), 20);
    GameConstants::qualityIndex(7);  // no range check
    EXPECT_EQ(GameConstants::qualityIndex(), 7);
    GameConstants::sound(0.5f);
    EXPECT_EQ(PreferenceStore::GetFloat("Sound"), 0.5f);
    GameConstants::music(1.0f);
    GameConstants::currentCar(3);
    EXPECT_EQ(PreferenceStore::GetInt("CurrentCar"), 3);
}

TEST_F(GameConstantsTest, SwitchIsOnOnlyAtExactlyOne) {
    EXPECT_TRUE(GameConstants::SwitchIsOn(1.0f));
    EXPECT_FALSE(GameConstants::SwitchIsOn(0.5f));  // half volume, but shown as off
    EXPECT_FALSE(GameConstants::SwitchIsOn(0.0f));
}

TEST_F(GameConstantsTest, CarOwnershipKeys) {
    EXPECT_EQ(keys::CarOwnership(0), "Car0");
    EXPECT_EQ(keys::CarOwnership(12), "Car12");
}

TEST(GameModeTest, NamesBeginTheAnalyticsEvents) {
    EXPECT_EQ(EnumName(GameMode::FreeRoam), "FreeRoam");
    EXPECT_EQ(EnumName(GameMode::Parking), "Parking");
    EXPECT_EQ(EnumName(GameMode::DragRace), "DragRace");
    EXPECT_EQ(EnumName(GameMode::MegaRamp), "MegaRamp");
    EXPECT_EQ(GameConstants::gameMode, GameMode::FreeRoam);
    EXPECT_EQ(GameConstants::playerPosition, 1);
    EXPECT_FALSE(GameConstants::isGameStarted);
}

}  // namespace
}  // namespace curbside
