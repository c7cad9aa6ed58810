// SPDX-License-Identifier: MIT
#include "engine/scene_loader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/json_kind.h"
#include "engine/world.h"
#include "platform/type_registry.h"

namespace curbside {

// Turns a scene file, and the prefab files it places, into a tree of detached objects with their
// components, or into one error text. SceneLoader::Build parses the file and hands the JSON to a
// Builder, which creates objects depth first and reads each component field through a JsonReader.
// References between objects are not followed while reading: they are queued as Fixups, and
// Resolve settles them after the last object exists. Failures inside are thrown as LoadError and
// end the whole build, so a caller gets a complete result or none.
struct SceneLoaderAccess {
    static void SetActiveQuietly(SceneObject& o, bool active) { o.activeSelf_ = active; }
    static void MarkSurvives(SceneObject& o) { o.survivesLoads_ = true; }
};

namespace {
using Json = nlohmann::json;

// Not derived from std::exception, so Build and Prefab catch it by its own type. ParseFile throws
// it without naming the file; Builder::Error puts the scene file's name in front.
struct LoadError {
    std::string message;
};

// Parses with the nesting capped before any value is built: a deeply nested
// file must fail cleanly, not exhaust the stack.
Json ParseFile(const std::filesystem::path& file, size_t* bytes = nullptr) {
    // The error_code form of file_size reports a missing or unreadable file here instead of
    // throwing a filesystem exception.
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw LoadError{"cannot read the file: " + ec.message()};
    if (bytes) *bytes = static_cast<size_t>(size);
    // Checked before the file is opened, so an oversized file is refused without being read into
    // memory.
    if (size > SceneLoader::kMaxFileBytes)
        throw LoadError{"the file is " + std::to_string(size) + " bytes, over the limit of " +
                        std::to_string(SceneLoader::kMaxFileBytes)};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError{"cannot open the file"};
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    bool tooDeep = false;
    // Once the limit is passed, the callback returns false for everything that follows, so the
    // parser discards the values instead of storing them but still runs to the end of the text.
    // That is why tooDeep has to be looked at after a parse that succeeds as well as in the catch.
    auto callback = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > SceneLoader::kMaxNesting) tooDeep = true;
        return !tooDeep;
    };
    Json j;
    try {
        j = Json::parse(text, callback);
    } catch (const Json::parse_error& e) {
        // A file can be both too deep and malformed; the depth is reported first.
        if (tooDeep)
            throw LoadError{"nesting deeper than " + std::to_string(SceneLoader::kMaxNesting) +
                            " levels"};
        std::string what = e.what();
        auto pos = what.find("] ");
        throw LoadError{"malformed JSON: " +
                        (pos == std::string::npos ? what : what.substr(pos + 2))};
    }
    if (tooDeep)
        throw LoadError{"nesting deeper than " + std::to_string(SceneLoader::kMaxNesting) +
                        " levels"};
    return j;
}

// A scene file's fields are typed, so its messages tell an integer from a number.
std::string KindOf(const Json& j) {
    return JsonKindOf(j, {.boolean = "a bool", .integersApart = true});
}

// A number of the file as the float or int a field holds. Every range is
// checked on the double before it is converted: converting a value out of
// range is undefined, and 1e300 would otherwise become an infinite float.
std::optional<float> AsFloat(const Json& j) {
    // The unsigned test must come first: is_number_integer is also true for unsigned values, and
    // reading one above the int64 range as signed would change it. Both integer ranges lie well
    // inside what a float can hold, so they need no range check, though large values are rounded.
    if (j.is_number_unsigned()) return static_cast<float>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return static_cast<float>(j.get<std::int64_t>());
    if (!j.is_number_float()) return std::nullopt;
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// Accepts a number written with a fraction or exponent when its value is whole: 3.0 gives 3, while
// 2.5 and 2147483648 give nullopt.
std::optional<int> AsInt(const Json& j) {
    constexpr auto kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < kMin || v > kMax) return std::nullopt;
        return static_cast<int>(v);
    }
    if (!j.is_number_float()) return std::nullopt;
    double v = j.get<double>();
    // Each int is exact as a double, so comparing against the limits loses nothing. The range test
    // is written as a negated "inside" so that NaN, which fails every comparison, is refused too.
    if (!(v >= kMin && v <= kMax) || v != std::trunc(v)) return std::nullopt;
    return static_cast<int>(v);
}

class Builder;

// A reference written in the file, resolved once every object exists.
struct Fixup {
    // As written in the file. For a component it may end in a type name after a colon, as in
    // "/Street/Car:Engine".
    std::string path;
    SceneObject* base = nullptr;  // prefab root for prefab-relative paths, else null
    // Where an object reference is stored. Null marks a component reference, which goes through
    // `accept` instead. It points into the component being built, so that field must stay where it
    // is until Resolve has run.
    Ref<SceneObject>* objectOut = nullptr;
    // Asked about one component at a time until it returns true. Resolve does not store the
    // component itself, so keeping the accepted one is up to this function.
    std::function<bool(Behaviour*)> accept;
    // The type the field wants, used for error texts; empty for a binding.
    std::string typeName;
    std::string where;
    // Set when the reference is a binding's target, whose operation must then be looked up on the
    // chosen component.
    OperationBinding* binding = nullptr;
    std::string operation;
    // With `field`, identifies the reader of this reference, so that restating the field can drop
    // it. Filled in by AddFixup.
    const Behaviour* component = nullptr;  // whose field holds the reference
    std::string field;
};

// Holds the state of one load. The counters, the prefab cache and the queued references cover the
// scene and all its nested prefabs together, so a Builder serves a single Scene call, which moves
// the result out.
class Builder {
public:
    Builder(const World& world, std::filesystem::path file)
        : world_(world), file_(std::move(file)) {}

    SceneLoader::Built Scene(const Json& root) {
        if (!root.is_object()) throw Error("", "the file must hold a JSON object");
        auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array())
            throw Error("", "a scene needs an \"objects\" array");
        // Roots have no parent and no base: a null base makes their reference paths start from the
        // scene's roots.
        for (auto& o : *objects) built_.roots.push_back(&Object(o, nullptr, nullptr, 0));
        // Has to follow the loop, because an object may refer to one that appears later in the
        // file.
        Resolve();
        return std::move(built_);
    }

    // Builds the error without throwing it, so each call site reads `throw Error(...)`. The text
    // has the form "file: where: message", and an empty `where` is left out.
    LoadError Error(const std::string& where, const std::string& message) const {
        std::string text = file_.string() + ": ";
        if (!where.empty()) text += where + ": ";
        return LoadError{text + message};
    }

    // Stamps the reference with the component and field being read at that moment, which Component
    // sets around each field read.
    void AddFixup(Fixup f) {
        f.component = currentComponent_;
        f.field = currentField_;
        fixups.push_back(std::move(f));
    }
    std::vector<Fixup> fixups;

private:
    static std::string PathOf(const SceneObject* parent, const std::string& name) {
        return (parent ? parent->Path() : std::string()) + "/" + name;
    }

    // Builds one object and then its subtree. `base` is the root of the prefab whose file holds
    // this JSON, or null in the scene file, and `prefabDepth` counts the prefabs around it. The
    // name, flags and transform are applied after a prefab has been expanded, so the values
    // written at the placement override the prefab's own.
    SceneObject& Object(const Json& j, SceneObject* parent, SceneObject* base, int prefabDepth) {
        // Until the object exists the error location comes from the JSON, with "?" standing in for
        // a missing or unusable name. Once it exists, its real path is used.
        std::string where =
            PathOf(parent, j.is_object() && j.contains("name") && j["name"].is_string()
                               ? j["name"].get<std::string>()
                               : std::string("?"));
        if (!j.is_object()) throw Error(where, "an object must be a JSON object, not " + KindOf(j));
        // Unknown keys are errors, so a misspelt "childern" stops the load instead of silently
        // dropping a subtree.
        for (auto& [key, value] : j.items())
            if (key != "name" && key != "active" && key != "transform" && key != "components" &&
                key != "children" && key != "prefab" && key != "surviveLoads")
                throw Error(where, "unknown object key \"" + key + "\"");

        SceneObject* object = nullptr;
        SceneObject* componentBase = base;
        if (auto p = j.find("prefab"); p != j.end()) {
            if (!p->is_string()) throw Error(where, "\"prefab\" must be a string");
            // With "prefab" given, "name" becomes optional: the object keeps the prefab's name
            // unless the lines below rename it.
            object = &Prefab(p->get<std::string>(), parent, where, prefabDepth);
            componentBase = base;
        } else {
            auto n = j.find("name");
            if (n == j.end() || !n->is_string() || n->get<std::string>().empty())
                throw Error(where, "an object needs a \"name\" string");
            object = &New(n->get<std::string>(), parent);
        }
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) throw Error(where, "\"name\" must be a string");
            object->SetName(n->get<std::string>());
        }
        where = object->Path();
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean())
                throw Error(where, "\"active\" must be a bool, not " + KindOf(*a));
            SetActiveQuietly(*object, a->get<bool>());
        }
        if (auto s = j.find("surviveLoads"); s != j.end()) {
            if (!s->is_boolean()) throw Error(where, "\"surviveLoads\" must be a bool");
            if (s->get<bool>()) MarkSurvives(*object);
        }
        if (auto t = j.find("transform"); t != j.end()) Transform(*t, *object, where);
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) throw Error(where, "\"components\" must be an array");
            // Only a prefab instance restates components (those its prefab gave it).
            size_t fromPrefab = j.contains("prefab") ? object->Components().size() : 0;
            // `fromPrefab` was counted before this loop, so components added by the list itself
            // cannot be restated by later entries. If the prefab gave two components and the list
            // names a new type twice, the object ends up with four.
            for (auto& comp : *c) Component(comp, *object, componentBase, where, fromPrefab);
        }
        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) throw Error(where, "\"children\" must be an array");
            // Children written at a prefab's placement belong to the file that places it, so they
            // get the enclosing `base`, not the new prefab's root.
            for (auto& child : *c) Object(child, object, base, prefabDepth);
        }
        return *object;
    }

    // Finds, loads and expands one prefab under `parent`. `depth` is 0 for a placement in the
    // scene file and grows by one inside each prefab, so a prefab that places itself, directly or
    // through others, runs into a limit instead of recursing without end.
    SceneObject& Prefab(const std::string& name, SceneObject* parent, const std::string& where,
                        int depth) {
        if (depth >= SceneLoader::kMaxPrefabDepth)
            throw Error(where, "prefabs nested deeper than " +
                                   std::to_string(SceneLoader::kMaxPrefabDepth));
        std::filesystem::path file;
        // A prefab is named by its bare file name without the extension. A name that is empty or
        // holds a slash or ".." skips the search and is reported as unknown, like a missing file.
        bool safeName = !name.empty() && name.find('/') == std::string::npos &&
                        name.find("..") == std::string::npos;
        if (safeName)
            for (auto& folder : world_.prefabFolders) {
                // Folders are tried in order and the first with a matching file wins, so an
                // earlier folder can override a prefab of a later one.
                auto f = folder / (name + ".json");
                std::error_code ec;
                if (std::filesystem::is_regular_file(f, ec)) {
                    file = f;
                    break;
                }
            }
        if (file.empty()) throw Error(where, "unknown prefab \"" + name + "\"");
        // Counts placements, nested ones included, not distinct files.
        if (++prefabCount_ > SceneLoader::kMaxPrefabInstances)
            throw Error(where, "more than " + std::to_string(SceneLoader::kMaxPrefabInstances) +
                                   " prefab instances in one load (at prefab " + file.string() +
                                   ")");
        // Keyed by the file found, not by the prefab's name. A std::map keeps its elements in
        // place when others are added, so the JSON being walked stays valid while a nested prefab
        // is put into the same cache.
        auto cached = prefabs_.find(file);
        if (cached == prefabs_.end()) {
            try {
                size_t bytes = 0;
                cached = prefabs_.emplace(file, ParseFile(file, &bytes)).first;
                prefabBytes_[file] = bytes;
            } catch (const LoadError& e) {
                // ParseFile does not know which object asked for the prefab, so the placement and
                // the prefab's file are added here.
                throw Error(where, "prefab " + file.string() + ": " + e.message);
            }
        }
        // The file's size is added for each placement although it is parsed once, since each
        // placement builds its objects anew: a 1000-byte prefab placed 50 times counts as 50000
        // bytes.
        expandedBytes_ += prefabBytes_[file];
        if (expandedBytes_ > SceneLoader::kMaxExpandedBytes)
            throw Error(where, "more than " + std::to_string(SceneLoader::kMaxExpandedBytes >> 20) +
                                   " MB of prefab files placed in one load (at prefab " +
                                   file.string() + ")");
        // Pushed only around the expansion, so InPrefab names the innermost prefab. An error
        // leaves the entry behind, which does no harm because the error abandons the whole
        // Builder.
        prefabFiles_.push_back(file);
        SceneObject& root = PrefabObject(cached->second, parent, depth + 1);
        prefabFiles_.pop_back();
        return root;
    }

    // Names the prefab being expanded, for errors that arise inside one.
    std::string InPrefab() const {
        return prefabFiles_.empty() ? std::string()
                                    : " (in prefab " + prefabFiles_.back().string() + ")";
    }

    // Paths inside a prefab start at the prefab's own root: "/" is the root itself.
    SceneObject& PrefabObject(const Json& j, SceneObject* parent, int depth) {
        // The prefab root is created first so its components can refer to it as base.
        if (!j.is_object() || !j.contains("name"))
            throw Error(PathOf(parent, "?"), "a prefab file must hold one object with a name");
        // A copy is needed because the cached JSON serves later placements. Without components and
        // children, Object creates just the root; both lists are then read below with that root as
        // their base, which did not exist before the call.
        Json rootOnly = j;
        rootOnly.erase("components");
        rootOnly.erase("children");
        SceneObject& root = Object(rootOnly, parent, nullptr, depth);
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) throw Error(root.Path(), "\"components\" must be an array");
            // Passes 0 for `restatable`, so each entry adds a component.
            for (auto& comp : *c) Component(comp, root, &root, root.Path(), 0);
        }
        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) throw Error(root.Path(), "\"children\" must be an array");
            for (auto& child : *c) Object(child, &root, &root, depth);
        }
        return root;
    }

    // Applies the keys that are present and leaves the others as they are, so a prefab instance
    // can move an object without repeating its scale.
    void Transform(const Json& t, SceneObject& o, const std::string& where) {
        if (!t.is_object()) throw Error(where, "\"transform\" must be an object");
        for (auto& item : t.items()) {
            const std::string& key = item.key();
            const Json& value = item.value();
            // Anything but an array of three leaves all three values empty, so the one check below
            // covers a wrong kind, a wrong length and a number out of range.
            auto vec = [&](const Json& v) {
                std::optional<float> x, y, z;
                if (v.is_array() && v.size() == 3)
                    x = AsFloat(v[0]), y = AsFloat(v[1]), z = AsFloat(v[2]);
                if (!x || !y || !z)
                    throw Error(where, "transform." + key +
                                           " must be an array of three numbers, each finite");
                return Vector3{*x, *y, *z};
            };
            if (key == "position")
                o.SetLocalPosition(vec(value));
            else if (key == "rotation")
                o.SetLocalRotation(Quaternion::Euler(vec(value)));
            else if (key == "scale")
                o.SetLocalScale(vec(value));
            else
                throw Error(where, "unknown transform key \"" + key + "\"");
        }
    }

    // The first `restatable` components of `o` came from its prefab: a component
    // of the same type restates one of those instead of adding another.
    void Component(const Json& c, SceneObject& o, SceneObject* base, const std::string& where,
                   size_t restatable);

    // The one place where the loader creates an object, so the object limit is enforced here for
    // scene and prefab objects alike.
    SceneObject& New(const std::string& name, SceneObject* parent) {
        if (++objectCount_ > SceneLoader::kMaxObjects)
            throw Error(PathOf(parent, name), "more than " +
                                                  std::to_string(SceneLoader::kMaxObjects) +
                                                  " objects in one load" + InPrefab());
        auto object = World::NewDetachedObject(name);
        SceneObject& o = *object;
        // Ownership passes to `owned`, a flat list of every object whatever its parent. The tree,
        // `roots` and the queued references hold plain pointers to the same objects, which do not
        // move when the list grows.
        built_.owned.push_back(std::move(object));
        if (parent) Adopt(*parent, o);
        return o;
    }

    void Resolve();

    // Object internals are the world's business; the loader reaches them through
    // SetParent-free helpers, since nothing here is in a world yet.
    static void Adopt(SceneObject& parent, SceneObject& child);
    static void SetActiveQuietly(SceneObject& o, bool active) {
        SceneLoaderAccess::SetActiveQuietly(o, active);
    }
    static void MarkSurvives(SceneObject& o) { SceneLoaderAccess::MarkSurvives(o); }

    const World& world_;
    std::filesystem::path file_;
    SceneLoader::Built built_;
    size_t objectCount_ = 0;
    size_t componentCount_ = 0;
    size_t prefabCount_ = 0;
    size_t expandedBytes_ = 0;  // of the prefab files, once per placement
    // Each prefab file is read once per load, however often it is placed.
    std::map<std::filesystem::path, Json> prefabs_;
    // Filled together with `prefabs_`, so a cached file has its size here.
    std::map<std::filesystem::path, size_t> prefabBytes_;
    std::vector<std::filesystem::path> prefabFiles_;  // being expanded, innermost last
    // Set only while a field is being read; AddFixup copies it and the field name.
    const Behaviour* currentComponent_ = nullptr;
    std::string currentField_;
};

// Presents one JSON value as a field to read. Each method checks the value's kind and throws,
// through Bad, an error carrying the field's location, so a wrong value stops the load instead of
// becoming a default.
class JsonReader : public FieldReader {
public:
    JsonReader(Builder& b, const Json& j, std::string where, SceneObject* base)
        : b_(b), j_(j), where_(std::move(where)), base_(base) {}

    bool IsNull() const override { return j_.is_null(); }
    int ReadInt() override {
        if (auto v = AsInt(j_)) return *v;
        // Reached when AsInt refused the value. A whole number such as 3e10 is told that it is out
        // of range; 2.5 or a string is told that an integer was expected.
        bool whole = j_.is_number_integer() || j_.is_number_unsigned() ||
                     (j_.is_number_float() && std::isfinite(j_.get<double>()) &&
                      j_.get<double>() == std::trunc(j_.get<double>()));
        if (whole) Bad("integer out of range");
        Bad("expected an integer, got " + KindOf(j_));
    }
    float ReadFloat() override {
        // Testing the kind first means that a failure of AsFloat below can only be a matter of
        // range.
        if (!j_.is_number()) Bad("expected a number, got " + KindOf(j_));
        if (auto v = AsFloat(j_)) return *v;
        Bad("number out of range");
    }
    bool ReadBool() override {
        if (!j_.is_boolean()) Bad("expected a bool, got " + KindOf(j_));
        return j_.get<bool>();
    }
    std::string ReadString() override {
        if (!j_.is_string()) Bad("expected a string, got " + KindOf(j_));
        return j_.get<std::string>();
    }
    Vector2 ReadVector2() override {
        auto v = Numbers(2, 2, "an array of two numbers");
        return {v[0], v[1]};
    }
    Vector3 ReadVector3() override {
        auto v = Numbers(3, 3, "an array of three numbers");
        return {v[0], v[1], v[2]};
    }
    Color ReadColor() override {
        if (j_.is_string()) {
            std::string s = j_.get<std::string>();
            // Reads two hex digits at `i` and scales 0 to 255 onto 0 to 1. "#ff8000" gives 1,
            // 128/255 (about 0.5) and 0, with alpha 1 because the text has seven characters.
            // std::stoi throws on text that is not a number, so `ok` must be checked before this
            // is called.
            auto hex = [&](size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                      s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (!ok) Bad("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
        // Array components are taken as written: they are neither scaled nor clamped to 0 to 1.
        auto v = Numbers(3, 4, "a colour [r, g, b] or [r, g, b, a] or \"#rrggbb\"");
        return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    }
    // Accepts an object with x, y, z and w, which is normalized so the numbers need not have unit
    // length, or an array of three Euler angles.
    Quaternion ReadRotation() override {
        if (j_.is_object()) {
            float q[4];
            int i = 0;
            for (const char* k : {"x", "y", "z", "w"}) {
                std::optional<float> v = j_.contains(k) ? AsFloat(j_[k]) : std::nullopt;
                if (!v) Bad("a quaternion needs finite numbers x, y, z and w");
                q[i++] = *v;
            }
            return Quaternion{q[0], q[1], q[2], q[3]}.Normalized();
        }
        auto v = Numbers(3, 3, "Euler angles [x, y, z] in degrees");
        return Quaternion::Euler(v[0], v[1], v[2]);
    }
    // Accepts a name from `names` or its index. With three names, 2 is the last valid number and 3
    // is out of range; names must match exactly, including case.
    int ReadEnum(std::span<const std::string_view> names) override {
        if (j_.is_string()) {
            auto s = j_.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) return static_cast<int>(i);
            Bad("unknown value \"" + s + "\"");
        }
        int v = ReadInt();
        if (v < 0 || static_cast<size_t>(v) >= names.size())
            Bad("value " + std::to_string(v) + " out of range");
        return v;
    }
    // Null queues nothing and leaves `out` untouched. Otherwise `out` is written later, in
    // Resolve, so its value cannot be relied on while fields are still being read.
    void ReadObjectRef(Ref<SceneObject>& out) override {
        if (j_.is_null()) return;
        Fixup f;
        f.path = Path();
        f.base = base_;
        f.objectOut = &out;
        f.where = where_;
        b_.AddFixup(std::move(f));
    }
    // Like ReadObjectRef, but the target is a component: `accept` decides which one fits and
    // `typeName` serves the error text.
    void ReadComponentRef(std::function<bool(Behaviour*)> accept,
                          std::string_view typeName) override {
        if (j_.is_null()) return;
        Fixup f;
        f.path = Path();
        f.base = base_;
        f.accept = std::move(accept);
        f.typeName = std::string(typeName);
        f.where = where_;
        b_.AddFixup(std::move(f));
    }
    size_t ArraySize() override {
        if (!j_.is_array()) Bad("expected an array, got " + KindOf(j_));
        return j_.size();
    }
    // The new reader refers to the element inside this reader's JSON instead of copying it. The
    // index is added to the location, as in "/Car:Engine.gears[2]".
    std::unique_ptr<FieldReader> Element(size_t i) override {
        return std::make_unique<JsonReader>(b_, j_.at(i), where_ + "[" + std::to_string(i) + "]",
                                            base_);
    }
    std::vector<std::string> MemberNames() override {
        if (!j_.is_object()) Bad("expected an object, got " + KindOf(j_));
        std::vector<std::string> names;
        for (auto& [k, v] : j_.items()) names.push_back(k);
        return names;
    }
    // A missing member yields a reader on a null value, not an error, so the caller can tell by
    // IsNull.
    std::unique_ptr<FieldReader> Member(std::string_view name) override {
        if (!j_.is_object()) Bad("expected an object, got " + KindOf(j_));
        auto it = j_.find(std::string(name));
        // Static because the reader keeps a reference to it after this call returns.
        static const Json null;
        return std::make_unique<JsonReader>(b_, it == j_.end() ? null : *it,
                                            where_ + "." + std::string(name), base_);
    }
    // Reads the optional argument at once but only queues the target and operation: the operation
    // is looked up on the target component, which may not exist yet.
    void ReadBinding(OperationBinding& out) override {
        if (!j_.is_object()) Bad("a binding must be {\"target\": ..., \"operation\": ...}");
        for (auto& [k, v] : j_.items())
            if (k != "target" && k != "operation" && k != "argument")
                Bad("unknown binding key \"" + k + "\"");
        auto t = j_.find("target");
        auto op = j_.find("operation");
        if (t == j_.end() || !t->is_string()) Bad("a binding needs a \"target\" component path");
        if (op == j_.end() || !op->is_string()) Bad("a binding needs an \"operation\" name");
        if (auto a = j_.find("argument"); a != j_.end()) {
            if (a->is_boolean())
                out.argument = a->get<bool>();
            else if (a->is_number_integer() || a->is_number_unsigned()) {
                std::optional<int> v = AsInt(*a);
                if (!v) Bad("the binding argument is an integer out of range");
                out.argument = *v;
            } else if (a->is_number_float()) {
                std::optional<float> v = AsFloat(*a);
                if (!v) Bad("the binding argument is a number out of range");
                out.argument = *v;
            } else if (a->is_string())
                out.argument = a->get<std::string>();
            else if (a->is_object() && a->contains("object") && (*a)["object"].is_string()) {
                // The argument must hold an object reference before its address is taken on the
                // way to the fixup. That address stays good only while the argument keeps this
                // alternative, up to the time Resolve fills it.
                out.argument = Ref<SceneObject>();
                Fixup f;
                f.path = (*a)["object"].get<std::string>();
                f.base = base_;
                f.objectOut = &std::get<Ref<SceneObject>>(out.argument);
                f.where = where_ + ".argument";
                b_.AddFixup(std::move(f));
            } else
                Bad("a binding argument must be an int, a number, a bool, a string or {\"object\": "
                    "path}");
        }
        Fixup f;
        f.path = t->get<std::string>();
        f.base = base_;
        // Takes whichever component it is offered, so a target path without a type name after a
        // colon binds to the object's first component.
        f.accept = [&out](Behaviour* b) {
            out.target = Ref<Behaviour>(b);
            return true;
        };
        f.where = where_;
        f.binding = &out;
        f.operation = op->get<std::string>();
        b_.AddFixup(std::move(f));
    }
    [[noreturn]] void Fail(std::string_view message) override { Bad(message); }
    [[noreturn]] void Bad(std::string_view message) {
        throw b_.Error(where_, std::string(message));
    }

private:
    std::string Path() {
        if (!j_.is_string()) Bad("expected a path string, got " + KindOf(j_));
        return j_.get<std::string>();
    }
    // Returns between `min` and `max` floats or throws. `what` completes the sentence "expected
    // ...", with "(finite)" added when an element is a number that a float cannot hold.
    std::vector<float> Numbers(size_t min, size_t max, const char* what) {
        if (!j_.is_array() || j_.size() < min || j_.size() > max)
            Bad(std::string("expected ") + what);
        std::vector<float> v;
        for (auto& e : j_) {
            std::optional<float> f = AsFloat(e);
            if (!f) Bad(std::string("expected ") + what + (e.is_number() ? " (finite)" : ""));
            v.push_back(*f);
        }
        return v;
    }

    Builder& b_;
    // A reference, so the parsed document must outlive the reader: the scene's JSON lives in Build
    // and a prefab's in the Builder's cache.
    const Json& j_;
    std::string where_;
    SceneObject* base_;
};

// Adds a component to `o`, or picks the one being restated, and then reads its fields. Defined
// after JsonReader because it creates one.
void Builder::Component(const Json& c, SceneObject& o, SceneObject* base, const std::string& where,
                        size_t restatable) {
    if (!c.is_object()) throw Error(where, "a component must be a JSON object");
    for (auto& [k, v] : c.items())
        if (k != "type" && k != "fields") throw Error(where, "unknown component key \"" + k + "\"");
    auto t = c.find("type");
    if (t == c.end() || !t->is_string()) throw Error(where, "a component needs a \"type\" name");
    std::string typeName = t->get<std::string>();
    const TypeDescription* d = TypeRegistry::Find(typeName);
    if (!d || !d->create) throw Error(where, "unknown component type \"" + typeName + "\"");
    // A prefab instance may restate a component of its root to change its fields.
    Behaviour* target = nullptr;
    // Matches by type description and takes the first match, so when the prefab gave two
    // components of one type, the earlier one is restated.
    for (size_t i = 0; i < restatable && i < o.Components().size(); ++i) {
        Behaviour* existing = o.Components()[i].get();
        if (existing->Description() == d) {
            target = existing;
            break;
        }
    }
    if (!target) {
        // Restating creates nothing and so does not count towards the limit.
        if (++componentCount_ > SceneLoader::kMaxComponents)
            throw Error(where, "more than " + std::to_string(SceneLoader::kMaxComponents) +
                                   " components in one load" + InPrefab());
        target = &o.AttachQuietly(d->create());
    }
    auto f = c.find("fields");
    // Without "fields" a new component keeps the values it was created with, and a restated one
    // keeps its prefab's.
    if (f == c.end()) return;
    const std::string typeWhere = where + ":" + typeName;
    if (!f->is_object()) throw Error(typeWhere, "\"fields\" must be an object");
    // The library keeps object keys sorted, so fields are read in alphabetical order, not in the
    // order the file lists them.
    for (auto& item : f->items()) {
        const std::string& name = item.key();
        const Json& value = item.value();
        const FieldDescription* field = d->FindField(name);
        if (!field)
            throw Error(typeWhere, std::string("unknown field \"").append(name).append("\""));
        std::string fieldWhere = typeWhere;
        fieldWhere.append(".").append(name);
        // A field restated by a prefab instance replaces the prefab's value, and
        // with it the references read into the old value.
        std::erase_if(fixups,
                      [&](const Fixup& x) { return x.component == target && x.field == name; });
        currentComponent_ = target;
        currentField_ = name;
        JsonReader reader(*this, value, fieldWhere, base);
        field->read(target, reader);
        // Cleared so that a reference is not attributed to a field that has already been read.
        currentComponent_ = nullptr;
    }
}

void Builder::Adopt(SceneObject& parent, SceneObject& child) { child.SetParent(&parent, false); }

// Settles the queued references in the order they were read. One that leads nowhere is an error,
// not a null reference.
void Builder::Resolve() {
    auto find = [&](const Fixup& f) -> SceneObject* {
        std::string_view p = f.path;
        if (p.empty() || p[0] != '/')
            throw Error(f.where,
                        "a reference must be a path starting with '/', not \"" + f.path + "\"");
        // Inside a prefab the path is relative to the prefab's root, whose name is left out: with
        // root "Car", "/Door" finds its child Door even if the instance was renamed.
        if (f.base) {
            if (p == "/") return f.base;
            return f.base->Find(p.substr(1));
        }
        p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view rootName = p.substr(0, slash);
        // In a scene the first segment names a root: "/Street/Car" looks for "Car" below "Street".
        // Roots may share a name, so the search goes on to the next one when the rest of the path
        // is not found under the first.
        for (auto* r : built_.roots) {
            if (r->Name() != rootName) continue;
            if (slash == std::string_view::npos) return r;
            if (auto* found = r->Find(p.substr(slash + 1))) return found;
        }
        return nullptr;
    };
    for (auto& f : fixups) {
        // Works on a copy so that the type name can be cut from the path while error messages
        // still quote the path as written.
        Fixup g = f;
        std::string typePart;
        // Only component references are split at the last colon. An object reference keeps its
        // whole path, so object names containing a colon still work there.
        if (!f.objectOut) {
            auto colon = g.path.rfind(':');
            if (colon != std::string::npos) {
                typePart = g.path.substr(colon + 1);
                g.path = g.path.substr(0, colon);
            }
        }
        SceneObject* target = find(g);
        if (!target) throw Error(f.where, "reference to nothing: \"" + f.path + "\"");
        if (f.objectOut) {
            *f.objectOut = Ref<SceneObject>(target);
            continue;
        }
        Behaviour* chosen = nullptr;
        // The first component that has the written type, if one was given, and that `accept` takes
        // is used; the rest are not asked.
        for (auto& comp : target->Components()) {
            if (!typePart.empty() && comp->TypeName() != typePart) continue;
            if (f.accept(comp.get())) {
                chosen = comp.get();
                break;
            }
        }
        if (!chosen) {
            // Names what was looked for. If "/Car:Engine" was written for a field of type Motor,
            // the text says it "has no Engine that is a Motor"; without a type in the path it says
            // "has no Motor".
            std::string wanted = !typePart.empty()
                                     ? typePart
                                     : (f.typeName.empty() ? std::string("component") : f.typeName);
            throw Error(f.where,
                        "reference to nothing: \"" + f.path + "\" has no " + wanted +
                            (f.typeName.empty() || typePart.empty() || typePart == f.typeName
                                 ? std::string()
                                 : " that is a " + f.typeName));
        }
        if (f.binding) {
            const TypeDescription* d = chosen->Description();
            // The kind follows from the alternative the argument holds, with None for one not
            // listed here. It is part of the lookup, so operations sharing a name can differ by
            // the argument they take.
            ArgumentKind kind = std::visit(
                [](auto&& a) {
                    using A = std::decay_t<decltype(a)>;
                    if constexpr (std::is_same_v<A, int>)
                        return ArgumentKind::Int;
                    else if constexpr (std::is_same_v<A, float>)
                        return ArgumentKind::Float;
                    else if constexpr (std::is_same_v<A, bool>)
                        return ArgumentKind::Bool;
                    else if constexpr (std::is_same_v<A, std::string>)
                        return ArgumentKind::String;
                    else if constexpr (std::is_same_v<A, Ref<SceneObject>>)
                        return ArgumentKind::Object;
                    else
                        return ArgumentKind::None;
                },
                f.binding->argument);
            const OperationDescription* op = d ? d->FindOperation(f.operation, kind) : nullptr;
            if (!op) {
                std::string typeName = chosen->TypeName();
                // Tells a known operation given the wrong kind of argument from a name the type
                // does not have at all.
                if (d && d->HasOperationNamed(f.operation))
                    throw Error(f.where, "operation \"" + f.operation + "\" of " + typeName +
                                             " does not take " +
                                             std::string(ArgumentKindName(kind)));
                throw Error(f.where, "unknown operation \"" + f.operation + "\" on " + typeName);
            }
            f.binding->operation = op;
        }
    }
}

}  // namespace

// Returns the built objects, or nullopt with the reason in `error_`. The text is cleared first, so
// after a success it is empty and not left over from an earlier call.
std::optional<SceneLoader::Built> SceneLoader::Build(const std::filesystem::path& file) {
    error_.clear();
    try {
        Json j = ParseFile(file);
        Builder builder(world_, file);
        return builder.Scene(j);
    } catch (const LoadError& e) {
        // Errors from the Builder already start with the file's name and those from ParseFile do
        // not; the prefix test keeps the name from appearing twice.
        error_ =
            e.message.rfind(file.string(), 0) == 0 ? e.message : file.string() + ": " + e.message;
    } catch (const std::exception& e) {
        // Catches what the code above does not turn into a LoadError, such as JSON library
        // exceptions other than parse_error.
        error_ = file.string() + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace curbside
