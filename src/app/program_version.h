// SPDX-License-Identifier: MIT
// Which program this is: its version and the hash of its own file, for --version and for
// the build a recording names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace curbside {

// Folds the bytes of `file` into `hash`; a file that cannot be read adds nothing.
uint64_t HashFile(const std::filesystem::path& file, uint64_t hash);

// The hash of the running program's file: any change to the code is another build.
uint64_t ProgramFileHash();

// --version's text: the version, the commit it was built from when the build knew it, and
// the program file's hash.
std::string VersionText();

}  // namespace curbside
