// SPDX-License-Identifier: MIT
#include "render/ad_pass.h"

#include <algorithm>
#include <cmath>

#include "render/ui_batch.h"

namespace curbside {
namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kInk{0.08f, 0.09f, 0.12f};
constexpr Rgb kWhite{0.96f, 0.96f, 0.94f};
constexpr Rgb kAmber{0.98f, 0.72f, 0.10f};
constexpr Rgb kRoad{0.22f, 0.23f, 0.26f};
// The house ads' car paints, one per variant.
constexpr Rgb kPaints[] = {{0.86f, 0.16f, 0.14f}, {0.12f, 0.45f, 0.85f}, {0.15f, 0.70f, 0.32f}};

void Fill(UiBatch& b, int x, int y, int w, int h, Rgb c) {
    if (w <= 0 || h <= 0) return;
    b.AddFlat({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
               static_cast<float>(h)},
              {c.r, c.g, c.b, 1});
}

// A side view of one of the game's cars inside the box.
void Car(UiBatch& b, int x, int y, int w, int h, Rgb paint) {
    int body = h * 2 / 5;
    Fill(b, x, y + h / 5, w, body, paint);
    Fill(b, x + w / 4, y + h / 5 + body, w / 2, h / 4, paint);
    Fill(b, x + w / 4 + w / 20, y + h / 5 + body + h / 25, w / 2 - w / 10, h / 4 - h / 12,
         {0.65f, 0.82f, 0.95f});
    int wheel = h * 2 / 5;
    Fill(b, x + w / 8, y, wheel, wheel, kInk);
    Fill(b, x + w - w / 8 - wheel, y, wheel, wheel, kInk);
}

// A digit 0-9 in seven segments.
void Digit(UiBatch& b, int digit, int x, int y, int size, Rgb c) {
    static constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    unsigned s = kSegments[std::clamp(digit, 0, 9)];
    int w = size / 2, t = std::max(2, size / 10);
    if (s & 0x01) Fill(b, x, y + size - t, w, t, c);                 // top
    if (s & 0x02) Fill(b, x + w - t, y + size / 2, t, size / 2, c);  // upper right
    if (s & 0x04) Fill(b, x + w - t, y, t, size / 2, c);             // lower right
    if (s & 0x08) Fill(b, x, y, w, t, c);                            // bottom
    if (s & 0x10) Fill(b, x, y, t, size / 2, c);                     // lower left
    if (s & 0x20) Fill(b, x, y + size / 2, t, size / 2, c);          // upper left
    if (s & 0x40) Fill(b, x, y + size / 2 - t / 2, w, t, c);         // middle
}

void CloseControl(UiBatch& b, int sw, int sh) {
    AdRect r = AdCloseControl(sw, sh);
    Fill(b, r.x, r.y, r.width, r.height, kWhite);
    // A cross of small steps along both diagonals.
    int steps = 8, cell = r.width / (steps + 2);
    for (int i = 0; i < steps; ++i) {
        Fill(b, r.x + cell * (i + 1), r.y + cell * (i + 1), cell, cell, kInk);
        Fill(b, r.x + cell * (i + 1), r.y + r.height - cell * (i + 2), cell, cell, kInk);
    }
}

constexpr Rgb kGo{0.18f, 0.68f, 0.35f};
constexpr const char* kHeadline = "Curbside: park like a pro";
constexpr const char* kLine = "Free city driving, stunts and drag races";

void Words(const AdTextWriter& write, std::string_view words, int x, int y, int w, int h, int size,
           bool bold, Rgb c) {
    if (write && w > 0 && h > 0 && size >= 6) write(words, {x, y, w, h}, size, bold, c.r, c.g, c.b);
}

// The small "Test Ad" mark every test creative carries, its top-left corner at
// x, top: dark on the amber banners, amber on the dark full-screen ads.
void TestMark(UiBatch& b, const AdTextWriter& write, int x, int top, int size, bool onDark) {
    int w = size * 5, h = size * 3 / 2;
    Fill(b, x, top - h, w, h, onDark ? kAmber : kInk);
    Words(write, "Test Ad", x, top - h, w, h, size, true, onDark ? kInk : kWhite);
}

void InstallButton(UiBatch& b, const AdTextWriter& write, int x, int y, int w, int h) {
    Fill(b, x, y, w, h, kGo);
    Words(write, "INSTALL", x, y, w, h, h / 2, true, kWhite);
}

void Banner(UiBatch& b, const AdPicture& p, int x, int y, const AdTextWriter& write) {
    Rgb paint = kPaints[p.variant % 3];
    Fill(b, x, y, p.width, p.height, kInk);
    Fill(b, x + 2, y + 2, p.width - 4, p.height - 4, kAmber);
    // One of the game's cars, as wide as a third of the strip or most of the rectangle.
    bool strip = p.width > p.height * 3;
    int carW = strip ? std::min(p.height * 2, p.width / 3) : p.width * 3 / 5;
    int carH = carW / 2;
    int carX = strip ? x + p.height / 4 : x + (p.width - carW) / 2;
    int carY = strip ? y + (p.height - carH) / 2 : y + p.height / 8;
    Car(b, carX, carY, carW, carH, paint);
    if (!strip) {
        // The three modes as tiles above the car.
        const Rgb tiles[] = {{0.20f, 0.60f, 0.90f}, {0.95f, 0.45f, 0.15f}, {0.85f, 0.20f, 0.45f}};
        int tw = p.width / 4, th = p.height / 6;
        for (int i = 0; i < 3; ++i)
            Fill(b, x + p.width / 16 + i * (tw + p.width / 16), y + p.height * 5 / 8, tw, th,
                 tiles[i]);
    }
    // The small mark in the corner that every ad carries.
    int mark = std::max(6, std::min(p.height / 3, 20));
    Fill(b, x + p.width - mark * 2 - 4, y + p.height - mark - 4, mark * 2, mark, kInk);
    if (strip) {
        // Mark, headline and line after the car, INSTALL before the corner mark.
        int textX = carX + carW + p.height / 4, button = p.height * 2;
        int textW = x + p.width - mark * 2 - button - 16 - textX;
        TestMark(b, write, textX, y + p.height - 3, std::max(6, p.height / 6), false);
        Words(write, kHeadline, textX, y + p.height / 3, textW, p.height / 3, p.height / 4, true,
              kInk);
        Words(write, kLine, textX, y + 3, textW, p.height / 3, p.height / 6, false, kInk);
        InstallButton(b, write, x + p.width - mark * 2 - button - 12, y + p.height / 5, button,
                      p.height * 3 / 5);
    } else {
        TestMark(b, write, x + 6, y + p.height - 6, 12, false);
        Words(write, kHeadline, x, y + p.height * 5 / 8 - 34, p.width, 28, 20, true, kInk);
        InstallButton(b, write, x + p.width - 110, y + 8, 100, 34);
    }
}

void FullScreen(UiBatch& b, const AdPicture& p, int sw, int sh, const AdTextWriter& write) {
    Rgb paint = kPaints[p.variant % 3];
    Fill(b, 0, 0, sw, sh, p.kind == AdPicture::Kind::AppOpen ? Rgb{0.10f, 0.16f, 0.30f} : kInk);
    // The road and a big car of the game.
    Fill(b, 0, sh / 6, sw, sh / 8, kRoad);
    Car(b, sw / 4, sh / 6 + sh / 16, sw / 2, sh / 3, paint);
    if (p.kind == AdPicture::Kind::AppOpen) {
        // The three modes as tiles: parking, stunt ramps, drag race.
        const Rgb tiles[] = {{0.20f, 0.60f, 0.90f}, {0.95f, 0.45f, 0.15f}, {0.85f, 0.20f, 0.45f}};
        int tw = sw / 5, th = sh / 8;
        for (int i = 0; i < 3; ++i)
            Fill(b, sw / 10 + i * (tw + sw / 20), sh * 3 / 4, tw, th, tiles[i]);
    }
    if (p.kind == AdPicture::Kind::Rewarded) {
        int barW = sw * 3 / 5, barX = (sw - barW) / 2, barY = sh * 3 / 4, barH = sh / 30;
        Fill(b, barX, barY, barW, barH, kWhite);
        double total = std::max(p.countdown, 0.0);
        int left = static_cast<int>(std::ceil(total));
        // The bar empties as the count-down runs; the digit says the seconds left.
        int filled = static_cast<int>(barW * std::clamp(total / 5.0, 0.0, 1.0));
        Fill(b, barX, barY, filled, barH, kAmber);
        if (left > 0)
            Digit(b, std::min(left, 9), sw / 2 - sh / 20, barY + barH * 2, sh / 10, kAmber);
    }
    // A test creative's words above the road; the app-open ad is the game's own welcome.
    const bool house = p.kind == AdPicture::Kind::AppOpen;
    TestMark(b, write, sw / 20, sh - sh / 20, std::max(8, sh / 40), true);
    if (p.kind != AdPicture::Kind::Rewarded) {
        int top = house ? sh * 3 / 4 - sh / 8 : sh * 3 / 4;
        Words(write, house ? "Welcome back to Curbside" : kHeadline, 0, top, sw, sh / 8, sh / 14,
              true, kWhite);
        Words(write, house ? "Tap the cross to drive on" : kLine, 0, top - sh / 10, sw, sh / 12,
              sh / 28, false, kWhite);
        if (!house) InstallButton(b, write, sw / 2 - sw / 10, sh / 40, sw / 5, sh / 11);
    } else {
        Words(write, "Watch to the end for your reward", 0, sh * 3 / 4 + sh / 6, sw, sh / 10,
              sh / 18, true, kWhite);
    }
    if (p.closeable) CloseControl(b, sw, sh);
}

}  // namespace

AdRect AdCloseControl(int screenWidth, int screenHeight) {
    int size = std::max(24, std::min(screenWidth, screenHeight) / 10);
    int margin = size / 3;
    return {screenWidth - size - margin, screenHeight - size - margin, size, size};
}

int AdCoveredFrom(const std::vector<AdPicture>& pictures, int sw, int sh) {
    int from = sh;
    for (const AdPicture& p : pictures) {
        if (p.kind == AdPicture::Kind::TopBanner) {
            // Its frame and ground are opaque; a narrower strip leaves the sides showing.
            if (p.width >= sw && p.height > 0) from = std::min(from, sh - p.height);
        } else if (p.kind != AdPicture::Kind::BigBanner) {
            from = 0;
        }
    }
    return std::max(from, 0);
}

void AddAdPictures(const std::vector<AdPicture>& pictures, int sw, int sh, UiBatch& b,
                   const AdTextWriter& write) {
    for (const AdPicture& p : pictures) {
        switch (p.kind) {
            case AdPicture::Kind::TopBanner:
                Banner(b, p, (sw - p.width) / 2, sh - p.height, write);
                break;
            case AdPicture::Kind::BigBanner:
                Banner(b, p, 0, 0, write);
                break;
            default:
                FullScreen(b, p, sw, sh, write);
                break;
        }
    }
}

}  // namespace curbside
