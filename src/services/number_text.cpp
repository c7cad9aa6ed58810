// SPDX-License-Identifier: MIT
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace curbside {

std::string IntegerText(int value) { return std::to_string(value); }

std::string PlayTimeText(float seconds, const NumberFormat& culture) {
    // The game's figures were always written as the float's default text, which
    // names the special values in words.
    if (std::isnan(seconds)) return "NaN";
    if (std::isinf(seconds)) return seconds > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // to_chars ignores the process locale, so the separator below is the only one.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 7);
    std::string text;
    for (const char* c = buffer; error == std::errc{} && c != end; ++c) {
        if (*c == '.')
            text += culture.decimalSeparator;
        else if (*c == 'e')
            text += 'E';
        else
            text += *c;
    }
    return text;
}

std::string PlayTimeText(float seconds) {
    return PlayTimeText(seconds, Application::NumberCulture());
}

int WholeSeconds(float seconds) {
    if (std::isnan(seconds)) return 0;
    constexpr float kLimit = 2147483648.0f;  // 2^31, exactly representable
    if (seconds >= kLimit) return std::numeric_limits<int>::max();
    if (seconds < -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);  // conversion truncates toward zero
}

}  // namespace curbside
