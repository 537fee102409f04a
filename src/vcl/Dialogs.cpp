// src/vcl/Dialogs.cpp
// The message dialog: a form made in code with the icon of its kind, the word-wrapped message
// and a row of push buttons, shown modally in the middle of the screen.
#include "vcl/Dialogs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vcl/Button.h"
#include "vcl/TypInfo.h"

namespace {

// Builds, shows and evaluates message boxes. CreateMessageDialog measures the text, derives the
// whole layout from that size and the constants here, and returns a form that is not yet shown;
// MessageDlg shows it modally, frees it and returns the result. ShowMessage and the exception hook
// are thin calls to MessageDlg. Measuring and painting have to agree on font and wrapping flags,
// or the text no longer fits its bounds.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
// Limits the text, not the dialog: with an icon, text of this width gives a client width of 12 +
// 32 + 12 + 320 + 12 = 388.
constexpr int kMaxTextWidth = 320;

struct ButtonKind {
    TMsgDlgBtn button;
    const char* caption;
    TModalResult result;
};
// The order here is the order of the buttons from left to right, whatever the order of the enum.
// Every TMsgDlgBtn value has a row, so a set that is not empty yields at least one button. Help
// carries mrNone, which MessageDlg treats as no answer.
constexpr std::array kButtons = {
    ButtonKind{mbYes, "&Yes", mrYes},
    ButtonKind{mbNo, "&No", mrNo},
    ButtonKind{mbOK, "&OK", mrOk},
    ButtonKind{mbCancel, "Cancel", mrCancel},
    ButtonKind{mbAbort, "&Abort", mrAbort},
    ButtonKind{mbRetry, "&Retry", mrRetry},
    ButtonKind{mbIgnore, "&Ignore", mrIgnore},
    ButtonKind{mbAll, "&All", mrAll},
    ButtonKind{mbHelp, "&Help", mrNone},
};

const char* CaptionOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "Warning";
        case mtError:
            return "Error";
        case mtInformation:
            return "Information";
        case mtConfirmation:
            return "Confirm";
        // mtCustom ends here, with an empty title; CreateMessageDialog gives it no icon either.
        default:
            return "";
    }
}

void SetDialogFont(TFont& font) {
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    font.SetColor(clWindowText);
}

// The kind's icon, drawn with GDI: a red stop sign with a white cross, a yellow warning
// triangle, or a white disc with a blue "i" or "?".
class TMessageIcon final : public TGraphicControl {
public:
    TMessageIcon(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), FType(type) {
        // Fixes the size and keeps the position, which CreateMessageDialog sets afterwards.
        SetBounds(Left(), Top(), kIconSize, kIconSize);
    }
    const char* ClassName() const override { return "TMessageIcon"; }

protected:
    void Paint() override {
        TCanvas& c = *Canvas();
        switch (FType) {
            case mtError:
                PaintStop(c);
                break;
            case mtWarning:
                PaintWarning(c);
                break;
            case mtInformation:
                PaintDisc(c, "i");
                break;
            case mtConfirmation:
                PaintDisc(c, "?");
                break;
            default:
                break;
        }
    }

private:
    static void PaintStop(TCanvas& c) {
        c.Pen()->SetColor(clMaroon);
        c.Brush()->SetColor(clRed);
        c.Ellipse(0, 0, kIconSize, kIconSize);
        c.Pen()->SetColor(clWhite);
        // A 3-pixel-wide cross from corner to corner of the inner square.
        for (int d = -1; d <= 1; ++d) {
            // GDI's LineTo leaves out the end point. For d = 0 this stroke therefore runs from (9,
            // 9) to (22, 22), and the other from (22, 9) to (9, 22), which is why that one aims at
            // x = 8: the two mirror each other.
            c.MoveTo(9 + d, 9);
            c.LineTo(23 + d, 23);
            c.MoveTo(22 + d, 9);
            c.LineTo(8 + d, 23);
        }
    }
    static void PaintWarning(TCanvas& c) {
        const TPoint triangle[] = {{15, 1}, {30, 29}, {1, 29}};
        c.Pen()->SetColor(clBlack);
        c.Brush()->SetColor(clYellow);
        c.Polygon(triangle, 3);
        c.Brush()->SetColor(clBlack);
        // FillRect leaves out the right and bottom edges: the bar covers x 14 to 16 and y 9 to 20,
        // the dot y 23 to 25, both centred under the tip at x = 15.
        c.FillRect(TRect{14, 9, 17, 21});
        c.FillRect(TRect{14, 23, 17, 26});
    }
    static void PaintDisc(TCanvas& c, const char* mark) {
        c.Pen()->SetColor(clNavy);
        c.Brush()->SetColor(clWhite);
        c.Ellipse(0, 0, kIconSize, kIconSize);
        c.Font()->SetName("Times New Roman");
        // A negative height asks GDI for a character height of 22 pixels, without the internal
        // leading that a positive cell height would include.
        c.Font()->SetHeight(-22);
        c.Font()->SetStyle(TFontStyles{fsBold});
        c.Font()->SetColor(clBlue);
        // Cleared after the disc is filled, since the ellipse needs the white brush, and before
        // the text, so that the mark gets no background box.
        c.Brush()->SetStyle(bsClear);
        const TSize size = c.TextExtent(mark);
        c.TextOut((kIconSize - size.cx) / 2, (kIconSize - size.cy) / 2, mark);
    }
    TMsgDlgType FType;
};

// The message, word-wrapped into its bounds. Its Caption holds the message too (as a counted
// string), as the platform's label does; the whole text is drawn, however long.
class TMessageText final : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    const char* ClassName() const override { return "TMessageText"; }
    // Paint draws this string and not the Caption, so a change of text has to set both.
    std::string Message;

protected:
    void Paint() override {
        TCanvas& c = *Canvas();
        c.Font()->Assign(*Font());
        c.Brush()->SetStyle(bsClear);
        RECT r{0, 0, Width(), Height()};
        // The flags match those in MeasureMessage apart from DT_CALCRECT. DT_NOPREFIX keeps an "&"
        // in the message as a plain character instead of an underline mark.
        DrawText(c.Handle(), Message, &r, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    }
};

// Measures the message as it will be drawn: wrapped at kMaxTextWidth.
SIZE MeasureMessage(const TFont& font, const std::string& message) {
    // The screen's device context serves here because the dialog has no size yet and need not have
    // a window.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    RECT r{0, 0, kMaxTextWidth, 0};
    // DT_CALCRECT draws nothing and fits the rectangle to the text: narrower for a short message,
    // taller for a wrapped one, and wider than kMaxTextWidth if a single word needs it.
    DrawText(dc, message, &r, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_CALCRECT);
    // The old font goes back in before the context is released, so the context does not keep hold
    // of a font that belongs to the TFont.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // An empty message would measure 0, so both sides are raised to at least 1.
    return SIZE{std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1)};
}

}  // namespace

TForm* CreateMessageDialog(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) {
    // An empty set becomes OK alone; the default button below relies on kinds[0] being there.
    if (buttons.Empty()) buttons = TMsgDlgButtons{mbOK};
    auto* form = new TForm(Application);
    try {
        form->SetBorderStyle(bsDialog);
        form->SetBorderIcons(TBorderIcons{biSystemMenu});
        form->SetPosition(poScreenCenter);
        form->SetCaption(CaptionOf(type));
        // The font has to be settled before MeasureMessage runs, because the layout below is
        // computed from it.
        form->SetParentFont(false);
        SetDialogFont(*form->Font());
        form->SetColor(clBtnFace);
        // Needed for the OnKeyDown handler below, which has to see Escape before the focused
        // button does.
        form->SetKeyPreview(true);

        const bool hasIcon = type != mtCustom;
        const SIZE text = MeasureMessage(*form->Font(), message);
        const int textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
        // The taller of icon and text sets the body height; a text 13 pixels high beside the icon
        // is centred at 12 + (32 - 13) / 2 = 21.
        const int bodyHeight = std::max<int>(hasIcon ? kIconSize : 0, text.cy);

        std::vector<const ButtonKind*> kinds;
        for (const ButtonKind& k : kButtons)
            if (buttons.Contains(k.button)) kinds.push_back(&k);
        // Gaps lie between buttons, one fewer than the buttons: three take 3 * 75 + 2 * 8 = 241.
        const int rowWidth = int(kinds.size()) * kButtonWidth + (int(kinds.size()) - 1) * kButtonGap;
        // Either the text or the button row decides. With an icon and text 100 wide, the text
        // needs 56 + 100 + 12 = 168 and three buttons need 241 + 24 = 265, so the width is 265.
        const int clientWidth = std::max(textLeft + int(text.cx) + kMargin, rowWidth + 2 * kMargin);
        const int buttonTop = kMargin + bodyHeight + kMargin + 4;
        form->SetClientWidth(clientWidth);
        form->SetClientHeight(buttonTop + kButtonHeight + kMargin);

        if (hasIcon) {
            auto* icon = new TMessageIcon(form, type);
            icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
            icon->SetParent(form);
        }
        auto* label = new TMessageText(form);
        label->SetName("Message");
        label->Message = message;
        label->SetCaption(message);
        label->SetBounds(textLeft, kMargin + (bodyHeight - int(text.cy)) / 2, int(text.cx), int(text.cy));
        label->SetParent(form);

        // Escape goes to Cancel, else No, else OK; Enter to OK, else Yes, else the first button.
        const TMsgDlgBtn cancel = buttons.Contains(mbCancel) ? mbCancel
                                  : buttons.Contains(mbNo)   ? mbNo
                                                             : mbOK;
        // The first button is the first in table order: for Retry and Abort it is Abort.
        const TMsgDlgBtn deflt = buttons.Contains(mbOK)    ? mbOK
                                 : buttons.Contains(mbYes) ? mbYes
                                                           : kinds[0]->button;
        int x = (clientWidth - rowWidth) / 2;
        TButton* focused = nullptr;
        for (const ButtonKind* k : kinds) {
            auto* b = new TButton(form);
            b->SetCaption(k->caption);
            b->SetModalResult(k->result);
            b->SetBounds(x, buttonTop, kButtonWidth, kButtonHeight);
            b->SetDefault(k->button == deflt);
            b->SetCancel(k->button == cancel);
            b->SetParent(form);
            if (k->button == deflt) focused = b;
            x += kButtonWidth + kButtonGap;
        }
        // focused is set by now, since deflt is OK or Yes only if the set holds it, and otherwise
        // the first button in the row.
        form->SetActiveControl(focused);
        // Escape closes the dialog whatever has the focus (the form sees keys first).
        form->OnKeyDown = [form, cancel](TObject*, WORD& key, TShiftState) {
            if (key != VK_ESCAPE) return;
            for (const ButtonKind& k : kButtons)
                if (k.button == cancel) form->SetModalResult(k.result == mrNone ? mrCancel : k.result);
            // Zero marks the key as handled, so it is not processed a second time.
            key = 0;
        };
    } catch (...) {
        // Frees the half-built form together with the controls it already owns.
        delete form;
        throw;
    }
    return form;
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    // The caller of CreateMessageDialog owns the form; the unique_ptr frees it even if ShowModal
    // throws.
    std::unique_ptr<TForm> form(CreateMessageDialog(message, type, buttons));
    form->SetHelpContext(helpContext);
    const TModalResult result = form->ShowModal();
    return result == mrNone ? mrCancel : result;
}

void ShowMessage(const std::string& message) { MessageDlg(message, mtCustom, TMsgDlgButtons{mbOK}, 0); }

void RegisterDialogsClasses() {
    // Errors that reach the message loop are shown the way the platform shows them.
    ShowExceptionHook = [](const std::string& message) {
        MessageDlg(message, mtError, TMsgDlgButtons{mbOK}, 0);
    };
    // Caption is published here because the TControl registration leaves it out.
    TClassBuilder<TButton>("TButton", "TWinControl")
        .Creatable()
        .String("Caption", &TControl::Caption, &TControl::SetCaption)
        .Bool("Cancel", &TButton::Cancel, &TButton::SetCancel, false)
        .Bool("Default", &TButton::Default, &TButton::SetDefault, false)
        .Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0)
        .Event("OnClick", &TButton::OnClick)
        .Register();
}
