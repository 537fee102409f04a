// src/win/Text.cpp
// Text output and measurement of the interface: TextOut, ExtTextOut, extents and DrawText with
// its line breaking, alignment and "&" prefixes. Glyphs come from the DC's realised font.
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "win/Windows.h"
#include "win/font/FontEngine.h"
#include "win/gdi/DeviceContext.h"

namespace {

using win::gdi::DeviceContext;

// Draws and measures text through a device context found from its handle. PaintLine does the
// drawing for TextOut, ExtTextOut and DrawText: it maps the position to device pixels, fills the
// background if asked, draws the glyphs within the clip and reports the touched area. DrawText
// first resolves "&" prefixes, then breaks the shown text into lines, and lets Layout place the
// tab pieces and underlines of each. Lines, pieces and underlines are byte ranges of the resolved
// text, not of the caller's. Clip rectangles are in device pixels.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{};
    return r;
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Values beyond int stop at its ends, where a plain conversion would change them altogether.
int Saturated(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

RECT ToDevice(const DeviceContext& dc, const RECT& r) {
    const POINT a = dc.ToDevice(r.left, r.top), b = dc.ToDevice(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

// The text of a call as a view: count bytes, or up to the terminator when count is negative.
std::optional<std::string_view> TextArg(const char* text, int count) {
    // Tested before the pointer, so a null text of zero bytes is an empty text and not a failure.
    if (count == 0) return std::string_view();
    if (!text) return std::nullopt;
    return count < 0 ? std::string_view(text) : std::string_view(text, std::size_t(count));
}

void Fill(DeviceContext& dc, const RECT& device, COLORREF color) {
    win::Framebuffer* fb = dc.Surface();
    // The row writes below have no bounds check of their own; the intersection with the device
    // clip is what limits them.
    const RECT r = Intersect(device, dc.DeviceClip());
    if (!fb || Empty(r)) return;
    const win::Pixel p = win::PixelFromColorRef(color);
    for (LONG y = r.top; y < r.bottom; ++y)
        std::fill_n(fb->Data() + std::size_t(y) * fb->Width() + r.left, r.right - r.left, p);
    dc.Touched(r);
}

// One line of text with the top of its cell at logical (x, y). `clip` is an extra device clip;
// `opaque` fills the cell with the background colour first.
void PaintLine(DeviceContext& dc, int x, int y, std::string_view text, const RECT* clip, bool opaque) {
    win::Framebuffer* fb = dc.Surface();
    if (!fb) return;  // a DC that draws nowhere still measures
    const win::font::RealizedFont& font = dc.Font();
    const TEXTMETRIC& tm = font.Metrics();
    RECT bounds = dc.DeviceClip();
    if (clip) bounds = Intersect(bounds, *clip);
    if (Empty(bounds)) return;
    const POINT p = dc.ToDevice(x, y);
    const int width = font.TextWidth(text);
    const RECT cell{p.x, p.y, LONG(p.x + width), LONG(p.y + tm.tmHeight)};
    // The background goes in before the glyphs, which would otherwise be covered by it.
    if (opaque) {
        const RECT back = Intersect(cell, bounds);
        if (!Empty(back)) {
            const win::Pixel bk = win::PixelFromColorRef(dc.bkColor);
            for (LONG row = back.top; row < back.bottom; ++row)
                std::fill_n(fb->Data() + std::size_t(row) * fb->Width() + back.left, back.right - back.left,
                            bk);
        }
    }
    font.Draw(*fb, bounds, p.x, p.y, text, win::PixelFromColorRef(dc.textColor));
    // Slanted and overhanging glyphs may reach a little past the cell.
    const LONG spill = tm.tmHeight / 2 + 2;
    const RECT touched =
        Intersect(RECT{cell.left - spill, cell.top - 2, cell.right + spill, cell.bottom + 2}, bounds);
    if (!Empty(touched)) dc.Touched(touched);
}

// --- DrawText ------------------------------------------------------------------------------

// Text with its "&" prefixes resolved: what is shown, and which bytes of it are underlined.
struct Shown {
    std::string text;
    // Offsets count the text after the "&" bytes are gone, so they can be compared with line
    // ranges directly.
    std::vector<std::pair<std::size_t, std::size_t>> underlined;  // [begin, end) byte ranges
};

std::size_t CharLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte of a UTF-8 character gives its length. A stray continuation byte counts as
    // one, and a character cut off at the end is limited to the bytes left.
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 1;
    return std::min(n, s.size() - i);
}

// "&Save && E&xit" becomes "Save & Exit" with the ranges [0, 1) and [8, 9) underlined. With
// prefixes off, each "&" is copied like any other byte.
Shown ResolvePrefixes(std::string_view text, bool prefixes) {
    Shown out;
    out.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (prefixes && text[i] == '&') {
            ++i;
            if (i >= text.size()) break;  // a lone "&" at the end shows nothing
            if (text[i] == '&') {
                out.text += '&';
                ++i;
                continue;
            }
            // The whole character is taken, so a multi-byte letter after "&" is neither split nor
            // half underlined.
            const std::size_t n = CharLength(text, i);
            out.underlined.emplace_back(out.text.size(), out.text.size() + n);
            out.text.append(text.substr(i, n));
            i += n;
            continue;
        }
        out.text += text[i++];
    }
    return out;
}

struct Line {
    std::size_t begin, end;  // bytes of Shown::text
};

// A line cut at tabs, each piece placed at its stop when tabs are expanded.
struct Piece {
    std::size_t begin, end;
    int x;
};

// Measures lines of the resolved text. It keeps references to the font and the text, so both must
// outlive it and the text must not change meanwhile. A tab stop comes every eight average
// character widths, and at least every pixel, so the division in Pieces never meets zero.
class Layout {
public:
    Layout(const win::font::RealizedFont& font, const Shown& shown, UINT format)
        : FFont(font),
          FText(shown.text),
          FExpandTabs(format & DT_EXPANDTABS),
          FTabWidth(std::max<int>(1, 8 * font.Metrics().tmAveCharWidth)) {}

    bool HasTabStops() const { return FExpandTabs; }
    std::vector<Piece> Pieces(const Line& line) const {
        std::vector<Piece> pieces;
        if (!FExpandTabs) {
            pieces.push_back({line.begin, line.end, 0});
            return pieces;
        }
        int x = 0;
        std::size_t start = line.begin;
        // The index runs up to and including the end of the line, which closes the last piece.
        // Even an empty line therefore yields one piece, and Width can take the last without a
        // check.
        for (std::size_t i = line.begin; i <= line.end; ++i) {
            if (i < line.end && FText[i] != '\t') continue;
            pieces.push_back({start, i, x});
            x += FFont.TextWidth(std::string_view(FText).substr(start, i - start));
            // Moves on to the next stop, never staying on the current one: with stops every 56
            // pixels, a piece ending at 60 leads to 112, and so does one ending exactly at 56.
            if (i < line.end) x = (x / FTabWidth + 1) * FTabWidth;
            start = i + 1;
        }
        return pieces;
    }
    int Width(const Line& line) const {
        // After a trailing tab the last piece is empty but sits at its stop, so the tab counts
        // towards the width.
        const Piece last = Pieces(line).back();
        return last.x + FFont.TextWidth(std::string_view(FText).substr(last.begin, last.end - last.begin));
    }
    // Where byte `pos` of the line starts, in pixels from the line's left edge.
    int Offset(const Line& line, std::size_t pos) const {
        // A position at a tab belongs to the piece before it, so it maps to the end of that piece
        // and not to the next stop.
        for (const Piece& p : Pieces(line))
            if (pos >= p.begin && pos <= p.end)
                return p.x + FFont.TextWidth(std::string_view(FText).substr(p.begin, pos - p.begin));
        return 0;
    }

private:
    const win::font::RealizedFont& FFont;
    const std::string& FText;
    bool FExpandTabs;
    int FTabWidth;
};

// Tabs do not count, so a line is never broken at one.
bool IsSpace(char c) { return c == ' '; }

// Breaks the shown text into lines: at line feeds unless single-line, and between words where
// a line would be wider than `maxWidth`. A word wider than the whole line stands on its own.
std::vector<Line> BreakLines(const Layout& layout, std::string_view text, UINT format, int maxWidth) {
    std::vector<Line> hard;
    if (format & DT_SINGLELINE) {
        hard.push_back({0, text.size()});
    } else {
        std::size_t start = 0;
        // Running one past the last byte closes the final line. Empty text gives one empty line,
        // and text ending in a line feed gives an empty line after it.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            std::size_t end = i;
            // Drops the carriage return of a CR LF pair, and one at the very end of the text.
            if (end > start && text[end - 1] == '\r') --end;
            hard.push_back({start, end});
            start = i + 1;
        }
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return hard;

    std::vector<Line> lines;
    for (const Line& h : hard) {
        std::size_t start = h.begin;
        while (true) {
            // Words are added until one goes past the limit. With 10 pixels a character and a
            // limit of 50, "aa bb cc" measures 20, then 50, then 80: the first line is "aa bb" and
            // the next starts at "cc".
            bool haveFit = false;
            std::size_t fit = start;  // end of the last word that fits
            int fitWidth = 0;
            std::size_t i = start;
            while (i < h.end) {
                std::size_t wordEnd = i;
                while (wordEnd < h.end && !IsSpace(text[wordEnd])) ++wordEnd;
                if (wordEnd > i) {
                    // Without tab stops widths add up, so each word is measured once.
                    const int width = layout.HasTabStops() ? layout.Width({start, wordEnd})
                                                           : fitWidth + layout.Width({fit, wordEnd});
                    // The first word is accepted whatever its width. Without that, a word too wide
                    // for the line would never be consumed and the outer loop would not end.
                    if (haveFit && width > maxWidth) break;
                    fit = wordEnd;
                    fitWidth = width;
                    haveFit = true;
                }
                i = wordEnd;
                while (i < h.end && IsSpace(text[i])) ++i;
            }
            // No word was turned away, so the rest of the hard line fits and only its trailing
            // spaces are cut.
            if (i >= h.end) {
                std::size_t end = h.end;
                while (end > start && IsSpace(text[end - 1])) --end;
                lines.push_back({start, end});
                break;
            }
            lines.push_back({start, fit});
            // The spaces at the break belong to neither line. The word that did not fit is still
            // ahead, so the next round has text to place.
            start = fit;
            while (start < h.end && IsSpace(text[start])) ++start;
        }
    }
    return lines;
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    DeviceContext* d = win::gdi::FromHandle(dc);
    const auto view = TextArg(text, count);
    if (!d || !view) return FALSE;
    PaintLine(*d, x, y, *view, nullptr, d->bkMode == OPAQUE);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, std::string_view text) {
    DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d) return FALSE;
    PaintLine(*d, x, y, text, nullptr, d->bkMode == OPAQUE);
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
    const DeviceContext* d = win::gdi::FromHandle(dc);
    const auto view = TextArg(text, count);
    // On failure the caller's size is left untouched.
    if (!d || !view || !size) return FALSE;
    const win::font::RealizedFont& font = d->Font();
    size->cx = font.TextWidth(*view);
    size->cy = font.Metrics().tmHeight;
    return TRUE;
}

SIZE GetTextExtent(HDC dc, std::string_view text) {
    const DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d) return SIZE{};
    const win::font::RealizedFont& font = d->Font();
    return SIZE{font.TextWidth(text), font.Metrics().tmHeight};
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, std::string_view text) {
    DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d) return FALSE;
    std::optional<RECT> clip;
    if (r) {
        const RECT device = ToDevice(*d, *r);
        // The rectangle is filled even when the text is empty. Without a rectangle both options
        // have no effect.
        if (options & ETO_OPAQUE) Fill(*d, device, d->bkColor);
        if (options & ETO_CLIPPED) clip = device;
    }
    // Once the rectangle is filled, the cell is not filled as well; that could paint background
    // outside the rectangle.
    const bool filled = r && (options & ETO_OPAQUE);
    PaintLine(*d, x, y, text, clip ? &*clip : nullptr, d->bkMode == OPAQUE && !filled);
    return TRUE;
}

int DrawText(HDC dc, std::string_view text, RECT* r, UINT format) {
    DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d || !r) return 0;
    const win::font::RealizedFont& font = d->Font();
    const long long lineHeight = font.Metrics().tmHeight;
    const Shown shown = ResolvePrefixes(text, !(format & DT_NOPREFIX));
    const Layout layout(font, shown, format);
    // Positions are worked out in 64 bits: a rectangle may span the whole coordinate range.
    const long long left = r->left, right = r->right, rtop = r->top, bottom = r->bottom;
    // The wrapping width is that of the incoming rectangle, also when only measuring, so a caller
    // must set it before asking for the height.
    const std::vector<Line> lines = BreakLines(layout, shown.text, format, Saturated(right - left));
    const long long height = (long long)lines.size() * lineHeight;

    // Measuring draws nothing and keeps left and top; right follows the widest line and bottom the
    // total height.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, layout.Width(line));
        r->right = Saturated(left + widest);
        r->bottom = Saturated(rtop + height);
        return Saturated(height);
    }

    long long top = rtop;
    // Vertical alignment applies to single lines only. A 16-pixel line centred in a 40-pixel
    // rectangle starts 12 below its top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rtop + (bottom - rtop - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = bottom - lineHeight;
    }
    const RECT deviceRect = ToDevice(*d, *r);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &deviceRect;
    const bool opaque = d->bkMode == OPAQUE;
    win::Framebuffer* fb = d->Surface();
    // Underlines are drawn outside PaintLine, so the same clip is worked out here for them.
    RECT bounds = d->DeviceClip();
    if (clip) bounds = Intersect(bounds, *clip);

    long long y = top;
    for (const Line& line : lines) {
        const int width = layout.Width(line);
        // A line wider than the rectangle gets an x left of it: centred text then overhangs on
        // both sides, right-aligned text on the left.
        long long x = left;
        if (format & DT_CENTER)
            x = left + (right - left - width) / 2;
        else if (format & DT_RIGHT)
            x = right - width;
        for (const Piece& p : layout.Pieces(line))
            PaintLine(*d, Saturated(x + p.x), Saturated(y),
                      std::string_view(shown.text).substr(p.begin, p.end - p.begin), clip, opaque);
        if (fb && !Empty(bounds)) {
            for (const auto& [begin, end] : shown.underlined) {
                // Ranges of other lines are passed over, as is a prefixed character that the line
                // break swallowed.
                if (begin < line.begin || end > line.end) continue;
                const int from = layout.Offset(line, begin), to = layout.Offset(line, end);
                const POINT p = d->ToDevice(Saturated(x + from), Saturated(y));
                font.DrawUnderline(*fb, bounds, p.x, p.y, to - from, win::PixelFromColorRef(d->textColor));
            }
        }
        y += lineHeight;
    }
    // Counts from the top of the rectangle, so the centred line in the example above returns 12 +
    // 16 = 28.
    return Saturated((top - rtop) + height);
}
