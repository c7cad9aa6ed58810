// SPDX-License-Identifier: MIT
// Which city cars a view could show turning their wheels: those in a camera's
// view (a margin round it for the camera's moves and the cars' shadows) and
// near enough that a wheel spans a couple of pixels, every car close to a
// camera, and every car when no camera could stand for the views.
#include "physics/traffic_sight.h"

#include "physics_fixture.h"
#include "platform/camera.h"

namespace curbside {
namespace {

class TrafficSightTest : public testing::PhysicsTest {
protected:
    // A 60 degree camera at the origin looking along +z, on a 1280x720 screen.
    Camera& Eye(const char* name = "Eye") {
        auto& o = SceneObject::Create(name);
        return o.AddComponent<Camera>();
    }
};

TEST_F(TrafficSightTest, ShowsWhatAViewCouldShowTurning) {
    std::vector<Camera*> views{&Eye()};
    TrafficSight sight;
    sight.Look(views);
    struct Case {
        const char* what;
        Vector3 at;
        bool shown;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 50}, true},
        {"just off the right edge of the view", {62, 0, 50}, true},
        {"well off to the side", {120, 0, 50}, false},
        {"behind", {0, 0, -60}, false},
        {"close behind", {0, 0, -15}, true},
        {"close beside", {20, 0, 0}, true},
        {"ahead, its wheel two pixels at the ball's near side", {0, 0, 100}, true},
        {"so far ahead its wheel spans under two pixels", {0, 0, 130}, false},
        {"past the far plane", {0, 0, 1200}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sight.Shows(c.at, 2.5f, 0.33f), c.shown) << c.what;
    // A second camera looking back sees what is behind.
    Camera& back = Eye("Back");
    back.Owner().SetRotation(Quaternion::Euler(0, 180, 0));
    views.push_back(&back);
    sight.Look(views);
    EXPECT_TRUE(sight.Shows({0, 0, -60}, 2.5f, 0.33f));
    EXPECT_FALSE(sight.Shows({120, 0, 50}, 2.5f, 0.33f));
}

TEST_F(TrafficSightTest, WithoutAViewOfItsOwnEveryCarIsShown) {
    TrafficSight sight;
    sight.Look({});
    EXPECT_TRUE(sight.Shows({0, 0, -500}, 2.5f, 0.33f)) << "no camera at all";
    // The map looks down from above; it alone shows no wheel turning, and the
    // cars keep turning theirs as with no camera.
    Camera& map = Eye("Map");
    map.orthographic = true;
    map.targetTexture = "minimap";
    map.Owner().SetRotation(Quaternion::Euler(90, 0, 0));
    sight.Look({&map});
    EXPECT_TRUE(sight.Shows({0, 0, -500}, 2.5f, 0.33f)) << "the map alone";
    Camera& eye = Eye();
    sight.Look({&map, &eye});
    EXPECT_FALSE(sight.Shows({0, 0, -500}, 2.5f, 0.33f)) << "the map beside a view";
    Camera& flat = Eye("Flat");
    flat.orthographic = true;
    sight.Look({&eye, &flat});
    EXPECT_TRUE(sight.Shows({0, 0, -500}, 2.5f, 0.33f)) << "an orthographic view";
}

}  // namespace
}  // namespace curbside
