#pragma once
// The "Syntax Errors / Warnings" dialog: the errors and warnings of one
// ladder screen or of several, where a double click on a line goes to the
// element at fault in its ladder window; without errors it shows the pseudo
// code of a compile in mnemonic form. Also the stored errors of the last
// checks of all screens ("Show Last Syntax Check Results...").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DialogResizer.h"
#include "platform/ui/IdDialog.h"

class CCompileErrorItem;
class CLadderScreen;
class wxListBox;
class wxTextCtrl;

class CCompileErrDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 391;
    static constexpr int kIdList = 1008;
    static constexpr int kIdText = 2046;

    CCompileErrDlg(wxWindow* parent, CLadderScreen* screen, std::string text, bool showErrors);
    ~CCompileErrDlg() override;

    /// With nothing to show the dialog ends at once with result 1.
    bool OnInitDialog() override;
    void AddScreenErrors(CLadderScreen& screen);
    /// The double click on a list line: the ladder window goes to its element.
    void OnDblclkList();

    /// The lines of the list, in order.
    [[nodiscard]] std::vector<std::string> GetLines() const;
    [[nodiscard]] wxListBox& List() const { return *m_pList; }
    [[nodiscard]] wxTextCtrl& Text() const { return *m_pEdit; }
    [[nodiscard]] int GetHorizontalExtent() const { return m_nExtent; }

    /// Not owned; when set, the dialog lists every screen of it.
    const std::vector<CLadderScreen*>* m_pScreenArray = nullptr;

private:
    struct ItemData {
        uint8_t screenNumber = 0;
        const CCompileErrorItem* item = nullptr;
    };

    plat::ui::CDialogResizer m_resizer;
    CLadderScreen* m_pScreen;
    bool m_bShowErrors;
    std::vector<std::unique_ptr<ItemData>> m_arrItemData;
    wxTextCtrl* m_pEdit = nullptr;
    wxListBox* m_pList = nullptr;
    std::string m_strText;
    int m_nExtent = 0;
};

/// Widens the list's horizontal extent (kept in `extent`) for the text.
void UpdateListHorizontalExtent(const std::string& text, wxListBox& list, int& extent);

/// How the compile error dialogs are run: modally, unless a test puts its own
/// runner in place. Returns the previous runner.
using CCompileErrDlgRunner = std::function<int(CCompileErrDlg& dialog)>;
CCompileErrDlgRunner SetCompileErrDlgRunner(CCompileErrDlgRunner runner);
/// Runs the dialog through the runner; a dialog with nothing to show never appears.
int RunCompileErrDlg(CCompileErrDlg& dialog);

/// The stored errors of the last compilation of every screen (main,
/// interrupt, then the subroutines in their order); nothing when none.
void ShowAllCompileErrors();

/// The ladder model's compile reports show this dialog.
void InstallCompileErrorDialog();
