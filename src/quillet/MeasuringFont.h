// src/quillet/MeasuringFont.h
// The font record with which the combos measure a face: 10 pixels, normal weight, the
// default character set, and the face name cut to the 31 bytes of the face field.
#pragma once
#include <string_view>

#include "win/Windows.h"

inline LOGFONT MeasuringFont(std::string_view faceName) {
    LOGFONT lf;
    lf.lfHeight = 10;
    lf.lfWidth = 10;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = 400;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
    SetFaceName(lf, faceName);
    return lf;
}
