// SPDX-License-Identifier: MIT
// The chase camera behind the player's car and the minimap above it, with its markers.
#include <cmath>

#include "physics_fixture.h"
#include "platform/camera.h"
#include "platform/chase_camera.h"
#include "platform/minimap.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

class CamerasTest : public testing::PhysicsTest {
protected:
    void SetUp() override {
        Load("strip");
        Seconds(1);
    }
    SceneObject& Car() { return Find("/Car"); }
    VehicleController& Vehicle() { return *Car().GetComponent<VehicleController>(); }
    ChaseCamera& Chase() {
        if (!chase_) chase_ = &SceneObject::Create("ChaseCam").AddComponent<ChaseCamera>();
        return *chase_;
    }
    Vector3 CamAt() { return chase_->Owner().Position(); }
    // How straight the camera looks at the point it aims for above the car.
    float LookError() {
        Vector3 aim = Car().Position() + Vector3{0, chase_->lookHeight, 0} - CamAt();
        return Quaternion::Angle(chase_->Owner().Rotation(), Quaternion::LookRotation(aim));
    }
    void DriveAndStop() {
        VehicleInput in;
        in.throttle = 1;
        Vehicle().SetInput(in);
        Seconds(3);
        in = {};
        in.brake = 1;
        Vehicle().SetInput(in);
        while (Vehicle().Speed() > 0.5f) Ticks(1);
        Vehicle().SetInput({});
        Seconds(2);
    }
    ChaseCamera* chase_ = nullptr;
};

TEST_F(CamerasTest, ChaseCameraSettlesBehindAndAboveTheActiveCar) {
    Chase();  // no target: the registry's car
    DriveAndStop();
    ASSERT_GT(Car().Position().z, 20);
    Vector3 d = CamAt() - Car().Position();
    EXPECT_NEAR(d.z, -Chase().distance, 0.05f);
    EXPECT_NEAR(d.y, Chase().height, 0.05f);
    EXPECT_NEAR(d.x, 0, 0.05f);
    EXPECT_LT(LookError(), 0.5f);
}

// A car put somewhere new (a mission's start, a reset to a checkpoint) has the
// camera with it at once; a car that drives or turns is followed smoothly.
TEST_F(CamerasTest, ChaseCameraSnapsToAPlacedCarAndFollowsADrivenOne) {
    Chase();
    Ticks(5);
    for (Vector3 jump : {Vector3{0, 0, 50}, Vector3{3, 0, -4}}) {
        SCOPED_TRACE(jump.z);
        Car().SetPosition(Car().Position() + jump);
        Ticks(1);
        EXPECT_NEAR(CamAt().z, Car().Position().z - Chase().distance, 0.05f);
        EXPECT_NEAR(CamAt().x, Car().Position().x, 0.05f);
    }
    Chase().SnapToTarget();
    EXPECT_NEAR(CamAt().z, Car().Position().z - Chase().distance, 1e-3f);
    // Driving away, the camera lags behind its place and closes on it.
    VehicleInput in;
    in.throttle = 1;
    Vehicle().SetInput(in);
    Seconds(1.5f);
    EXPECT_LT(CamAt().z, Car().Position().z - Chase().distance - 0.3f);
    Vehicle().SetInput({});
    // It swings round behind a car that has turned.
    Car().SetRotation(Quaternion::Euler(0, 90, 0));
    Ticks(1);
    EXPECT_GT(CamAt().x, Car().Position().x - Chase().distance * 0.5f);
    Seconds(3);
    Vector3 d = CamAt() - Car().Position();
    EXPECT_NEAR(d.x, -Chase().distance, 0.3f);
    EXPECT_NEAR(d.z, 0, 0.3f);
}

// Whichever way the car faces, the camera looks straight at the point above
// it, rolled neither way: its right stays level.
TEST_F(CamerasTest, ChaseCameraLooksAtTheCarFromEveryHeading) {
    Chase();
    for (float yaw : {0.0f, 30.0f, 89.9f, 90.0f, 135.0f, 179.9f, 180.0f, -179.9f, -90.0f, -45.0f}) {
        SCOPED_TRACE(yaw);
        Car().SetRotation(Quaternion::Euler(0, yaw, 0));
        Chase().SnapToTarget();
        EXPECT_LT(LookError(), 1e-3f);
        EXPECT_NEAR(chase_->Owner().Right().y, 0, 1e-5f);
        EXPECT_GT(chase_->Owner().Up().y, 0.9f);
    }
}

TEST_F(CamerasTest, ChaseCameraNeverGoesIntoTheGround) {
    Chase().height = -2;  // asks to be under the road
    for (int i = 0; i < 100; ++i) {
        Ticks(1);
        ASSERT_GE(CamAt().y, Chase().clearance - 1e-3f);
    }
    EXPECT_LT(LookError(), 0.5f);
}

// Backed up to a wall, the camera rises over the car instead of being pushed
// into it; it never stands in the wall or sees through it. A lorry parked
// behind (a body, not scenery) is looked over the same way.
TEST_F(CamerasTest, ChaseCameraRisesOverTheCarWhenAWallStandsBehindIt) {
    struct Case {
        float height;
        bool body;
    };
    for (Case c :
         {Case{4, false}, Case{30, false}, Case{4, true}}) {  // garden wall, building, lorry
        const float height = c.height;
        SCOPED_TRACE(height);
        SCOPED_TRACE(c.body);
        auto& wall = SceneObject::Create("Wall");
        wall.SetPosition({0, height / 2, Car().Position().z - 2.7f});
        wall.AddComponent<BoxCollider>().size = {12, height, 0.5f};
        if (c.body) wall.AddComponent<Rigidbody>().isKinematic = true;
        Chase().SnapToTarget();
        for (int i = 0; i < 60; ++i) {
            Ticks(1);
            const Vector3 look = Car().Position() + Vector3{0, Chase().lookHeight, 0};
            ASSERT_GT(Distance(CamAt(), look), Chase().distance * 0.75f) << "squeezed onto the car";
            ASSERT_GT(CamAt().y, Car().Position().y + Chase().height - 0.05f);
            RaycastHit hit;
            ASSERT_FALSE(Physics::Raycast(look, CamAt() - look, Distance(CamAt(), look), hit, false,
                                          Car().GetComponent<Rigidbody>()))
                << "the wall is in the view";
        }
        EXPECT_LT(LookError(), 0.5f);
        SceneObject::Destroy(wall);
        Ticks(1);
    }
}

TEST_F(CamerasTest, MiniMapLooksDownOnItsTargetWithItsHeadingUp) {
    auto& mapObject = SceneObject::Create("MapCam");
    auto& cam = mapObject.AddComponent<Camera>();
    cam.targetTexture = "minimap";
    auto& map = mapObject.AddComponent<MiniMap>();
    map.SetFollowTarget(&Car());
    Car().SetRotation(Quaternion::Euler(0, 90, 0));
    Ticks(1);
    EXPECT_TRUE(cam.orthographic);
    EXPECT_EQ(cam.orthographicSize, map.viewSize);
    Vector3 carAt = Car().Position();
    EXPECT_NEAR(Distance(mapObject.Position(), carAt + Vector3{0, map.height, 0}), 0, 1e-3f);
    EXPECT_NEAR(mapObject.Forward().y, -1, 1e-5f);
    EXPECT_NEAR(mapObject.Up().x, 1, 1e-3f);  // the car faces +x: that is up on the map
    // 30 m ahead of the car is straight up the map; 30 m to its right, to the right.
    Vector2 ahead = map.MapPoint(carAt + Vector3{30, 0, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-3f);
    EXPECT_NEAR(ahead.y, 0.5f + 30 / (2 * map.viewSize), 1e-3f);
    Vector2 right = map.MapPoint(carAt + Vector3{0, 0, -30});
    EXPECT_NEAR(right.x, 0.5f + 30 / (2 * map.viewSize), 1e-3f);
    EXPECT_NEAR(right.y, 0.5f, 1e-3f);
    // A new target is followed from the next frame.
    auto& bay = SceneObject::Create("Bay");
    bay.SetPosition({100, 0, 100});
    map.SetFollowTarget(&bay);
    Ticks(1);
    EXPECT_NEAR(mapObject.Position().x, 100, 1e-3f);
    EXPECT_EQ(map.FollowTarget(), &bay);
}

TEST_F(CamerasTest, MapMarkersShowAndHideTheirIcons) {
    auto& bay = SceneObject::Create("Bay");
    auto& icon = SceneObject::Create("Icon", &bay);
    bay.SetActive(false);
    auto& marker = bay.AddComponent<MapMarker>();
    marker.icon = Ref<SceneObject>(&icon);
    bay.SetActive(true);
    EXPECT_FALSE(marker.IsShown());
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_TRUE(MapMarker::Shown().empty());
    marker.Show();
    EXPECT_TRUE(icon.ActiveSelf());
    ASSERT_EQ(MapMarker::Shown().size(), 1u);
    EXPECT_EQ(MapMarker::Shown()[0], &marker);
    bay.SetActive(false);  // a marker on an inactive level is not on the map
    EXPECT_TRUE(MapMarker::Shown().empty());
    bay.SetActive(true);
    marker.Hide();
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_TRUE(MapMarker::Shown().empty());
    SceneObject::Destroy(bay);
    EXPECT_TRUE(MapMarker::Shown().empty());
}

}  // namespace
}  // namespace curbside
