// SPDX-License-Identifier: MIT
// The word splitter scripts and replay files share: each format's quoting and
// escapes, and the one error, an unclosed quote.
#include "engine/quoted_words.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

using Words = std::vector<std::string>;

// The rules are held by pointer so that one table can cover both formats, each row naming the one
// that splits its line.
struct SplitCase {
    const char* name;
    const QuotedWordRules* rules;
    std::string_view line;
    Words words;
};

// Blanks alone give an empty list, while a pair of quotes gives one word of length zero. The
// formats also differ on an escape they give no meaning: a script keeps the backslash, so \x stays
// two characters, while a replay drops it, so \q becomes q.
const SplitCase kSplitCases[] = {
    {"plain words", &kScriptWords, "press /Canvas/Play", {"press", "/Canvas/Play"}},
    {"quoted blanks",
     &kScriptWords,
     "press \"/Canvas/Pause Panel\"",
     {"press", "/Canvas/Pause Panel"}},
    {"empty quoted word", &kScriptWords, "print \"\" x", {"print", "", "x"}},
    {"trailing and doubled blanks", &kScriptWords, "  wait   1  \t", {"wait", "1"}},
    {"blank line", &kScriptWords, " \t ", {}},
    {"script tabs part words", &kScriptWords, "a\tb", {"a", "b"}},
    {"script escapes quote and backslash", &kScriptWords, R"("say \"hi\" \\")", {R"(say "hi" \)"}},
    {"script keeps other backslashes", &kScriptWords, R"("C:\dir\n" \x)", {R"(C:\dir\n)", R"(\x)"}},
    {"quote inside a plain word", &kScriptWords, "a\"b", {"a\"b"}},
    {"replay tabs stay in words", &kReplayWords, "a\tb c", {"a\tb", "c"}},
    {"replay line breaks", &kReplayWords, R"("one\ntwo\r" "\q")", {"one\ntwo\r", "q"}},
    {"replay empty word", &kReplayWords, "key \"\" 1", {"key", "", "1"}},
    {"replay escaped backslash at the end", &kReplayWords, R"("Odd key\\")", {"Odd key\\"}},
};

TEST(QuotedWords, SplitsAsEachFormatWrites) {
    for (const SplitCase& c : kSplitCases) {
        std::string error;
        auto words = SplitQuotedWords(c.line, *c.rules, error);
        // Stops the test at a line that was refused, since the next check reads through the
        // result.
        ASSERT_TRUE(words) << c.name << ": " << error;
        EXPECT_EQ(*words, c.words) << c.name;
    }
}

TEST(QuotedWords, AnUnclosedQuoteIsAnError) {
    struct Open {
        const QuotedWordRules* rules;
        std::string_view line;
    };
    // In the second script row the backslash escapes the last quote, so that quote is text and the
    // word is still open when the line ends.
    const Open kOpen[] = {
        {&kScriptWords, "press \"/Canvas/Add"},
        {&kScriptWords, R"(print "ends in \")"},
        {&kReplayWords, "\""},
        // In a replay file a last backslash escapes nothing and leaves the word open.
        {&kReplayWords, R"("word\)"},
    };
    for (const Open& o : kOpen) {
        // Starts empty for each row, so the message checked below must come from this call.
        std::string error;
        EXPECT_FALSE(SplitQuotedWords(o.line, *o.rules, error)) << o.line;
        EXPECT_EQ(error, "a quoted word is not closed") << o.line;
    }
}

}  // namespace
}  // namespace curbside
