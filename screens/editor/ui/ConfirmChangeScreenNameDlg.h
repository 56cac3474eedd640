#pragma once
// Screen Title: the user entered another title for a stored screen and
// chooses which of the two it keeps.

#include <string>

#include "platform/ui/IdDialog.h"

class CConfirmChangeScreenName : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 185;
    static constexpr int kIdNumber = 1148;
    static constexpr int kIdCurrentTitle = 1149;
    static constexpr int kIdEnteredTitle = 1150;
    static constexpr int kIdChangeToEntered = 1171;
    static constexpr int kIdKeepCurrent = 1621;

    static constexpr int kChangeToEntered = 1;
    static constexpr int kKeepCurrent = 2;
    static constexpr int kNoChoice = 3;

    explicit CConfirmChangeScreenName(wxWindow* parent);

    bool OnInitDialog() override;
    void OnChangeToEntered();
    void OnKeepCurrent();

    std::string m_strScreenNumber;
    std::string m_strCurrentTitle;
    std::string m_strEnteredTitle;
    int m_nResult = kNoChoice;
};
