/*
 * Runs the PID Setup dialog, a loop-count choice above a CLadPIDTabCtrl whose pages each hold one
 * CLadPID record. EditPIDLoopsDialog copies the attributes' loops into the pages and runs the
 * dialog modally or through an installed runner. On OK it rebuilds the loop list from the pages,
 * and project tags are saved only when OnOK passes CheckAllLoops. The dialog collapses to a short
 * height with no loops and expands when any are chosen. RegisterPIDSetup connects the loops to the
 * tag usage index.
 */
#include "plcconfig/ui/LadPIDDlg.h"

#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

CPIDSetupDialogRunner& PidSetupRunnerSlot()
{
    static CPIDSetupDialogRunner runner;
    return runner;
}

}  // namespace

CLadPIDDlg::CLadPIDDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "PID Setup")
{
    // Project tags are loaded before any page that shows them is created.
    m_tagUtil.LoadProjectTags();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxCheckBox(this, kIdCreateTag, "Create Tag"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "Number of PID Loops"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    top->Add(new wxChoice(this, kIdLoopCount), 0, wxALIGN_CENTER_VERTICAL);
    top->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxRIGHT, 6);
    top->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    top->Add(new wxButton(this, kIdHelp, "Help"));
    sizer->Add(top, 0, wxEXPAND | wxALL, 6);
    m_tabs = new CLadPIDTabCtrl(this, kIdTabs);
    sizer->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    m_tabs->CreatePages();
    SetSizer(sizer);
    // Fitting with every loop page present sizes the dialog for the largest case. The count then
    // drops to zero, and AdjustHeight later takes the height the dialog has then as its full
    // height.
    m_tabs->SetLoopCount(CLadPIDTabCtrl::kPageCount);
    Fit();
    m_tabs->SetLoopCount(0);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnLoopCountChanged(); }, kIdLoopCount);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, kIdHelp);
    // A press on Cancel reaches the dialog before a combo loses the focus.
    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            m_tabs->SetTagNotificationsEnabled(false);
            event.Skip();
        });
}

// Calling DestroyChildren in the body destroys the pages before any member of the dialog is
// destroyed.
CLadPIDDlg::~CLadPIDDlg()
{
    // The pages' tag controls use the local tag copy.
    DestroyChildren();
}

bool CLadPIDDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_tabs->CreatePages();
    m_tabs->SetLoopCount(m_nLoopCount);
    if (auto* count = FindCtrl<wxChoice>(kIdLoopCount)) {
        count->Clear();
        // Choices 0 to kPageCount are listed in order, so a selection index equals its loop count;
        // OnLoopCountChanged relies on this.
        for (int i = 0; i <= CLadPIDTabCtrl::kPageCount; ++i)
            count->Append(plat::ui::ToWx(FormatString("%i", i)));
        count->SetSelection(m_tabs->GetLoopCount());
    }
    // Every page is initialised, including those beyond the current count, so raising the count
    // later shows pages that are already filled.
    for (int32_t i = 0; i < CLadPIDTabCtrl::kPageCount; ++i)
        if (CLadPIDLoopDlg* page = m_tabs->LoopPage(i))
            page->OnInitDialog();
    AdjustHeight();
    if (IsOnline())
        EnableDlgItem(kIdLoopCount, false);
    ShowDlgItem(kIdCreateTag, false);
    // Only the current page is activated, and only when at least one loop is shown.
    if (m_tabs->GetLoopCount() > 0)
        if (CLadPIDLoopDlg* page = m_tabs->LoopPage(m_tabs->CurrentPageIndex()))
            page->OnPageActivated();
    return true;
}

void CLadPIDDlg::AdjustHeight()
{
    // The first call stores the current height as the full height. Zero loops then give
    // kCollapsedHeight, and one or more restore the full height and re-centre the dialog.
    if (m_nFullHeight == 0)
        m_nFullHeight = GetSize().y;
    // Clearing the minimum size lets the dialog shrink below the size it was fitted to.
    SetMinSize(wxDefaultSize);
    const int height = m_tabs->GetLoopCount() >= 1 ? m_nFullHeight : kCollapsedHeight;
    const wxSize size = GetSize();
    if (size.y == height)
        return;
    SetSize(size.x, height);
    Layout();
    if (height == m_nFullHeight)
        CentreOnParent();
}

void CLadPIDDlg::OnLoopCountChanged()
{
    m_tabs->SetLoopCount(GetDlgItemSel(kIdLoopCount));
    AdjustHeight();
}

void CLadPIDDlg::OnOK()
{
    // A failing check keeps the dialog open and saves no tags.
    if (!m_tabs->CheckAllLoops())
        return;
    m_tagUtil.SaveProjectTags();
    EndDialog(plat::IDOK);
}

void CLadPIDDlg::OnCancel()
{
    // Notifications are switched off before the base class ends the dialog.
    m_tabs->SetTagNotificationsEnabled(false);
    IdDialog::OnCancel();
}

void CLadPIDDlg::OnHelp() { theApp().ShowContextHelp(kHelpContext); }

CPIDSetupDialogRunner SetPIDSetupDialogRunner(CPIDSetupDialogRunner runner)
{
    return std::exchange(PidSetupRunnerSlot(), std::move(runner));
}

bool EditPIDLoopsDialog(wxWindow* parent, CLadSystemAttr& attributes)
{
    return attributes.EditPIDLoops([parent](std::vector<CLadPID>& loops) {
        CLadPIDDlg dialog(parent);
        // Loops beyond kPageCount get no page. On OK the list is rebuilt from the pages alone, so
        // those loops are not written back.
        const auto count = static_cast<int32_t>(std::min<size_t>(loops.size(), CLadPIDTabCtrl::kPageCount));
        dialog.SetLoopCount(count);
        for (int32_t i = 0; i < count; ++i)
            dialog.LoopPage(i)->m_record = loops[static_cast<size_t>(i)];
        const auto& runner = PidSetupRunnerSlot();
        // A runner's result is compared with IDOK just like DoModal's; any other result leaves the
        // loops as they were passed in.
        const int result = runner ? runner(dialog) : dialog.DoModal();
        if (result != plat::IDOK)
            return false;
        loops.clear();
        for (int32_t i = 0; i < dialog.GetLoopCount(); ++i)
            loops.push_back(dialog.LoopPage(i)->m_record);
        return true;
    });
}

bool PIDSetupCommand(wxWindow* parent, CLadSystemAttr& attributes)
{
    // The message is only informative: the dialog still opens, and online OnInitDialog disables
    // the loop-count choice.
    if (IsOnline())
        theApp().AppMessageBox("PID configurations can only be viewed in the online mode.\nAll modificatons must be "
                               "made in the offline mode.",
                               plat::MB_OK | plat::MB_ICONINFORMATION);
    return EditPIDLoopsDialog(parent, attributes);
}

void RegisterPIDSetup(std::function<CLadSystemAttr&()> attributes)
{
    // Unregistering first means that repeated calls leave a single producer.
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_PID_LOOP);
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_PID_LOOP, [attributes](CTagUsageList& entries) {
        // The producer calls attributes() each time it runs, so it lists the current loops, each
        // under its index.
        const std::vector<CLadPID>& loops = attributes().m_pidLoops;
        for (size_t i = 0; i < loops.size(); ++i)
            loops[i].AddTagUsageEntries(entries, static_cast<int32_t>(i));
    });
    LadSystemAttrServices().updatePidTagUsage = [] { GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_PID_LOOP); };
}
