// src/quillet/SizeCombo.cpp
// The font size combo: the last accepted text, the report of a pick from the list, and the
// check of the text when the focus leaves.
#include "quillet/SizeCombo.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

namespace {
const char* const kRangeMessage = "Font point size must be in the range 1..999";

// A text the box may fall back to: a number from 1 to 999 as StrToInt reads it.
bool IsAcceptedSize(const std::string& text) {
    std::int32_t n = 0;
    return TryStrToInt(text, n) && n >= 1 && n <= 999;
}
}  // namespace

TSizeCombo::TSizeCombo(TComponent* owner) : TCustomComboBox(owner) {
    SetStyle(csDropDown);
    Font()->SetName("System");
    Font()->SetSize(10);
    SetWidth(50);
    SetText("10");
    FSavedText = "10";
    SetItemHeight(16);
    FDropped = false;
    FMeasureCanvas = std::make_unique<TControlCanvas>();
    FMeasureCanvas->SetControl(this);
}

TSizeCombo::~TSizeCombo() { FMeasureCanvas.reset(); }

void TSizeCombo::SetFontSize(std::int16_t value) {
    std::int32_t size = value;
    if (size < 1) size = StrToInt(FSavedText);
    if (size > 999) size = StrToInt(FSavedText);
    SetText(IntToStr(size));
    FSavedText = Text();
    Invalidate();
}

void TSizeCombo::DoEnter() {
    TCustomComboBox::DoEnter();
    // Only a size can become the text to fall back to, so what the box reports on leaving
    // always stays within 1 to 999.
    if (IsAcceptedSize(Text())) FSavedText = Text();
}

void TSizeCombo::DropDown() {
    TCustomComboBox::DropDown();
    FDropped = true;
    Invalidate();
}

void TSizeCombo::Change() {
    TCustomComboBox::Change();
    bool matched = false;
    const std::string text = Text();
    const int count = Items()->Count();
    for (int i = 0; i < count; ++i) {
        const std::string entry = Items()->Strings(i);
        if (entry == text && IsAcceptedSize(entry)) {
            FSavedText = entry;
            matched = true;
        }
    }
    // A typed text that equals no entry stays in the box while the user types; DoExit judges it.
    if (matched && FDropped) {
        FDropped = false;
        if (Assigned(FOnNewSize)) FOnNewSize(this, static_cast<std::int16_t>(StrToInt(Text())));
    }
}

void TSizeCombo::DoExit() {
    std::int32_t n = 0;
    try {
        n = StrToInt(Text());
    } catch (const EConvertError&) {
        SetText(FSavedText);
        n = StrToInt(FSavedText);
    }
    if (n < 1 || n > 999) {
        SetText(FSavedText);
        MessageDlg(kRangeMessage, mtError, TMsgDlgButtons{mbOK}, 0);
    }
    FSavedText = Text();
    if (Assigned(FOnNewSize)) FOnNewSize(this, static_cast<std::int16_t>(StrToInt(Text())));
    FDropped = false;
    TCustomComboBox::DoExit();
}
