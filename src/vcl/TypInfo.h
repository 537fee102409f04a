// src/vcl/TypInfo.h
// Published properties, fields and methods of each class, by name: what the form-resource reader
// assigns and binds, and what the writer stores. Every class that can stand in a form resource
// registers a TClassInfo; properties are searched from the class up through its parents, and a
// class's own list is in published (writing) order.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Event.h"
#include "vcl/Types.h"

class TStrings;
struct TClassInfo;

// A value as it stands in a form resource.
struct TPropValue {
    enum class Kind { Integer, Float, String, Identifier, Set, StringList, Binary };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    double number = 0;
    std::string text;                // String, Identifier, Binary (raw bytes)
    std::vector<std::string> items;  // Set elements or the strings of a list
    int line = 0;                    // where it stood, for messages

    static TPropValue Int(std::int64_t v) { return {Kind::Integer, v}; }
    static TPropValue Str(std::string s) { return {Kind::String, 0, 0, std::move(s)}; }
    static TPropValue Ident(std::string s) { return {Kind::Identifier, 0, 0, std::move(s)}; }
    static TPropValue SetOf(std::vector<std::string> names) {
        return {Kind::Set, 0, 0, {}, std::move(names)};
    }
    static TPropValue List(std::vector<std::string> lines) {
        return {Kind::StringList, 0, 0, {}, std::move(lines)};
    }
    friend bool operator==(const TPropValue& a, const TPropValue& b) {
        return a.kind == b.kind && a.integer == b.integer && a.number == b.number && a.text == b.text &&
               a.items == b.items;
    }
};

// What a property read may ask of the reader: the root's published methods (for events) and
// components by name (for references, resolved once the whole resource is read).
class TReadContext {
public:
    virtual ~TReadContext() = default;
    virtual TComponent& Root() = 0;
    // A bound event of the root's published method `name`; an empty std::any when there is none.
    virtual std::any BindMethod(std::string_view name) = 0;
    // Calls `assign` with the component named `name` (owned by the root) after reading; nullptr
    // when there is none.
    virtual void ResolveLater(std::string name, std::function<void(TComponent*)> assign) = 0;
};

// Raised by a property's read for a value of the wrong kind or range; the reader turns it into
// an EReadError naming the line and the property.
class EPropertyError : public Exception {
    using Exception::Exception;
};

struct TPropInfo {
    std::string name;
    std::function<void(TPersistent& object, const TPropValue& value, TReadContext& context)> read;
    // The value to store, or nullopt when it equals the declared default (left out).
    std::function<std::optional<TPropValue>(const TPersistent& object)> write;
    // Nested object properties (Font): the object whose own properties follow as "Font.Name".
    std::function<TPersistent*(TPersistent& object)> object;
};

struct TMethodInfo {
    std::string name;
    std::function<std::any(TObject& instance)> bind;  // a TEvent<...> bound to the instance
};

// A published field of a form: the reader stores the component of that name in it.
struct TFieldInfo {
    std::string name;
    std::function<void(TObject& root, TComponent* component)> assign;
};

struct TClassInfo {
    std::string name;
    std::string parentName;                                // empty for the root of the tree
    std::function<TComponent*(TComponent* owner)> create;  // null: not creatable by the reader
    std::vector<TPropInfo> properties;
    std::vector<TMethodInfo> methods;
    std::vector<TFieldInfo> fields;
    // Its properties are written in its own order, also those it declares again.
    bool ownOrder = false;

    const TClassInfo* Parent() const;
    const TPropInfo* FindProperty(std::string_view prop) const;  // case-insensitive, walks parents
    const TMethodInfo* FindMethod(std::string_view method) const;
    const TFieldInfo* FindField(std::string_view field) const;
    bool InheritsFrom(std::string_view className) const;
    // Every property in writing order: the root class's first, then each descendant's own.
    std::vector<const TPropInfo*> AllProperties() const;
};

// The class registry. Registering a name again replaces the earlier entry.
void RegisterClassInfo(TClassInfo info);
const TClassInfo* FindClassInfo(std::string_view name);  // case-insensitive; nullptr when unknown
const TClassInfo& ClassInfoOf(const TObject& object);    // by ClassName(); raises EReadError when unknown
// Registers the class library's own classes; called by the streaming system before it looks
// anything up. Idempotent.
void RegisterStandardClasses();

// Names of enumeration values, for identifier-valued properties.
template <typename E>
using TEnumNames = std::vector<std::pair<E, const char*>>;

// Builds a TClassInfo for class T with typed accessors; see the registrations in the class
// library for examples. Defaults left out mean "always stored".
template <typename T>
class TClassBuilder {
public:
    TClassBuilder(std::string name, std::string parentName) {
        FInfo.name = std::move(name);
        FInfo.parentName = std::move(parentName);
    }
    TClassBuilder& Creatable() {
        FInfo.create = [](TComponent* owner) -> TComponent* { return new T(owner); };
        return *this;
    }
    TClassBuilder& Create(std::function<TComponent*(TComponent*)> make) {
        FInfo.create = std::move(make);
        return *this;
    }

    // Whole numbers of the getter's type; a stored value outside its range is refused.
    template <typename G, typename S>
    TClassBuilder& Int(std::string name, G get, S set, std::optional<std::int64_t> def = std::nullopt) {
        using V = std::decay_t<decltype((std::declval<const T&>().*get)())>;
        using N = typename std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>,
                                              std::type_identity<V>>::type;
        FInfo.properties.push_back(
            {name,
             [name, set](TPersistent& o, const TPropValue& v, TReadContext&) {
                 if (v.kind != TPropValue::Kind::Integer)
                     throw EPropertyError("property " + name + " needs a whole number");
                 if (v.integer < std::int64_t(std::numeric_limits<N>::min()) ||
                     v.integer > std::int64_t(std::numeric_limits<N>::max()))
                     throw EPropertyError("value out of range for property " + name);
                 (static_cast<T&>(o).*set)(static_cast<V>(v.integer));
             },
             [get, def](const TPersistent& o) -> std::optional<TPropValue> {
                 const auto value = static_cast<std::int64_t>((static_cast<const T&>(o).*get)());
                 if (def && *def == value) return std::nullopt;
                 return TPropValue::Int(value);
             },
             {}});
        return *this;
    }
    template <typename G, typename S>
    TClassBuilder& Bool(std::string name, G get, S set, std::optional<bool> def = std::nullopt) {
        FInfo.properties.push_back(
            {name,
             [name, set](TPersistent& o, const TPropValue& v, TReadContext&) {
                 if (v.kind == TPropValue::Kind::Identifier && SameText(v.text, "True"))
                     (static_cast<T&>(o).*set)(true);
                 else if (v.kind == TPropValue::Kind::Identifier && SameText(v.text, "False"))
                     (static_cast<T&>(o).*set)(false);
                 else
                     throw EPropertyError("property " + name + " needs True or False");
             },
             [get, def](const TPersistent& o) -> std::optional<TPropValue> {
                 const bool value = (static_cast<const T&>(o).*get)();
                 if (def && *def == value) return std::nullopt;
                 return TPropValue::Ident(value ? "True" : "False");
             },
             {}});
        return *this;
    }
    template <typename E, typename G, typename S>
    TClassBuilder& Enum(std::string name, G get, S set, TEnumNames<E> names,
                        std::optional<E> def = std::nullopt) {
        FInfo.properties.push_back({name,
                                    [name, set, names](TPersistent& o, const TPropValue& v, TReadContext&) {
                                        if (v.kind == TPropValue::Kind::Identifier)
                                            for (const auto& [value, text] : names)
                                                if (SameText(v.text, text))
                                                    return (static_cast<T&>(o).*set)(value);
                                        throw EPropertyError("invalid value for property " + name);
                                    },
                                    [get, names, def](const TPersistent& o) -> std::optional<TPropValue> {
                                        const E value = (static_cast<const T&>(o).*get)();
                                        if (def && *def == value) return std::nullopt;
                                        for (const auto& [v, text] : names)
                                            if (v == value) return TPropValue::Ident(text);
                                        return TPropValue::Int(static_cast<std::int64_t>(value));
                                    },
                                    {}});
        return *this;
    }
    template <typename E, int N, typename G, typename S>
    TClassBuilder& Set(std::string name, G get, S set, TEnumNames<E> names,
                       std::optional<TSet<E, N>> def = std::nullopt) {
        FInfo.properties.push_back({name,
                                    [name, set, names](TPersistent& o, const TPropValue& v, TReadContext&) {
                                        if (v.kind != TPropValue::Kind::Set)
                                            throw EPropertyError("property " + name + " needs a set");
                                        TSet<E, N> result;
                                        for (const std::string& item : v.items) {
                                            bool found = false;
                                            for (const auto& [value, text] : names)
                                                if (SameText(item, text)) {
                                                    result.Include(value);
                                                    found = true;
                                                }
                                            if (!found)
                                                throw EPropertyError("invalid set element " + item +
                                                                     " for property " + name);
                                        }
                                        (static_cast<T&>(o).*set)(result);
                                    },
                                    [get, names, def](const TPersistent& o) -> std::optional<TPropValue> {
                                        const TSet<E, N> value = (static_cast<const T&>(o).*get)();
                                        if (def && *def == value) return std::nullopt;
                                        std::vector<std::string> items;
                                        for (const auto& [v, text] : names)
                                            if (value.Contains(v)) items.push_back(text);
                                        return TPropValue::SetOf(std::move(items));
                                    },
                                    {}});
        return *this;
    }
    // Colours are written as their name when they have one ("clRed"), else as a number.
    template <typename G, typename S>
    TClassBuilder& Color(std::string name, G get, S set, std::optional<TColor> def = std::nullopt) {
        FInfo.properties.push_back(
            {name,
             [name, set](TPersistent& o, const TPropValue& v, TReadContext&) {
                 TColor c = 0;
                 if (v.kind == TPropValue::Kind::Integer &&
                     v.integer >= std::numeric_limits<std::int32_t>::min() &&
                     v.integer <= std::numeric_limits<std::uint32_t>::max())
                     c = static_cast<TColor>(static_cast<std::uint32_t>(v.integer));
                 else if (!(v.kind == TPropValue::Kind::Identifier && IdentToColor(v.text, c)))
                     throw EPropertyError("invalid colour for property " + name);
                 (static_cast<T&>(o).*set)(c);
             },
             [get, def](const TPersistent& o) -> std::optional<TPropValue> {
                 const TColor value = (static_cast<const T&>(o).*get)();
                 if (def && *def == value) return std::nullopt;
                 std::string ident;
                 if (ColorToIdent(value, ident)) return TPropValue::Ident(ident);
                 return TPropValue::Int(value);
             },
             {}});
        return *this;
    }
    template <typename G, typename S>
    TClassBuilder& String(std::string name, G get, S set, std::optional<std::string> def = std::string()) {
        FInfo.properties.push_back({name,
                                    [name, set](TPersistent& o, const TPropValue& v, TReadContext&) {
                                        if (v.kind != TPropValue::Kind::String)
                                            throw EPropertyError("property " + name + " needs a string");
                                        (static_cast<T&>(o).*set)(v.text);
                                    },
                                    [get, def](const TPersistent& o) -> std::optional<TPropValue> {
                                        std::string value = (static_cast<const T&>(o).*get)();
                                        if (def && *def == value) return std::nullopt;
                                        return TPropValue::Str(std::move(value));
                                    },
                                    {}});
        return *this;
    }
    // A nested object (Font, Pen, Brush, Glyph ...): its properties follow as "Name.Prop",
    // and a string list as "Name.Strings = ( ... )".
    template <typename G>
    TClassBuilder& Object(std::string name, G get) {
        FInfo.properties.push_back(
            {name, {}, {}, [get](TPersistent& o) -> TPersistent* { return (static_cast<T&>(o).*get)(); }});
        return *this;
    }
    // An event, bound by method name to the root's published methods.
    template <typename E, typename C>
    requires std::is_base_of_v<C, T> TClassBuilder& Event(std::string name, E C::*field) {
        FInfo.properties.push_back(
            {name,
             [name, field](TPersistent& o, const TPropValue& v, TReadContext& context) {
                 if (v.kind != TPropValue::Kind::Identifier)
                     throw EPropertyError("event " + name + " needs a method name");
                 std::any bound = context.BindMethod(v.text);
                 if (!bound.has_value()) throw EPropertyError("method " + v.text + " not found");
                 auto* event = std::any_cast<E>(&bound);
                 if (event == nullptr)
                     throw EPropertyError("method " + v.text + " does not have the parameters of " + name);
                 static_cast<T&>(o).*field = *event;
             },
             [field](const TPersistent& o) -> std::optional<TPropValue> {
                 const E& event = static_cast<const T&>(o).*field;
                 if (!event || event.MethodName().empty()) return std::nullopt;
                 return TPropValue::Ident(event.MethodName());
             },
             {}});
        return *this;
    }
    // A reference to another component of the same root, by name.
    template <typename C, typename G, typename S>
    TClassBuilder& Reference(std::string name, G get, S set) {
        FInfo.properties.push_back({name,
                                    [name, set](TPersistent& o, const TPropValue& v, TReadContext& context) {
                                        if (v.kind != TPropValue::Kind::Identifier)
                                            throw EPropertyError("property " + name +
                                                                 " needs a component name");
                                        T* self = &static_cast<T&>(o);
                                        context.ResolveLater(v.text, [self, set, name](TComponent* c) {
                                            auto* typed = dynamic_cast<C*>(c);
                                            if (c != nullptr && typed == nullptr)
                                                throw EPropertyError("invalid component for " + name);
                                            (self->*set)(typed);
                                        });
                                    },
                                    [get](const TPersistent& o) -> std::optional<TPropValue> {
                                        const C* c = (static_cast<const T&>(o).*get)();
                                        if (c == nullptr) return std::nullopt;
                                        return TPropValue::Ident(c->Name());
                                    },
                                    {}});
        return *this;
    }
    // Writes the class's properties in the order it declares them, ancestors' included.
    TClassBuilder& OwnOrder() {
        FInfo.ownOrder = true;
        return *this;
    }
    // A property with hand-written read and write.
    TClassBuilder& Custom(TPropInfo info) {
        FInfo.properties.push_back(std::move(info));
        return *this;
    }
    template <typename... A>
    TClassBuilder& Method(std::string name, void (T::*method)(A...)) {
        FInfo.methods.push_back({name, [name, method](TObject& instance) -> std::any {
                                     return TEvent<A...>(&static_cast<T&>(instance), method, name);
                                 }});
        return *this;
    }
    template <typename C, typename Owner>
    requires std::is_base_of_v<Owner, T> TClassBuilder& Field(std::string name, C* Owner::*field) {
        FInfo.fields.push_back({name, [field](TObject& root, TComponent* component) {
                                    static_cast<T&>(root).*field = dynamic_cast<C*>(component);
                                }});
        return *this;
    }
    void Register() { RegisterClassInfo(std::move(FInfo)); }

private:
    TClassInfo FInfo;
};
