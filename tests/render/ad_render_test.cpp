// SPDX-License-Identifier: MIT
// The ad network's pictures as drawn over the game: the top strip, the Big
// banner in the bottom-left corner, a full-screen interstitial with its close
// control, and a rewarded video's count-down without one.
#include <gtest/gtest.h>

#include "platform/render_components.h"
#include "render/ad_pass.h"
#include "render_fixture.h"

namespace curbside::testing {
namespace {

const Rgb kAmber{250, 184, 26}, kInk{20, 23, 31}, kWhite{245, 245, 240};

class AdRenderTest : public RenderTest {
protected:
    Picture Draw(std::vector<AdPicture> pictures) {
        renderer().SetAdSource([pictures](std::vector<AdPicture>& out) {
            out.assign(pictures.begin(), pictures.end());
        });
        return Frame();
    }
};

TEST_F(AdRenderTest, BannersSitAtTheTopAndInTheBottomLeftCorner) {
    Load("Ui");
    Picture p =
        Draw({{AdPicture::Kind::TopBanner, 640, 40}, {AdPicture::Kind::BigBanner, 300, 250}});
    // Inside each banner's frame: its amber ground, away from the car, its words
    // and its INSTALL button.
    EXPECT_TRUE(p.At(480, 340).Near(kAmber, 8)) << p.At(480, 340);
    EXPECT_TRUE(p.At(5, 345).Near(kAmber, 8) || p.At(5, 345).Near(kInk, 8));
    EXPECT_TRUE(p.At(290, 5).Near(kAmber, 8)) << p.At(290, 5);
    EXPECT_TRUE(p.At(0, 0).Near(kInk, 8)) << p.At(0, 0);  // its frame
    // Between them the game shows as before.
    Picture bare = Draw({});
    EXPECT_EQ(p.At(450, 180).r, bare.At(450, 180).r);
    EXPECT_FALSE(bare.At(600, 340).Near(kAmber, 8));
}

// The game is not drawn where an ad covers it with opaque paint, and shows as
// ever right up to the ad's edge, stretched or not.
TEST_F(AdRenderTest, TheGameUnderAnOpaqueAdIsLeftOutAndTheRestShowsAsBefore) {
    Load("Box");
    // A pillar through the strip's edge, so the rows under it differ from the sky's.
    SceneObject& pillar = world().CreateObject("Pillar");
    pillar.SetPosition({0, 1, 0});
    auto& mesh = pillar.AddComponent<MeshRenderer>();
    mesh.size = {2, 20, 2};
    mesh.material.color = {1, 0, 0, 1};
    mesh.material.unlit = true;
    for (int quality : {3, 1}) {
        SCOPED_TRACE(quality);
        renderer().SetQualityLevel(quality);
        Picture bare = Draw({});
        Picture covered = Draw({{AdPicture::Kind::TopBanner, 640, 40}});
        EXPECT_TRUE(covered.At(480, 340).Near(kAmber, 8)) << covered.At(480, 340);
        for (int y : {0, 200, 318, 319})
            for (int x : {100, 320})
                EXPECT_TRUE(covered.At(x, y).Near(bare.At(x, y), 2))
                    << x << "," << y << ": " << covered.At(x, y) << " not " << bare.At(x, y);
        EXPECT_TRUE(covered.At(320, 319).Near({255, 0, 0}));
        // A narrower strip leaves the game showing beside it.
        Picture narrow = Draw({{AdPicture::Kind::TopBanner, 320, 40}});
        EXPECT_TRUE(narrow.At(20, 340).Near(bare.At(20, 340), 2)) << narrow.At(20, 340);
    }
    EXPECT_EQ(renderer().LastFrame().cameras, 1);
    Draw({{AdPicture::Kind::Interstitial, 640, 360, 0, true}});
    EXPECT_EQ(renderer().LastFrame().cameras, 0) << "nothing of the game shows";
}

TEST_F(AdRenderTest, AnInterstitialCoversTheScreenWithACloseControl) {
    Load("Ui");
    Picture p = Draw({{AdPicture::Kind::Interstitial, 640, 360, 0, true}});
    EXPECT_TRUE(p.At(20, 340).Near(kInk, 8)) << p.At(20, 340);
    AdRect close = AdCloseControl(640, 360);
    EXPECT_TRUE(p.At(close.x + 1, close.y + close.height / 2).Near(kWhite, 8));
    EXPECT_GT(
        p.CountDifferent(close.x, close.y, close.x + close.width, close.y + close.height, kWhite),
        20);
    // Above the headline, beside the "Test Ad" mark, the ground is plain.
    EXPECT_EQ(p.CountDifferent(100, 330, 300, 360, kInk), 0);
    EXPECT_GT(p.CountDifferent(0, 320, 100, 360, kInk), 20) << "the mark";
}

TEST_F(AdRenderTest, ARewardedVideoCountsDownWithoutACloseControl) {
    Load("Ui");
    Picture running = Draw({{AdPicture::Kind::Rewarded, 640, 360, 2.5, false}});
    AdRect close = AdCloseControl(640, 360);
    EXPECT_TRUE(running.At(close.x + close.width / 2, close.y + close.height / 2).Near(kInk, 8));
    // The bar: amber for the time left, white for the time gone.
    int barY = 360 * 3 / 4 + 2;
    EXPECT_TRUE(running.At(130, barY).Near(kAmber, 8)) << running.At(130, barY);
    EXPECT_TRUE(running.At(500, barY).Near(kWhite, 8)) << running.At(500, barY);
    // The digit above the bar.
    EXPECT_GT(running.CountDifferent(300, 290, 340, 340, kInk), 50);
    Picture done = Draw({{AdPicture::Kind::Rewarded, 640, 360, 0, true}});
    EXPECT_TRUE(done.At(close.x + 1, close.y + close.height / 2).Near(kWhite, 8));
    EXPECT_EQ(done.CountDifferent(300, 290, 340, 340, kInk), 0);
}

}  // namespace
}  // namespace curbside::testing
