// src/vcl/stream/TextFormParser.cpp
// A hand-written scanner and recursive-descent parser for text form resources.
#include "vcl/stream/TextFormParser.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "vcl/Classes.h"
#include "win/Utf8.h"

namespace {

// Turns the text of a form resource into a tree of TFormObject values. The Scanner cuts the text
// into tokens, and the Parser holds one token at a time and chooses its next rule from that
// token's kind. Control runs from ParseTextForm through ParseRoot into ParseObject, which recurses
// for nested objects and hands properties to ParseProperty and ParseValue. Binary data and the
// check behind the final 'end' bypass the tokens and read the scanner directly, so both rely on it
// standing just behind the current token. Syntax errors leave as EReadError with a line number, so
// no partial tree is returned.
enum class TokenKind { End, Identifier, Integer, Float, String, Symbol };

// The kind decides which value field counts: integer for Integer, number for Float, text for the
// others except End. Number tokens leave text empty.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // identifier spelling, string value, or the symbol character
    std::int64_t integer = 0;
    double number = 0;
    int line = 1;
    bool spaceBefore = false;  // whitespace stood between this token and the previous one
};

// Plain ASCII ranges keep the result independent of the locale. Bytes of non-ASCII characters are
// therefore rejected outside quoted strings.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Describe(char c) {
    // Where char is signed, a byte such as 0xC3 would be negative; the cast makes it print as
    // #195.
    const auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7F) return std::string("'") + c + "'";
    std::string code = "#";
    code += std::to_string(u);  // appended: GCC 12 misreports `"#" + std::to_string(u)` (-Wrestrict)
    return code;
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw EReadError("line " + std::to_string(line) + ": " + what);
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : FText(text) {}

    Token Next() {
        Token t;
        t.spaceBefore = SkipSpace();
        // The end of the text is reported on the last line that holds something.
        t.line = FPos >= FText.size() ? FLastLine : FLine;
        FLastLine = FLine;
        if (FPos >= FText.size()) return t;
        const char c = FText[FPos];
        if (IsAlpha(c)) {
            t.kind = TokenKind::Identifier;
            const std::size_t start = FPos;
            while (FPos < FText.size() && (IsAlpha(FText[FPos]) || IsDigit(FText[FPos]))) ++FPos;
            t.text = std::string(FText.substr(start, FPos - start));
        } else if (IsDigit(c) || c == '$' ||
                   (c == '-' && FPos + 1 < FText.size() &&
                    (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
            // A '-' gets here only with a digit or '$' right behind it, so ScanNumber can read the
            // character after the sign without a bounds check. '- 5' ends in the failure below.
            ScanNumber(t);
        } else if (c == '\'' || c == '#') {
            t.kind = TokenKind::String;
            ScanString(t.text);
        } else if (c == '=' || c == ':' || c == '.' || c == ',' || c == '[' || c == ']' || c == '(' ||
                   c == ')' || c == '{' || c == '}' || c == '+' || c == '<' || c == '>') {
            t.kind = TokenKind::Symbol;
            t.text = std::string(1, c);
            ++FPos;
        } else {
            Fail(FLine, "unexpected character " + Describe(c));
        }
        return t;
    }

    // The raw hexadecimal digits of binary data, up to the closing '}' (consumed).
    std::string ScanBinary(int openLine) {
        // Hexadecimal data can't go through Next: '0A' would fail as an invalid number and 'FF'
        // would become an identifier.
        std::string bytes;
        // Holds the first digit of a pair, or -1 between pairs. Whitespace may split a pair: '4 D'
        // still gives 4 * 16 + 13 = 77.
        int high = -1;
        for (;;) {
            SkipSpace();
            if (FPos >= FText.size())
                Fail(FLastLine,
                     "unexpected end of resource in binary data opened on line " + std::to_string(openLine));
            // Moved on with each character, so a missing '}' is reported on the last line holding
            // data, not on a blank line after it.
            FLastLine = FLine;
            const char c = FText[FPos++];
            if (c == '}') break;
            const int digit = HexValue(c);
            if (digit < 0) Fail(FLine, "invalid character " + Describe(c) + " in binary data");
            if (high < 0) {
                high = digit;
            } else {
                bytes += char(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0) Fail(FLine, "binary data has an odd number of hexadecimal digits");
        return bytes;
    }

    // Only whitespace and NUL padding may follow the resource.
    bool AtEndOfText() {
        // What is skipped here stays consumed, so a following Next starts at the first character
        // that doesn't belong.
        SkipSpace();
        while (FPos < FText.size() && FText[FPos] == '\0') ++FPos;
        return FPos >= FText.size();
    }
    int Line() const { return FLine; }

private:
    bool SkipSpace() {
        const std::size_t start = FPos;
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
            } else if (c == '\r') {
                // In a CR LF pair the CR isn't counted, because the LF that follows adds the line;
                // the pair counts once.
                if (FPos + 1 >= FText.size() || FText[FPos + 1] != '\n')
                    ++FLine;  // a lone CR ends a line too
            } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v') {
                break;
            }
            ++FPos;
        }
        return FPos != start;
    }

    void ScanNumber(Token& t) {
        const std::size_t start = FPos;
        const bool negative = FText[FPos] == '-';
        if (negative) ++FPos;
        if (FText[FPos] == '$') {
            ++FPos;
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) {
                // A value above this bound would lose its top bits when multiplied by 16. Sixteen
                // F digits still pass here, but SetInteger then refuses them as too large for a
                // signed number.
                if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) Fail(FLine, "number too large");
                value = value * 16 + std::uint64_t(HexValue(FText[FPos++]));
                ++digits;
            }
            if (digits == 0) Fail(FLine, "expected hexadecimal digits after '$'");
            SetInteger(t, value, negative);
        } else {
            std::uint64_t value = 0;
            // Only noted, not reported at once, since the digits may turn out to be the whole part
            // of a float: 100000000000000000000 is too large, yet 100000000000000000000.5 is
            // valid.
            bool overflow = false;
            while (FPos < FText.size() && IsDigit(FText[FPos])) {
                const auto digit = std::uint64_t(FText[FPos++] - '0');
                if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
                value = value * 10 + digit;
            }
            bool isFloat = false;
            // The dot belongs to the number only when a digit follows; otherwise it stays behind
            // as a symbol token.
            if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
                isFloat = true;
                ++FPos;
                while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
            }
            if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
                // Looks ahead with its own index, so FPos moves only once an exponent digit is
                // found. '2e3' becomes a float, while '2e+' leaves FPos on the 'e' and is rejected
                // by the check at the end.
                std::size_t p = FPos + 1;
                if (p < FText.size() && (FText[p] == '+' || FText[p] == '-')) ++p;
                if (p < FText.size() && IsDigit(FText[p])) {
                    isFloat = true;
                    FPos = p;
                    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
                }
            }
            if (isFloat) {
                t.kind = TokenKind::Float;
                // Converts the whole spelling again, sign included, independent of the locale.
                // 1e999 comes back with an error and is reported as out of range.
                const auto [end, error] =
                    std::from_chars(FText.data() + start, FText.data() + FPos, t.number);
                if (error != std::errc() || end != FText.data() + FPos) Fail(FLine, "number out of range");
            } else {
                if (overflow) Fail(FLine, "number too large");
                SetInteger(t, value, negative);
            }
        }
        // "12abc" is no number and no identifier either.
        if (FPos < FText.size() && (IsAlpha(FText[FPos]) || IsDigit(FText[FPos])))
            Fail(FLine, "invalid number '" + std::string(FText.substr(start, FPos - start + 1)) + "'");
    }

    void SetInteger(Token& t, std::uint64_t magnitude, bool negative) {
        constexpr auto kMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        // The negative range reaches one further: 9223372036854775808 is accepted only with a
        // minus sign. Hexadecimal numbers follow the same limits.
        if (magnitude > kMax + (negative ? 1 : 0)) Fail(FLine, "number too large");
        t.kind = TokenKind::Integer;
        // Subtracting in unsigned arithmetic wraps instead of overflowing. Converting first and
        // negating afterwards would overflow for the smallest 64-bit value.
        t.integer = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    }

    // Quoted runs and #nn codes that touch each other make one string.
    void ScanString(std::string& out) {
        // For example, 'a'#13#10'b' yields one token of four characters: a, CR, LF, b.
        while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
            if (FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        Fail(FLine, "unterminated string");
                    const char c = FText[FPos++];
                    if (c == '\'') {
                        // A doubled quote stands for one quote inside the string, so 'It''s' gives
                        // It's; a single one closes the run.
                        if (FPos < FText.size() && FText[FPos] == '\'') {
                            out += '\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    out += c;
                }
            } else {
                ++FPos;
                std::uint32_t code = 0;
                std::size_t digits = 0;
                const bool hex = FPos < FText.size() && FText[FPos] == '$';
                if (hex) ++FPos;
                while (FPos < FText.size() && (hex ? HexValue(FText[FPos]) >= 0 : IsDigit(FText[FPos]))) {
                    code = code * (hex ? 16 : 10) +
                           std::uint32_t(hex ? HexValue(FText[FPos]) : FText[FPos] - '0');
                    ++FPos;
                    // Checked after each digit, so code is at most 0x10FFFF before the next
                    // multiplication and can't overflow 32 bits. The digit count also limits
                    // leading zeros.
                    if (++digits > 8 || code > 0x10FFFF) Fail(FLine, "character code too large");
                }
                if (digits == 0) Fail(FLine, "expected a character code after '#'");
                // Surrogates have no valid UTF-8 form. A character beyond 0xFFFF must be written
                // as one code, such as #128512, not as the pair #55357#56832.
                if (code >= 0xD800 && code <= 0xDFFF)
                    Fail(FLine, "invalid character code #" + std::to_string(code));
                win::AppendUtf8(out, code);
            }
        }
    }

    // A view, not a copy: the caller's text must stay alive while scanning. Tokens copy the
    // characters they keep.
    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
    int FLastLine = 1;  // where the last token stood
};

// Each grammar method starts with FToken on its first token and returns with FToken on the one
// behind its last. The exception is the root object, which stops on its own 'end'.
class Parser {
public:
    explicit Parser(std::string_view text) : FScanner(text) { Advance(); }

    TFormObject ParseRoot() {
        TFormObject root = ParseObject(1);
        // The scanner stands just after the final 'end'.
        if (!FScanner.AtEndOfText()) {
            // Reads a token only to learn its line. If the leftover text can't be scanned, the
            // scanner's own error is thrown instead.
            Advance();
            Fail(FToken.line, "unexpected text after the final 'end'");
        }
        return root;
    }

private:
    void Advance() { FToken = FScanner.Next(); }

    [[noreturn]] void Unexpected(const std::string& expected) {
        if (FToken.kind == TokenKind::End)
            Fail(FToken.line, "unexpected end of resource (expected " + expected + ")");
        Fail(FToken.line, "expected " + expected + " but found " + Spell(FToken));
    }

    static std::string Spell(const Token& t) {
        switch (t.kind) {
            case TokenKind::End:
                return "the end";
            case TokenKind::Identifier:
                return "'" + t.text + "'";
            case TokenKind::Integer:
                return "the number " + std::to_string(t.integer);
            case TokenKind::Float:
                return "a number";
            case TokenKind::String:
                return "a string";
            case TokenKind::Symbol:
                return "'" + t.text + "'";
        }
        return "a token";
    }

    bool IsKeyword(std::string_view word) const {
        return FToken.kind == TokenKind::Identifier && SameText(FToken.text, word);
    }
    bool IsSymbol(char c) const { return FToken.kind == TokenKind::Symbol && FToken.text[0] == c; }

    std::string ExpectIdentifier(const std::string& what) {
        if (FToken.kind != TokenKind::Identifier) Unexpected(what);
        // Copied before Advance, which overwrites FToken.
        std::string name = FToken.text;
        Advance();
        return name;
    }

    TFormObject ParseObject(int depth) {
        if (IsKeyword("inherited") || IsKeyword("inline"))
            Fail(FToken.line, "'" + FToken.text + "' objects are not supported; use 'object'");
        if (!IsKeyword("object")) Unexpected("'object'");
        // Bounds the recursion, so deeply nested input gives an error instead of exhausting the
        // stack. The root counts as depth 1.
        if (depth > kMaxFormNesting)
            Fail(FToken.line, "objects nested more than " + std::to_string(kMaxFormNesting) + " deep");
        TFormObject object;
        object.line = FToken.line;
        Advance();
        // Whether this is a name or a class shows only at the next token: 'Button1: TButton' fills
        // both fields, while a lone 'TButton' fills className and leaves name empty.
        std::string first = ExpectIdentifier("an object name or class name");
        if (IsSymbol(':')) {
            Advance();
            object.name = std::move(first);
            object.className = ExpectIdentifier("a class name after ':'");
        } else {
            object.className = std::move(first);
        }
        for (;;) {
            if (IsKeyword("end")) {
                // Advancing past the root's 'end' would send any NUL padding through Next, which
                // rejects it as an unexpected character.
                if (depth > 1) Advance();  // the root's 'end' is the last token; ParseRoot checks the rest
                return object;
            }
            // The two unsupported keywords are sent to ParseObject as well, so they get its
            // specific message instead of being read as property names.
            if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
                object.children.push_back(ParseObject(depth + 1));
            } else if (FToken.kind == TokenKind::Identifier) {
                object.properties.push_back(ParseProperty());
            } else {
                Unexpected("a property name, 'object' or 'end'");
            }
        }
    }

    TFormProperty ParseProperty() {
        TFormProperty prop;
        // Kept from the start because a value can span several lines; errors about it later should
        // point at the property's name.
        const int line = FToken.line;
        prop.path = ExpectIdentifier("a property name");
        while (IsSymbol('.')) {
            Advance();
            prop.path += '.';
            prop.path += ExpectIdentifier("a property name after '.'");
        }
        if (!IsSymbol('=')) {
            if (FToken.kind == TokenKind::End)
                Fail(line, "unexpected end of resource after property " + prop.path);
            Fail(FToken.line, "expected '=' after property name " + prop.path);
        }
        Advance();
        prop.value = ParseValue(prop.path);
        // Set after ParseValue, since that assignment replaces the whole value, line included.
        prop.value.line = line;
        return prop;
    }

    TPropValue ParseValue(const std::string& path) {
        TPropValue value;
        switch (FToken.kind) {
            case TokenKind::Integer:
                value = TPropValue::Int(FToken.integer);
                Advance();
                return value;
            case TokenKind::Float:
                value.kind = TPropValue::Kind::Float;
                value.number = FToken.number;
                Advance();
                return value;
            case TokenKind::String:
                return TPropValue::Str(ParseString());
            case TokenKind::Identifier:
                return TPropValue::Ident(ParseDottedIdentifier());
            case TokenKind::Symbol:
                if (IsSymbol('[')) return ParseSet();
                if (IsSymbol('(')) return ParseList();
                if (IsSymbol('{')) {
                    value.kind = TPropValue::Kind::Binary;
                    // FToken is still the '{' here. An Advance before this call would tokenise the
                    // first digits; the one after it loads the token behind '}'.
                    value.text = FScanner.ScanBinary(FToken.line);
                    Advance();
                    return value;
                }
                if (IsSymbol('<')) Fail(FToken.line, "collections are not supported (property " + path + ")");
                break;
            case TokenKind::End:
                break;
        }
        Unexpected("a value for property " + path);
    }

    // A string token, or several joined by '+'.
    std::string ParseString() {
        std::string text = FToken.text;
        Advance();
        // Lets a long string continue on another line, which a quoted run can't do.
        while (IsSymbol('+')) {
            Advance();
            if (FToken.kind != TokenKind::String) Unexpected("a string after '+'");
            text += FToken.text;
            Advance();
        }
        return text;
    }

    std::string ParseDottedIdentifier() {
        std::string text = FToken.text;
        Advance();
        // A dot directly after it joins a qualified name (Form2.Panel1); a spaced one does not.
        while (IsSymbol('.') && !FToken.spaceBefore) {
            Advance();
            if (FToken.kind != TokenKind::Identifier || FToken.spaceBefore)
                Unexpected("an identifier after '.'");
            text += '.';
            text += FToken.text;
            Advance();
        }
        return text;
    }

    TPropValue ParseSet() {
        Advance();  // '['
        std::vector<std::string> items;
        // Handles the empty set '[]'. After a comma an element is required, so '[a,]' fails.
        if (!IsSymbol(']')) {
            for (;;) {
                items.push_back(ExpectIdentifier("a set element"));
                if (IsSymbol(']')) break;
                if (!IsSymbol(',')) Unexpected("',' or ']'");
                Advance();
            }
        }
        Advance();  // ']'
        return TPropValue::SetOf(std::move(items));
    }

    TPropValue ParseList() {
        Advance();  // '('
        std::vector<std::string> items;
        while (!IsSymbol(')')) {
            // Also stops the loop when the text ends before ')'.
            if (FToken.kind != TokenKind::String) Unexpected("a string or ')' in a list");
            // Items need no comma; only '+' joins neighbours, so ('a' 'b' + 'c') gives two items,
            // a and bc.
            items.push_back(ParseString());
        }
        Advance();  // ')'
        return TPropValue::List(std::move(items));
    }

    Scanner FScanner;
    Token FToken;
};

}  // namespace

// The constructor already reads the first token, so a bad first character throws before ParseRoot
// runs. Empty text fails in ParseObject as an unexpected end.
TFormObject ParseTextForm(std::string_view text) { return Parser(text).ParseRoot(); }
