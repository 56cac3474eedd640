#pragma once
// "Select Rungs", the dialog of File > Copy Rungs...: the user picks another
// project file, which is unpacked and checked (version, protection password
// as opening asks it), and chooses its rungs and a logic screen of the open
// project. It lives with the application's windows because it works on the
// application's copy context and the start-up dialog's password check.

#include <string>

#include "platform/ui/IdDialog.h"

class CCommandRouter;
class CCopyContext;
class wxListBox;

class CCopyRungDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 561;
    static constexpr int kIdSourcePath = 1000;
    static constexpr int kIdSourceRungs = 2126;
    static constexpr int kIdSelectProject = 2127;
    static constexpr int kIdCurrentScreens = 2402;

    CCopyRungDlg(CCopyContext& context, wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    /// "Copy".
    void OnOK() override;
    /// "Select Project...".
    void OnSelectProject();
    /// The project file chosen in the file dialog; empty when cancelled or
    /// not a project file (said).
    std::string BrowseProjectFile(const std::string& title);

    std::string m_strSourceFileName;
    bool m_bSourceChosen = false;

private:
    void ClearLists();
    [[nodiscard]] wxListBox* List(int id) const;

    CCopyContext& m_context;
};

/// File > Copy Rungs... on the frame's router, and the dialog the command runs.
void RegisterCopyRungsCommand(CCommandRouter& router);
