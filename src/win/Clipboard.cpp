// src/win/Clipboard.cpp
// Clipboard text, kept by the peer (the CLIPBOARD selection on X11, memory when headless).
#include "win/System.h"
#include "win/Windows.h"

BOOL SetClipboardText(std::string_view utf8) {
    if (!win::HasPeer()) return FALSE;
    win::CurrentPeer().SetClipboardText(utf8);
    return TRUE;
}

std::string GetClipboardText() { return win::HasPeer() ? win::CurrentPeer().ClipboardText() : std::string(); }
