// SPDX-License-Identifier: MIT
// The size of the screen (window or headless surface) in pixels.
#pragma once

#include <functional>

namespace curbside {

class Screen {
public:
    static int Width();
    static int Height();
    // Set by the window (or the headless runner); 1280x720 before either sets it.
    static void SetSize(int width, int height);
    // Asks for a screen of this size (a script's "screen"): a window resizes to
    // it and then sets the size from its drawable; without one it is set at once.
    static void RequestSize(int width, int height);
    // The window's way of resizing; empty when there is no window.
    using Resizer = std::function<void(int width, int height)>;
    static void SetResizer(Resizer resizer);
};

}  // namespace curbside
