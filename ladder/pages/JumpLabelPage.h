#pragma once
// The jump page: the rung label the jump skips to, chosen from the labels
// of the element's ladder screen.

#include "ladder/pages/LadInstructionPage.h"

class CLadderScreen;

class CLadJumpLabelPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 536;
    static constexpr int kIdLabelText = 2400;
    static constexpr int kIdLabels = 2401;
    static constexpr int kIdViewRung = 2402;

    explicit CLadJumpLabelPage(wxWindow* book);

    bool OnApply() override;
    void OnViewRung();

protected:
    void InitPage() override;

private:
    [[nodiscard]] CLadderScreen* Screen() const;
    void StoreLabel();
};
