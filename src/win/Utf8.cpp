// src/win/Utf8.cpp
// UTF-8 decoding, encoding and cutting.
#include "win/Utf8.h"

namespace win {

namespace {
// Converts between UTF-8 bytes and code points and shortens strings by byte count. The decoder
// reads the length from the lead byte, gathers six bits from each continuation byte and checks the
// result last; the encoder does the reverse. Both turn bad input into kReplacementChar rather than
// fail, and the cutter looks only at the bytes around the cut.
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
    // Checked before the loop reads ahead, so s[pos + i] stays inside s. The caller must still
    // pass pos below s.size().
    if (pos + length > s.size()) {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if (!IsContinuation(c)) {
            // Only the lead is skipped: E2 41 gives U+FFFD, and the next call still reads 41 as
            // 'A'.
            ++pos;
            return kReplacementChar;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string_view CutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    // Only a character that starts at most three bytes back can be split; stray continuation
    // bytes belong to no character, so a run of them is cut where the budget ends.
    if (!IsContinuation(static_cast<unsigned char>(s[maxBytes]))) return s.substr(0, maxBytes);
    // For 'a' E2 82 AC and a budget of 3, back 2 finds E2 with length 3, so only 'a' is kept.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const auto lead = static_cast<unsigned char>(s[maxBytes - back]);
        if (IsContinuation(lead)) continue;
        const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 1;
        return s.substr(0, length > back ? maxBytes - back : maxBytes);
    }
    return s.substr(0, maxBytes);
}

}  // namespace win
