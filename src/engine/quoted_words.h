// SPDX-License-Identifier: MIT
// Lines of words as scripts and replay files write them: words part at blanks,
// and a word in double quotes may hold blanks ("/Canvas/Pause Panel") or be
// empty (""). The two formats escape differently inside quotes, so the caller
// names its rules; a line already written must always read the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

enum class QuotedEscapes {
    // Scripts: only \" and \\ escape; any other backslash stands as written,
    // so a hand-written "C:\dir" keeps its backslash.
    QuoteAndBackslash,
    // Replay files: a backslash always escapes the next character, \n and \r
    // reading as line breaks; a backslash at the end leaves the word open.
    Every,
};

struct QuotedWordRules {
    std::string_view blanks;  // the characters that part words outside quotes
    QuotedEscapes escapes;
};

inline constexpr QuotedWordRules kScriptWords{" \t", QuotedEscapes::QuoteAndBackslash};
inline constexpr QuotedWordRules kReplayWords{" ", QuotedEscapes::Every};

// The words of `line`; nullopt with `error` set ("a quoted word is not
// closed") when a quote is left open.
std::optional<std::vector<std::string>> SplitQuotedWords(std::string_view line,
                                                         const QuotedWordRules& rules,
                                                         std::string& error);

// A word read from a file as a message quotes it: in single quotes, with line
// breaks, tabs, other control bytes, bytes past ASCII, the quote and the
// backslash escaped (\n, \t, \x1b, \', \\), and cut short after `maxBytes`,
// so a message stays one printable line whatever the file held.
std::string QuotedForMessage(std::string_view word, size_t maxBytes = 200);
// Text from a file or a script inside a message, with its control bytes
// escaped (\n, \t, \x1b) and everything else as it is.
std::string PrintableText(std::string_view text);

}  // namespace curbside
