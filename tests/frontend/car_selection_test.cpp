// SPDX-License-Identifier: MIT
// The garage on the real generated menu scene: browsing, buying at and below
// the price, choosing, the reopened garage, the bars, and the scene data that
// ties its car list to the gameplay scene's.
#include "menu_fixture.h"

#include "game/loading_caller.h"
// The gameplay scene's own types.
#include "platform/car_lights.h"
#include "platform/chase_camera.h"
#include "platform/minimap.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace curbside {
namespace {

using testing::MenuTest;

// Ends in a slash so that a child's name can be appended directly. A path built from it must match
// an object in the scene, because At throws for one it cannot find.
const std::string kG = "/Canvas/Garage/";

class GarageTest : public MenuTest {
protected:
    // The sounds are cleared a second time after the garage opens, so Clicks() and audio.played
    // hold only what the test itself causes.
    void OpenGarage() {
        OpenMenu();
        menu->Garage();
        audio.played.clear();
    }
    // Buy, choose, drive and lock, as shown.
    std::vector<bool> Buttons() {
        return {Shown(kG + "Buy"), Shown(kG + "Choose"), Shown(kG + "Drive"), Shown(kG + "Lock")};
    }
    // Shown looks at the whole hierarchy, so this is also false while a parent of the model is
    // switched off.
    bool ModelShown(int car) { return Shown("/Showroom/Cars/Car" + std::to_string(car)); }
    int CarCount() { return static_cast<int>(Garage().vehicle.size()); }
    int Price(int car) { return Garage().vehiclePrice.at(static_cast<size_t>(car)); }
};

// The three states a car can be in, in the order Buttons() returns: buy, choose, drive, lock. A
// car not owned shows the buy button and the lock together; the other two states show a single
// element.
const std::vector<bool> kNotOwned{true, false, false, true};
const std::vector<bool> kOwned{false, true, false, false};
const std::vector<bool> kChosen{false, false, true, false};

TEST_F(GarageTest, FirstStartShowsCarZeroOwnedAndChosen) {
    OpenGarage();
    EXPECT_EQ(Garage().ShownCar(), 0);
    EXPECT_EQ(Buttons(), kChosen);
    EXPECT_TRUE(ModelShown(0));
    EXPECT_EQ(TextAt(kG + "Info/Price"), std::to_string(Price(0)));
}

TEST_F(GarageTest, BrowsingStopsAtBothEndsWithoutAClickAndShowsOneModelAtATime) {
    OpenGarage();
    // Each arrow shows switched off where it leads nowhere.
    auto arrows = [&] {
        // The buttons are read anew at every call, so the same lambda serves before, at the end of
        // and after the walk.
        return std::vector<bool>{Garage().prevButton->interactable,
                                 Garage().nextButton->interactable};
    };
    EXPECT_EQ(arrows(), (std::vector<bool>{false, true}));
    // Called directly rather than tapped, so it is the method's own stop at car 0 that is tested
    // and not the switched-off arrow.
    Garage().PrevCar();
    EXPECT_EQ(Clicks(), 0);
    // Starts at 1 because car 0 is already shown and owned. Each successful step clicks once, so
    // five cars would give four clicks.
    for (int car = 1; car < CarCount(); ++car) {
        Garage().NextCar();
        EXPECT_EQ(Garage().ShownCar(), car);
        for (int m = 0; m < CarCount(); ++m) EXPECT_EQ(ModelShown(m), m == car) << car;
        EXPECT_EQ(Buttons(), kNotOwned);
    }
    EXPECT_EQ(Clicks(), CarCount() - 1);
    EXPECT_EQ(arrows(), (std::vector<bool>{true, false}));
    Garage().NextCar();
    EXPECT_EQ(Clicks(), CarCount() - 1);
    EXPECT_EQ(Garage().ShownCar(), CarCount() - 1);
    // One step back from the last car must land between the ends for both arrows to be on, which
    // takes at least three cars.
    Garage().PrevCar();
    EXPECT_EQ(arrows(), (std::vector<bool>{true, true}));
}

TEST_F(GarageTest, BuyingNeedsTheWholePriceAndDoesNotChooseTheCar) {
    struct Case {
        int shortBy;
        bool bought;
    };
    OpenGarage();
    Garage().NextCar();
    int price = Price(1);
    // The order matters: the refused purchase has to leave the car unowned for the second case to
    // buy it. With a price of 500, cash of 499 is refused and stays 499, while cash of 500 buys
    // the car and leaves 0.
    for (Case c : {Case{1, false}, Case{0, true}}) {
        PreferenceStore::SetInt("Cash", price - c.shortBy);
        audio.played.clear();
        t.log.Clear();
        Garage().PurchaseCar();
        EXPECT_EQ(PreferenceStore::GetInt("Cash"), c.bought ? 0 : price - 1);
        EXPECT_EQ(PreferenceStore::GetInt("Car1"), c.bought ? 1 : 0);
        EXPECT_EQ(Shown(kG + "NotEnoughCash"), !c.bought);
        EXPECT_EQ(Buttons(), c.bought ? kOwned : kNotOwned);
        // The whole list is compared, so a button click on either outcome would fail here too.
        EXPECT_EQ(audio.played,
                  c.bought ? std::vector<std::string>{"purchased"} : std::vector<std::string>{});
        EXPECT_EQ(t.log.Lines(),
                  c.bought ? std::vector<std::string>{} : std::vector<std::string>{"NoMoney"});
        EXPECT_EQ(GameConstants::currentCar(), 0);
        if (c.bought) {
            EXPECT_EQ(TextAt("/Canvas/Stats/CashPanel/Cash"), "0 $");
        }
        // The notice has to be closed before the next case, which expects it hidden after a
        // successful purchase.
        Tap(kG + "NotEnoughCash/Box/Close");
        EXPECT_FALSE(Shown(kG + "NotEnoughCash"));
    }
}

TEST_F(GarageTest, ChoosingAnOwnedCarShowsDriveAndTheReopenedGarageStartsFromTheChosenCar) {
    // Ownership is one stored value per car, with 1 meaning owned. Writing it before the menu
    // opens spares the test a purchase.
    PreferenceStore::SetInt("Car2", 1);
    OpenGarage();
    Garage().NextCar();
    Garage().NextCar();
    EXPECT_EQ(Buttons(), kOwned);
    Garage().SelectCar();
    EXPECT_EQ(PreferenceStore::GetInt("CurrentCar"), 2);
    EXPECT_EQ(Buttons(), kChosen);
    EXPECT_EQ(audio.played.back(), "select_car");

    Garage().NextCar();  // browse on, leave, come back
    menu->MainMenu();
    for (int m = 0; m < CarCount(); ++m) EXPECT_FALSE(ModelShown(m)) << m;
    menu->Garage();
    // Browsing on to car 3 moved only the shown car. CurrentCar still holds 2, and reopening
    // starts from that.
    EXPECT_EQ(Garage().ShownCar(), 2);
    EXPECT_TRUE(ModelShown(2));
    EXPECT_EQ(Buttons(), kChosen);
}

TEST_F(GarageTest, BarsAndPriceShowTheShownCarsRecord) {
    OpenGarage();
    // The record is changed while car 0 is shown, so the new values can appear only if the garage
    // reads them when car 3 comes up.
    CarData& data = *Garage().vehicle.at(3);
    data.price = 4321;
    // One half is exact in binary floating point, so the bars can be compared with plain equality.
    // The fill is the record's value, unscaled.
    data.engineTorque = data.steeringSensitivity = data.suspensionDistance = data.nos = 0.5f;
    for (int i = 0; i < 3; ++i) Garage().NextCar();
    EXPECT_EQ(TextAt(kG + "Info/Price"), "4321");
    for (const char* bar :
         {"EngineRow/Engine", "SteeringRow/Steering", "SuspensionRow/Suspension", "NitroRow/Nitro"})
        EXPECT_EQ(At(kG + "Info/" + bar).GetComponent<Image>()->fillAmount, 0.5f) << bar;
}

TEST_F(GarageTest, ASavedCarTheGarageDoesNotHaveShowsTheFirstCarWithOneLogLine) {
    // Stored before the menu opens, and far above the last index of the garage.
    PreferenceStore::SetInt("CurrentCar", 99);
    OpenMenu();
    menu->Garage();
    EXPECT_EQ(Garage().ShownCar(), 0);
    EXPECT_TRUE(ModelShown(0));
    // OpenMenu clears the log at its end, so this single line comes from opening the garage.
    // Falling back to car 0 changes only what is shown: the stored 99 stays.
    EXPECT_EQ(t.log.Lines().size(), 1u);
    EXPECT_EQ(PreferenceStore::GetInt("CurrentCar"), 99);
}

// A file that cannot be opened gives an empty stream, on which parse throws, so the test fails
// instead of comparing nothing.
nlohmann::json SceneFile(const char* name) {
    std::ifstream in(std::filesystem::path(CURBSIDE_ASSET_DIR) / "scenes" /
                     (std::string(name) + ".json"));
    return nlohmann::json::parse(in);
}

// The result points into the given document, which must outlive it. It is null when there are no
// children or none has that name.
const nlohmann::json* Child(const nlohmann::json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const auto& c : o["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

TEST_F(GarageTest, TheGaragesCarsAreTheGameplayScenesInOrderAtTheirPrices) {
    OpenGarage();
    CarSelection& g = Garage();
    ASSERT_GE(g.vehicle.size(), 5u);
    // The two lists are parallel, so equal lengths are required before one index is used for both.
    ASSERT_EQ(g.vehiclePrice.size(), g.vehicle.size());
    std::set<int> prices;
    for (size_t i = 0; i < g.vehicle.size(); ++i) {
        EXPECT_EQ(g.vehicle[i]->price, g.vehiclePrice[i]) << i;
        EXPECT_EQ(g.vehicle[i]->Owner().Path(), "/Showroom/Cars/Car" + std::to_string(i));
        prices.insert(g.vehiclePrice[i]);
    }
    // The set drops duplicates, so equal sizes mean that no two cars share a price. Two cars at
    // one price could swap places without the price comparison noticing.
    EXPECT_EQ(prices.size(), g.vehicle.size());

    // Each garage model is the display model of the gameplay scene's car at that index.
    nlohmann::json game = SceneFile("Game"), menuFile = SceneFile("MainMenu");
    const nlohmann::json* playCars = nullptr;
    for (const auto& root : game["objects"])
        if (root["name"] == "Cars") playCars = &root;
    const nlohmann::json* showroom = nullptr;
    for (const auto& root : menuFile["objects"])
        if (root["name"] == "Showroom") showroom = Child(root, "Cars");
    ASSERT_TRUE(playCars && showroom);
    ASSERT_EQ((*playCars)["children"].size(), g.vehicle.size());
    for (size_t i = 0; i < g.vehicle.size(); ++i) {
        const nlohmann::json* model = Child((*showroom)["children"][i], "Model");
        ASSERT_TRUE(model);
        // The prefab names are tied by a prefix: a gameplay car built from a prefab called "Van"
        // would need "ShowVan" here.
        EXPECT_EQ((*model)["prefab"],
                  "Show" + (*playCars)["children"][i]["prefab"].get<std::string>())
            << i;
    }
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

TEST_F(GarageTest, PlayStartsTheGameplaySceneBehindTheLoadingOverlayAsFreeRaomDoes) {
    OpenGarage();
    SceneObject& overlay = t.world.CreateObject("Overlay");
    SceneObject& cover = t.world.CreateObject("Loading", &overlay);
    // Starts hidden so that finding it active later proves that Play switched it on.
    cover.SetActive(false);
    overlay.AddComponent<loadingCaller>().Loading = Ref<SceneObject>(&cover);
    // Without this the overlay would go away with the menu scene when the gameplay scene replaces
    // it.
    overlay.DontDestroyOnLoad();
    Garage().Play();
    EXPECT_TRUE(cover.ActiveSelf());
    EXPECT_EQ(Clicks(), 1);
    // The cover is checked before any frame runs; the scene change itself is given two frames to
    // complete.
    t.Frames(2);
    EXPECT_EQ(t.world.ActiveScene().name, "Game") << ::testing::PrintToString(t.log.Lines());
}

}  // namespace
}  // namespace curbside
