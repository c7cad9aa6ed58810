// SPDX-License-Identifier: MIT
// The 3D side of the renderer, checked by pixels of the offscreen window.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "physics/physics_system.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render_components.h"
#include "render/mesh_builder.h"
#include "render_fixture.h"

namespace curbside::testing {
namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

TEST_F(RenderTest, BoxInFrontOfTheCameraCoversTheMiddleOnly) {
    Load("Box");
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kRed)) << p.At(320, 180);
    // A 2 m box 6 m away under a 60 degree view spans about a third of the height.
    EXPECT_TRUE(p.At(320, 180 + 40).Near(kRed)) << p.At(320, 220);
    EXPECT_TRUE(p.At(320, 180 + 80).Near(kBlue)) << p.At(320, 260);
    EXPECT_TRUE(p.At(5, 5).Near(kBlue));
    EXPECT_TRUE(p.At(634, 354).Near(kBlue));
    // Left and right are not swapped: a box moved along +x shows on the right.
    Find("/Box").SetPosition({2.5f, 1, 0});
    p = Frame();
    EXPECT_TRUE(p.At(320 + 150, 180).Near(kRed)) << p.At(470, 180);
    EXPECT_TRUE(p.At(320 - 150, 180).Near(kBlue)) << p.At(170, 180);
}

TEST_F(RenderTest, LightOnTheFacingSideBrightensIt) {
    Load("Lit");
    // Ambient 0.2 plus a 0.6 light straight onto the face the camera sees.
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near({204, 204, 204}, 4)) << p.At(320, 180);
    // Turned round, the light reaches only the far side: ambient alone.
    Find("/Sun").SetRotation(Quaternion::Euler(0, 180, 0));
    p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near({51, 51, 51}, 4)) << p.At(320, 180);
}

TEST_F(RenderTest, PlaneIsSeenFromAboveOnly) {
    Load("Plane");
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kGreen)) << p.At(320, 180);
    SceneObject& camera = Find("/Camera");
    camera.SetPositionAndRotation({0, -5, 0}, Quaternion::Euler(-90, 0, 0));
    p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kBlue)) << p.At(320, 180);
}

TEST_F(RenderTest, SecondCameraDrawsIntoItsViewportOnTop) {
    Load("TwoCameras");
    Picture p = Frame();
    // The inset covers the top-right quarter with its own background and its own view of the box.
    EXPECT_TRUE(p.At(600, 340).Near(kGreen)) << p.At(600, 340);
    EXPECT_TRUE(p.At(480, 270).Near(kRed)) << p.At(480, 270);
    EXPECT_TRUE(p.At(290, 150).Near(kRed)) << "the main view's box shows beside the inset";
    EXPECT_TRUE(p.At(40, 340).Near(kBlue)) << p.At(40, 340);
    EXPECT_TRUE(p.At(600, 20).Near(kBlue)) << p.At(600, 20);
    // Swapping depths puts the full-screen camera over the inset.
    Find("/Inset").GetComponent<Camera>()->depth = -1;
    p = Frame();
    EXPECT_TRUE(p.At(600, 340).Near(kBlue)) << p.At(600, 340);
}

TEST_F(RenderTest, FogCoversFarMeshes) {
    Load("Box");
    auto& env = Find("/Box").AddComponent<EnvironmentSettings>();
    env.sky = false;
    env.fogColor = {1, 1, 1, 1};
    env.fogStart = 2;
    env.fogEnd = 5;
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near({255, 255, 255})) << p.At(320, 180);
    env.fog = false;
    p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kRed)) << p.At(320, 180);
}

TEST_F(RenderTest, SkyIsBrighterAtTheHorizonThanOverhead) {
    Load("Box");
    auto& env = Find("/Box").AddComponent<EnvironmentSettings>();
    env.fog = false;
    env.skyTopColor = {0, 0, 1, 1};
    env.skyHorizonColor = {1, 1, 1, 1};
    Picture p = Frame();
    Rgb top = p.At(20, 355), horizon = p.At(20, 182);
    EXPECT_LT(top.r, horizon.r - 60) << top << " " << horizon;
    EXPECT_TRUE(horizon.Near({255, 255, 255}, 40)) << horizon;
    EXPECT_TRUE(p.At(320, 180).Near(kRed)) << "meshes draw over the sky";
}

TEST_F(RenderTest, StaticMeshesDrawInFewCallsAndFollowTheirObjectsActivation) {
    Load("Box");
    SceneObject& city = world().CreateObject("City");
    for (int x = 0; x < 30; ++x)
        for (int z = 0; z < 30; ++z) {
            SceneObject& o = world().CreateObject("B", &city);
            o.SetPosition(
                {-30.0f + static_cast<float>(x) * 2.0f, 1, 10.0f + static_cast<float>(z) * 2.0f});
            auto& m = o.AddComponent<MeshRenderer>();
            m.isStatic = true;
            m.material.color = {0, 1, 0, 1};
            m.material.unlit = true;
        }
    Find("/Box").SetActive(false);
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kGreen)) << p.At(320, 180);
    EXPECT_LE(renderer().StaticBatchCount(), 2u);
    EXPECT_LE(renderer().LastFrame().drawCalls, 3) << "900 static boxes in a couple of batches";

    city.SetActive(false);
    p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kBlue)) << "a hidden level's static meshes are not drawn";
    city.SetActive(true);
    p = Frame();
    EXPECT_TRUE(p.At(320, 180).Near(kGreen));
}

TEST_F(RenderTest, QualityLevelChangesRenderScaleAndDrawDistanceAtOnce) {
    Load("Box");
    SceneObject& far = world().CreateObject("Far");
    far.SetPosition({0, 60, 300});
    far.SetLocalScale({60, 60, 1});
    auto& m = far.AddComponent<MeshRenderer>();
    m.material.color = {0, 1, 0, 1};
    m.material.unlit = true;

    renderer().SetQualityLevel(3);
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, 245).Near(kGreen))
        << "300 m is within the highest level's draw distance: " << p.At(320, 245);
    EXPECT_TRUE(p.At(320, 180).Near(kRed));

    renderer().SetQualityLevel(1);
    EXPECT_LT(renderer().Quality().renderScale, 1.0f);
    EXPECT_LT(renderer().Quality().drawDistance, 300.0f);
    p = Frame();
    EXPECT_TRUE(p.At(320, 245).Near(kBlue)) << p.At(320, 245);
    // The smaller 3D view is stretched over the whole screen.
    EXPECT_TRUE(p.At(320, 180).Near(kRed)) << p.At(320, 180);
    EXPECT_TRUE(p.At(320, 180 + 40).Near(kRed)) << p.At(320, 220);
    EXPECT_TRUE(p.At(634, 354).Near(kBlue)) << p.At(634, 354);
}

// Ground pixels that a shadow darkened between two pictures, and (optionally)
// ground pixels that turned any other colour.
int ShadowedPixels(const Picture& without, const Picture& with, int* changedOtherwise = nullptr) {
    int darkened = 0, elsewhere = 0;
    for (int y = 0; y < without.height; y += 2)
        for (int x = 0; x < without.width; x += 2) {
            Rgb a = without.At(x, y), b = with.At(x, y);
            if (!a.Near(kGreen)) continue;
            bool greenish = b.r < 8 && b.b < 8 && b.g > 60;
            if (greenish && b.g < 200)
                ++darkened;
            else if (!greenish)
                ++elsewhere;
        }
    if (changedOtherwise) *changedOtherwise = elsewhere;
    return darkened;
}

// Each quality level from 1 up has its own kind of shadow; level 0 has none.
class ShadowTest : public RenderTest, public ::testing::WithParamInterface<int> {
protected:
    // A flat car 3 m above the middle of the green ground, lit at a slant so
    // that its shadow falls beside it. The ground takes the light (a shadow is
    // where the sun does not reach).
    SceneObject& Scene() {
        Load("Plane");
        // At a slant, so the ground just under the car shows too.
        Find("/Camera").SetPositionAndRotation({0, 7, -7}, Quaternion::Euler(45, 0, 0));
        Find("/Ground").GetComponent<MeshRenderer>()->material.unlit = false;
        SceneObject& sun = world().CreateObject("Sun");
        sun.AddComponent<DirectionalLight>();
        sun.SetRotation(Quaternion::Euler(60, 0, 0));  // down and towards +z
        SceneObject& car = world().CreateObject("Car");
        car.SetPosition({0, 3, 0});
        car.AddComponent<ShadowCaster>();
        SceneObject& body = world().CreateObject("Body", &car);
        body.AddComponent<MeshRenderer>().size = {2, 0.1f, 2};
        return car;
    }
    // The same level with the car's shadow caster switched off, then on.
    std::pair<Picture, Picture> WithoutAndWith(int level) {
        renderer().SetQualityLevel(level);
        auto* caster = Find("/Car").GetComponent<ShadowCaster>();
        caster->SetEnabled(false);
        Picture without = Frame();
        caster->SetEnabled(true);
        return {without, Frame()};
    }
};

TEST_P(ShadowTest, CarStandingOnItsTyresDarkensTheGround) {
    SceneObject& car = Scene();
    // A post down to the ground, hidden under the body: the car's lowest point stands on it.
    SceneObject& post = world().CreateObject("Post", &car);
    post.SetLocalPosition({0, -1.5f, 0});
    post.AddComponent<MeshRenderer>().size = {0.1f, 3, 0.1f};
    auto [without, with] = WithoutAndWith(GetParam());
    int elsewhere = 0;
    EXPECT_GT(ShadowedPixels(without, with, &elsewhere), 300)
        << "ground pixels darkened by the shadow";
    EXPECT_EQ(elsewhere, 0) << "nothing but the shadow changes";
}

TEST_P(ShadowTest, FlyingCarThrowsItsShadowOnTheColliderBelow) {
    auto physics = InstallPhysics(world());
    Scene();
    SceneObject& ground = Find("/Ground");
    ground.AddComponent<BoxCollider>().size = {20, 0.01f, 20};
    auto [without, with] = WithoutAndWith(GetParam());
    EXPECT_GT(ShadowedPixels(without, with), 300);
}

INSTANTIATE_TEST_SUITE_P(QualityLevels, ShadowTest, ::testing::Values(1, 2, 3));

// In the sun's shadow map the scenery casts too: a static wall that is no
// shadow caster shades the ground beside it at the highest level only.
TEST_F(RenderTest, WallShadesTheGroundInTheShadowMapOnly) {
    Load("Plane");
    Find("/Camera").SetPosition({0, 8, 0});
    Find("/Ground").GetComponent<MeshRenderer>()->material.unlit = false;
    SceneObject& sun = world().CreateObject("Sun");
    sun.AddComponent<DirectionalLight>();
    sun.SetRotation(Quaternion::Euler(50, 0, 0));
    SceneObject& wall = world().CreateObject("Wall");
    wall.SetPosition({0, 1.5f, -2});
    auto& mesh = wall.AddComponent<MeshRenderer>();
    mesh.size = {6, 3, 0.3f};
    mesh.isStatic = true;
    auto shadedAt = [&](int level) {
        renderer().SetQualityLevel(level);
        wall.SetActive(false);
        Picture without = Frame();
        wall.SetActive(true);
        Picture with = Frame();
        // Only the ground beyond the wall's own footprint seen from above.
        int n = 0;
        for (int y = 0; y < with.height; y += 2)
            for (int x = 0; x < with.width; x += 2) {
                Rgb a = without.At(x, y), b = with.At(x, y);
                if (a.Near(kGreen) && b.r < 8 && b.b < 8 && b.g < 200 && b.g > 60) ++n;
            }
        return n;
    };
    EXPECT_EQ(shadedAt(2), 0);
    EXPECT_GT(shadedAt(3), 1000);
}

// The still scenery's depth in the sun's shadow map is drawn once and kept
// while the view moves a little, and a flying car still takes its shadow along;
// moving on further or turning the sun draws the scenery's depth again.
TEST_F(RenderTest, ShadowMapKeepsTheSceneryDepthWhileOnlyCarsMove) {
    Load("Plane");
    SceneObject& camera = Find("/Camera");
    camera.SetPosition({0, 8, 0});  // 16 m x 9 m of ground seen from above
    Find("/Ground").GetComponent<MeshRenderer>()->material.unlit = false;
    SceneObject& sun = world().CreateObject("Sun");
    sun.AddComponent<DirectionalLight>();
    sun.SetRotation(Quaternion::Euler(50, 0, 0));
    SceneObject& wall = world().CreateObject("Wall");
    wall.SetActive(false);
    wall.SetPosition({-3, 1.5f, -2});
    auto& wallMesh = wall.AddComponent<MeshRenderer>();
    wallMesh.size = {4, 3, 0.3f};
    wallMesh.isStatic = true;
    wall.SetActive(true);
    SceneObject& car = world().CreateObject("Car");
    car.SetPosition({5, 2, -3});
    car.AddComponent<ShadowCaster>();
    world().CreateObject("Body", &car).AddComponent<MeshRenderer>().size = {1.5f, 0.5f, 1.5f};
    renderer().SetQualityLevel(3);

    // Shaded ground pixels left of the screen's middle (the wall's) and right
    // of it (the car's), with the mean height of the car's.
    struct Shade {
        int wall = 0, car = 0;
        double carY = 0;
    };
    auto shade = [&] {
        Picture p = Frame();
        Shade s;
        for (int y = 0; y < p.height; y += 2)
            for (int x = 0; x < p.width; x += 2) {
                Rgb c = p.At(x, y);
                if (c.r > 8 || c.b > 8 || c.g < 60 || c.g > 200) continue;
                if (x < 320) {
                    ++s.wall;
                } else {
                    ++s.car;
                    s.carY += y;
                }
            }
        if (s.car) s.carY /= s.car;
        return s;
    };
    Shade first = shade();
    const int drawn = renderer().ShadowSceneryDraws();
    EXPECT_GE(drawn, 1);
    EXPECT_GT(first.wall, 500);
    EXPECT_GT(first.car, 50);

    car.SetPosition({5, 2, -1});
    Shade moved = shade();
    EXPECT_GT(moved.carY - first.carY, 20) << "the car's shadow goes 2 m along with it";
    EXPECT_NEAR(moved.car, first.car, first.car / 5) << "and leaves its old place";
    EXPECT_NEAR(moved.wall, first.wall, first.wall / 20);
    camera.SetPosition({0, 8, 1});
    shade();
    EXPECT_EQ(renderer().ShadowSceneryDraws(), drawn) << "the scenery's depth is kept";

    camera.SetPosition({0, 8, 1 + 2 * ShadowMap::kSlack});
    shade();
    EXPECT_EQ(renderer().ShadowSceneryDraws(), drawn + 1) << "aimed again further on";
    camera.SetPosition({0, 8, 0});
    shade();
    sun.SetRotation(Quaternion::Euler(55, 0, 0));
    Shade turned = shade();
    EXPECT_EQ(renderer().ShadowSceneryDraws(), drawn + 3) << "back, then the sun turned";
    EXPECT_GT(turned.wall, 500);
}

TEST_F(RenderTest, SkidMarksDarkenTheGroundAndSmokeCoversIt) {
    Load("Plane");  // green ground seen from 5 m above
    auto& marks = world().CreateObject("Marks").AddComponent<SkidMarks>();
    marks.width = 1;
    marks.Add({-3, 0, 0}, {3, 0, 0}, Vector3::Up(), 1);
    Picture p = Frame();
    Rgb mark = p.At(320, 180), beside = p.At(320, 300);
    EXPECT_TRUE(beside.Near(kGreen)) << beside;
    EXPECT_LT(mark.g, 160) << "the mark darkens the ground under it";
    EXPECT_GT(mark.g, 40) << "and lets it show through";
    // A white puff over the right half of the picture.
    SceneObject& puff = world().CreateObject("Puff");
    puff.SetPosition({2, 1, 0});
    auto& smoke = puff.AddComponent<ParticleEmitter>();
    smoke.startColor = smoke.endColor = {1, 1, 1, 1};
    smoke.startSize = smoke.endSize = 1.5f;
    smoke.spread = smoke.rise = 0;
    smoke.rate = 60;
    smoke.emitting = true;
    Frame();
    Frame();
    p = Frame();
    Rgb whitened = p.At(320 + 160, 180);
    EXPECT_GT(whitened.r, 150) << whitened;
    EXPECT_TRUE(p.At(320 - 160, 300).Near(kGreen)) << "nothing elsewhere";
}

TEST_F(RenderTest, CameraIntoATextureShowsInARawImageWithItsMapOnlyMeshes) {
    Load("Box");
    SceneObject& mapCamera = world().CreateObject("MapCamera");
    mapCamera.SetPosition({0, 1, -20});
    auto& cam = mapCamera.AddComponent<Camera>();
    cam.targetTexture = "minimap";
    cam.targetTextureSize = {128, 128};
    cam.backgroundColor = {1, 1, 0, 1};
    // A map icon between the main camera and the box: only the map shows it.
    SceneObject& icon = world().CreateObject("Icon");
    icon.SetPosition({0, 1, -3});
    auto& iconMesh = icon.AddComponent<MeshRenderer>();
    iconMesh.material = {{0, 1, 0, 1}, "", 0, Shading::Flat, true};
    iconMesh.mapOnly = true;
    SceneObject& canvas = world().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& map = world().CreateObject("Map", &canvas);
    auto& rt = map.AddComponent<RectTransform>();
    rt.SetAnchorMin({1, 1});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({300, 300});  // 100 pixels square in the top-right corner
    map.AddComponent<RawImage>().texture = "minimap";
    Picture p = Frame();
    EXPECT_TRUE(p.At(550, 350).Near({255, 255, 0})) << p.At(550, 350);
    EXPECT_TRUE(p.At(590, 310).Near(kGreen)) << "the icon in the map's middle: " << p.At(590, 310);
    EXPECT_TRUE(p.At(500, 320).Near(kBlue)) << "the raw image covers its rect only";
    EXPECT_TRUE(p.At(320, 180).Near(kRed)) << "the street view shows no icon: " << p.At(320, 180);

    // Shown 100 pixels square, the texture is drawn at no more than that
    // (rounded up), and shows the same; shown larger, never above its own size.
    Frame();
    p = Frame();
    int w = 0, h = 0;
    renderer().TextureSize("minimap", w, h);
    EXPECT_EQ(w, 112);
    EXPECT_EQ(h, 112);
    EXPECT_TRUE(p.At(550, 350).Near({255, 255, 0})) << p.At(550, 350);
    EXPECT_TRUE(p.At(590, 310).Near(kGreen)) << "the icon still in the middle: " << p.At(590, 310);
    EXPECT_TRUE(p.At(500, 320).Near(kBlue));
    rt.SetSizeDelta({600, 600});
    Frame();
    p = Frame();
    renderer().TextureSize("minimap", w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    EXPECT_TRUE(p.At(540, 260).Near(kGreen))
        << "the icon in the larger map's middle: " << p.At(540, 260);

    // Hidden, the map camera does not draw; shown again, it does, and its icon
    // follows what it shows.
    EXPECT_EQ(renderer().LastFrame().cameras, 2);
    map.SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(renderer().LastFrame().cameras, 1) << "only the street view";
    icon.SetPosition({3, 1, -3});
    map.SetActive(true);
    Frame();
    EXPECT_EQ(renderer().LastFrame().cameras, 2);
    p = Frame();
    EXPECT_FALSE(p.At(540, 260).Near(kGreen)) << "the icon has moved off the middle";
}

// A top-down map of a static city with a car moving on it: the city is drawn
// into the map's still picture once, the car every frame.
TEST_F(RenderTest, TopDownMapDrawsItsStillCityOnceAndTheMovingCarEachFrame) {
    Load("Box");
    Find("/Box").SetActive(false);
    auto mesh = [&](const char* name, Vector3 at, Vector3 size, Color color, bool isStatic,
                    MeshShape shape = MeshShape::Box) -> SceneObject& {
        SceneObject& o = world().CreateObject(name);
        o.SetPosition(at);
        auto& m = o.AddComponent<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.material.color = color;
        m.material.unlit = true;
        m.isStatic = isStatic;
        return o;
    };
    mesh("Ground", {0, 0, 0}, {100, 1, 100}, {0.5f, 0.5f, 0.5f, 1}, true, MeshShape::Plane);
    SceneObject& building = mesh("Building", {20, 2, 20}, {8, 4, 8}, {1, 0, 0, 1}, true);
    SceneObject& car = mesh("Car", {-20, 1, -20}, {6, 2, 6}, {0, 1, 0, 1}, false);

    // 100 m across in 100 pixels, shown 100 pixels square in the top-right corner.
    SceneObject& mapCamera = world().CreateObject("MapCamera");
    mapCamera.SetPositionAndRotation({0, 100, 0}, Quaternion::Euler(90, 0, 0));
    auto& cam = mapCamera.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 50;
    cam.targetTexture = "minimap";
    cam.targetTextureSize = {100, 100};
    cam.backgroundColor = {0, 0, 0, 1};
    SceneObject& canvas = world().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& map = world().CreateObject("Map", &canvas);
    auto& rt = map.AddComponent<RectTransform>();
    rt.SetAnchorMin({1, 1});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({300, 300});
    map.AddComponent<RawImage>().texture = "minimap";
    // World x and z to the screen pixel that shows them.
    auto onMap = [](float x, float z) { return std::pair{590 + int(x), 310 + int(z)}; };
    auto at = [&](const Picture& p, float x, float z) {
        auto [px, py] = onMap(x, z);
        return p.At(px, py);
    };
    const Rgb kGround{128, 128, 128};

    Picture p = Frame();
    EXPECT_TRUE(at(p, 20, 20).Near(kRed)) << "the building: " << at(p, 20, 20);
    EXPECT_TRUE(at(p, -20, -20).Near(kGreen)) << "the car: " << at(p, -20, -20);
    EXPECT_TRUE(at(p, 0, 0).Near(kGround)) << "the ground: " << at(p, 0, 0);
    EXPECT_EQ(renderer().MapLayerDraws(), 1);

    // The map drawn at the end of a frame shows in the next one.
    for (int step = 1; step <= 3; ++step) {
        car.SetPosition({-20.0f + 10.0f * static_cast<float>(step), 1, -20});
        Frame();
        p = Frame();
        EXPECT_TRUE(at(p, -20.0f + 10.0f * static_cast<float>(step), -20).Near(kGreen))
            << "the car has moved on the map, step " << step;
        EXPECT_TRUE(at(p, -20.0f + 10.0f * static_cast<float>(step - 1), -20).Near(kGround))
            << "and left its old place, step " << step;
        EXPECT_TRUE(at(p, 20, 20).Near(kRed));
    }
    EXPECT_EQ(renderer().MapLayerDraws(), 1) << "the still city is not drawn again";

    // A map icon smaller than a pixel of the map (1 m here) costs no draw; one
    // of two pixels does. Lit, it does not merge into the unlit car's draw.
    const int draws = renderer().LastFrame().drawCalls;
    SceneObject& lamp = mesh("Lamp", {30, 1, -30}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, false);
    lamp.GetComponent<MeshRenderer>()->mapOnly = true;
    lamp.GetComponent<MeshRenderer>()->material.unlit = false;
    Frame();
    EXPECT_EQ(renderer().LastFrame().drawCalls, draws);
    lamp.GetComponent<MeshRenderer>()->size = {2, 2, 2};
    Frame();
    EXPECT_EQ(renderer().LastFrame().drawCalls, draws + 1);
    lamp.SetActive(false);

    // A static change (a level switched off) and a quality change draw it again.
    building.SetActive(false);
    Frame();
    p = Frame();
    EXPECT_EQ(renderer().MapLayerDraws(), 2);
    EXPECT_TRUE(at(p, 20, 20).Near(kGround)) << at(p, 20, 20);
    renderer().SetQualityLevel(renderer().QualityLevel() == 3 ? 2 : 3);
    Frame();
    EXPECT_EQ(renderer().MapLayerDraws(), 3);

    // Shown smaller, the map is drawn smaller, its still city at the pixels it had.
    rt.SetSizeDelta({150, 150});
    Frame();
    p = Frame();
    EXPECT_EQ(renderer().MapLayerDraws(), 3);
    EXPECT_TRUE(p.At(615, 335).Near(kGround))
        << "the ground in the map's middle: " << p.At(615, 335);
}

// What stands behind the camera, beside its view or beyond the draw distance
// costs no draw call: not as a mesh, nor in a static batch, nor as a shadow
// caster with its soft or flattened shadow.
TEST_F(RenderTest, OnlyWhatTheCameraCanSeeIsDrawn) {
    Load("Box");  // the camera at (0, 1, -6) looks along +z under 60 degrees
    Find("/Box").SetActive(false);
    struct Place {
        const char* name;
        Vector3 at;
        bool seen;
    };
    const Place places[] = {
        {"ahead", {0, 1, 20}, true},
        {"behind the camera", {0, 1, -40}, false},
        {"beside the view", {90, 1, 20}, false},
        {"beyond the draw distance", {0, 1, 400}, false},  // 220 m at quality 1, 350 m at 2
    };
    enum class Kind { Moving, Static, ShadowCaster };
    for (int level : {1, 2}) {
        renderer().SetQualityLevel(level);
        Frame();
        const int empty = renderer().LastFrame().drawCalls;
        for (Kind kind : {Kind::Moving, Kind::Static, Kind::ShadowCaster})
            for (const Place& place : places) {
                SceneObject& o = world().CreateObject("Thing");
                o.SetActive(false);  // a static mesh is one when it is switched on
                o.SetPosition(place.at);
                auto& mesh = o.AddComponent<MeshRenderer>();
                mesh.size = {2, 2, 4};
                mesh.isStatic = kind == Kind::Static;
                if (kind == Kind::ShadowCaster) o.AddComponent<ShadowCaster>();
                o.SetActive(true);
                Frame();
                const int draws = renderer().LastFrame().drawCalls - empty;
                const int expected = !place.seen ? 0 : kind == Kind::ShadowCaster ? 2 : 1;
                EXPECT_EQ(draws, expected)
                    << place.name << ", kind " << static_cast<int>(kind) << ", quality " << level;
                world().DestroyObject(o);
            }
    }
}

// At the flattened shadows' level a car near the camera throws its shape; far
// off, where the shape no longer shows, a soft patch. Either way all the
// casters' shadows and all the moving parts take a draw each.
TEST_F(RenderTest, FarCarsThrowASoftPatchInPlaceOfTheirFlattenedShape) {
    Load("Box");  // the camera at (0, 1, -6) looks along +z
    Find("/Box").SetActive(false);
    renderer().SetQualityLevel(2);
    Frame();
    const int empty = renderer().LastFrame().drawCalls;
    std::vector<SceneObject*> cars;
    for (float x : {-3.0f, 3.0f}) {
        SceneObject& car = world().CreateObject("Car");
        cars.push_back(&car);
        car.SetPosition({x, 1, 0});
        car.AddComponent<ShadowCaster>();
        for (float part : {-1.0f, 0.0f, 1.0f})
            world().CreateObject("Part", &car).AddComponent<MeshRenderer>().center = {part, 0, 0};
    }
    for (auto [z, shapes, patches] : {std::tuple{20.0f, 2, 0}, {80.0f, 0, 2}}) {
        for (SceneObject* car : cars) car->SetPosition({car->Position().x, 1, z});
        Frame();
        const FrameStats& frame = renderer().LastFrame();
        EXPECT_EQ(frame.shapeShadows, shapes) << z << " m ahead";
        EXPECT_EQ(frame.patchShadows, patches) << z << " m ahead";
        EXPECT_EQ(frame.drawCalls - empty, 2) << z << " m ahead";
    }
}

// Moving meshes merge into one draw for each texture and lighting, each with
// its own colour, and a mirrored one still shows its outside.
TEST_F(RenderTest, MovingMeshesMergeIntoADrawForEachLookAndKeepTheirColours) {
    Load("Box");
    Find("/Box").SetActive(false);
    Frame();
    const int empty = renderer().LastFrame().drawCalls;
    struct Placed {
        float x;
        Color color;
        bool unlit;
        Vector3 scale;
    };
    // Lit alike, so a mirrored box drawn inside out would show its darker far side.
    for (const Placed& b :
         {Placed{-2.5f, {1, 0, 0, 1}, false, {-1, 1, 1}}, Placed{0, {0, 1, 0, 1}, true, {1, 1, 1}},
          Placed{2.5f, {1, 0, 0, 1}, false, {1, 1, 1}}}) {
        SceneObject& o = world().CreateObject("Moving");
        o.SetPosition({b.x, 1, 0});
        o.SetLocalScale(b.scale);
        auto& mesh = o.AddComponent<MeshRenderer>();
        mesh.material.color = b.color;
        mesh.material.unlit = b.unlit;
    }
    Picture p = Frame();
    EXPECT_EQ(renderer().LastFrame().drawCalls - empty, 2) << "the lit ones together";
    const Rgb mirrored = p.At(320 - 150, 180), plain = p.At(320 + 150, 180);
    EXPECT_GT(plain.r, 100) << plain;
    EXPECT_TRUE(mirrored.Near(plain, 4)) << mirrored << " mirrored, " << plain << " not";
    EXPECT_TRUE(p.At(320, 180).Near(kGreen)) << p.At(320, 180);
}

// Detail follows the size on the screen: a round part a few pixels across is
// drawn with fewer sides, a bevel less than half a pixel wide goes, and a part
// less than a pixel in radius is not drawn at all.
TEST_F(RenderTest, FarPartsLoseDetailTheyCannotShowAndSubPixelPartsGo) {
    Load("Box");  // 360 pixels high under 60 degrees: a pixel spans 3.2 mm a metre away
    Find("/Box").SetActive(false);
    renderer().SetQualityLevel(3);  // drawn at the screen's size
    SceneObject& o = world().CreateObject("Part");
    auto& part = o.AddComponent<MeshRenderer>();
    part.size = {0.4f, 0.4f, 0.4f};  // 0.35 m from the middle to its box's corners
    auto verticesAs = [&](int sides, float bevel) {
        ShapeParams params = ShapeParams::Of(part);
        params.segments = sides;
        params.bevel = bevel;
        return static_cast<int>(BuildShape(params).vertices.size());
    };
    struct Case {
        float distance;
        int sides;    // of the wheel; 0: not drawn
        float bevel;  // of the bevelled box
    };
    // 22, 5.4, 3.1, 1.8 and 0.7 pixels in radius; a 5 cm bevel is 0.8 pixels wide
    // at 20 m, 0.45 at 35 m.
    for (const Case& c :
         {Case{5, 16, 0.05f}, {20, 12, 0.05f}, {35, 8, 0}, {60, 6, 0}, {150, 0, 0}}) {
        o.SetPosition({0, 1, c.distance - 6});
        part.shape = MeshShape::Cylinder;
        part.segments = 16;
        part.bevel = 0;
        Frame();
        EXPECT_EQ(renderer().LastFrame().movingVertices, c.sides ? verticesAs(c.sides, 0) : 0)
            << "a wheel " << c.distance << " m away";
        part.shape = MeshShape::Box;
        part.bevel = 0.05f;
        Frame();
        EXPECT_EQ(renderer().LastFrame().movingVertices, c.sides ? verticesAs(16, c.bevel) : 0)
            << "a bevelled box " << c.distance << " m away";
    }
}

TEST_F(RenderTest, TexturedMaterialShowsItsPicture) {
    // Red in the picture's top-left corner, white elsewhere, stretched over each face.
    const uint8_t pixels[] = {255, 0,   0,   255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(WritePng(AssetDir() / "textures" / "corner.png",
                         {std::begin(pixels), std::end(pixels)}, 2, 2, error));
    Load("Box");
    auto* mesh = Find("/Box").GetComponent<MeshRenderer>();
    mesh->material.color = {1, 1, 1, 1};
    mesh->material.texture = "corner";
    Picture p = Frame();
    // The face seen spans x 257..383 and y 117..243: the texels' middles lie a
    // quarter and three quarters across. The picture stands upright on the face.
    EXPECT_TRUE(p.At(289, 211).Near({255, 0, 0}, 12)) << p.At(289, 211);
    EXPECT_TRUE(p.At(289, 149).Near({255, 255, 255}, 12)) << p.At(289, 149);
    EXPECT_TRUE(p.At(351, 211).Near({255, 255, 255}, 12)) << p.At(351, 211);

    mesh->material.texture = "no_such_texture";
    p = Frame();
    EXPECT_TRUE(p.At(289, 211).Near({255, 255, 255})) << "a missing texture draws plain";
    Frame();
    EXPECT_EQ(world_->log.Count("no_such_texture"), 1u);
}

}  // namespace
}  // namespace curbside::testing
