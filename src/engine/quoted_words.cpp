// SPDX-License-Identifier: MIT
#include "engine/quoted_words.h"

namespace curbside {
namespace {

// Reads the quoted word that starts after the opening quote at `i`; false when
// the line ends before its closing quote.
bool ReadQuoted(std::string_view line, size_t& i, QuotedEscapes escapes, std::string& word) {
    // On success `i` is left just past the closing quote, where the caller goes on. With either
    // set of rules the rest of a line reading a\"b" gives the word a"b.
    while (i < line.size()) {
        char c = line[i++];
        if (c == '"') return true;
        if (c == '\\') {
            if (escapes == QuotedEscapes::Every) {
                if (i >= line.size()) return false;
                char e = line[i++];
                // Characters other than n and r stand for themselves, so \t reads as a plain t
                // here.
                c = e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            } else if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                c = line[i++];
            }
        }
        word += c;
    }
    return false;
}

// Control bytes as escapes; with `quoted`, also the quote, the backslash and
// bytes past ASCII, so the word inside single quotes reads back unambiguously.
void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        // A plain char may be signed; without the cast a byte past ASCII could count as below 0x20
        // and index kHex with a negative number.
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (quoted && (c == '\'' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code == 0x7f || (quoted && code > 0x7f)) {
            out += "\\x";
            // The high half of the byte, then the low: 0x1b gives 1 and b.
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else {
            out += c;
        }
    }
}

}  // namespace

std::optional<std::vector<std::string>> SplitQuotedWords(std::string_view line,
                                                         const QuotedWordRules& rules,
                                                         std::string& error) {
    auto isBlank = [&](char c) { return rules.blanks.find(c) != std::string_view::npos; };
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted word only at the word's start: ab"c stays one word with its
        // quote, while "a"b gives the two words a and b.
        if (line[i] == '"') {
            ++i;
            if (!ReadQuoted(line, i, rules.escapes, word)) {
                error = "a quoted word is not closed";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string QuotedForMessage(std::string_view word, size_t maxBytes) {
    std::string out = "'";
    // The cut counts bytes before escaping, so 200 control bytes can still become 800 characters.
    AppendEscaped(out, word.substr(0, maxBytes), true);
    if (word.size() > maxBytes) out += "...";
    return out + "'";
}

std::string PrintableText(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, false);
    return out;
}

}  // namespace curbside
