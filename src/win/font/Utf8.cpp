// src/win/font/Utf8.cpp
// UTF-8 decoding for text drawing and name cutting.
#include "win/font/Utf8.h"

namespace win::font {

namespace {
// Decodes UTF-8 one code point per call and shortens strings without splitting a character. The
// decoder moves pos past a valid sequence, or by one byte when it returns kReplacementChar, so a
// loop over damaged text still advances. The caller must keep pos below s.size().
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementChar;
    }
    if (pos + length > s.size()) {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if (!IsContinuation(c)) {
            ++pos;
            return kReplacementChar;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range: C0 80 decodes to 0,
    // below the two-byte minimum of 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += length;
    return value;
}

// Returns a view into s, not a copy. Cutting 61 C3 A9 at 2 bytes finds A9 at index 2, steps back
// to C3 and keeps only 61.
std::string_view CutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that would be split.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(s[end]))) --end;
    return s.substr(0, end);
}

}  // namespace win::font
