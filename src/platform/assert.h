// SPDX-License-Identifier: MIT
// Programmer errors: CURBSIDE_ASSERT(condition, "message") where an invariant is
// the caller's duty (a second physics scene in one world, a facade used with no
// world running). A broken one prints the message, the condition and the place
// on stderr and aborts, in every build: carrying on would only turn it into a
// stranger fault further on. Bad input (a damaged file, a failed load) is no
// programmer error: it keeps its one log line and its status.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace curbside {

[[noreturn]] inline void AssertionFailed(const char* message, const char* condition,
                                         const char* file, int line) {
    std::fprintf(stderr, "curbside: %s (%s failed at %s:%d)\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace curbside

#define CURBSIDE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)     \
                 : ::curbside::AssertionFailed((message), #condition, __FILE__, __LINE__))
