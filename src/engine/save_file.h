// SPDX-License-Identifier: MIT
// A portable copy of the saved values: a JSON file that names its format and
// version and lists every key with its type and value,
//
//     {"format": "curbside-save", "version": 1,
//      "keys": {"Cash": {"type": "int", "value": 150}, "Sound": {"type": "float", "value": 1}}}
//
// Reading checks the whole file before anything is handed back, so a caller
// writes all of it or none. Which keys exist and what they may hold is the
// game's to say: the caller passes that check in.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preference_store.h"

namespace curbside::save_file {

inline constexpr std::string_view kFormat = "curbside-save";
inline constexpr int kVersion = 1;
inline constexpr size_t kMaxBytes = 1 << 20;  // thousands of times a full save

// Empty when `value` may be saved under `key`, otherwise the reason it may not.
using ValueCheck =
    std::function<std::string(std::string_view key, const PreferenceBackend::Value&)>;

struct Refused {
    std::string key, reason;
};

// The file's text for `entries` in their order, every one of them: a copy
// that left a value out would lose it at the next import. Those the check
// refuses, which an import refuses until they are mended, are listed in
// `refused`.
std::string Write(const std::vector<PreferenceBackend::Entry>& entries, const ValueCheck& check,
                  std::vector<Refused>& refused);

// Every entry of the file, sorted by key, or nullopt with `error` set to one
// line: the key and the reason when a value is refused ("key \"Cash\": saved
// as an integer, not a float"), otherwise what is wrong with the file.
std::optional<std::vector<PreferenceBackend::Entry>> Read(std::string_view text,
                                                          const ValueCheck& check,
                                                          std::string& error);

}  // namespace curbside::save_file
