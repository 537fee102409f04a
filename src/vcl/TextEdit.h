// src/vcl/TextEdit.h
// The editing state that the combo box's edit field and the memo share: UTF-8 text with a caret,
// a selection anchor and one step of undo. Positions are byte offsets that never split a character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {
std::size_t Next(std::string_view s, std::size_t i);   // the boundary after the character at i
std::size_t Prev(std::string_view s, std::size_t i);   // the boundary before i
std::size_t Floor(std::string_view s, std::size_t i);  // i, or the boundary just before it
}  // namespace utf8

// The keys that move within a text or a list (arrows, Home, End, Page Up, Page Down): an edit
// field or a list keeps them instead of letting the form navigate.
bool IsNavigationKey(unsigned key);

// Word movement as the platform's edit controls do it: Ctrl+Left goes to the start of the word
// before the caret, Ctrl+Right to the start of the next word.
std::size_t WordLeft(std::string_view s, std::size_t i);
std::size_t WordRight(std::string_view s, std::size_t i);

class TTextBuffer {
public:
    const std::string& Text() const { return FText; }
    // Replaces the whole text from code: caret at the end, no undo.
    void SetText(std::string text);
    std::size_t Caret() const { return FCaret; }
    std::size_t Anchor() const { return FAnchor; }
    std::size_t SelStart() const { return FCaret < FAnchor ? FCaret : FAnchor; }
    std::size_t SelEnd() const { return FCaret < FAnchor ? FAnchor : FCaret; }
    bool HasSelection() const { return FCaret != FAnchor; }
    std::string SelText() const { return FText.substr(SelStart(), SelEnd() - SelStart()); }
    // Both ends are clamped to the text and moved back onto character boundaries.
    void SetSelection(std::size_t anchor, std::size_t caret);
    void MoveCaret(std::size_t to, bool extend) { SetSelection(extend ? FAnchor : to, to); }
    // 0: no limit. Insertions are cut (at a character boundary) to keep the text within it.
    void SetMaxLength(std::size_t bytes) { FMaxLength = bytes; }

    // Replaces the selection with `text` and puts the caret after it. Consecutive typing merges
    // into one undo step. False when nothing changed.
    bool ReplaceSelection(std::string_view text, bool typing = false);
    bool DeleteBackward();  // the selection, or the character before the caret
    bool DeleteForward();   // the selection, or the character after the caret
    // Reverts the last change; a second Undo puts it back, as the platform's edit controls do.
    bool Undo();
    bool CanUndo() const { return FUndo.valid; }
    void ClearUndo() { FUndo = {}; }

private:
    struct UndoStep {
        bool valid = false;
        bool typing = false;
        std::size_t pos = 0;
        std::string removed;   // what stood at pos before
        std::string inserted;  // what stands at pos now
        std::size_t anchorBefore = 0;
        std::size_t caretBefore = 0;
    };
    bool Replace(std::size_t start, std::size_t end, std::string_view text, bool typing);
    std::string FText;
    std::size_t FCaret = 0;
    std::size_t FAnchor = 0;
    std::size_t FMaxLength = 0;
    UndoStep FUndo;
};
