// SPDX-License-Identifier: MIT
// The saved keys with their absent values, and the run state at process start.
#include "game/game_constants.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/world.h"
#include "platform/preference_store.h"

namespace curbside {
namespace {

// Checks the saved settings through an in-memory store, the starting values of the run state, and
// the rules that say which key and value a save may hold. The fixture gives each of its tests an
// empty store, so they can tell an absent key from a written one. The tests outside the fixture
// need no store: they read process-wide statics or call functions that judge their arguments
// alone.
class GameConstantsTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the world already exists when the store is installed.
    void SetUp() override { PreferenceStore::Install(&store); }
    MemoryPreferenceBackend store;  // outlives the world
    World world;
};

TEST_F(GameConstantsTest, FreshInstallationReadsTheAbsentValues) {
    EXPECT_EQ(GameConstants::cash(), 0);
    EXPECT_EQ(GameConstants::currentCar(), 0);
    // The quality level is the one setting here whose absent value is not 0; it starts at 1, the
    // lowest level the save rules accept.
    EXPECT_EQ(GameConstants::qualityIndex(), 1);
    EXPECT_EQ(GameConstants::music(), 0.0f);
    EXPECT_EQ(GameConstants::sound(), 0.0f);
    EXPECT_EQ(PreferenceStore::GetInt(keys::XPPoints, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::Controller, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::ParkingLevelUnlocked, 0), 0);
    EXPECT_EQ(PreferenceStore::GetInt(keys::RampLevel, 0), 0);
    // A car counts as owned only when its key holds exactly 1, so an absent key has to read as
    // something else.
    EXPECT_NE(PreferenceStore::GetInt(keys::CarOwnership(0), 0), 1);  // no car owned
    EXPECT_TRUE(store.All().empty());                                 // reading writes nothing
}

TEST_F(GameConstantsTest, PropertiesGoStraightToTheStore) {
    // The same name writes when given an argument and reads when called without one.
    GameConstants::cash(150);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
    PreferenceStore::SetInt("Cash", 20);  // a direct write shows through the property at once
    EXPECT_EQ(GameConstants::cash(), 20);
    // A level of 7 is kept as it is here, while the save-file rules accept only 1 to 3; the limit
    // belongs to those rules, not to the property.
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
    // These are statics of the process checked at their starting values, so no test that runs
    // earlier in the same process may have changed them.
    EXPECT_EQ(GameConstants::gameMode, GameMode::FreeRoam);
    EXPECT_EQ(GameConstants::playerPosition, 1);
    EXPECT_FALSE(GameConstants::isGameStarted);
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

// The saved-key table: what a save file brought in may hold, key by key.
TEST(SavedKeyRulesTest, AcceptWhatTheGameWritesAndNameWhatIsWrongWithTheRest) {
    using Value = PreferenceBackend::Value;
    struct Case {
        const char* key;
        // The type held counts as well as the number: 1 and 1.0f are different values here, and
        // Cash accepts only the first.
        Value value;
        const char* problem;  // empty: accepted
    };
    // Many cases sit on either side of a limit: Car999 passes and Car1000 does not, layouts 0 to 2
    // pass and 3 does not. Car01 is refused although Car1 would name the same number, so each car
    // has one spelling. NaN has its own case because it compares false with both ends of a range,
    // so a check for below or above would let it through.
    const Case cases[] = {
        {"Play1", 1, ""},
        {"Cash", 2147483647, ""},
        {"Car0", 1, ""},
        {"Car12", 1, ""},
        {"Car999", 0, ""},
        {"Sound", 0.5f, ""},
        {"QualityLevel", 3, ""},
        {"Controller", 2, ""},
        {"Layout0_Mirror", 1, ""},
        {"Layout2_Throttle_X", -1920.0f, ""},
        {"Layout1_Nitro_Y", 12.5f, ""},
        {"Layout2_Wheel_Size", 0.5f, ""},
        {"Cash", 1.0f, "saved as an integer, not a float"},
        {"Sound", 1, "saved as a float, not an integer"},
        {"Cash", -1, "holds -1; it must be at least 0"},
        {"QualityLevel", 0, "holds 0; it must be from 1 to 3"},
        {"Sound", 1.5f, "holds 1.5; it must be from 0 to 1"},
        {"Music", std::numeric_limits<float>::quiet_NaN(), "holds nan; it must be from 0 to 1"},
        {"Controller", 3, "holds 3; it must be from 0 to 2"},
        {"Layout0_Throttle_Size", 2.5f, "holds 2.5; it must be from 0.5 to 2"},
        {"cash", 1, "not a key the game saves"},
        {"Car", 1, "not a key the game saves"},
        {"Car01", 1, "not a key the game saves"},
        {"Car1000", 1, "not a key the game saves"},
        {"Car-1", 1, "not a key the game saves"},
        {"Layout3_Mirror", 1, "not a key the game saves"},
        {"Layout0_Mirror ", 1, "not a key the game saves"},
        {"Layout0__X", 1.0f, "not a key the game saves"},
        {"Layout0_1Brake_X", 1.0f, "not a key the game saves"},
        {"Layout0_ThisNameIsFarTooLongForAnyControl_X", 1.0f, "not a key the game saves"},
        {"", 1, "not a key the game saves"},
    };
    // The quotes in the failure message make an empty key or a trailing space visible.
    for (const Case& c : cases)
        EXPECT_EQ(SavedValueProblem(c.key, c.value), c.problem) << '"' << c.key << '"';
}

TEST(SavedKeyRulesTest, TheEditorsKeysAreInTheTable) {
    // Pins the spelling that the table's cases write out by hand, so the key builders and the
    // rules cannot drift apart unnoticed.
    EXPECT_EQ(keys::TouchLayoutMirror(1), "Layout1_Mirror");
    EXPECT_EQ(keys::TouchLayoutControl(2, "Wheel", "Size"), "Layout2_Wheel_Size");
    // Zero suits both positions; Size is left out because its range starts at 0.5.
    for (const char* part : {"X", "Y"})
        EXPECT_EQ(SavedValueProblem(keys::TouchLayoutControl(0, "Left", part), 0.0f), "");
}

}  // namespace
}  // namespace curbside
