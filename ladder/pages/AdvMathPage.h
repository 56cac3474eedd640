#pragma once
// The advanced math page: one of twelve functions of an input (a tag or a
// floating-point constant) into a floating-point result tag.

#include "ladder/pages/LadInstructionPage.h"

class CAdvMathPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 813;
    static constexpr int kIdOperation = 3200;
    static constexpr int kIdAddress = 3201;
    static constexpr int kIdConstant = 3202;
    static constexpr int kIdInput = 3203;
    static constexpr int kIdConstantEdit = 3204;
    static constexpr int kIdResult = 3205;

    explicit CAdvMathPage(wxWindow* book);

    bool OnApply() override;
    void OnSourceClicked();

protected:
    void InitPage() override;

private:
    CTagControl* m_pInputControl = nullptr;
    CTagControl* m_pResultControl = nullptr;
};
