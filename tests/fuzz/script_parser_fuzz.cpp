// SPDX-License-Identifier: MIT
// Any bytes as a script: the parser accepts it or names the first bad line.
#include <string>
#include <string_view>

#include "engine/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = curbside::ScriptRunner::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script", error);
    if (!script && !error.starts_with("fuzz.script")) __builtin_trap();  // a failure names the line
    return 0;
}
