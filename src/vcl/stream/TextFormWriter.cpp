// src/vcl/stream/TextFormWriter.cpp
// The text form-resource writer: stored properties, nested objects, and the object tree.
#include "vcl/stream/TextFormWriter.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Strings.h"
#include "vcl/stream/StreamHooks.h"

namespace {

// Nested objects within nested objects (Font.Style ...) rarely go past two; an object that
// reaches itself would otherwise never end.
constexpr int kMaxObjectDepth = 8;

std::string Spaces(int n) { return std::string(std::size_t(n), ' '); }

// Switches between quoted runs and character codes, closing the quote before each code and opening
// it again for the next plain character. A tab between a and b gives 'a'#9'b', and it's gives
// 'it''s'. Empty text needs its own case, as the loop would write nothing at all.
std::string QuoteString(std::string_view text) {
    if (text.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 0x7F) {
            if (quoted) out += '\'';
            quoted = false;
            out += '#' + std::to_string(u);
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        if (c == '\'') out += '\'';
        out += c;  // bytes of 0x80 and above are UTF-8 and stay as they are
    }
    if (quoted) out += '\'';
    return out;
}

// Tests each part between dots by itself, so "Form1.Button1Click" passes when both parts are valid
// identifiers.
bool IsQualifiedIdent(std::string_view text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (!IsValidIdent(
                text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Throws instead of writing a bare word that would not read back as an identifier.
std::string Identifier(const std::string& text) {
    if (!IsQualifiedIdent(text)) throw EWriteError("'" + text + "' cannot be written as an identifier");
    return text;
}

std::string FormatFloat(double number) {
    // Checked first, because "inf" holds neither point nor exponent and would come out as "inf.0".
    if (!std::isfinite(number)) throw EWriteError("a number that is not finite cannot be written");
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // which fits well within 64 characters. 3.0 comes out as "3" and becomes "3.0" below.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    std::string text(buffer, end);
    // The reader tells floats from integers by their point or exponent.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Works in two steps: the constructor sorts the root's components into lists by container, then
// Write walks those lists from the root and appends to FOut. A writer is good for one Write, which
// moves the text out.
class TFormWriter {
public:
    explicit TFormWriter(const TComponent& root) : FRoot(root) {
        // FOwned must be complete before the next loop, because Container and ReachesRoot look
        // things up in it.
        for (int i = 0; i < root.ComponentCount(); ++i) FOwned.insert(root.Components(i));
        // Each component is written inside its container; one whose container chain does not
        // lead to the root (or loops) is written directly inside the root.
        for (int i = 0; i < root.ComponentCount(); ++i) {
            const TComponent* c = root.Components(i);
            FChildren[ReachesRoot(*c) ? Container(*c) : &root].push_back(c);
        }
    }

    std::string Write() {
        WriteObject(FRoot, 0);
        return std::move(FOut);
    }

private:
    // A container that is null or not owned by the root counts as the root, so its contents are
    // still written.
    const TComponent* Container(const TComponent& c) const {
        const TComponent* container = ContainerOf(c);
        if (container == &FRoot || FOwned.count(container) != 0) return container;
        return &FRoot;
    }

    // Climbs from container to container with a limit on the steps instead of marking what it has
    // seen. With n owned components a chain without a loop reaches the root in at most n steps. If
    // A stands in B and B in A, neither gets there and both are written directly inside the root.
    bool ReachesRoot(const TComponent& c) const {
        const TComponent* at = &c;
        for (std::size_t steps = 0; steps <= FOwned.size(); ++steps) {
            at = Container(*at);
            if (at == &FRoot) return true;
        }
        return false;
    }

    // Properties go before children, the order in which the reader takes them. The recursion ends
    // because each owned component stands in exactly one list and components that loop hang from
    // the root.
    void WriteObject(const TComponent& object, int indent) {
        FOut += Spaces(indent) + "object ";
        if (!object.Name().empty()) FOut += object.Name() + ": ";
        FOut += object.ClassName();
        FOut += '\n';
        WriteProperties(object, Info(object), "", indent + 2, 0);
        if (auto it = FChildren.find(&object); it != FChildren.end())
            for (const TComponent* child : it->second) WriteObject(*child, indent + 2);
        FOut += Spaces(indent) + "end\n";
    }

    static const TClassInfo& Info(const TPersistent& object) {
        const TClassInfo* info = FindClassInfo(object.ClassName());
        if (info == nullptr)
            throw EWriteError(std::string("class ") + object.ClassName() + " is not registered");
        return *info;
    }

    // Nested objects are flattened into dotted paths: for Font the prefix becomes "Font." and its
    // Name is written as "Font.Name" at the same indent. The component itself is depth 0, so depth
    // 9 is the first one refused.
    void WriteProperties(const TPersistent& object, const TClassInfo& info, const std::string& prefix,
                         int indent, int depth) {
        if (depth > kMaxObjectDepth) throw EWriteError("nested objects too deep at " + prefix);
        for (const TPropInfo* p : info.AllProperties()) {
            const std::string path = prefix + p->name;
            if (p->object) {
                // The accessor hands out the nested object for changing too; here it is only read.
                const TPersistent* nested = p->object(const_cast<TPersistent&>(object));
                // A nested object that is not there is left out, since the reader raises an error
                // when a path leads to a missing object.
                if (nested == nullptr) continue;
                if (const auto* strings = dynamic_cast<const TStrings*>(nested)) {
                    if (strings->Count() > 0)
                        WriteLine(indent, path + ".Strings", TPropValue::List(strings->ToVector()));
                } else {
                    WriteProperties(*nested, Info(*nested), path + ".", indent, depth + 1);
                }
            } else if (p->write) {
                // An empty optional means there is nothing to store, and the property gets no
                // line.
                if (std::optional<TPropValue> value = p->write(object)) WriteLine(indent, path, *value);
            }
        }
    }

    void WriteLine(int indent, const std::string& path, const TPropValue& value) {
        FOut += Spaces(indent) + path + " = " + FormatPropValue(value, indent) + '\n';
    }

    const TComponent& FRoot;
    std::set<const TComponent*> FOwned;
    std::map<const TComponent*, std::vector<const TComponent*>> FChildren;
    std::string FOut;
};

}  // namespace

// The indent matters only for lists and binary data, whose further lines stand two spaces deeper
// than the property. An empty set, list or block gives "[]", "()" or "{}".
std::string FormatPropValue(const TPropValue& value, int indent) {
    using Kind = TPropValue::Kind;
    switch (value.kind) {
        case Kind::Integer:
            return std::to_string(value.integer);
        case Kind::Float:
            return FormatFloat(value.number);
        case Kind::String:
            return QuoteString(value.text);
        case Kind::Identifier:
            return Identifier(value.text);
        case Kind::Set: {
            std::string out = "[";
            for (std::size_t i = 0; i < value.items.size(); ++i)
                out += (i ? ", " : "") + Identifier(value.items[i]);
            return out + "]";
        }
        case Kind::StringList: {
            std::string out = "(";
            for (const std::string& item : value.items) {
                out += '\n';
                out += Spaces(indent + 2);
                out += QuoteString(item);
            }
            return out + ")";
        }
        case Kind::Binary: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            constexpr std::size_t kBytesPerLine = 32;
            std::string out = "{";
            for (std::size_t i = 0; i < value.text.size(); ++i) {
                // Starts a line before bytes 0, 32, 64 and so on: 33 bytes give one line of 64
                // digits and one of 2.
                if (i % kBytesPerLine == 0) {
                    out += '\n';
                    out += Spaces(indent + 2);
                }
                // Without the cast a byte of 0x80 or more could be negative and index outside
                // kHex. 0x1B gives 1 and 11, written as "1B".
                const auto u = static_cast<unsigned char>(value.text[i]);
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
            return out + "}";
        }
    }
    // Reached only when kind holds a value that is none of the cases above.
    throw EWriteError("unknown kind of value");
}

std::string WriteComponentRes(const TComponent& root) {
    RegisterStandardClasses();
    return TFormWriter(root).Write();
}
