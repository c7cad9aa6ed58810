// SPDX-License-Identifier: MIT
// The debug log: plain text lines, one per message, no levels or prefixes. Lines
// go to stderr and to the log file in the user data folder; tests can capture them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace curbside {

void DebugLog(std::string_view line);
// Replaces the placeholders {0}, {1}, ... with the arguments, then logs the line.
std::string FormatPlaceholders(std::string_view format,
                               std::initializer_list<std::string_view> args);

}  // namespace curbside
