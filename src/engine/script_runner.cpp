// SPDX-License-Identifier: MIT
#include "engine/script_runner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/quoted_words.h"
#include "engine/replay.h"
#include "engine/run_length.h"
#include "engine/world.h"
#include "platform/number_text.h"

namespace curbside {
namespace {

// How the current world's frames are drawn to a file; a headless world has none.
struct Screenshots {
    ScriptRunner::ScreenshotHook hook;
};
// The hook is kept with whichever world is current, so SetScreenshotHook and ScreenshotHookInUse
// reach the same hook only when called under the same world. The reference lets the setter assign
// through it.
ScriptRunner::ScreenshotHook& Hook() { return World::Current().Local<Screenshots>().hook; }

// Thrown by the helpers below without a position. Parse catches it for each line and puts the
// source and line number in front, so the helpers need not know where they are.
struct ParseError {
    std::string message;
};

std::vector<std::string> Tokens(std::string_view line) {
    std::string error;
    auto words = SplitQuotedWords(line, kScriptWords, error);
    if (!words) throw ParseError{error};
    return std::move(*words);
}

float Float(const std::string& s, const char* what) {
    float v = 0;
    // Infinity and NaN are refused as well as unreadable text. Comparisons with NaN are false, so
    // a range test such as v < 0 would let it through.
    if (!ParseNumber(s, v) || !std::isfinite(v))
        throw ParseError{std::string(what) + " must be a number, not " + QuotedForMessage(s)};
    return v;
}

int Int(const std::string& s, const char* what) {
    int v = 0;
    if (!ParseNumber(s, v))
        throw ParseError{std::string(what) + " must be a whole number, not " + QuotedForMessage(s)};
    return v;
}

// How many of the line's words `words` ("wait until") matches from the start;
// 0 unless all of them do.
size_t Matches(std::string_view words, const std::vector<std::string>& t) {
    size_t n = 0;
    while (!words.empty()) {
        size_t space = words.find(' ');
        std::string_view word = words.substr(0, space);
        // Whole words are compared. "wait until" gives 2 for the line "wait until active /A" and 0
        // for "wait 5": a partial match counts as none.
        if (n >= t.size() || t[n] != word) return 0;
        ++n;
        // npos + 1 wraps to 0, which would compare the last word a second time, so the last word
        // is handled apart.
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    }
    return n;
}

// ParseLine counts words and steps through them with this, so it must agree with what Read
// consumes for each kind.
size_t WordsTaken(ScriptArgumentKind kind) {
    return kind == ScriptArgumentKind::SavedValue ? 2 : 1;
}

// Reads one argument from t[i...], by its kind.
ScriptArgument Read(const ScriptArgumentRule& rule, const std::vector<std::string>& t, size_t i) {
    const std::string& word = t[i];
    switch (rule.kind) {
        case ScriptArgumentKind::Word:
            return word;
        case ScriptArgumentKind::Path:
            if (word.empty() || word[0] != '/')
                throw ParseError{"an object path starts with '/', not " + QuotedForMessage(word)};
            return word;
        case ScriptArgumentKind::Int:
            return Int(word, rule.what);
        case ScriptArgumentKind::Float:
            return Float(word, rule.what);
        case ScriptArgumentKind::NumberText: {
            // The value is parsed only to test the word and then dropped; the handler gets the
            // text itself.
            float f = 0;
            if (!ParseNumber(word, f))
                throw ParseError{std::string(rule.what) + " must be a number, not " +
                                 QuotedForMessage(word)};
            return word;
        }
        case ScriptArgumentKind::Key: {
            // KeyCode::None doubles as the answer for an unknown name, so a script cannot name it
            // as a key.
            KeyCode key = KeyFromName(word);
            if (key == KeyCode::None) throw ParseError{"unknown key " + QuotedForMessage(word)};
            return key;
        }
        case ScriptArgumentKind::DrivingInput:
            if (std::find(std::begin(kDrivingInputs), std::end(kDrivingInputs), word) ==
                std::end(kDrivingInputs)) {
                std::string known;
                for (auto n : kDrivingInputs) known += (known.empty() ? "" : ", ") + std::string(n);
                throw ParseError{"unknown driving input " + QuotedForMessage(word) +
                                 " (known: " + known + ")"};
            }
            return word;
        case ScriptArgumentKind::SavedValue:
            if (word == "int") return Int(t[i + 1], rule.what);
            if (word == "float") return Float(t[i + 1], rule.what);
            throw ParseError{"a saved value is 'int' or 'float', not " + QuotedForMessage(word)};
    }
    return word;
}

ScriptCommand ParseLine(const std::vector<std::string>& t) {
    // The row whose words start the line, the longest such; a longer group of
    // leading words that no row completes ("wait until soon") is a usage error.
    const ScriptCommandRow* row = nullptr;
    // Starting at 0 with a strict > means a row that does not match is never picked, and the
    // longest match wins whatever the table's order. Between equal matches the earlier row stays.
    size_t rowWords = 0;
    for (const ScriptCommandRow& candidate : ScriptCommands()) {
        size_t n = Matches(candidate.words, t);
        if (n > rowWords) {
            row = &candidate;
            rowWords = n;
        }
    }
    const ScriptCommandGroup* group = nullptr;
    size_t groupWords = 0;
    for (const ScriptCommandGroup& g : ScriptCommandGroups()) {
        size_t n = Matches(g.words, t);
        if (n > groupWords) {
            group = &g;
            groupWords = n;
        }
    }
    // For "wait until soon", a row "wait" matches one word and the group "wait until" two, so the
    // group's usage is reported. "wait until active" matches a row of three words and goes on. On
    // a tie the group wins, so a row must be longer than any group that starts it.
    if (group && groupWords >= rowWords) throw ParseError{"usage: " + std::string(group->usage)};
    if (!row) throw ParseError{"unknown command " + QuotedForMessage(t[0])};

    // Both count words, not arguments. A Word, a SavedValue and an optional Float bring `all` to
    // 1, 3 and 4 while `required` stops at 3, so three or four words pass. Writing i + optional
    // avoids an unsigned subtraction that could wrap.
    size_t required = 0, all = 0;
    for (size_t i = 0; i < row->arguments.size(); ++i) {
        all += WordsTaken(row->arguments[i].kind);
        if (i + row->optional < row->arguments.size()) required = all;
    }
    size_t given = t.size() - rowWords;
    if (given < required || given > all) throw ParseError{"usage: " + std::string(row->usage)};

    ScriptCommand c;
    c.row = row;
    for (size_t i = rowWords; const ScriptArgumentRule& rule : row->arguments) {
        // Optional arguments that were left out add no entry, which is how Has and the fallback of
        // Number recognise them.
        if (i >= t.size()) break;
        c.arguments.push_back(Read(rule, t, i));
        if (rule.check)
            if (const char* error = rule.check(c.arguments.back())) throw ParseError{error};
        i += WordsTaken(rule.kind);
    }
    // Unlike the check on each argument, this one sees them all together, and must allow for
    // optional ones that are absent.
    if (row->check)
        if (const char* error = row->check(c)) throw ParseError{error};
    return c;
}
}  // namespace

// ---------------------------------------------------------------- parsing

std::optional<Script> ScriptRunner::Parse(std::string_view text, std::string source,
                                          std::string& error) {
    Script script;
    script.source = std::move(source);
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Advanced before the line is parsed because `continue` below skips the break at the end
        // of the loop. After the last line, start is text.size() + 1, which ends the loop.
        start = end + 1;
        // Blank and comment lines are counted too, so the numbers in messages match the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            if (line.find('\0') != std::string_view::npos)
                throw ParseError{"the line holds a NUL byte"};
            auto tokens = Tokens(line);
            if (tokens.empty() || tokens[0].starts_with('#')) continue;
            ScriptCommand c = ParseLine(tokens);
            c.line = lineNumber;
            c.text = std::string(line);
            script.commands.push_back(std::move(c));
        } catch (const ParseError& e) {
            error =
                script.source + ":" + std::to_string(lineNumber) + ": " + PrintableText(e.message);
            return std::nullopt;
        }
        if (end == text.size()) break;
    }
    // Each wait is capped, but thousands of them would still never end.
    double longest = 0;
    for (const ScriptCommand& c : script.commands)
        if (c.row->longest) longest += c.row->longest(c);
    if (longest > kMaxRunSeconds) {
        error = script.source + ": the script may wait " +
                std::to_string(std::lround(longest / 3600)) +
                " hours, longer than a run may last (" +
                std::to_string(static_cast<int>(kMaxRunSeconds / 3600)) + " hours of play)";
        return std::nullopt;
    }
    return script;
}

std::optional<Script> ScriptRunner::ParseFile(const std::filesystem::path& file,
                                              std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot read the script: " + ec.message();
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never loaded. A file of exactly 1048576
    // bytes still passes.
    if (size > kMaxScriptBytes) {
        error = file.string() + ": the script is " + std::to_string(size) +
                " bytes, over the limit of " + std::to_string(kMaxScriptBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Copying through rdbuf leaves the state of `in` alone, so this catches a file that did not
    // open. An empty file sets the fail bit of `buffer` only, and parses as a script with no
    // commands.
    if (!in && !in.eof()) {
        error = file.string() + ": cannot read the script";
        return std::nullopt;
    }
    return Parse(buffer.str(), file.string(), error);
}

void ScriptRunner::SetScreenshotHook(ScreenshotHook hook) { Hook() = std::move(hook); }
const ScriptRunner::ScreenshotHook& ScriptRunner::ScreenshotHookInUse() { return Hook(); }

// ---------------------------------------------------------------- running

void ScriptRunner::Print(std::string line) {
    // The sink comes first because the next line moves the text away.
    if (sink_) sink_(line);
    output_.push_back(std::move(line));
}

ScriptRunner::Status ScriptRunner::BeforeFrame(World& world) {
    World::Use use(world);  // its presses, keys and saved values go to this world
    // Commands that finish at once run one after another before the same frame; the first that
    // must wait ends the call.
    while (status_ == Status::Running && next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        // Cleared only when a command starts: a waiting one needs its phase and counters from
        // earlier frames.
        if (!waiting_) progress_ = {};
        bool done = Step(world, c);
        // Step returns false both for waiting and for failing, so the status has to tell them
        // apart. next_ stays on the failed command, and Position still names it.
        if (status_ != Status::Running) break;
        if (!done) {
            waiting_ = true;
            return status_;
        }
        waiting_ = false;
        ++next_;
    }
    // Reached after a failure too, which must not turn into Finished. An empty script finishes on
    // the first call.
    if (status_ == Status::Running) status_ = Status::Finished;
    return status_;
}

// Shares next_, waiting_ and progress_ with BeforeFrame, so a wait begun in one is carried on by
// the other.
ScriptRunner::Status ScriptRunner::WhileHeld(World& world) {
    while (status_ == Status::Running && next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        // Also stops at a command that is already waiting but may not act now; its progress is
        // kept for the next BeforeFrame.
        if (!c.row->whileHeld) return status_;
        if (!waiting_) progress_ = {};
        bool done = Step(world, c);
        if (status_ != Status::Running) break;
        if (!done) {
            waiting_ = true;
            return status_;
        }
        waiting_ = false;
        ++next_;
    }
    if (status_ == Status::Running && next_ >= script_.commands.size()) status_ = Status::Finished;
    return status_;
}

bool ScriptRunner::Step(World& world, const ScriptCommand& c) {
    ScriptStep step{world, c, progress_};
    bool done = true;
    // waiting_ still describes the state before this step, since the callers update it only after
    // Step returns. A waiting command without a resume handler counts as done.
    if (!waiting_)
        done = c.row->start(step);
    else if (c.row->resume)
        done = c.row->resume(step);
    // Done before the error is looked at, so what a failing command printed still comes out.
    for (std::string& line : step.printed) Print(std::move(line));
    if (step.error) {
        status_ = Status::Failed;
        // The message quotes the script's words and the game's texts: nothing
        // of them reaches the terminal as a command.
        error_ = script_.source + ":" + std::to_string(c.line) + ": " + PrintableText(*step.error);
        return false;
    }
    // waiting_ is false only on the starting step, so a command that waits over many frames is
    // recorded once, and one that fails on starting is not recorded.
    if (!waiting_ && c.row->recorded)
        ReplayTap::Of(world).Record({.kind = ReplayEvent::Kind::Command, .text = c.text});
    return done;
}

bool RunScript(ScriptRunner& runner, World& world, float frameSeconds,
               const std::function<void()>& frame) {
    // Input is fed before each frame so that the frame sees it. Once the script finishes or fails,
    // no further frame is run.
    while (runner.BeforeFrame(world) == ScriptRunner::Status::Running) {
        if (frame)
            frame();
        else
            world.RunFrame(frameSeconds);
    }
    return runner.State() == ScriptRunner::Status::Finished;
}

}  // namespace curbside
