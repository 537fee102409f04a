// src/vcl/MemoLayout.cpp
// Greedy word wrap over measured text, with a per-paragraph cache of the breaks.
#include "vcl/MemoLayout.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/TextEdit.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Stops at start when everything from there on is blank, so a paragraph of blanks only measures as
// empty.
std::size_t TrimmedEnd(std::string_view s, std::size_t start, std::size_t end) {
    while (end > start && IsBlank(s[end - 1])) --end;
    return end;
}
}  // namespace

TMemoLayout::TMemoLayout() : FDC(CreateCompatibleDC(nullptr)) {}

TMemoLayout::~TMemoLayout() {
    // A font still selected into a DC must not be deleted, so the first font goes back before ours
    // is freed.
    if (FOldFont) SelectObject(FDC, FOldFont);
    if (FFont) DeleteObject(FFont);
    DeleteDC(FDC);
}

void TMemoLayout::SetFont(HFONT font) {
    // A copy of our own: the caller's font may drop its handle at any change of colour.
    LOGFONT lf;
    HFONT own = GetObject(font, sizeof lf, &lf) == int(sizeof lf) ? CreateFontIndirect(&lf) : nullptr;
    HGDIOBJ old = SelectObject(FDC, own ? own : font);
    // Only the first call gets the DC's original font back; later calls get the font selected by
    // the call before.
    if (!FOldFont) FOldFont = old;
    // Safe to delete only now, after the new selection has pushed it out of the DC.
    if (FFont) DeleteObject(FFont);
    FFont = own;
    TEXTMETRIC tm;
    GetTextMetrics(FDC, &tm);
    FLineHeight = std::max<int>(1, int(tm.tmHeight));
    FCache.clear();
}

int TMemoLayout::TextWidth(std::string_view text) const {
    if (text.empty()) return 0;
    ++FMeasures;
    return int(GetTextExtent(FDC, text).cx);
}

// The lines cover the paragraph without gaps: each starts where the previous one ends, and blanks
// at a wrap stay on the earlier line without counting in its width. With one unit per character
// and width 6, "aa bbb cc" gives {0, 7, 6} and {7, 9, 2}.
std::vector<TVisualLine> TMemoLayout::Wrap(std::string_view p, int width, bool wrap) const {
    std::vector<TVisualLine> lines;
    const std::size_t len = p.size();
    // An empty paragraph also leaves here, with one line of its own, so the caret has a place to
    // go.
    if (!wrap || width <= 0 || len == 0 || TextWidth(p.substr(0, TrimmedEnd(p, 0, len))) <= width) {
        lines.push_back({0, len, TextWidth(p.substr(0, TrimmedEnd(p, 0, len))), true});
        return lines;
    }
    std::size_t start = 0;
    while (start < len) {
        std::size_t i = start, lastBreak = start;
        int lastWidth = 0;
        bool done = false;
        while (!done) {
            std::size_t wordEnd = i;
            while (wordEnd < len && !IsBlank(p[wordEnd])) ++wordEnd;
            std::size_t blanksEnd = wordEnd;
            while (blanksEnd < len && IsBlank(p[blanksEnd])) ++blanksEnd;
            // Measured from the line's start, so blanks between words count but those after the
            // last word do not.
            const int w = TextWidth(p.substr(start, wordEnd - start));
            if (w > width) {
                // True once a word or leading blanks have fitted; the word that did not fit is
                // measured again on the next line.
                if (lastBreak > start) {
                    lines.push_back({start, lastBreak, lastWidth, false});
                    start = lastBreak;
                } else {
                    // One word wider than the line: break it between characters.
                    std::size_t k = utf8::Next(p, start);
                    // The first character is taken even if it is wider than the line; otherwise
                    // start would not advance and the loop would not end.
                    int kw = TextWidth(p.substr(start, k - start));
                    while (k < wordEnd) {
                        const std::size_t next = utf8::Next(p, k);
                        const int nw = TextWidth(p.substr(start, next - start));
                        if (nw > width) break;
                        k = next;
                        kw = nw;
                    }
                    lines.push_back({start, k, kw, false});
                    start = k;
                }
                done = true;
            } else if (blanksEnd >= len) {
                lines.push_back({start, len, w, true});
                start = len;
                done = true;
            } else {
                lastBreak = blanksEnd;
                lastWidth = w;
                i = blanksEnd;
            }
        }
    }
    return lines;
}

void TMemoLayout::Update(std::string_view text, int width, bool wrap) {
    // Cached entries are matched by text alone, so they must all belong to the current width and
    // wrap mode.
    if (width != FWidth || wrap != FWrap) {
        FCache.clear();
        FWidth = width;
        FWrap = wrap;
    }
    std::vector<Paragraph> cache;
    FLines.clear();
    std::size_t start = 0, reuse = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        const std::string_view para = text.substr(start, end - start);
        // Paragraphs usually keep their order, so the next cached one is looked at first; a
        // short look ahead finds the rest after a line was inserted or removed.
        Paragraph entry;
        bool found = false;
        for (std::size_t k = reuse; k < FCache.size() && k < reuse + 4; ++k) {
            if (FCache[k].text == para) {
                entry = std::move(FCache[k]);
                // Entries passed over are dropped, so up to three removed paragraphs in a row cost
                // no new measuring.
                reuse = k + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            entry.text = std::string(para);
            entry.lines = Wrap(para, width, wrap);
        }
        for (TVisualLine line : entry.lines) {
            // The cache keeps relative offsets, so an entry stays valid when text before it grows
            // or shrinks.
            line.start += start;
            line.end += start;
            FLines.push_back(line);
        }
        cache.push_back(std::move(entry));
        // Tested after the paragraph is added, so empty text and text ending in '\n' still get a
        // last, empty line.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    FCache = std::move(cache);
}

int TMemoLayout::LineOf(std::size_t offset) const {
    auto it = std::upper_bound(FLines.begin(), FLines.end(), offset,
                               [](std::size_t o, const TVisualLine& l) { return o < l.start; });
    if (it == FLines.begin()) return 0;
    return int(it - FLines.begin()) - 1;
}

// Expects the text of the last Update, since the line offsets index into it.
std::size_t TMemoLayout::OffsetAt(std::string_view text, int line, int x) const {
    if (FLines.empty()) return 0;
    line = std::clamp(line, 0, int(FLines.size()) - 1);
    const TVisualLine& l = FLines[std::size_t(line)];
    // A wrapped line's end is the next line's start; clicking past it stays on this line.
    const std::size_t last = l.lastOfParagraph ? l.end : utf8::Prev(text, l.end);
    std::size_t best = l.start;
    int bestDistance = std::abs(x);
    for (std::size_t i = l.start; i < last;) {
        i = utf8::Next(text, i);
        const int d = std::abs(TextWidth(text.substr(l.start, i - l.start)) - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        // Past x the distance only grows. With boundaries at 0, 8 and 16 and x = 11, the distances
        // are 11, 3 and 5, so it stops at 16 and returns the one at 8.
        if (d > bestDistance && TextWidth(text.substr(l.start, i - l.start)) > x) break;
    }
    return best;
}
