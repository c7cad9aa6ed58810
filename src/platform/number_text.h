// SPDX-License-Identifier: MIT
// The texts of the figures on the game's screens: cash, rewards and distances as
// plain integers, play times as a float in its shortest general form with the
// device's decimal separator. Nearest-integer rounding is mathf::RoundToInt.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "platform/app_services.h"

namespace curbside {

// Decimal, a minus sign when negative, no grouping: 1500 -> "1500".
std::string IntegerText(int value);

// At most 7 significant digits, no trailing zeros, no separator for a whole
// number, scientific form ("1.234568E+07", "1E-05") only when the exponent is
// below -4 or at least 7: 12.5 -> "12.5", 40 -> "40", 0.1f -> "0.1".
std::string PlayTimeText(float seconds, const NumberFormat& culture);
// The same with the device's current culture (Application::NumberCulture()).
std::string PlayTimeText(float seconds);

// The whole seconds of a play time, truncated toward zero and saturated at the
// int range (NaN gives 0), so a damaged time cannot overflow the totals.
int WholeSeconds(float seconds);

// Reads the whole of `text` as a number, in the C locale: no spaces, no sign
// other than a leading '-', nothing after it. False (and `out` unchanged) when
// it is not one or does not fit.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The shortest decimal form that reads back as the same float: 0.1f -> "0.1".
inline std::string ShortestText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace curbside
