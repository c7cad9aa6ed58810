// SPDX-License-Identifier: MIT
// The ads as a player sees them in the game's window (SDL's offscreen driver):
// the menu's top banner, the app-open house ad, an interstitial over a result
// screen, the Big banner beside the result, and a rewarded video's count-down,
// each checked by its pixels. Skipped without an OpenGL context.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::shared_ptr<unsigned char> pixels;
    // y from the bottom, as the screen counts.
    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p =
            pixels.get() + static_cast<size_t>(((height - 1 - y) * width + x) * 4);
        return {p[0], p[1], p[2]};
    }
    bool Near(int x, int y, std::array<int, 3> c, int tolerance = 10) const {
        auto a = At(x, y);
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - c[i]) > tolerance) return false;
        return true;
    }
};

Shot Load(const fs::path& file) {
    Shot s;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &s.width, &s.height, &channels, 4);
    if (data) s.pixels.reset(data, stbi_image_free);
    return s;
}

constexpr std::array<int, 3> kAmber{250, 184, 26}, kInk{20, 23, 31}, kWhite{245, 245, 240};

class ProgramScreenshotsTest : public ::testing::Test {
protected:
    // Runs the program in its window with the script; false when there is no GL.
    // The GL driver's own leftovers at exit are no leak of the game's, so the
    // sanitizer build does not look for leaks in these runs.
    bool Play(const std::string& name, const std::string& arguments) {
        out = fs::path(CURBSIDE_BINARY_DIR) / "ads_screenshots" / name;
        fs::remove_all(out);
        fs::create_directories(out);
        const fs::path program = fs::path(CURBSIDE_TEST_DIR) / "ads" / "program";
        std::string command =
            "cd '" + out.string() +
            "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            (fs::path(CURBSIDE_BINARY_DIR) / "curbside").string() + "' --window 1280x720 " +
            arguments + " --ads '" + (program / "quick_ads.json").string() + "' --data-dir '" +
            out.string() + "' --script '" + (program / (name + ".script")).string() +
            "' --dump-state dump.json > run.txt 2>&1";
        int status = std::system(command.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == 2) return false;
        EXPECT_EQ(code, 0) << "see " << (out / "run.txt");
        return code == 0;
    }
    fs::path out;
};

TEST_F(ProgramScreenshotsTest, TheMenuShowsItsTopBanner) {
    if (!Play("menu_banner", "")) GTEST_SKIP() << "no OpenGL context with the offscreen driver";
    Shot menu = Load(out / "menu_banner.png");
    ASSERT_EQ(menu.width, 1280);
    // The strip spans the top edge; the game shows below it. Its words stand
    // between the car and INSTALL, a green button at the right.
    EXPECT_TRUE(menu.Near(900, 719 - 32, kAmber)) << menu.At(900, 687)[0];
    EXPECT_TRUE(menu.Near(1160, 719 - 40, {46, 174, 89}, 20)) << menu.At(1160, 679)[1];
    EXPECT_TRUE(menu.Near(640, 719, kInk));
    EXPECT_FALSE(menu.Near(640, 719 - 80, kAmber));
    // After the window shrinks, the ad's mark still shows in the strip's top-right
    // corner and its car at the left, instead of both beyond the screen's edges.
    Shot small = Load(out / "menu_banner_small.png");
    ASSERT_EQ(small.width, 960);
    EXPECT_TRUE(small.Near(960 - 24, 539 - 14, kInk)) << small.At(936, 525)[0];
    EXPECT_TRUE(small.Near(1, 539 - 32, kInk)) << "the strip's frame at the left edge";
}

// A whole drag race in the window, which plays at real speed: about 20 s, the
// longest case of the suite, as long as the race and the video's count-down.
TEST_F(ProgramScreenshotsTest, FullScreenAdsAndTheBigBannerOverADragRace) {
    if (!Play("drag_ads", "--scene Game"))
        GTEST_SKIP() << "no OpenGL context with the offscreen driver";
    const int w = 1280, h = 720;
    const int closeSize = h / 10, closeX = w - closeSize - closeSize / 3,
              closeY = h - closeSize - closeSize / 3;

    Shot open = Load(out / "app_open.png");
    EXPECT_TRUE(open.Near(20, h - 20, {26, 41, 77}));  // the house ad's night blue
    EXPECT_TRUE(open.Near(closeX + 1, closeY + closeSize / 2, kWhite));  // its close control

    Shot inter = Load(out / "interstitial.png");
    EXPECT_TRUE(inter.Near(20, h - 20, kInk));
    EXPECT_TRUE(inter.Near(closeX + 1, closeY + closeSize / 2, kWhite));

    Shot result = Load(out / "result_banner.png");
    EXPECT_TRUE(result.Near(290, 5, kAmber)) << "the Big banner in the bottom-left corner";
    EXPECT_TRUE(result.Near(1, 1, kInk));
    EXPECT_FALSE(result.Near(closeX + 1, closeY + closeSize / 2, kWhite))
        << "the interstitial has gone";

    Shot video = Load(out / "rewarded.png");
    const int barX = (w - w * 3 / 5) / 2, barY = h * 3 / 4 + 2;
    EXPECT_TRUE(video.Near(barX + 2, barY, kAmber)) << "the count-down bar";
    EXPECT_TRUE(video.Near(closeX + closeSize / 2, closeY + closeSize / 2, kInk))
        << "no close control yet";
}

}  // namespace
