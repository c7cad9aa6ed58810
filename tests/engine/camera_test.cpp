// SPDX-License-Identifier: MIT
// Camera projections against values worked out by hand: a 60 degree vertical
// field of view (tan 30 = 0.57735) on a 16:9 screen.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/screen.h"
#include "support/test_world.h"

namespace curbside {
namespace {

void ExpectCameraNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1920, 1080); }
    Camera& MakeCamera(Vector3 position = {}, Quaternion rotation = {}) {
        auto& o = SceneObject::Create("Cam");
        o.SetPosition(position);
        o.SetRotation(rotation);
        return o.AddComponent<Camera>();
    }
    testing::TestWorld t;
};

struct ProjectionCase {
    const char* what;
    Vector3 local;     // the target in the camera's frame
    Vector3 viewport;  // expected
    Vector2 screen;    // expected pixels on 1920x1080
};

TEST_F(CameraTest, PerspectiveProjectionTable) {
    const ProjectionCase cases[] = {
        {"centred", {0, 0, 10}, {0.5f, 0.5f, 10}, {960, 540}},
        {"straight behind", {0, 0, -5}, {0.5f, 0.5f, -5}, {960, 540}},
        {"behind and to the right: mirrored to the left",
         {2, 0, -5},
         {0.30514f, 0.5f, -5},
         {585.877f, 540}},
        {"off to the side", {10, 0, 3}, {2.12380f, 0.5f, 3}, {4077.691f, 540}},
        {"far above the view", {0, 100, 10}, {0.5f, 9.16025f, 10}, {960, 9893.074f}},
        {"at 0.5 depth", {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, {960, 540}},
        {"inside the view", {1, 0.5f, 4}, {0.62178f, 0.60825f, 4}, {1193.827f, 656.913f}},
    };
    // The same table from a camera that is moved and turned: yaw 90 looks along world +x.
    Camera& cam = MakeCamera({5, 2, -3}, Quaternion::Euler(0, 90, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 world = cam.Owner().TransformPoint(c.local);
        ExpectCameraNear(cam.WorldToViewportPoint(world), c.viewport);
        Vector3 s = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f);
        EXPECT_NEAR(s.y, c.screen.y, 0.05f);
        EXPECT_NEAR(s.z, c.viewport.z, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenSizeAndViewportRect) {
    Camera& cam = MakeCamera();
    Vector3 target{1, 0.5f, 4};
    Screen::SetSize(1280, 720);  // same aspect: same viewport point, fewer pixels
    ExpectCameraNear(cam.WorldToViewportPoint(target), {0.62178f, 0.60825f, 4});
    ExpectCameraNear(cam.WorldToScreenPoint(target), {795.885f, 437.942f, 4}, 0.05f);
    Screen::SetSize(1000, 1000);  // square: x spreads less
    ExpectCameraNear(cam.WorldToViewportPoint(target), {0.71651f, 0.60825f, 4});
    // The right half of a 1920x1080 screen: aspect 960/1080, pixels offset by 960.
    Screen::SetSize(1920, 1080);
    cam.viewport = {0.5f, 0, 0.5f, 1};
    EXPECT_NEAR(cam.Aspect(), 960.0f / 1080.0f, 1e-5f);
    ExpectCameraNear(cam.WorldToViewportPoint(target), {0.74357f, 0.60825f, 4});
    ExpectCameraNear(cam.WorldToScreenPoint(target), {960 + 0.74357f * 960, 0.60825f * 1080, 4},
                     0.05f);
}

TEST_F(CameraTest, OrthographicIntoARenderTexture) {
    Camera& cam = MakeCamera({0, 50, 0}, Quaternion::Euler(90, 0, 0));  // looking down
    cam.orthographic = true;
    cam.orthographicSize = 5;
    cam.targetTexture = "minimap";
    cam.targetTextureSize = {256, 256};
    // Looking down, the camera's up is world +z and its right world +x.
    ExpectCameraNear(cam.WorldToViewportPoint({2.5f, 0, -5}), {0.75f, 0, 50});
    ExpectCameraNear(cam.WorldToScreenPoint({2.5f, 0, -5}), {192, 0, 50});
    Ray r = cam.ScreenPointToRay({128, 128});
    ExpectCameraNear(r.direction, {0, -1, 0});
    ExpectCameraNear(r.origin, {0, 50 - cam.nearClipPlane, 0});
}

TEST_F(CameraTest, InverseProjectionsAndMatrices) {
    Camera& cam = MakeCamera({1, 2, 3}, Quaternion::Euler(10, -40, 5));
    const Vector3 points[] = {{4, 1, 12}, {-6, 3, 2}, {0, 8, 20}};
    for (Vector3 p : points) {
        Vector3 v = cam.WorldToViewportPoint(p);
        ExpectCameraNear(cam.ViewportToWorldPoint(v), p);
        // A ray through the point's pixel passes through the point.
        Ray r = cam.ScreenPointToRay({cam.WorldToScreenPoint(p).x, cam.WorldToScreenPoint(p).y});
        Vector3 toPoint = (p - r.origin).Normalized();
        ExpectCameraNear(toPoint, r.direction);
        // Projection times view gives the same point in normalised device coordinates.
        Vector3 ndc = (cam.ProjectionMatrix() * cam.WorldToCameraMatrix()).MultiplyPoint(p);
        EXPECT_NEAR(ndc.x, 2 * v.x - 1, 1e-3f);
        EXPECT_NEAR(ndc.y, 2 * v.y - 1, 1e-3f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    // The near plane maps to -1 and the far plane to 1.
    Matrix4x4 pv = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
    EXPECT_NEAR(pv.MultiplyPoint(cam.Owner().TransformPoint({0, 0, cam.nearClipPlane})).z, -1,
                1e-3f);
    EXPECT_NEAR(pv.MultiplyPoint(cam.Owner().TransformPoint({0, 0, cam.farClipPlane})).z, 1, 1e-3f);
}

TEST_F(CameraTest, MainAndOrderOfEnabledCameras) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& minimap = MakeCamera();
    minimap.targetTexture = "minimap";
    minimap.depth = 5;
    Camera& first = MakeCamera();
    first.depth = 1;
    Camera& marked = MakeCamera();
    marked.depth = -1;
    EXPECT_EQ(Camera::Main(), &first);  // a render-texture camera is never the main one
    marked.isMain = true;
    EXPECT_EQ(Camera::Main(), &marked);
    EXPECT_EQ(Camera::AllEnabled(), (std::vector<Camera*>{&marked, &first, &minimap}));
    marked.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    SceneObject::Destroy(first.Owner());
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllEnabled(), (std::vector<Camera*>{&minimap}));
}

}  // namespace
}  // namespace curbside
