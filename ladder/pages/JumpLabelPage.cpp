/*
 * Edits the jump element's target label through a sorted choice of the labels on the element's
 * ladder screen. InitPage fills the choice and preselects the element's stored label. Apply and
 * "View Rung" both copy the choice's text into the element first. "View Rung" then looks up that
 * label's rung and scrolls the document to it. The screen is reached through the element's
 * document and is null when that document is not a CLadderDoc.
 */
#include "ladder/pages/JumpLabelPage.h"

#include <strings.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include "app/TarvoApp.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/elements/JumpLabel.h"
#include "platform/ui/WxString.h"

CLadJumpLabelPage::CLadJumpLabelPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Uses rung labels to skip to the configured rung. \nSkips all the logic in between jump instruction and "
            "the label.\n\nNOTE: Rung containing Jump instruction will be solved before executing Jump.");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddText(*row, kIdLabelText, "Select  Label :");
    // wxCB_SORT orders the entries alphabetically, so InitPage finds the stored label by searching
    // rather than by fill position.
    row->Add(new wxChoice(this, kIdLabels, wxDefaultPosition, wxSize(200, -1), 0, nullptr, wxCB_SORT), 0, wxALL, 4);
    PageSizer().Add(row, 0, wxALL, 6);
    auto* view = new wxButton(this, kIdViewRung, "View Rung with this Label");
    PageSizer().Add(view, 0, wxALL, 10);
    view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewRung(); });
}

CLadderScreen* CLadJumpLabelPage::Screen() const
{
    auto* document = m_pElement != nullptr ? dynamic_cast<CLadderDoc*>(m_pElement->m_pDocument) : nullptr;
    return document != nullptr ? &document->m_screen : nullptr;
}

void CLadJumpLabelPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawJumpLabel*>(m_pElement);
    auto* labels = FindCtrl<wxChoice>(kIdLabels);
    if (element == nullptr || labels == nullptr)
        return;
    element->m_bPageFlag = 0;
    if (const CLadderScreen* screen = Screen()) {
        CLadderComboContent content;
        // Only the items are used; any selection FillLabelCombo sets in the content is ignored.
        screen->FillLabelCombo(content, {});
        for (const std::string& label : content.items)
            labels->Append(plat::ui::ToWx(label));
    }
    // The list's own search: the first entry the name begins, case ignored.
    if (!element->m_strLabel.empty())
        for (unsigned i = 0; i < labels->GetCount(); ++i)
            if (strncasecmp(plat::ui::FromWx(labels->GetString(i)).c_str(), element->m_strLabel.c_str(),
                            element->m_strLabel.size()) == 0) {
                // Only the stored label's length is compared. A stored "lo" therefore selects the
                // first sorted entry starting with "LO" or "lo", such as "LOOP1". With no match,
                // nothing is selected.
                labels->SetSelection(static_cast<int>(i));
                break;
            }
}

void CLadJumpLabelPage::StoreLabel()
{
    if (auto* element = dynamic_cast<CLadDrawJumpLabel*>(m_pElement))
        element->m_strLabel = GetDlgItemText(kIdLabels);
}

void CLadJumpLabelPage::OnViewRung()
{
    // The choice is stored first, so viewing a rung also changes the element's label even if the
    // sheet is later not applied.
    StoreLabel();
    CLadderScreen* screen = Screen();
    if (m_pView == nullptr || screen == nullptr || m_pElement->m_pDocument == nullptr)
        return;
    const int32_t number = screen->GetRungNumberOfLabel(GetDlgItemText(kIdLabels));
    // A rung number of 0 counts as "label not found" and is never passed to GetRung.
    CRung* rung = number != 0 ? screen->GetRung(number) : nullptr;
    if (rung == nullptr) {
        theApp().AppMessageBox("Rung not found");
        return;
    }
    m_pElement->m_pDocument->ScrollToElement(*rung, nullptr);
}

bool CLadJumpLabelPage::OnApply()
{
    // The label goes into the element before the base apply runs, so the base sees the chosen
    // label.
    StoreLabel();
    return CLadInstructionPage::OnApply();
}
