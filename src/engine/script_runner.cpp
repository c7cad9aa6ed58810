#include "engine/script_runner.h"

#include "platform/run_state.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/input_state.h"
#include "engine/ui_layout.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/preference_store.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace curbside {
namespace {
using Kind = ScriptCommand::Kind;

constexpr std::string_view kKeyNames[] = {"None",  "UpArrow",   "DownArrow",  "LeftArrow", "RightArrow",
                                          "W",     "A",         "S",          "D",         "Space",
                                          "LeftShift", "RightShift", "Escape", "Return",   "Backspace",
                                          "F11",   "P",         "R"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

// The driving inputs the vehicles read by name (Input::GetNamed).
constexpr std::string_view kDrivingInputs[] = {"throttle", "brake", "left", "right", "handbrake", "nitro"};

// The press of "press PATH" is the first finger's, as on a phone.
constexpr int kPressPointer = 0;

// How the current world's frames are drawn to a file; a headless world has none.
struct Screenshots {
    ScriptRunner::ScreenshotHook hook;
};
ScriptRunner::ScreenshotHook& Hook() { return World::Current().Local<Screenshots>().hook; }

struct ParseError {
    std::string message;
};

std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string token;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                token += c;
            }
            if (!closed) throw ParseError{"a quoted word is not closed"};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') token += line[i++];
        }
        out.push_back(std::move(token));
    }
    return out;
}

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

float Float(const std::string& s, const char* what) {
    float v = 0;
    if (!ParseNumber(s, v) || !std::isfinite(v)) throw ParseError{std::string(what) + " must be a number, not '" + s + "'"};
    return v;
}

int Int(const std::string& s, const char* what) {
    int v = 0;
    if (!ParseNumber(s, v)) throw ParseError{std::string(what) + " must be a whole number, not '" + s + "'"};
    return v;
}

std::string Path(const std::string& s) {
    if (s.empty() || s[0] != '/') throw ParseError{"an object path starts with '/', not '" + s + "'"};
    return s;
}

void Count(const std::vector<std::string>& t, size_t min, size_t max, const char* usage) {
    if (t.size() < min || t.size() > max) throw ParseError{std::string("usage: ") + usage};
}

ScriptCommand ParseLine(const std::vector<std::string>& t) {
    ScriptCommand c{};
    const std::string& verb = t[0];
    auto word = [&](size_t i) -> const std::string& { return t[i]; };
    if (verb == "press") {
        Count(t, 2, 2, "press PATH");
        c.kind = Kind::Press;
        c.text = Path(word(1));
    } else if (verb == "pointer") {
        Count(t, 5, 5, "pointer down|move|up ID X Y");
        if (word(1) == "down")
            c.kind = Kind::PointerDown;
        else if (word(1) == "move")
            c.kind = Kind::PointerMove;
        else if (word(1) == "up")
            c.kind = Kind::PointerUp;
        else
            throw ParseError{"usage: pointer down|move|up ID X Y"};
        c.integer = Int(word(2), "the pointer id");
        if (c.integer < -1) throw ParseError{"the pointer id is -1 (mouse) or a touch from 0"};
        c.vector = {Float(word(3), "x"), Float(word(4), "y"), 0};
    } else if (verb == "hold" || verb == "release") {
        if (verb == "hold") Count(t, 2, 3, "hold NAME [VALUE]");
        else Count(t, 2, 2, "release NAME");
        c.kind = verb == "hold" ? Kind::Hold : Kind::Release;
        c.text = word(1);
        if (std::find(std::begin(kDrivingInputs), std::end(kDrivingInputs), c.text) == std::end(kDrivingInputs)) {
            std::string known;
            for (auto n : kDrivingInputs) known += (known.empty() ? "" : ", ") + std::string(n);
            throw ParseError{"unknown driving input '" + c.text + "' (known: " + known + ")"};
        }
        c.number = c.kind == Kind::Hold && t.size() == 3 ? Float(word(2), "the value") : 1.0f;
    } else if (verb == "key") {
        Count(t, 3, 3, "key down|up KEY");
        if (word(1) != "down" && word(1) != "up") throw ParseError{"usage: key down|up KEY"};
        c.kind = word(1) == "down" ? Kind::KeyDown : Kind::KeyUp;
        auto it = std::find(std::begin(kKeyNames) + 1, std::end(kKeyNames), word(2));
        if (it == std::end(kKeyNames)) throw ParseError{"unknown key '" + word(2) + "'"};
        c.key = static_cast<KeyCode>(it - std::begin(kKeyNames));
    } else if (verb == "accelerometer") {
        Count(t, 4, 4, "accelerometer X Y Z");
        c.kind = Kind::Accelerometer;
        c.vector = {Float(word(1), "x"), Float(word(2), "y"), Float(word(3), "z")};
    } else if (verb == "wait") {
        if (t.size() >= 2 && word(1) == "until") {
            Count(t, 4, 5, "wait until active|inactive PATH [TIMEOUT]");
            if (word(2) != "active" && word(2) != "inactive")
                throw ParseError{"usage: wait until active|inactive PATH [TIMEOUT]"};
            c.kind = word(2) == "active" ? Kind::WaitUntilActive : Kind::WaitUntilInactive;
            c.text = Path(word(3));
            c.number = t.size() == 5 ? Float(word(4), "the timeout") : ScriptRunner::kDefaultTimeout;
            if (c.number <= 0) throw ParseError{"the timeout must be above 0 seconds"};
        } else {
            Count(t, 2, 2, "wait SECONDS  or  wait until active|inactive PATH [TIMEOUT]");
            c.kind = Kind::Wait;
            c.number = Float(word(1), "the seconds");
            if (c.number < 0) throw ParseError{"the seconds must not be negative"};
        }
    } else if (verb == "frames") {
        Count(t, 2, 2, "frames N");
        c.kind = Kind::Frames;
        c.integer = Int(word(1), "the number of frames");
        if (c.integer < 0) throw ParseError{"the number of frames must not be negative"};
    } else if (verb == "load") {
        Count(t, 2, 2, "load SCENE");
        c.kind = Kind::Load;
        c.text = word(1);
    } else if (verb == "set" && t.size() > 1 && word(1) == "run") {
        Count(t, 5, 5, "set run SECTION NAME VALUE");
        c.kind = Kind::SetRun;
        c.text = word(2);
        c.text2 = word(3);
        c.text3 = word(4);
    } else if (verb == "set") {
        Count(t, 5, 5, "set key KEY int|float VALUE  or  set run SECTION NAME VALUE");
        if (word(1) != "key") throw ParseError{"usage: set key KEY int|float VALUE  or  set run SECTION NAME VALUE"};
        c.text = word(2);
        if (word(3) == "int") {
            c.kind = Kind::SetInt;
            c.integer = Int(word(4), "the value");
        } else if (word(3) == "float") {
            c.kind = Kind::SetFloat;
            c.number = Float(word(4), "the value");
        } else {
            throw ParseError{"a saved value is 'int' or 'float', not '" + word(3) + "'"};
        }
    } else if (verb == "print") {
        Count(t, 3, 3, "print key KEY");
        if (word(1) != "key") throw ParseError{"usage: print key KEY"};
        c.kind = Kind::PrintKey;
        c.text = word(2);
    } else if (verb == "screenshot") {
        Count(t, 2, 2, "screenshot FILE");
        c.kind = Kind::Screenshot;
        c.text = word(1);
    } else if (verb == "screen") {
        Count(t, 3, 3, "screen WIDTH HEIGHT");
        c.kind = Kind::ScreenSize;
        c.vector = {static_cast<float>(Int(word(1), "the width")), static_cast<float>(Int(word(2), "the height")), 0};
        if (c.vector.x < 1 || c.vector.y < 1 || c.vector.x > 16384 || c.vector.y > 16384)
            throw ParseError{"the screen size must be 1 to 16384 pixels each way"};
    } else if (verb == "expect") {
        const char* usage = "expect active|inactive PATH  or  expect text PATH TEXT  or  expect key KEY VALUE";
        if (t.size() < 3) throw ParseError{std::string("usage: ") + usage};
        if (word(1) == "active" || word(1) == "inactive") {
            Count(t, 3, 3, usage);
            c.kind = word(1) == "active" ? Kind::ExpectActive : Kind::ExpectInactive;
            c.text = Path(word(2));
        } else if (word(1) == "text") {
            Count(t, 4, 4, usage);
            c.kind = Kind::ExpectText;
            c.text = Path(word(2));
            c.text2 = word(3);
        } else if (word(1) == "key") {
            Count(t, 4, 4, usage);
            c.kind = Kind::ExpectKey;
            c.text = word(2);
            c.text2 = word(3);
            float f = 0;
            if (!ParseNumber(c.text2, f)) throw ParseError{"the expected value must be a number, not '" + c.text2 + "'"};
        } else {
            throw ParseError{std::string("usage: ") + usage};
        }
    } else {
        throw ParseError{"unknown command '" + verb + "'"};
    }
    return c;
}

std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string ValueText(const PreferenceBackend::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i) + " (int)";
    return FloatText(std::get<float>(v)) + " (float)";
}
}  // namespace

// ---------------------------------------------------------------- parsing

std::optional<Script> ScriptRunner::Parse(std::string_view text, std::string source, std::string& error) {
    Script script;
    script.source = std::move(source);
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            if (line.find('\0') != std::string_view::npos) throw ParseError{"the line holds a NUL byte"};
            auto tokens = Tokens(line);
            if (tokens.empty() || tokens[0].starts_with('#')) continue;
            ScriptCommand c = ParseLine(tokens);
            c.line = lineNumber;
            script.commands.push_back(std::move(c));
        } catch (const ParseError& e) {
            error = script.source + ":" + std::to_string(lineNumber) + ": " + e.message;
            return std::nullopt;
        }
        if (end == text.size()) break;
    }
    return script;
}

std::optional<Script> ScriptRunner::ParseFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot read the script: " + ec.message();
        return std::nullopt;
    }
    if (size > kMaxScriptBytes) {
        error = file.string() + ": the script is " + std::to_string(size) + " bytes, over the limit of " +
                std::to_string(kMaxScriptBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        error = file.string() + ": cannot read the script";
        return std::nullopt;
    }
    return Parse(buffer.str(), file.string(), error);
}

void ScriptRunner::SetScreenshotHook(ScreenshotHook hook) { Hook() = std::move(hook); }

// ---------------------------------------------------------------- running

bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
    status_ = Status::Failed;
    error_ = script_.source + ":" + std::to_string(c.line) + ": " + message;
    return false;
}

void ScriptRunner::Print(std::string line) {
    if (sink_) sink_(line);
    output_.push_back(std::move(line));
}

ScriptRunner::Status ScriptRunner::BeforeFrame(World& world) {
    while (status_ == Status::Running && next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        bool done = waiting_ ? Continue(world, c) : Start(world, c);
        if (status_ != Status::Running) break;
        if (!done) {
            waiting_ = true;
            return status_;
        }
        waiting_ = false;
        phase_ = 0;
        ++next_;
    }
    if (status_ == Status::Running) status_ = Status::Finished;
    return status_;
}

bool ScriptRunner::Start(World& world, const ScriptCommand& c) {
    InputState& input = InputState::Instance();
    switch (c.kind) {
        case Kind::Press: {
            SceneObject* o = world.FindByPath(c.text);
            if (!o) return Fail(c, "there is no object " + c.text);
            if (!o->ActiveInHierarchy()) return Fail(c, c.text + " is not active, so it cannot be pressed");
            if (!ui::CanvasOf(*o)) return Fail(c, c.text + " is not on a canvas");
            pressAt_ = ui::ScreenBounds(*o).Center();
            Graphic* hit = UiSystem::HitTest(world, pressAt_);
            SceneObject* lands = hit ? UiSystem::PressReceiver(hit->Owner()) : nullptr;
            if (lands != UiSystem::PressReceiver(*o))
                Print("press " + c.text + ": the press lands on " + (hit ? hit->Owner().Path() : std::string("nothing")));
            input.PointerDown(kPressPointer, pressAt_);
            phase_ = 1;
            return false;
        }
        case Kind::PointerDown: input.PointerDown(c.integer, {c.vector.x, c.vector.y}); return true;
        case Kind::PointerMove: input.PointerMove(c.integer, {c.vector.x, c.vector.y}); return true;
        case Kind::PointerUp: input.PointerUp(c.integer, {c.vector.x, c.vector.y}); return true;
        case Kind::Hold: input.SetNamed(c.text, c.number); return true;
        case Kind::Release: input.SetNamed(c.text, 0); return true;
        case Kind::KeyDown: input.KeyDown(c.key); return true;
        case Kind::KeyUp: input.KeyUp(c.key); return true;
        case Kind::Accelerometer: input.SetAcceleration(c.vector); return true;
        case Kind::Wait:
            if (c.number == 0) return true;
            until_ = world.Time().playTime + c.number;
            frozenFor_ = 0;
            return false;
        case Kind::Frames:
            framesLeft_ = c.integer;
            return framesLeft_ == 0;
        case Kind::WaitUntilActive:
        case Kind::WaitUntilInactive:
            realWaited_ = 0;
            return Continue(world, c);
        case Kind::Load:
            if (!world.RequestSceneLoad(c.text)) return Fail(c, "there is no scene named '" + c.text + "'");
            phase_ = 0;
            return false;
        case Kind::SetInt: PreferenceStore::SetInt(c.text, c.integer); return true;
        case Kind::SetFloat: PreferenceStore::SetFloat(c.text, c.number); return true;
        case Kind::SetRun: {
            std::string error;
            if (!SetRunState(c.text, c.text2, c.text3, error)) return Fail(c, error);
            return true;
        }
        case Kind::PrintKey: {
            auto v = PreferenceStore::Backend().Get(c.text);
            Print("key " + c.text + (v ? " = " + ValueText(*v) : std::string(" is not set")));
            return true;
        }
        case Kind::Screenshot: {
            if (!Hook()) {
                Print("screenshot " + c.text + " skipped: nothing is drawn in this run");
                return true;
            }
            std::string error;
            if (!Hook()(c.text, error)) return Fail(c, "screenshot " + c.text + " failed: " + error);
            return true;
        }
        case Kind::ScreenSize:
            Screen::SetSize(static_cast<int>(c.vector.x), static_cast<int>(c.vector.y));
            return true;
        case Kind::ExpectActive:
        case Kind::ExpectInactive: {
            SceneObject* o = world.FindByPath(c.text);
            bool active = o && o->ActiveInHierarchy();
            if (c.kind == Kind::ExpectActive && !active)
                return Fail(c, c.text + (o ? " is not active" : " does not exist"));
            if (c.kind == Kind::ExpectInactive && active) return Fail(c, c.text + " is active");
            return true;
        }
        case Kind::ExpectText: {
            SceneObject* o = world.FindByPath(c.text);
            Text* text = o ? o->GetComponent<Text>() : nullptr;
            if (!text) return Fail(c, c.text + (o ? " has no text" : " does not exist"));
            if (text->text != c.text2)
                return Fail(c, c.text + " reads \"" + text->text + "\", not \"" + c.text2 + "\"");
            return true;
        }
        case Kind::ExpectKey: {
            auto v = PreferenceStore::Backend().Get(c.text);
            if (!v) return Fail(c, "key " + c.text + " is not set");
            bool same = false;
            if (auto* i = std::get_if<int>(&*v)) {
                int want = 0;
                same = ParseNumber(c.text2, want) && want == *i;
            } else {
                float want = 0;
                same = ParseNumber(c.text2, want) && want == std::get<float>(*v);
            }
            if (!same) return Fail(c, "key " + c.text + " = " + ValueText(*v) + ", not " + c.text2);
            return true;
        }
    }
    return true;
}

bool ScriptRunner::Continue(World& world, const ScriptCommand& c) {
    const TimeState& time = world.Time();
    switch (c.kind) {
        case Kind::Press:
            if (phase_ == 1) {
                InputState::Instance().PointerUp(kPressPointer, pressAt_);
                phase_ = 2;
                return false;
            }
            return true;
        case Kind::Wait:
            if (time.playTime + 1e-6 >= until_) return true;
            if (time.timeScale == 0) {
                frozenFor_ += time.unscaledDeltaTime;
                if (frozenFor_ >= kFrozenLimit)
                    return Fail(c, "play time is frozen (time scale 0): wait with 'frames N' or 'wait until'");
            }
            return false;
        case Kind::Frames: return --framesLeft_ <= 0;
        case Kind::WaitUntilActive:
        case Kind::WaitUntilInactive: {
            SceneObject* o = world.FindByPath(c.text);
            bool active = o && o->ActiveInHierarchy();
            if (active == (c.kind == Kind::WaitUntilActive)) return true;
            if (realWaited_ >= c.number)
                return Fail(c, c.text + " did not become " + (c.kind == Kind::WaitUntilActive ? "active" : "inactive") +
                                   " within " + FloatText(c.number) + " s");
            realWaited_ += time.unscaledDeltaTime > 0 ? time.unscaledDeltaTime : 1.0 / 60.0;
            return false;
        }
        case Kind::Load:
            // The load happens at the end of the first frame; starts run in the second.
            if (phase_ == 0) {
                if (world.ActiveScene().name != c.text)
                    return Fail(c, "the scene '" + c.text + "' did not load (see the log)");
                phase_ = 1;
                return false;
            }
            return true;
        default: return true;
    }
}

bool RunScript(ScriptRunner& runner, World& world, float frameSeconds, const std::function<void()>& frame) {
    while (runner.BeforeFrame(world) == ScriptRunner::Status::Running) {
        if (frame)
            frame();
        else
            world.RunFrame(frameSeconds);
    }
    return runner.State() == ScriptRunner::Status::Finished;
}

}  // namespace curbside
