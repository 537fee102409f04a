// src/vcl/HintWindow.h
// The small window that shows a control's short hint below the mouse cursor.
#pragma once
#include <string>

#include "vcl/Controls.h"

// A borderless popup that never takes the focus: the text in a small sans font on the hint
// colour, inside a 1-pixel black frame.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);
    const char* ClassName() const override { return "THintWindow"; }
    // The size the text needs, frame and margins included.
    TRect CalcHintRect(const std::string& text);
    // Shows `text` in `screenRect` (moved back onto the screen when it would leave it).
    void ActivateHint(TRect screenRect, const std::string& text);
    void ReleaseHandle();  // hides the window

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};
