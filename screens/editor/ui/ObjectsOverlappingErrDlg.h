#pragma once
// The question asked when active objects overlap on a screen being saved:
// "&Yes" lets them overlap (and, with "Do not display this message again"
// ticked, stops the question), "&No" refuses the save.

#include <cstdint>
#include <string>

#include "platform/ui/IdDialog.h"

class CObjectsOverlappingErrDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 443;
    static constexpr int kIdMessage = 1844;
    static constexpr int kIdDoNotDisplay = 1886;

    explicit CObjectsOverlappingErrDlg(wxWindow* parent);

    bool OnInitDialog() override;
    /// Sets the overlap warning flag from the check box, then closes with IDOK.
    void OnOK() override;

    std::string m_strMessage;
    int32_t m_bDoNotDisplay = 0;
};

/// The save checks' overlap question through the dialog; true for "&Yes".
[[nodiscard]] bool AskObjectsOverlapping(wxWindow* parent, const std::string& message);
