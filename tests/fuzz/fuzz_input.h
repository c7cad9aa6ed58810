// SPDX-License-Identifier: MIT
// For the fuzz targets: a private folder of this process where each input is
// written as a file, since scenes and prefabs are read from files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_types.h"

namespace curbside::fuzz {

inline const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        auto f =
            std::filesystem::temp_directory_path() / ("curbside-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f / "prefabs");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(WorkFolder(), ec);
        });
        return f;
    }();
    return folder;
}

inline void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace curbside::fuzz

// Every type of the game registered before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    curbside::testing::RegisterGameTypesAndBelow();
    return 0;
}
