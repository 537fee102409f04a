// src/vcl/MemoLayout.h
// Breaks a memo's text into visual lines: at its line breaks, and with word wrap at word
// boundaries to a width. Each paragraph's breaks are kept until its text, the font or the width
// changes, so typing re-measures one paragraph only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win/Windows.h"

struct TVisualLine {
    std::size_t start = 0;  // byte offsets in the whole text; `end` stops before the line break
    std::size_t end = 0;
    int width = 0;  // of the text without the blanks it ends with
    bool lastOfParagraph = true;
};

class TMemoLayout {
public:
    TMemoLayout();
    ~TMemoLayout();
    TMemoLayout(const TMemoLayout&) = delete;
    TMemoLayout& operator=(const TMemoLayout&) = delete;

    // Measures with `font` from now on; forgets every paragraph's breaks.
    void SetFont(HFONT font);
    // Lays out `text` (paragraphs separated by '\n'); only changed paragraphs are measured again.
    void Update(std::string_view text, int width, bool wrap);
    const std::vector<TVisualLine>& Lines() const { return FLines; }
    int LineHeight() const { return FLineHeight; }
    // The visual line that shows `offset`; at a wrap the offset belongs to the later line.
    int LineOf(std::size_t offset) const;
    int TextWidth(std::string_view text) const;
    // The boundary in `line` nearest to x (x measured from the line's own left edge).
    std::size_t OffsetAt(std::string_view text, int line, int x) const;
    int MeasureCount() const { return FMeasures; }  // for tests of the cache

private:
    struct Paragraph {
        std::string text;
        std::vector<TVisualLine> lines;  // offsets relative to the paragraph
    };
    std::vector<TVisualLine> Wrap(std::string_view paragraph, int width, bool wrap) const;
    HDC FDC = nullptr;
    HGDIOBJ FOldFont = nullptr;
    HFONT FFont = nullptr;  // ours, selected into FDC
    int FLineHeight = 16;
    int FWidth = -1;
    bool FWrap = false;
    std::vector<Paragraph> FCache;
    std::vector<TVisualLine> FLines;
    mutable int FMeasures = 0;
};
