// src/vcl/SysUtils.cpp
// Number parsing and formatting, trimming and case-blind comparisons.
#include "vcl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Turns text into numbers and back, expands format strings, and trims, compares and quotes text,
// working byte by byte and without shared state. The integer parsers funnel into TryStrToInt, and
// the three comparisons into CompareMapped, which differ only in the mapping passed in. FormatArgs
// walks the format once, takes the arguments in order, builds each directive's body and hands it
// to Pad for the width. Malformed formats and mismatched arguments leave through FormatError,
// which throws.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and count
// as blanks, so UTF-8 text would be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The first differing mapped byte decides. If there is none, the shorter text sorts first, so "AB"
// against "abc" gives -1 under a case mapping.
template <typename Map>
int CompareMapped(std::string_view a, std::string_view b, Map map) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Comparing as unsigned char puts bytes from 0x80 up after ASCII whether or not char is
        // signed.
        const int ca = static_cast<unsigned char>(map(a[i]));
        const int cb = static_cast<unsigned char>(map(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

[[noreturn]] void FormatError(std::string_view format) {
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Width is a minimum: a body that is already wide enough comes back whole, never cut.
std::string Pad(std::string body, int width, bool left) {
    if (width > 0 && int(body.size()) < width) {
        const std::string fill(std::size_t(width) - body.size(), ' ');
        body = left ? body + fill : fill + body;
    }
    return body;
}

// Digits with at least `precision` of them, the sign in front of the zeros.
std::string WithMinDigits(std::string digits, bool negative, int precision) {
    // The count excludes the sign, so -5 with precision 3 becomes "-005". A precision of 0 or -1
    // (none given) adds nothing.
    if (precision > 0 && int(digits.size()) < precision)
        digits.insert(0, std::size_t(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace

// On failure `value` keeps what it held, since it is assigned only after the last character has
// passed.
bool TryStrToInt(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The comparison sees the sign character before i++ takes effect, so one sign at most is
    // consumed; a second one fails later as a non-digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    if (i == text.size()) return false;  // empty, or a sign or '$' alone
    // The magnitude may reach 2^31 for a negative number; anything above is refused as it grows.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 31 : (std::uint64_t(1) << 31) - 1;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(digit);
        // Testing after each digit keeps the magnitude at most 2^31 before the next
        // multiplication, so the 64-bit value can't wrap however long the text is.
        if (magnitude > limit) return false;
    }
    // Negating in 64 bits lets "-$80000000" work: its magnitude 2^31 has no positive 32-bit form.
    value = negative ? std::int32_t(-std::int64_t(magnitude)) : std::int32_t(magnitude);
    return true;
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::int64_t value, int digits) {
    char buffer[32];
    // A negative value is converted as its 64-bit pattern, so -1 gives sixteen F's. That is the
    // longest possible result and fits the buffer, hence `ec` goes unchecked.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::uint64_t(value), 16);
    std::string text(buffer, end);
    // std::to_chars writes the digits above 9 in lower case.
    std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
    if (int(text.size()) < digits) text.insert(0, std::size_t(digits) - text.size(), '0');
    return text;
}

// Arguments beyond those the directives use are ignored; too few raise the error.
std::string FormatArgs(std::string_view format, std::span<const TFormatArg> args) {
    std::string out;
    std::size_t next = 0;  // the next argument
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // A '%' as the last character has no directive to introduce.
        if (++i == format.size()) FormatError(format);
        // "%%" is settled before any argument is fetched, so it uses none up.
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (format[i] == '-') {
            left = true;
            ++i;
        }
        // A precision of -1 means none was given, which differs from 0: "%.0s" yields no text,
        // "%s" all of it.
        int width = 0, precision = -1;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            // The cap at 65536 is applied per digit, so the int can't overflow on a long run of
            // digits.
            width = std::min(width * 10 + (format[i++] - '0'), 1 << 16);
        }
        if (i < format.size() && format[i] == '.') {
            precision = 0;
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                precision = std::min(precision * 10 + (format[i++] - '0'), 1 << 16);
        }
        // One test guards both the read of format[i] and that of args[next] below.
        if (i == format.size() || next == args.size()) FormatError(format);
        const auto& value = args[next++].Value();
        const char directive = AsciiLower(format[i]);
        std::string body;
        if (directive == 's') {
            const auto* text = std::get_if<std::string>(&value);
            if (text == nullptr) FormatError(format);
            body = precision >= 0 ? text->substr(0, std::size_t(precision)) : *text;
        } else if (directive == 'd' || directive == 'u' || directive == 'x') {
            const auto* number = std::get_if<std::int64_t>(&value);
            if (number == nullptr) FormatError(format);
            std::int64_t n = *number;
            // %u and %x show a negative 32-bit value as its unsigned bit pattern, as the platform does.
            if ((directive == 'u' || directive == 'x') && n < 0 &&
                n >= std::numeric_limits<std::int32_t>::min())
                n = std::int64_t(std::uint32_t(std::int32_t(n)));
            if (directive == 'x') {
                body = WithMinDigits(IntToHex(n, 0), false, precision);
            } else {
                const bool negative = n < 0;
                // Subtracting from zero in unsigned arithmetic gives the right magnitude even for
                // the lowest 64-bit value, whose signed negation would overflow.
                const std::uint64_t magnitude = negative ? 0 - std::uint64_t(n) : std::uint64_t(n);
                body = WithMinDigits(std::to_string(magnitude), negative, precision);
            }
        } else if (directive == 'f') {
            double number = 0;
            if (const auto* d = std::get_if<double>(&value))
                number = *d;
            else if (const auto* n = std::get_if<std::int64_t>(&value))
                number = double(*n);
            else
                FormatError(format);
            char buffer[512];
            // Two decimals are the default. The cap of 18, with the 1e300 limit below, bounds the
            // output to about 320 characters, well inside the buffer.
            const int decimals = precision < 0 ? 2 : std::min(precision, 18);
            // Infinities and NaN are refused too, so they never appear as text.
            if (!std::isfinite(number) || std::fabs(number) > 1e300) FormatError(format);
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, number);
            body = buffer;
        } else {
            FormatError(format);
        }
        out += Pad(std::move(body), width, left);
    }
    return out;
}

std::string TrimLeft(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

// The temporary from TrimLeft lives until the whole expression ends, so the view TrimRight takes
// of it stays valid.
std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string UpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

// The mapping decides where '_' (95) sorts: here "_" against "a" is 95 - 65, so it comes after; in
// AnsiCompareText it is 95 - 97, so it comes before.
int CompareText(std::string_view a, std::string_view b) { return CompareMapped(a, b, AsciiUpper); }
int AnsiCompareText(std::string_view a, std::string_view b) { return CompareMapped(a, b, AsciiLower); }
int CompareStr(std::string_view a, std::string_view b) {
    return CompareMapped(a, b, [](char c) { return c; });
}

std::string QuotedStr(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Since -1 can also be a true quotient, a caller can't tell it from failure by the result alone.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Round half away from zero: add half the divisor in the direction of the result's sign.
    const bool negative = (product < 0) != (c < 0);
    // Working on magnitudes makes rounding symmetric: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7
    // gives -4. The divisor is widened before std::abs because the lowest int has no positive
    // counterpart.
    const std::int64_t half = std::abs(std::int64_t(c)) / 2;
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t(c));
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
    return int(result);
}
