// src/win/Utf8.h
// UTF-8 for every layer: reading one code point at a time, forgiving bad bytes; writing one;
// cutting strings to a byte budget without splitting a character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace win {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[pos] and moves pos past it. A malformed or truncated sequence, an
// overlong form, a surrogate or a value past U+10FFFF gives U+FFFD and moves on by one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& pos);

// Appends the encoding of c; a surrogate or a value past U+10FFFF appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of s with at most maxBytes bytes that ends on a character boundary.
std::string_view CutUtf8(std::string_view s, std::size_t maxBytes);

}  // namespace win
