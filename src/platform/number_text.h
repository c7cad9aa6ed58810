// The texts of the figures on the game's screens: cash, rewards and distances as
// plain integers, play times as a float in its shortest general form with the
// device's decimal separator. Nearest-integer rounding is mathf::RoundToInt.
#pragma once

#include <string>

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

}  // namespace curbside
