// SPDX-License-Identifier: MIT
// Any bytes as a recording: the reader accepts it or refuses it with one
// printable line. The bytes are read twice, as they are and signed with a good end line, so the
// search gets past the checksum into every record; what is accepted must come
// back the same through another write and read.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/replay.h"

using curbside::Replay;

namespace {

void Check(std::string_view text) {
    std::string error;
    auto replay = Replay::Parse(text, "", error);
    if (!replay) {
        // One printable line: no byte of the file reaches the terminal as a command.
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
        if (error.empty()) __builtin_trap();
        return;
    }
    std::string again = replay->Serialize();
    auto back = Replay::Parse(again, "", error);
    if (!back || back->events != replay->events || back->passes != replay->passes ||
        back->Serialize() != again)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Check(text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    char end[64];
    std::snprintf(end, sizeof end, "end 1000 %llx\n",
                  static_cast<unsigned long long>(curbside::Fnv1a(text)));
    Check(text + end);
    return 0;
}
