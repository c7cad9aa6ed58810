// The size of the screen (window or headless surface) in pixels.
#pragma once

namespace curbside {

class Screen {
public:
    static int Width();
    static int Height();
    // Set by the window (or the headless runner); 1280x720 until then.
    static void SetSize(int width, int height);
};

}  // namespace curbside
