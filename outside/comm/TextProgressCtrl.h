#pragma once
// The progress bar with text that transfers advance. The library only calls
// it; the window that draws it lives in the GUI layer and derives from this.

#include <string>

class CTextProgressCtrl {
public:
    virtual ~CTextProgressCtrl() = default;

    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    virtual void SetStep(int step) = 0;
    virtual void StepIt() = 0;
    virtual void SetShowText(bool show) = 0;
    /// Text shown on the bar, e.g. the percentage of a transfer.
    virtual void SetPercentageComplete(const std::string& text) = 0;
    /// Work of unknown length: the bar steps by itself until OneStepperEnd.
    virtual void OneStepperStart() = 0;
    virtual void OneStepperEnd() = 0;
};
