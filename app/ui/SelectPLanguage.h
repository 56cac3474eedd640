#pragma once
// The program-language dialog: English or Spanish, applied through the main
// frame's language switch on OK.

#include "platform/ui/IdDialog.h"

class CSelectPLanguage : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 475;
    static constexpr int kIdLabel = 1956;
    static constexpr int kIdCombo = 1954;

    explicit CSelectPLanguage(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
};
