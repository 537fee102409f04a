// src/vcl/TextEdit.cpp
// UTF-8 stepping, word movement and the shared edit buffer with its one step of undo.
#include "vcl/TextEdit.h"

#include <algorithm>

#include "win/Utf8.h"
#include "win/Windows.h"

namespace utf8 {
namespace {
// Steps through UTF-8 text by character and by word, and applies edits to a buffer that remembers
// one change. Insertions and deletions all pass through TTextBuffer::Replace, which records the
// undo step, changes the text and collapses the selection to a caret. Undo swaps that step for its
// inverse, while SetText bypasses the record and clears it.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

// Advances at least one byte, even from a stray continuation byte, so a loop over it ends. In "aé"
// (3 bytes) it goes from 1 to 3.
std::size_t Next(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

std::size_t Prev(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    i = std::min(i, s.size());
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

// Offset 2 in "aé" lies inside the second character and becomes 1.
std::size_t Floor(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

}  // namespace utf8

bool IsNavigationKey(unsigned key) {
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
            return true;
        default:
            return false;
    }
}

namespace {
// All four are ASCII, so they never match a byte inside a multi-byte character and word stops
// don't split one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// In "one two  " from 9, the blanks lead back to 7 and the word to 4.
std::size_t WordLeft(std::string_view s, std::size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && IsBlank(s[i - 1])) --i;
    while (i > 0 && !IsBlank(s[i - 1])) --i;
    return i;
}

std::size_t WordRight(std::string_view s, std::size_t i) {
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i < s.size() && s[i] == '\n') return i + 1;  // from a line's end to the next line
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// The maximum length isn't applied here. The undo step must go because its offsets belong to the
// old text.
void TTextBuffer::SetText(std::string text) {
    FText = std::move(text);
    FCaret = FAnchor = FText.size();
    FUndo = {};
}

void TTextBuffer::SetSelection(std::size_t anchor, std::size_t caret) {
    FAnchor = utf8::Floor(FText, std::min(anchor, FText.size()));
    FCaret = utf8::Floor(FText, std::min(caret, FText.size()));
}

bool TTextBuffer::ReplaceSelection(std::string_view text, bool typing) {
    const std::size_t start = SelStart(), end = SelEnd();
    if (FMaxLength != 0) {
        // The selection's bytes count as free: limit 10, text 8, selection 3 leaves 5. Text
        // already over the limit gets 0 instead of an unsigned wrap-around.
        const std::size_t room =
            FText.size() - (end - start) < FMaxLength ? FMaxLength - (FText.size() - (end - start)) : 0;
        text = win::CutUtf8(text, room);
    }
    return Replace(start, end, text, typing);
}

bool TTextBuffer::DeleteBackward() {
    // Deletions pass typing as false, so each is an undo step of its own and ends a run of typing.
    if (HasSelection()) return Replace(SelStart(), SelEnd(), {}, false);
    if (FCaret == 0) return false;
    return Replace(utf8::Prev(FText, FCaret), FCaret, {}, false);
}

bool TTextBuffer::DeleteForward() {
    if (HasSelection()) return Replace(SelStart(), SelEnd(), {}, false);
    if (FCaret >= FText.size()) return false;
    return Replace(FCaret, utf8::Next(FText, FCaret), {}, false);
}

bool TTextBuffer::Replace(std::size_t start, std::size_t end, std::string_view text, bool typing) {
    if (start == end && text.empty()) return false;
    // Typing joins the step only where its inserted text ends: "a" typed at 5, then "b" at 6,
    // since 5 + 1 = 6. Typing over a selection starts a new step, which later characters extend.
    const bool merge =
        typing && FUndo.valid && FUndo.typing && start == end && FUndo.pos + FUndo.inserted.size() == start;
    if (merge) {
        // The removed text and earlier caret stay as they were, so Undo goes back to before the
        // whole run.
        FUndo.inserted += text;
    } else {
        FUndo.valid = true;
        FUndo.typing = typing;
        FUndo.pos = start;
        // Must be copied before FText.replace below overwrites it.
        FUndo.removed = FText.substr(start, end - start);
        FUndo.inserted = std::string(text);
        FUndo.anchorBefore = FAnchor;
        FUndo.caretBefore = FCaret;
    }
    FText.replace(start, end - start, text);
    FCaret = FAnchor = start + text.size();
    return true;
}

bool TTextBuffer::Undo() {
    if (!FUndo.valid) return false;
    UndoStep step = std::move(FUndo);
    const std::size_t anchorNow = FAnchor, caretNow = FCaret;
    FText.replace(step.pos, step.inserted.size(), step.removed);
    FAnchor = std::min(step.anchorBefore, FText.size());
    FCaret = std::min(step.caretBefore, FText.size());
    // The undone change becomes the step that redoes it.
    FUndo.valid = true;
    // Not typing, so characters typed after an Undo start a step of their own.
    FUndo.typing = false;
    FUndo.pos = step.pos;
    FUndo.removed = std::move(step.inserted);
    FUndo.inserted = std::move(step.removed);
    // The positions from before this Undo are kept so that the next one restores them along with
    // the text.
    FUndo.anchorBefore = anchorNow;
    FUndo.caretBefore = caretNow;
    return true;
}
