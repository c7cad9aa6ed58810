// SPDX-License-Identifier: MIT
#include "platform/type_registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/world.h"
#include "platform/debug_log.h"

namespace curbside {
namespace {
// Keeps a description for each registered component or record type and finds it by name or by C++
// type. Register only stores a describer; the first lookup runs it through Build, and later ones
// return the same pointer. Button bindings and record reading work on top of these descriptions,
// calling operations and filling fields through them.
struct Entry {
    std::string name;
    std::type_index type;
    TypeRegistry::Describer describe;
    std::unique_ptr<TypeDescription> built;
    bool building = false;
};
// byName owns the entries and byType only points at them, so an entry must leave byType before
// byName drops it.
struct Registry {
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> byName;
    std::unordered_map<std::type_index, Entry*> byType;
};
Registry& Reg() {
    static Registry r;
    return r;
}
// A describer may look up its own type. The building flag makes that inner call return null
// instead of recursing without end, and `built` is set only once the description is complete.
const TypeDescription* Build(Entry& e) {
    if (!e.built && !e.building) {
        e.building = true;
        auto d = std::make_unique<TypeDescription>();
        d->name = e.name;
        d->type = e.type;
        e.describe(*d);
        e.built = std::move(d);
        e.building = false;
    }
    return e.built.get();
}
}  // namespace

std::string_view ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Int:
            return "an int";
        case ArgumentKind::Float:
            return "a float";
        case ArgumentKind::Bool:
            return "a bool";
        case ArgumentKind::String:
            return "a string";
        case ArgumentKind::Object:
            return "an object";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new kind is missing above.
    return "?";
}

bool TypeRegistry::Register(const std::string& name, std::type_index type, Describer describe) {
    auto& r = Reg();
    // Registering a type again keeps the first description: loaded scenes hold
    // pointers into it.
    if (auto same = r.byName.find(name); same != r.byName.end() && same->second->type == type)
        return true;
    auto entry = std::make_unique<Entry>(Entry{name, type, std::move(describe), nullptr});
    // A name described twice keeps the later description; the earlier type must
    // not keep pointing at the entry that replacing it frees.
    if (auto old = r.byName.find(name); old != r.byName.end() && old->second->type != type) {
        // The type may have moved on to another entry: with T registered as "A" and then "B",
        // giving "A" to U must leave T pointing at the entry of "B".
        auto byType = r.byType.find(old->second->type);
        if (byType != r.byType.end() && byType->second == old->second.get()) r.byType.erase(byType);
    }
    // The raw pointer is taken before the move below empties `entry`; that assignment also frees
    // any entry it replaces.
    r.byType[type] = entry.get();
    r.byName[name] = std::move(entry);
    return true;
}

const TypeDescription* TypeRegistry::Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : Build(*it->second);
}

const TypeDescription* TypeRegistry::Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : Build(*it->second);
}

// typeid sees the object's actual class, not Behaviour. Only that exact class is looked up, so an
// unregistered subclass gives null even if its base is registered.
const TypeDescription* TypeRegistry::Of(const Behaviour& behaviour) {
    return Find(std::type_index(typeid(behaviour)));
}

std::vector<const TypeDescription*> TypeRegistry::All() {
    std::vector<const TypeDescription*> out;
    for (auto& [name, e] : Reg().byName) out.push_back(Build(*e));
    return out;
}

const FieldDescription* TypeDescription::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// An exact match wins wherever it stands in the list. Failing that, an int may go to a float
// operation, so SetFillAmount is found for an int argument; a float never goes to an int one.
const OperationDescription* TypeDescription::FindOperation(std::string_view op,
                                                           ArgumentKind kind) const {
    for (auto& o : operations)
        if (o.name == op && o.argument == kind) return &o;
    if (kind == ArgumentKind::Int)
        for (auto& o : operations)
            if (o.name == op && o.argument == ArgumentKind::Float) return &o;
    return nullptr;
}

bool TypeDescription::HasOperationNamed(std::string_view op) const {
    return std::any_of(operations.begin(), operations.end(), [&](auto& o) { return o.name == op; });
}

void OperationBinding::Invoke() const {
    Behaviour* b = target.TryGet();
    if (!b || !operation) {
        DebugLog("Button binding" + std::string(operation ? " '" + operation->name + "'" : "") +
                 " has no target any more");
        return;
    }
    // Without a current world the operation is called directly, and an exception from it reaches
    // the caller.
    if (World* w = World::CurrentOrNull())
        w->Guarded(*b, operation->name.c_str(), [&] { operation->invoke(*b, argument); });
    else
        operation->invoke(*b, argument);
}

}  // namespace curbside

namespace curbside {

// The members present in the data drive the reading: a field the data leaves out keeps its value,
// and an unknown name fails. `record` must point at an object of exactly `type`, since the fields
// are written through an untyped pointer. The code relies on Fail not returning, as `d` and
// `field` are used right after their checks.
void ReadRecord(FieldReader& r, void* record, std::type_index type) {
    const TypeDescription* d = TypeRegistry::Find(type);
    if (!d) r.Fail("no description for the record type " + std::string(type.name()));
    for (const std::string& name : r.MemberNames()) {
        const FieldDescription* field = d->FindField(name);
        if (!field) r.Fail("unknown field \"" + name + "\" of " + d->name);
        field->read(record, *r.Member(name));
    }
}

}  // namespace curbside
