// src/quillet/FontCombo.cpp
// The font name combo: its list comes from the screen's fonts, each painted row measures its
// face to decide on the TrueType mark, and the mark is repainted before every use.
#include "quillet/FontCombo.h"

#include "quillet/MeasuringFont.h"
#include "vcl/Forms.h"
#include "win/Windows.h"

// Keeps a sorted, owner-drawn list of the screen's fonts and hands the chosen name to
// FOnFontChange. Loaded and CreateWnd both refill the list. For each row DrawItem asks IsTrueType,
// which measures the face through FMeasureCanvas; for a TrueType list row, DrawTTMark then redraws
// the one shared FBitmap before it is copied beside the name.
TFontCombo::TFontCombo(TComponent* owner) : TCustomComboBox(owner) {
    Font()->SetName("System");
    Font()->SetSize(10);
    SetSorted(true);
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(18);
    FTTColorA = clGray;
    FTTColorB = clBlack;
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->SetWidth(12);
    FBitmap->SetHeight(12);
    FMeasureCanvas = std::make_unique<TControlCanvas>();
    FMeasureCanvas->SetControl(this);
}

TFontCombo::~TFontCombo() {
    // Both go before the window does: the measuring canvas holds a DC of it.
    FBitmap.reset();
    FMeasureCanvas.reset();
}

void TFontCombo::SetTTColorA(TColor value) {
    if (value != FTTColorA) FTTColorA = value;
}

void TFontCombo::SetTTColorB(TColor value) {
    if (value != FTTColorB) FTTColorB = value;
}

void TFontCombo::SetFontName(const std::string& value) { SetItemIndex(Items()->IndexOf(value)); }

void TFontCombo::Loaded() {
    TCustomComboBox::Loaded();
    RefillFontList();
}

void TFontCombo::CreateWnd() {
    TCustomComboBox::CreateWnd();
    RefillFontList();
}

// Ends by selecting the first entry, so an earlier choice does not survive a refill; call
// SetFontName afterwards to choose a face.
void TFontCombo::RefillFontList() {
    Items()->Clear();
    Items()->Assign(*Screen->Fonts());
    SetItemIndex(0);
}

void TFontCombo::DrawItem(int index, TRect rect, TOwnerDrawState) {
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    const bool trueType = IsTrueType(static_cast<std::int16_t>(index));
    // The selection field of the closed box starts at x = 3; list rows start at 0.
    const bool listRow = rect.left != 3;
    if (trueType && listRow) {
        // The brush still holds the colour that filled the row, so the mark's background matches
        // it.
        DrawTTMark(canvas.Brush()->Color());
        canvas.Draw(rect.left + 2, rect.top + 2, *FBitmap);
    }
    const std::string name = Items()->Strings(index);
    canvas.TextOut(listRow ? rect.left + 16 : rect.left, rect.top, name);
}

bool TFontCombo::IsTrueType(std::int16_t index) {
    const LOGFONT lf = MeasuringFont(Items()->Strings(index));
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = FMeasureCanvas->Handle();
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The font must leave the DC before it is deleted, and the canvas gets its former font back
    // for the next measurement.
    SelectObject(dc, previous);
    DeleteObject(font);
    return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

void TFontCombo::DrawTTMark(TColor backColor) {
    TCanvas& canvas = *FBitmap->Canvas();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(backColor);
    canvas.FillRect(Rect(0, 0, 12, 12));
    DrawT(0, 0, FTTColorA);
    // Drawn second, so it covers the first T where they overlap. It spans x 4 to 11 and y 3 to 11,
    // just inside the 12 by 12 bitmap.
    DrawT(4, 3, FTTColorB);
}

// LineTo leaves out its end point, so the top bar's first line paints x to x + 6 and the next line
// adds x + 7. The whole letter is 8 pixels wide and 9 high.
void TFontCombo::DrawT(std::int16_t x, std::int16_t y, TColor color) {
    TCanvas& canvas = *FBitmap->Canvas();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Pen()->SetColor(color);
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 7, y);
    canvas.LineTo(x + 7, y + 3);
    canvas.MoveTo(x, y);
    canvas.LineTo(x, y + 3);
    canvas.MoveTo(x + 1, y);
    canvas.LineTo(x + 1, y + 1);
    canvas.MoveTo(x + 6, y);
    canvas.LineTo(x + 6, y + 1);
    canvas.MoveTo(x + 3, y);
    canvas.LineTo(x + 3, y + 8);
    canvas.MoveTo(x + 4, y);
    canvas.LineTo(x + 4, y + 8);
    canvas.MoveTo(x + 1, y + 8);
    canvas.LineTo(x + 6, y + 8);
}

std::string TFontCombo::GetSelectedName() const {
    const int index = ItemIndex();
    // With nothing selected the name is empty, and Change passes that on to the handler.
    if (index < 0) return {};
    return const_cast<TFontCombo*>(this)->Items()->Strings(index);
}

void TFontCombo::Change() {
    TCustomComboBox::Change();
    if (Assigned(FOnFontChange)) FOnFontChange(this, GetSelectedName());
}
