// SPDX-License-Identifier: MIT
#include "app/program_version.h"

#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "build_version.h"
#include "engine/replay.h"

namespace curbside {

// Identifies the running build by its own bytes: the program's file is folded into a hash seeded
// with the program's name, and the version text prints the result as sixteen hex digits.
uint64_t HashFile(const std::filesystem::path& file, uint64_t hash) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and fails the stream, so gcount tells how many bytes
        // of the buffer are new.
        hash = Fnv1a(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())), hash);
    }
    return hash;
}

uint64_t ProgramFileHash() { return HashFile("/proc/self/exe", Fnv1a("curbside")); }

std::string VersionText() {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ProgramFileHash()));
    std::string text = "curbside " CURBSIDE_VERSION "\n";
    constexpr std::string_view kCommit = CURBSIDE_COMMIT;
    if (!kCommit.empty()) text += "commit " + std::string(kCommit) + "\n";
    return text + "program file " + hash + "\n";
}

}  // namespace curbside
