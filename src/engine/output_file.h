// SPDX-License-Identifier: MIT
// The files the program writes on request (a state dump, a recording, an
// exported save). A file at the path is replaced whole: the text is written
// beside it and renamed over it, so a crash leaves the old file or the new
// one. Only a regular file is replaced that way; a device (/dev/null,
// /dev/stdout) is written in place, and a folder, a pipe or anything else at
// the path is refused, never replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace curbside {

// False with the one-line reason in `why` when it was not written.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view text, std::string& why);

// Why the file could not be written, checked before a run rather than found
// at its end: empty when it can be.
std::string OutputFileProblem(const std::filesystem::path& file);

}  // namespace curbside
