#pragma once
// "PID Setup": how many PID loops the PLC runs (0 to 8) and one page per
// loop. The dialog works on a local copy of the project tag list, which
// becomes the project's only on OK, so that tags its combos create survive
// only an accepted setup.

#include <cstdint>
#include <functional>

#include "platform/ui/IdDialog.h"
#include "plcconfig/ui/LadPIDTabCtrl.h"
#include "tags/TagDialogUtilities.h"

class CLadSystemAttr;

class CLadPIDDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 786;
    static constexpr int kIdCreateTag = 3898;
    static constexpr int kIdLoopCount = 1030;
    static constexpr int kIdTabs = 3784;
    static constexpr int kIdHelp = 479;
    static constexpr int kHelpContext = 16211;
    /// The height that leaves only the top row visible.
    static constexpr int kCollapsedHeight = 70;

    explicit CLadPIDDlg(wxWindow* parent);
    ~CLadPIDDlg() override;

    /// Before the dialog opens: the loops shown.
    void SetLoopCount(int32_t count) { m_nLoopCount = count; }
    [[nodiscard]] int32_t GetLoopCount() const { return m_tabs->GetLoopCount(); }
    [[nodiscard]] CLadPIDLoopDlg* LoopPage(int32_t i) const { return m_tabs->LoopPage(i); }
    [[nodiscard]] CLadPIDTabCtrl& Tabs() const { return *m_tabs; }
    [[nodiscard]] CTagDialogUtilities& TagUtil() { return m_tagUtil; }

    bool OnInitDialog() override;
    /// Checks the loops in use; when all pass the local tag copy becomes the
    /// project tag list and the dialog ends with OK.
    void OnOK() override;
    /// Tag combos stop resolving typed names before the dialog goes away.
    void OnCancel() override;
    void OnLoopCountChanged();
    void OnHelp();

private:
    void AdjustHeight();

    CTagDialogUtilities m_tagUtil;
    CLadPIDTabCtrl* m_tabs = nullptr;
    int32_t m_nLoopCount = 0;
    int m_nFullHeight = 0;
};

/// How the PID setup runs: modally unless a test installs its own runner
/// (returns the previous one). The runner returns the dialog's result.
using CPIDSetupDialogRunner = std::function<int(CLadPIDDlg& dialog)>;
CPIDSetupDialogRunner SetPIDSetupDialogRunner(CPIDSetupDialogRunner runner);

/// The PID setup over the attributes' loops (CLadSystemAttr::EditPIDLoops);
/// true for OK.
bool EditPIDLoopsDialog(wxWindow* parent, CLadSystemAttr& attributes);

/// "PID Setup...": while online first the note that changes are made
/// offline, then the setup; true for OK (the caller marks the attributes
/// modified).
bool PIDSetupCommand(wxWindow* parent, CLadSystemAttr& attributes);

/// The PID loops' tag uses: a producer of the tag usage index over the
/// loops of the attributes the accessor gives, renewed after the setup's OK.
void RegisterPIDSetup(std::function<CLadSystemAttr&()> attributes);
