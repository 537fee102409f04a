// src/vcl/SysUtils.h
// Number and string helpers of the platform's sysutils: conversions, formatting, trimming and
// comparisons without regard to case. All case handling is ASCII; other bytes compare as they are.
#pragma once
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "vcl/System.h"

// Leading characters up to ' ' are skipped; then an optional '+' or '-', then decimal digits or
// '$' and hexadecimal digits, and nothing after (trailing blanks included). The value must lie in
// the 32-bit signed range, hexadecimal too: "$7FFFFFFF" and "-$80000000" are the extremes, and
// "$FFFFFFFF" is refused rather than read as -1. Anything else raises EConvertError
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
// The same rules without raising: false when `text` is not a number.
bool TryStrToInt(std::string_view text, std::int32_t& value);
std::string IntToStr(std::int64_t value);              // plain decimal, no blanks
std::string IntToHex(std::int64_t value, int digits);  // upper case, at least `digits` digits

// One argument of Format: a whole number, a floating-point number or a string.
class TFormatArg {
public:
    template <std::integral I>
    TFormatArg(I value) : FValue(static_cast<std::int64_t>(value)) {}
    TFormatArg(double value) : FValue(value) {}
    TFormatArg(const char* text) : FValue(std::string(text)) {}
    TFormatArg(std::string_view text) : FValue(std::string(text)) {}
    TFormatArg(std::string text) : FValue(std::move(text)) {}
    const std::variant<std::int64_t, double, std::string>& Value() const { return FValue; }

private:
    std::variant<std::int64_t, double, std::string> FValue;
};

// The platform's Format for the directives "%s", "%d", "%u", "%x" (upper-case hexadecimal),
// "%f" and "%%", each with an optional '-' (left-justify), width and ".precision" (minimum digits
// for %d/%u/%x, decimals for %f, maximum characters for %s). A directive without a fitting
// argument raises EConvertError.
std::string FormatArgs(std::string_view format, std::span<const TFormatArg> args);
template <typename... A>
std::string Format(std::string_view format, const A&... args) {
    const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};  // the extra one keeps it non-empty
    return FormatArgs(format, std::span<const TFormatArg>(list, sizeof...(A)));
}

// Trim* remove characters up to ' ' (blanks and control characters), as the platform does.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// <0, 0, >0. CompareText compares the upper-case forms, AnsiCompareText the lower-case forms
// (they differ for the few characters between 'Z' and 'a'). CompareStr is plain ordinal.
int CompareText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);
// 'it''s' for it's: the text in single quotes with each quote doubled.
std::string QuotedStr(std::string_view text);
// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result
// does not fit, as Windows does.
int MulDiv(int a, int b, int c);
