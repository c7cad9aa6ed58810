// SPDX-License-Identifier: MIT
// Draws what the ad network shows, above the game and its interface: the top
// banner strip, the 300 x 250 banner in the bottom-left corner, and a
// full-screen interstitial, rewarded video (a count-down bar and digit, then a
// close control) or app-open house ad of the game itself (one of its cars and
// its three modes). Flat rectangles and the words of a test ad, added to the
// interface's batch so they cost no draws of their own. Positions are pixels
// from the bottom-left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

struct AdPicture {
    enum class Kind { TopBanner, BigBanner, Interstitial, Rewarded, AppOpen };
    Kind kind = Kind::TopBanner;
    int width = 0, height = 0;  // banners: their size; full-screen ads fill the screen
    double countdown = 0;       // rewarded: seconds left before the reward
    bool closeable = false;
    int variant = 0;  // picks the house ad's car, the banner's colours
};

// Where the close control of a full-screen ad sits on a screen of that size.
struct AdRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};
AdRect AdCloseControl(int screenWidth, int screenHeight);

// The lowest screen row (from the bottom) from which `pictures` cover every
// pixel up to the top with opaque paint: a top banner as wide as the screen
// covers its strip, a full-screen ad the whole screen (0). `screenHeight` when
// nothing is covered.
int AdCoveredFrom(const std::vector<AdPicture>& pictures, int screenWidth, int screenHeight);

class UiBatch;

// Writes one line of words centred in a box of screen pixels, in the interface's
// fonts (the renderer's; without it the ads carry pictures only).
using AdTextWriter = std::function<void(std::string_view words, AdRect box, int pixelSize,
                                        bool bold, float r, float g, float b)>;

// Adds `pictures`, in order, to the batch: each ad as a network's test ad
// looks, its "Test Ad" mark, a headline, a line of text and an INSTALL button
// beside one of the game's cars.
void AddAdPictures(const std::vector<AdPicture>& pictures, int screenWidth, int screenHeight,
                   UiBatch& batch, const AdTextWriter& write = {});

}  // namespace curbside
