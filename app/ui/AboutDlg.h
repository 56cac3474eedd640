#pragma once
// The About box of the Help menu: the program's name, version and maker, and
// the version of the IO module data it read.

#include "platform/ui/IdDialog.h"

class CAboutDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kIdIcon = 1000, kIdVersion = 1001, kIdCompany = 1002, kIdIoConfig = 3794;

    explicit CAboutDlg(wxWindow* parent);

    bool OnInitDialog() override;
};
