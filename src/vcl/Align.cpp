// src/vcl/Align.cpp
// Docking of aligned children: top, bottom, left, right, then fill, each kind ranked by where
// its controls stood, the one that just changed outermost.
#include <algorithm>

#include "vcl/Controls.h"

namespace {

// The rank of a child among those docked the same way: smaller goes outermost.
int RankKey(const TControl* c, TAlign align) {
    switch (align) {
        case alTop:
            return c->Top();
        case alBottom:
            return -(c->Top() + c->Height());
        case alLeft:
            return c->Left();
        case alRight:
            return -(c->Left() + c->Width());
        default:
            return 0;
    }
}

int Span(LONG from, LONG to) { return std::max<LONG>(0, to - from); }

}  // namespace

void TWinControl::AlignControl(TControl* control) {
    if (!HandleAllocated() || DestroyingNow()) return;
    if (FAlignLevel != 0) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    DisableAlign();
    try {
        TRect rect = ClientRect();
        AlignControls(control, rect);
    } catch (...) {
        FControlState.Exclude(csAlignmentNeeded);
        EnableAlign();
        throw;
    }
    // Requests made while we moved the children are answered by this pass.
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0) --FAlignLevel;
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
    AdjustClientRect(rect);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible()) list.push_back(c);
        // Positions before this pass decide; equal keys keep the creation order.
        std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) {
            if (a == control || b == control) return a == control && b != control;
            return RankKey(a, align) < RankKey(b, align);
        });
        for (TControl* c : list) {
            switch (align) {
                case alTop:
                    c->SetBounds(rect.left, rect.top, Span(rect.left, rect.right), c->Height());
                    rect.top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(rect.left, rect.bottom - c->Height(), Span(rect.left, rect.right),
                                 c->Height());
                    rect.bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(rect.left, rect.top, c->Width(), Span(rect.top, rect.bottom));
                    rect.left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(rect.right - c->Width(), rect.top, c->Width(), Span(rect.top, rect.bottom));
                    rect.right -= c->Width();
                    break;
                default:
                    c->SetBounds(rect.left, rect.top, Span(rect.left, rect.right),
                                 Span(rect.top, rect.bottom));
                    break;
            }
        }
    }
}
