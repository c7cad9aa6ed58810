// The ad network's pictures as drawn over the game: the top strip, the Big
// banner in the bottom-left corner, a full-screen interstitial with its close
// control, and a rewarded video's count-down without one.
#include <gtest/gtest.h>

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
    // Inside each banner's frame: its amber ground, away from the car.
    EXPECT_TRUE(p.At(600, 340).Near(kAmber, 8)) << p.At(600, 340);
    EXPECT_TRUE(p.At(5, 345).Near(kAmber, 8) || p.At(5, 345).Near(kInk, 8));
    EXPECT_TRUE(p.At(290, 5).Near(kAmber, 8)) << p.At(290, 5);
    EXPECT_TRUE(p.At(0, 0).Near(kInk, 8)) << p.At(0, 0);  // its frame
    // Between them the game shows as before.
    Picture bare = Draw({});
    EXPECT_EQ(p.At(450, 180).r, bare.At(450, 180).r);
    EXPECT_FALSE(bare.At(600, 340).Near(kAmber, 8));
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
    EXPECT_EQ(p.CountDifferent(0, 300, 200, 360, kInk), 0);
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
