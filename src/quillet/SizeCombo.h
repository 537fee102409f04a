// src/quillet/SizeCombo.h
// A small combo box with an edit field for a point size: a size picked from the open list is
// reported at once, and every size when the focus leaves; texts that are not sizes from 1 to
// 999 are put back to the last accepted one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

using TNewSizeEvent = TEvent<TObject* /*Sender*/, std::int16_t /*NewSize*/>;

class TSizeCombo;
void FillSizeCombo(TSizeCombo& sizeCombo, const std::string& fontName);
std::int16_t FontTypeScore(TSizeCombo& sizeCombo, const std::string& fontName);

class TSizeCombo : public TCustomComboBox {
public:
    explicit TSizeCombo(TComponent* owner);
    ~TSizeCombo() override;
    const char* ClassName() const override { return "TSizeCombo"; }

    // Shows a size in the box; a size outside 1 to 999 shows the last accepted one. Fires nothing.
    void SetFontSize(std::int16_t value);
    TNewSizeEvent& OnNewSize() { return FOnNewSize; }
    const std::string& SavedText() const { return FSavedText; }
    bool Dropped() const { return FDropped; }
    static void Register();  // the published properties, for form resources

protected:
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    void DropDown() override;

private:
    friend void FillSizeCombo(TSizeCombo& sizeCombo, const std::string& fontName);
    friend std::int16_t FontTypeScore(TSizeCombo& sizeCombo, const std::string& fontName);

    std::string FSavedText = "10";
    bool FDropped = false;
    TNewSizeEvent FOnNewSize;
    std::unique_ptr<TControlCanvas> FMeasureCanvas;
};
