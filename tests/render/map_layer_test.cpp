// SPDX-License-Identifier: MIT
// The minimap's still picture as its camera travels over a city far larger
// than the picture: what it shows must be what drawing the city each frame
// would show, tile after tile, with only the ground it comes to drawn again.
#include <cmath>

#include "platform/camera.h"
#include "platform/render_components.h"
#include "render/map_layer.h"
#include "render_fixture.h"

namespace curbside::testing {
namespace {

constexpr float kBlockSpacing = 25;  // metres between the blocks' middles
constexpr float kBlockSide = 10;
constexpr int kBlocksAcross = 17;  // 400 m of city, the map shows 100 m
constexpr float kCityHalf = kBlockSpacing * (kBlocksAcross - 1) / 2.0f;
const Rgb kMapGround{128, 128, 128};

// The colour of the block at grid (i, j), so a block drawn in the wrong place shows.
Color BlockColor(int i, int j) {
    static constexpr Color kColors[] = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}};
    return kColors[((i * 3 + j) % 5 + 5) % 5];
}

Rgb ToRgb(Color c) {
    return {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
}

// What the city shows at world (x, z): a block's colour, the ground, or
// nothing sure (within 2 m of a block's edge, where the pixels blend).
bool ExpectedAt(float x, float z, Rgb& expected) {
    const float half = kCityHalf;
    const int i = static_cast<int>(std::lround((x + half) / kBlockSpacing));
    const int j = static_cast<int>(std::lround((z + half) / kBlockSpacing));
    const float dx = std::abs(x + half - static_cast<float>(i) * kBlockSpacing);
    const float dz = std::abs(z + half - static_cast<float>(j) * kBlockSpacing);
    const float edge = kBlockSide / 2;
    if (std::abs(dx - edge) < 2 || std::abs(dz - edge) < 2) return false;
    const bool inCity = i >= 0 && i < kBlocksAcross && j >= 0 && j < kBlocksAcross;
    expected = inCity && dx < edge && dz < edge ? ToRgb(BlockColor(i, j)) : kMapGround;
    return true;
}

TEST_F(RenderTest, MapTravellingOverALargeCityShowsEachPartOfItWhereItStands) {
    Load("Box");
    Find("/Box").SetActive(false);
    auto mesh = [&](Vector3 at, Vector3 size, Color color, MeshShape shape) {
        SceneObject& o = world().CreateObject("Part");
        o.SetPosition(at);
        auto& m = o.AddComponent<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.material.color = color;
        m.material.unlit = true;
        m.isStatic = true;
    };
    mesh({0, 0, 0}, {1000, 1, 1000}, {0.5f, 0.5f, 0.5f, 1}, MeshShape::Plane);
    const float half = kCityHalf;
    for (int i = 0; i < kBlocksAcross; ++i)
        for (int j = 0; j < kBlocksAcross; ++j)
            mesh({static_cast<float>(i) * kBlockSpacing - half, 2,
                  static_cast<float>(j) * kBlockSpacing - half},
                 {kBlockSide, 4, kBlockSide}, BlockColor(i, j), MeshShape::Box);

    // 100 m across in 100 pixels, shown 100 pixels square in the top-right corner.
    SceneObject& mapCamera = world().CreateObject("MapCamera");
    mapCamera.SetPositionAndRotation({-180, 100, -170}, Quaternion::Euler(90, 0, 0));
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

    // Diagonally across the whole city and past its far corner, in steps
    // shorter than a tile and not a whole number of them.
    constexpr int kSteps = 24;
    constexpr float kStep = 17;
    int checked = 0;
    Frame();
    const int tilesAtStart = renderer().MapLayerTileDraws();
    for (int step = 0; step < kSteps; ++step) {
        const Vector3 at{-180 + kStep * static_cast<float>(step), 100,
                         -170 + kStep * static_cast<float>(step)};
        mapCamera.SetPosition(at);
        Frame();
        const Picture p = Frame();  // the map drawn at the end of a frame shows in the next
        for (int dz = -45; dz <= 45; dz += 3)
            for (int dx = -45; dx <= 45; dx += 3) {
                Rgb expected;
                // The middle of a screen pixel: world x and z to it as the map shows them.
                if (!ExpectedAt(at.x + static_cast<float>(dx) + 0.5f,
                                at.z + static_cast<float>(dz) + 0.5f, expected))
                    continue;
                const Rgb shown = p.At(590 + dx, 310 + dz);
                ++checked;
                ASSERT_TRUE(shown.Near(expected, 12))
                    << "step " << step << ", " << dx << " " << dz << " m from the middle: shown "
                    << shown << ", the city has " << expected;
            }
    }
    EXPECT_GT(checked, kSteps * 400);
    EXPECT_EQ(renderer().MapLayerDraws(), 1) << "moving never starts the picture over";
    // A step crosses at most one tile's edge each way: a row and a column of
    // new ground, kTiles tiles each; the first picture had kTiles x kTiles.
    EXPECT_LE(tilesAtStart, MapLayer::kTiles * MapLayer::kTiles);
    EXPECT_LE(renderer().MapLayerTileDraws() - tilesAtStart, kSteps * (2 * MapLayer::kTiles - 1));
    EXPECT_GT(renderer().MapLayerTileDraws() - tilesAtStart, 0);
}

}  // namespace
}  // namespace curbside::testing
