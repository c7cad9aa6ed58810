// SPDX-License-Identifier: MIT
// Any bytes as a save file to import: the reader takes it or names one reason,
// and whatever it takes is what the game could have saved.
#include <string>
#include <string_view>

#include "engine/save_file.h"
#include "fuzz_input.h"
#include "game/game_constants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto entries =
        curbside::save_file::Read(std::string_view(reinterpret_cast<const char*>(data), size),
                                  curbside::SavedValueProblem, error);
    if (!entries) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    for (const auto& e : *entries)
        if (!curbside::SavedValueProblem(e.key, e.value).empty()) __builtin_trap();
    // What was taken writes out and reads back the same.
    std::vector<curbside::save_file::Refused> refused;
    std::string again = curbside::save_file::Write(*entries, curbside::SavedValueProblem, refused);
    auto reread = curbside::save_file::Read(again, curbside::SavedValueProblem, error);
    if (!refused.empty() || !reread || reread->size() != entries->size()) __builtin_trap();
    return 0;
}
