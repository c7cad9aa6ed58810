// SPDX-License-Identifier: MIT
#include "engine/replay.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/input_state.h"
#include "engine/output_file.h"
#include "engine/quoted_words.h"
#include "engine/run_length.h"
#include "engine/script_runner.h"
#include "engine/world.h"
#include "platform/debug_log.h"
#include "platform/screen.h"

namespace curbside {
namespace {

// Records the inputs of a run, writes them as a checksummed text file and plays them back.
// ReplayTap stamps events with a recorder's pass count, which EndPass moves on; Recorded copies
// them into a Replay, which Serialize turns into lines and Parse reads back. ReplayPlayer keeps a
// pass count of its own and a cursor into the events, and Feed hands over the due ones as input,
// script actions or callbacks. While it feeds them, flags on the world's tap tell replayed input
// from live input and say whether it is recorded again.
constexpr std::string_view kMagic = "curbside-replay";

// These names are part of the file format, used by NameOf for writing and ParseEvent for reading.
// Renaming one makes files that hold it unreadable, and a kind left out would be written as "?",
// which Parse refuses.
struct ReplayKindName {
    ReplayEvent::Kind kind;
    std::string_view name;
};
using K = ReplayEvent::Kind;
constexpr ReplayKindName kKinds[] = {
    {K::PointerDown, "down"},
    {K::PointerMove, "move"},
    {K::PointerUp, "up"},
    {K::PointerCancel, "cancel"},
    {K::KeyDown, "keydown"},
    {K::KeyUp, "keyup"},
    {K::GamepadConnected, "pad"},
    {K::GamepadAxis, "axis"},
    {K::GamepadButton, "button"},
    {K::Acceleration, "tilt"},
    {K::Named, "named"},
    {K::InputReset, "reset"},
    {K::Step, "step"},
    {K::Command, "command"},
    {K::AdPress, "adpress"},
    {K::Resize, "resize"},
    {K::Held, "held"},
    {K::Watch, "watch"},
    {K::WatchEnd, "watchend"},
    {K::Focus, "focus"},
};

std::string_view NameOf(K kind) {
    for (const ReplayKindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

// ---------------------------------------------------------------- words

bool NeedsQuotes(std::string_view w) {
    // An empty word without quotes would vanish between its blanks when the line is split.
    if (w.empty()) return true;
    for (char c : w)
        if (c == ' ' || c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t') return true;
    return false;
}

// Writes a blank and then the word, quoted only where needed: a "b" becomes "a \"b\"". Line breaks
// must become escapes, because Parse cuts the file at raw newlines before it looks at quotes.
void PutWord(std::string& out, std::string_view w) {
    out += ' ';
    if (!NeedsQuotes(w)) {
        out += w;
        return;
    }
    out += '"';
    for (char c : w) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    out += '"';
}

// The hex form keeps every bit, so playback gets the very float that was recorded. 0.5 is written
// as 1p-1, without a 0x prefix, which is the form Number reads.
void PutFloat(std::string& out, float v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::hex);
    out += ' ';
    out.append(buffer, result.ptr);
}

void PutInt(std::string& out, long long v) {
    out += ' ';
    out += std::to_string(v);
}

// Thrown by the line readers below and caught in Replay::Parse, which turns it into the error text
// and adds the line number.
struct Damaged {
    std::string what;
};

// One line split into words; quoted words may hold anything (PutWord's inverse).
std::vector<std::string> Words(std::string_view line) {
    std::string error;
    auto words = SplitQuotedWords(line, kReplayWords, error);
    if (!words) throw Damaged{error};
    return std::move(*words);
}

// The whole word has to be the number: 12x stops at the x and is refused, as are an empty word and
// a value too large for T.
template <class T>
T Number(const std::string& w, const char* what) {
    T v{};
    const char* end = w.data() + w.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(w.data(), end, v, std::chars_format::hex);
    else
        r = std::from_chars(w.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end)
        throw Damaged{std::string(what) + " " + QuotedForMessage(w)};
    // from_chars also accepts words such as inf and nan, which must not reach the input or the
    // time step.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) throw Damaged{std::string(what) + " " + QuotedForMessage(w)};
    return v;
}

// Has to run before a line's fields are read, since they are then indexed without a further check.
void Expect(const std::vector<std::string>& w, size_t count, const char* what) {
    if (w.size() != count) throw Damaged{std::string("a malformed ") + what + " line"};
}

// A line holds the pass, the event's name and then the fields of its kind from w[2] on. Several
// events may share a pass, but the pass may not go back, because playback walks the list once from
// front to back.
ReplayEvent ParseEvent(const std::vector<std::string>& w, int64_t lastPass) {
    if (w.size() < 2) throw Damaged{"a malformed event line"};
    ReplayEvent e;
    e.pass = Number<int64_t>(w[0], "a pass number");
    if (e.pass < lastPass) throw Damaged{"the events are out of order"};
    const ReplayKindName* kind = nullptr;
    for (const ReplayKindName& k : kKinds)
        if (k.name == w[1]) kind = &k;
    if (!kind) throw Damaged{"an unknown event " + QuotedForMessage(w[1])};
    e.kind = kind->kind;
    auto id = [&](size_t i) { return Number<int>(w[i], "a number"); };
    auto f = [&](size_t i) { return Number<float>(w[i], "a number"); };
    switch (e.kind) {
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            Expect(w, 5, "pointer");
            e.id = id(2);
            e.x = f(3);
            e.y = f(4);
            break;
        case K::PointerCancel:
        case K::GamepadConnected:
            Expect(w, 3, "input");
            e.id = id(2);
            break;
        case K::KeyDown:
        case K::KeyUp: {
            Expect(w, 3, "key");
            // Keys are stored by name, so a file does not depend on the numbers behind KeyCode.
            KeyCode key = KeyFromName(w[2]);
            if (key == KeyCode::None) throw Damaged{"an unknown key " + QuotedForMessage(w[2])};
            e.id = static_cast<int>(key);
            break;
        }
        case K::GamepadAxis:
        case K::GamepadButton:
            Expect(w, 4, "controller");
            e.id = id(2);
            e.x = f(3);
            break;
        case K::Acceleration:
            Expect(w, 5, "tilt");
            e.x = f(2);
            e.y = f(3);
            e.z = f(4);
            break;
        case K::Named:
            Expect(w, 4, "named input");
            e.text = w[2];
            e.x = f(3);
            break;
        case K::InputReset:
        case K::Held:
        case K::WatchEnd:
            Expect(w, 2, "mark");
            break;
        case K::Watch:
            Expect(w, 3, "watch");
            e.text = w[2];
            break;
        case K::Step:
            Expect(w, 3, "step");
            e.x = f(2);
            if (e.x < 0) throw Damaged{"a negative frame step"};
            break;
        case K::Command:
            Expect(w, 3, "command");
            e.text = w[2];
            break;
        case K::AdPress:
            Expect(w, 4, "ad press");
            e.x = f(2);
            e.y = f(3);
            break;
        case K::Resize:
            Expect(w, 4, "resize");
            e.id = id(2);
            // An event has one integer field, so the width goes in id and the height in x. Whole
            // numbers up to 16384 are exact in a float.
            e.x = static_cast<float>(id(3));
            if (e.id < 1 || e.x < 1 || e.id > 16384 || e.x > 16384)
                throw Damaged{"a screen size out of range"};
            break;
        case K::Focus:
            Expect(w, 3, "focus");
            e.id = id(2);
            if (e.id != 0 && e.id != 1) throw Damaged{"a focus that is neither 0 nor 1"};
            break;
    }
    return e;
}

// The counterpart of ParseEvent: each kind must write the same fields in the same order as they
// are read there, or the file fails to load.
void PutEvent(std::string& out, const ReplayEvent& e) {
    out += std::to_string(e.pass);
    out += ' ';
    out += NameOf(e.kind);
    switch (e.kind) {
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            PutInt(out, e.id);
            PutFloat(out, e.x);
            PutFloat(out, e.y);
            break;
        case K::PointerCancel:
        case K::GamepadConnected:
        case K::Focus:
            PutInt(out, e.id);
            break;
        case K::KeyDown:
        case K::KeyUp:
            // The id is used as an index into the names, so it has to be a key that has an entry
            // there.
            PutWord(out, kKeyNames[static_cast<size_t>(e.id)]);
            break;
        case K::GamepadAxis:
        case K::GamepadButton:
            PutInt(out, e.id);
            PutFloat(out, e.x);
            break;
        case K::Acceleration:
            PutFloat(out, e.x);
            PutFloat(out, e.y);
            PutFloat(out, e.z);
            break;
        case K::Named:
            PutWord(out, e.text);
            PutFloat(out, e.x);
            break;
        case K::InputReset:
        case K::Held:
        case K::WatchEnd:
            break;
        case K::Watch:
            PutWord(out, e.text);
            break;
        case K::Step:
            PutFloat(out, e.x);
            break;
        case K::Command:
            PutWord(out, e.text);
            break;
        case K::AdPress:
            PutFloat(out, e.x);
            PutFloat(out, e.y);
            break;
        case K::Resize:
            PutInt(out, e.id);
            PutInt(out, static_cast<long long>(e.x));
            break;
    }
    out += '\n';
}

// A recorded script line acts as it did in the run: its start, which is all of
// it that changes anything (the rest of a load only waits and checks).
bool RunAction(World& world, const std::string& line, std::string& error) {
    auto script = ScriptRunner::Parse(line, "replay", error);
    if (!script) return false;
    for (const ScriptCommand& c : script->commands) {
        // Checked command by command, so those ahead of a refused one have already acted.
        if (!c.row->recorded) {
            error = "it is not an action a recording keeps";
            return false;
        }
        // Each command gets fresh progress that is dropped after its start; nothing here waits for
        // it to finish.
        ScriptProgress progress;
        ScriptStep step{world, c, progress, {}, {}};
        c.row->start(step);
        if (step.error) {
            error = *step.error;
            return false;
        }
    }
    return true;
}

// Written in lower case without leading zeros, so 10 gives a. Parse compares the checksum as text,
// so both sides have to use this function. 64 bits need at most 16 digits.
std::string Hex(uint64_t v) {
    char buffer[17];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
    return std::string(buffer, r.ptr);
}

}  // namespace

// Starting from `hash` lets a sum be built in pieces: hashing "a" and then "b" from that result
// equals hashing "ab" in one call.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (char c : bytes) {
        // Without the cast a byte past ASCII could be sign-extended and flip the upper bits as
        // well, giving another sum where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// ---------------------------------------------------------------- the file

std::string Replay::Serialize() const {
    // The header may list its lines in another order, but the build and the scene must stand
    // before the "events" line, where Parse checks for them. After that line everything up to the
    // end line is read as events.
    std::string out;
    out += std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
    out += "build";
    PutWord(out, start.build);
    out += "\nseed";
    PutInt(out, start.seed);
    out += "\nscene";
    PutWord(out, start.scene);
    out += "\nscreen";
    PutInt(out, start.width);
    PutInt(out, start.height);
    out += "\nads";
    PutWord(out, start.ads);
    out += '\n';
    for (const ReplayStart::RunValue& r : start.runState) {
        out += "run";
        PutWord(out, r.section);
        PutWord(out, r.name);
        PutWord(out, r.value);
        out += '\n';
    }
    for (const PreferenceBackend::Entry& k : start.savedKeys) {
        out += "key";
        PutWord(out, k.key);
        // The type is written out because the store tells the two apart: GetInt on a key that
        // holds a float returns the default.
        if (auto* i = std::get_if<int>(&k.value)) {
            out += " int";
            PutInt(out, *i);
        } else {
            out += " float";
            PutFloat(out, std::get<float>(k.value));
        }
        out += '\n';
    }
    out += "events\n";
    for (const ReplayEvent& e : events) PutEvent(out, e);
    // The sum covers all lines so far with their newlines but not the end line, and Parse has to
    // hash exactly the same span.
    uint64_t sum = Fnv1a(out);
    out += "end " + std::to_string(passes) + " " + Hex(sum) + "\n";
    return out;
}

namespace {
// The play time a replay's passes step through: each pass by the latest step
// before it, or a headless frame before the first.
double ReplayPlaySeconds(const Replay& r) {
    // Adds up stretches of equal step. For 120 passes with a step of 1/30 from pass 60 on, the
    // first 60 last 1 second at the default 1/60 and the other 60 last 2, which makes 3.
    double seconds = 0;
    double step = 1.0 / 60.0;
    int64_t from = 0;
    for (const ReplayEvent& e : r.events) {
        if (e.kind != K::Step) continue;
        seconds += static_cast<double>(e.pass - from) * step;
        from = e.pass;
        step = e.x;
    }
    return seconds + static_cast<double>(r.passes - from) * step;
}
}  // namespace

std::optional<Replay> Replay::Parse(std::string_view text, std::string_view build,
                                    std::string& error) {
    // The checksum first: a damaged file says nothing else that can be trusted.
    if (text.size() > kMaxBytes) {
        error = "the replay is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return std::nullopt;
    }
    if (!text.starts_with(kMagic)) {
        error = "this is not a replay file";
        return std::nullopt;
    }
    {
        // The version is read ahead of everything else, since another format may differ in any of
        // the lines below.
        std::string_view first = text.substr(0, text.find('\n'));
        std::vector<std::string> w;
        try {
            w = Words(first);
        } catch (const Damaged&) {
        }
        int version = 0;
        const char* end = w.size() == 2 ? w[1].data() + w[1].size() : nullptr;
        if (w.size() != 2 || w[0] != kMagic ||
            std::from_chars(w[1].data(), end, version).ptr != end) {
            error = "this is not a replay file";
            return std::nullopt;
        }
        if (version != kFormatVersion) {
            error = "the replay has format version " + w[1] + "; this build reads " +
                    std::to_string(kFormatVersion);
            return std::nullopt;
        }
    }
    std::string_view body = text;
    if (body.ends_with('\n')) body.remove_suffix(1);
    size_t lastLine = body.rfind('\n');
    std::string_view tail =
        lastLine == std::string_view::npos ? std::string_view() : body.substr(lastLine + 1);
    // Both tests are needed: a file cut within its last line can still begin that line with "end
    // ", but it lacks the final newline.
    if (!tail.starts_with("end ") || !text.ends_with('\n')) {
        error = "the replay is cut short (it has no end line)";
        return std::nullopt;
    }
    Replay r;
    int64_t lastPass = 0;
    size_t lineNumber = 0;
    try {
        std::vector<std::string> end = Words(tail);
        Expect(end, 3, "end");
        r.passes = Number<int64_t>(end[1], "a pass count");
        // Compared before any header or event line is read, so a changed byte is reported as such
        // and not as some odd line.
        if (end[2] != Hex(Fnv1a(text.substr(0, lastLine + 1))))
            throw Damaged{"its checksum does not match"};
        std::string_view rest = text.substr(0, lastLine + 1);
        bool inEvents = false;
        bool sawBuild = false;
        while (!rest.empty()) {
            size_t nl = rest.find('\n');
            // `rest` ends with a newline here, so the search finds one for each line, including
            // the last.
            std::string_view line = rest.substr(0, nl);
            rest.remove_prefix(nl + 1);
            ++lineNumber;
            std::vector<std::string> w = Words(line);
            if (lineNumber == 1) continue;  // read above
            if (inEvents) {
                ReplayEvent e = ParseEvent(w, lastPass);
                lastPass = e.pass;
                // Passes count from 0, so with 100 passes the last is 99. An event at 100 is still
                // allowed: it came after the final EndPass, and PlayRest feeds it.
                if (e.pass > r.passes) throw Damaged{"an event after the last pass"};
                r.events.push_back(std::move(e));
                continue;
            }
            if (w.empty()) throw Damaged{"an empty line"};
            const std::string& head = w[0];
            if (head == "build") {
                Expect(w, 2, "build");
                r.start.build = w[1];
                sawBuild = true;
                // An empty `build` accepts a replay from any build. A mismatch returns directly
                // rather than throwing, since the file itself is not damaged.
                if (!build.empty() && r.start.build != build) {
                    error = "the replay was recorded by another build of the game (" +
                            QuotedForMessage(r.start.build) + ", this is " + std::string(build) +
                            ")";
                    return std::nullopt;
                }
            } else if (head == "seed") {
                Expect(w, 2, "seed");
                r.start.seed = Number<uint32_t>(w[1], "a seed");
            } else if (head == "scene") {
                Expect(w, 2, "scene");
                r.start.scene = w[1];
            } else if (head == "screen") {
                Expect(w, 3, "screen");
                r.start.width = Number<int>(w[1], "a width");
                r.start.height = Number<int>(w[2], "a height");
                // Zero is allowed here, while a resize event needs at least 1 in both directions.
                if (r.start.width < 0 || r.start.height < 0 || r.start.width > 16384 ||
                    r.start.height > 16384)
                    throw Damaged{"a screen size out of range"};
            } else if (head == "ads") {
                Expect(w, 2, "ads");
                r.start.ads = w[1];
            } else if (head == "run") {
                Expect(w, 4, "run");
                r.start.runState.push_back({w[1], w[2], w[3]});
            } else if (head == "key") {
                Expect(w, 4, "key");
                if (w[2] == "int")
                    r.start.savedKeys.push_back({w[1], Number<int>(w[3], "a saved value")});
                else if (w[2] == "float")
                    r.start.savedKeys.push_back({w[1], Number<float>(w[3], "a saved value")});
                else
                    throw Damaged{"a saved value of the kind " + QuotedForMessage(w[2])};
            } else if (head == "events") {
                Expect(w, 1, "events");
                if (!sawBuild) throw Damaged{"it names no build"};
                // Covers both a missing scene line and one with an empty name.
                if (r.start.scene.empty()) throw Damaged{"it names no scene"};
                inEvents = true;
            } else {
                throw Damaged{"an unknown line " + QuotedForMessage(head)};
            }
        }
        if (!inEvents) throw Damaged{"it has no events"};
        if (r.passes < 0) throw Damaged{"a negative pass count"};
    } catch (const Damaged& d) {
        // The line number is still 0 when the end line or the checksum was at fault, and is then
        // left out of the message.
        error = "the replay is damaged: " + d.what +
                (lineNumber ? " (line " + std::to_string(lineNumber) + ")" : "");
        return std::nullopt;
    }
    // Checked by passes and by time, because a few passes with a huge step could last as long as
    // many short ones.
    if (r.passes > kMaxRunPasses || ReplayPlaySeconds(r) > kMaxRunSeconds) {
        error = "the replay is longer than a run may last (" +
                std::to_string(static_cast<int>(kMaxRunSeconds / 3600)) + " hours of play, " +
                std::to_string(kMaxRunPasses) + " passes)";
        return std::nullopt;
    }
    return r;
}

// Asks for the size before reading, so an oversized file is refused without being loaded into
// memory. Parse knows nothing of the file's name, which is added to its errors here.
std::optional<Replay> Replay::Load(const std::string& file, std::string_view build,
                                   std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file + ": cannot read the replay: " + ec.message();
        return std::nullopt;
    }
    if (size > kMaxBytes) {
        error = file + ": the replay is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        error = file + ": cannot read the replay";
        return std::nullopt;
    }
    auto r = Parse(buffer.str(), build, error);
    if (!r) error = file + ": " + error;
    return r;
}

bool Replay::Save(const std::string& file, std::string& error) const {
    std::string why;
    if (WriteOutputFile(file, Serialize(), why)) return true;
    error = "cannot write the replay " + file + ": " + why;
    return false;
}

// ---------------------------------------------------------------- recording

ReplayTap& ReplayTap::Of(World& world) { return world.Local<ReplayTap>(); }
ReplayTap& ReplayTap::Current() { return Of(World::Current()); }

// Starting again in a slot drops what it held and counts passes from 0; the other slots go on
// undisturbed.
void ReplayTap::StartRecording(ReplayStart start, Slot slot) {
    Recorder& r = slots_[Index(slot)];
    r = Recorder{};
    r.data.start = std::move(start);
    r.on = true;
}

// Returns a copy and leaves the recorder running, so it can be taken in the middle of a run. The
// pass count is filled in only here.
Replay ReplayTap::Recorded(Slot slot) const {
    const Recorder& r = slots_[Index(slot)];
    Replay out = r.data;
    out.passes = r.pass;
    return out;
}

// Stores a copy stamped with the recorder's own pass, whatever pass the event carried, since slots
// may have started at different times. At the limit the recorder switches itself off but keeps its
// data, so what was recorded until then can still be saved.
void ReplayTap::Keep(Recorder& r, const ReplayEvent& event) {
    if (r.data.events.size() >= kMaxEvents) {
        r.on = false;
        DebugLog("The recording stopped at pass " + std::to_string(r.pass) + ": it reached " +
                 std::to_string(kMaxEvents) + " inputs");
        return;
    }
    r.data.events.push_back(event);
    r.data.events.back().pass = r.pass;
}

void ReplayTap::BeginPass(float step) {
    for (Recorder& r : slots_) {
        // Only a change of step is written, so a run at a steady frame rate adds one event at
        // most. NextStep and ReplayPlaySeconds rely on the last step staying in force.
        if (!r.on || step == r.lastStep) continue;
        r.lastStep = step;
        Keep(r, {.kind = ReplayEvent::Kind::Step, .x = step});
    }
}

void ReplayTap::EndPass(bool held) {
    for (Recorder& r : slots_) {
        if (!r.on) continue;
        // Comes before the count moves on, so the mark belongs to the pass that is ending.
        if (held) Keep(r, {.kind = ReplayEvent::Kind::Held});
        ++r.pass;
    }
}

void ReplayTap::Record(const ReplayEvent& event) {
    for (Recorder& r : slots_)
        if (r.on) Keep(r, event);
}

// Decides whether an input may act, and records it if so. Refused input is not recorded, but a
// press or the Escape key is remembered as a request to skip, and a press also leaves its
// position.
bool ReplayTap::Admit(const ReplayEvent& event) {
    if (!LiveInputAllowed()) {
        if (event.kind == ReplayEvent::Kind::PointerDown ||
            (event.kind == ReplayEvent::Kind::KeyDown &&
             event.id == static_cast<int>(KeyCode::Escape)))
            skipAsked_ = true;
        if (event.kind == ReplayEvent::Kind::PointerDown) livePress_ = Vector2{event.x, event.y};
        return false;
    }
    // Input fed by a player is left out of the recording unless that player's recordFeeds is set.
    if (!feeding_ || recordFeeds_) Record(event);
    return true;
}

// ---------------------------------------------------------------- playing back

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

ReplayPlayer::~ReplayPlayer() {
    // The world may be gone before the player, so it has to be looked up before its tap is
    // touched.
    if (world_ && World::Exists(world_)) --ReplayTap::Of(*world_).replayers_;
}

void ReplayPlayer::Attach(World& world) {
    // Only the first call counts. The destructor takes one player off one world, so attaching
    // again must not add another.
    if (world_) return;
    world_ = &world;
    ++ReplayTap::Of(world).replayers_;
}

// Looks ahead without feeding anything, so the step of the coming pass can be known before
// PlayPass. Without a Step event in that pass the last one fed still holds.
float ReplayPlayer::NextStep() const {
    for (size_t i = next_; i < replay_.events.size() && replay_.events[i].pass == pass_; ++i)
        if (replay_.events[i].kind == ReplayEvent::Kind::Step) return replay_.events[i].x;
    return step_;
}

// The same question for PlayFrame, which runs through held passes in one go. If passes 10 and 11
// are held and 12 is not, the answer is the latest step found up to pass 12. Nothing is fed and
// the cursor stays where it is.
float ReplayPlayer::NextFrameStep() const {
    float step = step_;
    size_t i = next_;
    for (int64_t pass = pass_; pass < replay_.passes; ++pass) {
        bool held = false;
        for (; i < replay_.events.size() && replay_.events[i].pass <= pass; ++i) {
            if (replay_.events[i].kind == K::Step) step = replay_.events[i].x;
            held = held || replay_.events[i].kind == K::Held;
        }
        if (!held) return step;
    }
    return step;
}

// Feeds what is due and moves on by one pass, so it has to be called once for each pass of the
// run. The flags are set on the tap because Admit reads them for each input that arrives in the
// meantime.
void ReplayPlayer::PlayPass(World& world) {
    World::Use use(world);
    ReplayTap& tap = ReplayTap::Of(world);
    tap.feeding_ = true;
    tap.recordFeeds_ = recordFeeds;
    while (next_ < replay_.events.size() && replay_.events[next_].pass <= pass_)
        Feed(world, replay_.events[next_++]);
    tap.feeding_ = false;
    ++pass_;
}

// Feeds all held passes up to and including the first one that is not held, or up to the end of
// the replay.
void ReplayPlayer::PlayFrame(World& world) {
    World::Use use(world);
    ReplayTap& tap = ReplayTap::Of(world);
    tap.feeding_ = true;
    tap.recordFeeds_ = recordFeeds;
    bool held = true;
    while (held && !Finished()) {
        held = false;
        // EndPass writes the Held mark behind the pass's other events, so the pass is searched for
        // it before any of them is fed.
        for (size_t i = next_; i < replay_.events.size() && replay_.events[i].pass == pass_; ++i)
            held = held || replay_.events[i].kind == K::Held;
        // Presses on ads are left out of held passes; other events are fed as usual.
        for (; next_ < replay_.events.size() && replay_.events[next_].pass <= pass_; ++next_)
            if (!held || replay_.events[next_].kind != K::AdPress)
                Feed(world, replay_.events[next_]);
        ++pass_;
    }
    tap.feeding_ = false;
}

// Hands out at most one event in each pass, whatever kind is asked for, so repeated calls do not
// start the same thing twice. A search that finds nothing does not use up the pass. The pointer
// leads into the player's own replay, and the event stays in the list for Feed.
const ReplayEvent* ReplayPlayer::Upcoming(ReplayEvent::Kind kind) {
    if (handedOut_ == pass_) return nullptr;
    for (size_t i = next_; i < replay_.events.size() && replay_.events[i].pass <= pass_; ++i)
        if (replay_.events[i].kind == kind) {
            handedOut_ = pass_;
            return &replay_.events[i];
        }
    return nullptr;
}

// Jumps to the pass count so that all remaining events are due at once, including those stamped
// after the last pass.
void ReplayPlayer::PlayRest(World& world) {
    pass_ = replay_.passes;
    PlayPass(world);
}

// Carries out one recorded event. InputState gets the fields in the places ParseEvent put them: a
// pad's connection is an id that is not 0, and a button's state is an x that is not 0.
void ReplayPlayer::Feed(World& world, const ReplayEvent& e) {
    InputState& in = InputState::Instance();
    switch (e.kind) {
        case K::PointerDown:
            in.PointerDown(e.id, {e.x, e.y});
            break;
        case K::PointerMove:
            in.PointerMove(e.id, {e.x, e.y});
            break;
        case K::PointerUp:
            in.PointerUp(e.id, {e.x, e.y});
            break;
        case K::PointerCancel:
            in.PointerCancel(e.id);
            break;
        case K::KeyDown:
            in.KeyDown(static_cast<KeyCode>(e.id));
            break;
        case K::KeyUp:
            in.KeyUp(static_cast<KeyCode>(e.id));
            break;
        case K::GamepadConnected:
            in.SetGamepadConnected(e.id != 0);
            break;
        case K::GamepadAxis:
            in.SetGamepadAxis(static_cast<GamepadAxis>(e.id), e.x);
            break;
        case K::GamepadButton:
            in.SetGamepadButton(static_cast<GamepadButton>(e.id), e.x != 0);
            break;
        case K::Acceleration:
            in.SetAcceleration({e.x, e.y, e.z});
            break;
        case K::Named:
            in.SetNamed(e.text, e.x);
            break;
        case K::InputReset:
            in.Reset();
            break;
        case K::Step:
            // Only takes note of the step; it reaches the caller through NextStep and
            // NextFrameStep.
            step_ = e.x;
            break;
        case K::Command: {
            std::string error;
            // The action runs whether or not an earlier one failed, but only the first failure is
            // kept, since later ones may just follow from it.
            if (!RunAction(world, e.text, error) && divergence_.empty())
                divergence_ = "pass " + std::to_string(e.pass) + ": " + e.text + ": " + error;
            break;
        }
        case K::AdPress:
            // The callback may be unset, and the press is then dropped.
            if (adPress) adPress(static_cast<int>(e.x), static_cast<int>(e.y));
            break;
        case K::Resize:
            // The size undoes the packing in ParseEvent: width from id, height from x.
            Screen::RequestSize(e.id, static_cast<int>(e.x));
            break;
        case K::Held:
        case K::Watch:  // the program starts it ahead of the pass (Upcoming)
            break;
        case K::WatchEnd:
            if (watchEnd) watchEnd();
            break;
        case K::Focus:
            // At the start of the pass's frame, as the window's own comes.
            world.PostToMainThread(
                [&world, hasFocus = e.id != 0] { world.NotifyApplicationFocus(hasFocus); });
            break;
    }
}

}  // namespace curbside
