// src/quillet/FontCombo.h
// A drop-down list of the screen's font families, sorted, with a two-colour "TT" mark in front
// of every TrueType face in the open list. Picking a face reports it through OnFontChange.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

using TFontNameEvent = TEvent<TObject* /*Sender*/, std::string /*NewFont*/>;

class TFontCombo : public TCustomComboBox {
public:
    explicit TFontCombo(TComponent* owner);
    ~TFontCombo() override;
    const char* ClassName() const override { return "TFontCombo"; }

    TColor TTColorA() const { return FTTColorA; }
    void SetTTColorA(TColor value);
    TColor TTColorB() const { return FTTColorB; }
    void SetTTColorB(TColor value);
    // Selects the entry equal to `value`, ignoring case; nothing when no entry matches. Fires nothing.
    void SetFontName(const std::string& value);
    std::string FontName() const { return GetSelectedName(); }
    TFontNameEvent& OnFontChange() { return FOnFontChange; }
    static void Register();  // the published properties, for form resources

protected:
    void Loaded() override;
    void CreateWnd() override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void Change() override;

private:
    friend class TFontComboProbe;  // tests look at the mark and the measuring
    void RefillFontList();
    bool IsTrueType(std::int16_t index);
    void DrawTTMark(TColor backColor);
    void DrawT(std::int16_t x, std::int16_t y, TColor color);
    std::string GetSelectedName() const;

    TColor FTTColorA = clGray;
    TColor FTTColorB = clBlack;
    std::unique_ptr<TBitmap> FBitmap;
    TFontNameEvent FOnFontChange;
    std::unique_ptr<TControlCanvas> FMeasureCanvas;
};
