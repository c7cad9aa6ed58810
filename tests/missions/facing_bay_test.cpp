// SPDX-License-Identifier: MIT
// A bay that asks for a heading tells a car facing that way, within its
// tolerance, from one facing any other way, also across the turn from -180
// to 180 degrees.
#include <gtest/gtest.h>

#include <cmath>

#include "missions/facing_bay.h"

namespace curbside {
namespace {

Vector3 Heading(float degrees) {
    const float r = degrees / kRad2Deg;
    return {std::sin(r), 0, std::cos(r)};
}

TEST(FacingBay, FacesTheAskedHeadingWithinItsTolerance) {
    struct Case {
        float asked, car;
        bool faces;
    } cases[] = {
        {0, 0, true},     {0, 34, true},     {0, -34, true},   {0, 36, false},
        {0, 180, false},  {180, -179, true}, {180, 150, true}, {-180, 179, true},
        {135, 100, true}, {135, -45, false}, {90, 126, false}, {90, 450, true},
    };
    for (const Case& c : cases) {
        FacingBay bay;
        bay.heading = c.asked;
        EXPECT_EQ(bay.Faces(Heading(c.car)), c.faces) << c.asked << " " << c.car;
    }
    FacingBay bay;
    EXPECT_FALSE(bay.Faces({0, 1, 0})) << "a car on its nose faces no way";
}

}  // namespace
}  // namespace curbside
