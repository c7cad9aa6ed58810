// SPDX-License-Identifier: MIT
// Every component type describes itself once, beside its code: its name, its
// fields and its callable operations. Scene files and button bindings use the
// description; nothing else keeps a list of names.
//
//   CURBSIDE_DESCRIBE(loadingCaller, t) {
//       CURBSIDE_FIELD(t, Loading);
//       CURBSIDE_OPERATION(t, Instant_DisableLoading);
//       t.Field("speed", &loadingCaller::speed_);  // a scene name that is not the member's
//   }
//
// CURBSIDE_FIELD and CURBSIDE_OPERATION take the member once and give it its
// own name in scene files; where the name in the files differs from the
// member, call Field or Operation with the name. Plain structs used as nested
// records in fields (a parking level) describe themselves with
// CURBSIDE_DESCRIBE_RECORD. Enumerations used as fields give their value
// names with a specialisation of EnumNames.
//
// Registration is explicit. Each layer that describes types has one function
// that registers them, one line a type, in <layer>/<layer>_types.cpp:
//
//   void RegisterGameTypes() {
//       CURBSIDE_REGISTER(GameManager);
//       CURBSIDE_REGISTER(loadingCaller);
//   }
//
// A new type is described beside its code and gets its line there. The program
// calls every layer's function at start; each test program calls those of the
// layers it links (tests/<layer>/registered_types.cpp), and a test that
// describes its own probe types registers them with CURBSIDE_REGISTER too.
// Registering a type again is harmless.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

// Value names of an enumeration whose values run 0, 1, 2, ...
//   template <> struct EnumNames<GameMode> {
//       static constexpr std::string_view values[] = {"FreeRoam", "Parking", ...};
//   };
template <class E>
struct EnumNames;

template <class E>
std::string_view EnumName(E value) {
    auto i = static_cast<size_t>(value);
    constexpr auto& names = EnumNames<E>::values;
    return i < std::size(names) ? names[i] : std::string_view{};
}

// An operation's argument as a scene file or a script gives it.
using OperationArgument =
    std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;
enum class ArgumentKind { None, Int, Float, Bool, String, Object };
std::string_view ArgumentKindName(ArgumentKind kind);

// Reads one JSON-like value of a scene file. The engine implements it; codecs
// call it. Every Read* throws a load error naming the field on a wrong kind.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual bool IsNull() const = 0;
    virtual int ReadInt() = 0;
    virtual float ReadFloat() = 0;
    virtual bool ReadBool() = 0;
    virtual std::string ReadString() = 0;
    virtual Vector2 ReadVector2() = 0;
    virtual Vector3 ReadVector3() = 0;
    virtual Color ReadColor() = 0;
    // Euler degrees [x, y, z] or a quaternion {"x","y","z","w"}.
    virtual Quaternion ReadRotation() = 0;
    // An enumeration value by name, or by its number.
    virtual int ReadEnum(std::span<const std::string_view> names) = 0;
    // A reference: a scene path ("/Canvas/Pause"), resolved once the whole file is built.
    virtual void ReadObjectRef(Ref<SceneObject>& out) = 0;
    // A component reference, "/Path:Type" or "/Path" (first component `accept` takes).
    virtual void ReadComponentRef(std::function<bool(Behaviour*)> accept,
                                  std::string_view typeName) = 0;
    // Arrays and records.
    virtual size_t ArraySize() = 0;
    virtual std::unique_ptr<FieldReader> Element(size_t index) = 0;
    virtual std::vector<std::string> MemberNames() = 0;
    virtual std::unique_ptr<FieldReader> Member(std::string_view name) = 0;
    // A button's bound operation: {"target": "/Path:Type", "operation": "Name", "argument": v}.
    virtual void ReadBinding(struct OperationBinding& out) = 0;
    // Throws a load error about this value.
    [[noreturn]] virtual void Fail(std::string_view message) = 0;
};

struct FieldDescription {
    std::string name;
    std::function<void(void* object, FieldReader& reader)> read;
};

struct OperationDescription {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Behaviour& target, const OperationArgument& argument)> invoke;
};

struct TypeDescription {
    std::string name;
    std::type_index type = typeid(void);
    // Null for records, which are not components.
    std::function<std::unique_ptr<Behaviour>()> create;
    // Null for records; tells whether a Behaviour is of this type.
    std::function<bool(const Behaviour*)> isInstance;
    std::vector<FieldDescription> fields;
    std::vector<OperationDescription> operations;

    const FieldDescription* FindField(std::string_view field) const;
    // The operation of that name taking this kind of argument; an int argument also
    // matches a float operation.
    const OperationDescription* FindOperation(std::string_view op, ArgumentKind kind) const;
    bool HasOperationNamed(std::string_view op) const;
};

// A bound call of an operation on a component, resolved when the scene loads.
struct OperationBinding {
    Ref<Behaviour> target;
    const OperationDescription* operation = nullptr;
    OperationArgument argument;
    // Calls it (guarded: an escaped exception becomes one log line).
    void Invoke() const;
};

class TypeRegistry {
public:
    static const TypeDescription* Find(std::string_view name);
    static const TypeDescription* Find(std::type_index type);
    // The description of the most derived registered type of a behaviour.
    static const TypeDescription* Of(const Behaviour& behaviour);
    static std::vector<const TypeDescription*> All();

    using Describer = std::function<void(TypeDescription&)>;
    static bool Register(const std::string& name, std::type_index type, Describer describe);
};

// Field codecs: how a C++ field type is read from a scene file. Other platform
// headers add specialisations for their own value types.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
void ReadField(FieldReader& r, T& out) {
    FieldCodec<T>::Read(r, out);
}

template <>
struct FieldCodec<int> {
    static void Read(FieldReader& r, int& v) { v = r.ReadInt(); }
};
template <>
struct FieldCodec<float> {
    static void Read(FieldReader& r, float& v) { v = r.ReadFloat(); }
};
template <>
struct FieldCodec<bool> {
    static void Read(FieldReader& r, bool& v) { v = r.ReadBool(); }
};
template <>
struct FieldCodec<std::string> {
    static void Read(FieldReader& r, std::string& v) { v = r.ReadString(); }
};
template <>
struct FieldCodec<Vector2> {
    static void Read(FieldReader& r, Vector2& v) { v = r.ReadVector2(); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(FieldReader& r, Vector3& v) { v = r.ReadVector3(); }
};
template <>
struct FieldCodec<Color> {
    static void Read(FieldReader& r, Color& v) { v = r.ReadColor(); }
};
template <>
struct FieldCodec<Quaternion> {
    static void Read(FieldReader& r, Quaternion& v) { v = r.ReadRotation(); }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(FieldReader& r, E& v) {
        constexpr auto& names = EnumNames<E>::values;
        v = static_cast<E>(r.ReadEnum(std::span<const std::string_view>(names, std::size(names))));
    }
};
template <>
struct FieldCodec<Ref<SceneObject>> {
    static void Read(FieldReader& r, Ref<SceneObject>& v) { r.ReadObjectRef(v); }
};
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Behaviour, T>>> {
    static void Read(FieldReader& r, Ref<T>& v) {
        Ref<T>* out = &v;
        const TypeDescription* d = TypeRegistry::Find(std::type_index(typeid(T)));
        r.ReadComponentRef(
            [out](Behaviour* b) {
                auto* t = dynamic_cast<T*>(b);
                if (!t) return false;
                *out = Ref<T>(t);
                return true;
            },
            d ? std::string_view(d->name) : std::string_view{});
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(FieldReader& r, std::vector<T>& v) {
        size_t n = r.ArraySize();
        v.clear();
        v.resize(n);  // sized once, so deferred references into elements stay valid
        for (size_t i = 0; i < n; ++i) FieldCodec<T>::Read(*r.Element(i), v[i]);
    }
};
template <>
struct FieldCodec<OperationBinding> {
    static void Read(FieldReader& r, OperationBinding& v) { r.ReadBinding(v); }
};
// Any other struct: a nested record with its own description.
void ReadRecord(FieldReader& r, void* record, std::type_index type);
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && std::is_aggregate_v<T>>> {
    static void Read(FieldReader& r, T& v) { ReadRecord(r, &v, std::type_index(typeid(T))); }
};

// The builder a type's describe function fills in.
template <class T>
class TypeBuilder {
public:
    using Described = T;
    explicit TypeBuilder(TypeDescription& d) : d_(d) {}

    template <class Owner, class F>
    requires std::is_base_of_v<Owner, T> TypeBuilder& Field(std::string name, F Owner::*member) {
        d_.fields.push_back({std::move(name), [member](void* obj, FieldReader& r) {
                                 ReadField(r, static_cast<T*>(obj)->*member);
                             }});
        return *this;
    }

    // Takes in the fields and operations of a registered base type.
    template <class Base>
    requires std::is_base_of_v<Base, T> TypeBuilder& Inherit() {
        const TypeDescription* base = TypeRegistry::Find(std::type_index(typeid(Base)));
        if (base) {
            for (auto& f : base->fields)
                d_.fields.push_back({f.name, [read = f.read](void* obj, FieldReader& r) {
                                         read(static_cast<Base*>(static_cast<T*>(obj)), r);
                                     }});
            for (auto& op : base->operations) d_.operations.push_back(op);
        }
        return *this;
    }

    // A member function with no argument or one int, float, bool, string or
    // object argument; any return value is dropped.
    template <class Owner, class R, class... A>
    requires std::is_base_of_v<Owner, T> TypeBuilder& Operation(std::string name,
                                                                R (Owner::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        if constexpr (sizeof...(A) == 0) {
            Add(std::move(name), ArgumentKind::None,
                [fn](Behaviour& b, const OperationArgument&) { (static_cast<T&>(b).*fn)(); });
        } else {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            Add(std::move(name), KindOf<Arg>(), [fn](Behaviour& b, const OperationArgument& a) {
                (static_cast<T&>(b).*fn)(Convert<Arg>(a));
            });
        }
        return *this;
    }

private:
    template <class Arg>
    static constexpr ArgumentKind KindOf() {
        if constexpr (std::is_same_v<Arg, int>)
            return ArgumentKind::Int;
        else if constexpr (std::is_same_v<Arg, float>)
            return ArgumentKind::Float;
        else if constexpr (std::is_same_v<Arg, bool>)
            return ArgumentKind::Bool;
        else if constexpr (std::is_same_v<Arg, std::string> ||
                           std::is_same_v<Arg, std::string_view>)
            return ArgumentKind::String;
        else if constexpr (std::is_same_v<Arg, Ref<SceneObject>> ||
                           std::is_same_v<Arg, SceneObject*>)
            return ArgumentKind::Object;
        else
            static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }
    template <class Arg>
    static Arg Convert(const OperationArgument& a) {
        if constexpr (std::is_same_v<Arg, float>) {
            if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
            return std::get<float>(a);
        } else if constexpr (std::is_same_v<Arg, std::string_view>) {
            return std::get<std::string>(a);
        } else if constexpr (std::is_same_v<Arg, SceneObject*>) {
            return std::get<Ref<SceneObject>>(a).TryGet();
        } else {
            return std::get<Arg>(a);
        }
    }
    void Add(std::string name, ArgumentKind kind,
             std::function<void(Behaviour&, const OperationArgument&)> f) {
        d_.operations.push_back({std::move(name), kind, std::move(f)});
    }
    TypeDescription& d_;
};

template <class T>
bool RegisterType(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
    return TypeRegistry::Register(name, std::type_index(typeid(T)), [describe](TypeDescription& d) {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                d.create = [] { return std::make_unique<T>(); };
            d.isInstance = [](const Behaviour* b) { return dynamic_cast<const T*>(b) != nullptr; };
        }
        TypeBuilder<T> builder(d);
        describe(builder);
    });
}

}  // namespace curbside

// Defines the type's describe function and CurbsideRegister_<Type>(), which
// CURBSIDE_REGISTER calls.
// Type names a type and builder a parameter: neither can be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define CURBSIDE_DESCRIBE_AS(Type, Name, builder)                                \
    static void CurbsideDescribe_##Type(::curbside::TypeBuilder<Type>& builder); \
    void CurbsideRegister_##Type() {                                             \
        ::curbside::RegisterType<Type>(Name, &CurbsideDescribe_##Type);          \
    }                                                                            \
    static void CurbsideDescribe_##Type([[maybe_unused]] ::curbside::TypeBuilder<Type>& builder)
// NOLINTEND(bugprone-macro-parentheses)

// Describes a component type or a nested record type under its C++ name.
#define CURBSIDE_DESCRIBE(Type, builder) CURBSIDE_DESCRIBE_AS(Type, #Type, builder)
#define CURBSIDE_DESCRIBE_RECORD(Type, builder) CURBSIDE_DESCRIBE_AS(Type, #Type, builder)

// A field or an operation named in scene files as the member is named.
#define CURBSIDE_FIELD(builder, member) \
    (builder).Field(#member, &std::remove_cvref_t<decltype(builder)>::Described::member)
#define CURBSIDE_OPERATION(builder, member) \
    (builder).Operation(#member, &std::remove_cvref_t<decltype(builder)>::Described::member)

// Registers a type described with CURBSIDE_DESCRIBE. Call it in the namespace
// the description is in: a test that describes a probe in an anonymous
// namespace registers it from inside that namespace.
#define CURBSIDE_REGISTER(Type)         \
    do {                                \
        void CurbsideRegister_##Type(); \
        CurbsideRegister_##Type();      \
    } while (false)
