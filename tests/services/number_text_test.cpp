// SPDX-License-Identifier: MIT
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/world.h"
#include "platform/math.h"
#include "services/desktop_application.h"

namespace curbside {
namespace {

// Turns floats and integers into display text and checks the edges of each conversion. Most
// play-time tests pass a NumberFormat directly; one installs a backend instead, to show that the
// short overload asks the current application for its culture. The remaining tests cover
// float-to-int steps, where truncation and rounding differ but both saturate.
TEST(NumberText, PlayTimesInTheGeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Exponent form starts at 1E+07 and below 0.0001. 9999999 still fits in seven digits, while
    // 12345678 is rounded to 1.234568E+07. Trailing zeros are dropped, so 40.0 gives "40".
    const Case cases[] = {
        {12.5f, "12.5"},
        {40.0f, "40"},
        {12.75f, "12.75"},
        {0.1f, "0.1"},
        {42.5f, "42.5"},
        {0.0f, "0"},
        {1.0f / 3.0f, "0.3333333"},
        {123.456f, "123.456"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {3.0e38f, "3E+38"},
        {0.0001f, "0.0001"},
        {0.0001234f, "0.0001234"},
        {0.00001f, "1E-05"},
        {0.00001234f, "1.234E-05"},
        {1.0e-30f, "1E-30"},
        {59.99999f, "59.99999"},
        {59.999999f, "60"},
        {-2.5f, "-2.5"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayTimeText(c.value, NumberFormat{}), c.text) << c.text;
}

TEST(NumberText, TheCulturesSeparatorReplacesThePoint) {
    EXPECT_EQ(PlayTimeText(12.5f, {","}), "12,5");
    EXPECT_EQ(PlayTimeText(40.0f, {","}), "40");
    EXPECT_EQ(PlayTimeText(12345678.0f, {","}), "1,234568E+07");
    // A separator may be several bytes long. The expected literal is split because a hex escape
    // would otherwise swallow the digits 25.
    EXPECT_EQ(PlayTimeText(0.25f, {"\xd9\xab"}),
              "0\xd9\xab"
              "25");
}

TEST(NumberText, PlayTimesFollowTheDevicesCurrentCulture) {
    World world;
    struct CommaDevice : DesktopApplication {
        NumberFormat NumberCulture() const override { return {","}; }
    } device;
    Application::Install(&device);
    EXPECT_EQ(PlayTimeText(42.5f), "42,5");
    // The default comes back before device goes out of scope. Its culture depends on the
    // environment, so the next line compares against a computed text, not a fixed one.
    Application::Install(nullptr);
    EXPECT_EQ(PlayTimeText(42.5f), PlayTimeText(42.5f, DesktopApplication().NumberCulture()));
}

TEST(NumberText, IntegersHaveNoGrouping) {
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(1500), "1500");
    EXPECT_EQ(IntegerText(-700), "-700");
    // The minimum has no positive int counterpart, so negating it first would overflow.
    EXPECT_EQ(IntegerText(std::numeric_limits<int>::min()), "-2147483648");
}

TEST(NumberText, WholeSecondsTruncateTowardZeroAndSaturate) {
    EXPECT_EQ(WholeSeconds(42.5f), 42);
    EXPECT_EQ(WholeSeconds(0.99f), 0);
    EXPECT_EQ(WholeSeconds(40.0f), 40);
    EXPECT_EQ(WholeSeconds(-1.5f), -1);
    // 3.0e9 is above 2147483647, and a plain cast of such a float is undefined in C++.
    EXPECT_EQ(WholeSeconds(3.0e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(WholeSeconds(-3.0e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(WholeSeconds(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NumberText, DistancesRoundHalvesToEven) {
    EXPECT_EQ(IntegerText(mathf::RoundToInt(124.6f)) + "m", "125m");
    // Of the two equally near integers the even one wins: 2.5 goes down to 2, 3.5 goes up to 4.
    EXPECT_EQ(mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(mathf::RoundToInt(-2.5f), -2);
    // A distance from a car that fell out of the world must not wrap round.
    EXPECT_EQ(mathf::RoundToInt(3.0e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(mathf::RoundToInt(-3.0e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace curbside
