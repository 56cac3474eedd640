#pragma once
// The screen chooser: a number, a title and the project's screens to pick
// them from. One dialog serves opening, creating, renaming and displaying a
// screen; the mode text is its caption and selects the OK button's text.
// The caller acts on the chosen number and title.

#include <string>

#include "platform/ui/IdDialog.h"

class COpenScreen : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 182;
    static constexpr int kIdNumber = 1001;
    static constexpr int kIdTitle = 1142;
    static constexpr int kIdScreenList = 1141;

    static constexpr const char* kModeOpen = "Open Screen";
    static constexpr const char* kModeNew = "Open New Screen";
    static constexpr const char* kModeRename = "Rename Screen";
    static constexpr const char* kModeDisplay = "Display Screen";

    explicit COpenScreen(wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    /// A list line ("12 - Main") into the number and title edits.
    void OnSelectScreen();

    std::string m_strMode = kModeOpen;
    std::string m_strTitle;
    int m_nScreenNumber = 1;

private:
    /// The list or the title edit took the focus: a bad number takes it back.
    void OnLeaveNumber();

    bool m_bCheckingNumber = false;
};
