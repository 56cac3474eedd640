/*
 * Builds the tab of one connection: tag combos for the disable-scan, status, error and ownership
 * slots and, when the connection is not explicit, an inner tab control with one assembly page per
 * assembly. Each page starts from its own copy of the assembly's fields taken from the
 * configuration copy m_pCopy, and ApplyTab moves the edited fields back into it. Most methods take
 * one of two paths: when the tab is displayed and has assembly tabs, they ask the pages and the
 * tabs' check boxes; otherwise they read m_assemblies and m_pCopy directly. The flags
 * m_bInSizeDisplay and m_bInInstanceEdit drop nested updates while pages are being written.
 */
#include "networks/ui/EipConnectionDlg.h"

#include "networks/ui/EipAssemblyDlg.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/TextUtil.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

// Each field is copied into a new unique_ptr, so a page edits its own records and m_pCopy stays
// unchanged until ApplyTab hands the page's list back.
CEIP_List<CEIP_Field> EipCopyFields(const CEIP_List<CEIP_Field>& source)
{
    CEIP_List<CEIP_Field> copy;
    for (const auto& field : source)
        copy.push_back(std::make_unique<CEIP_Field>(*field));
    return copy;
}

CEIP_AssemblyPage* CreateEipAssemblyPage(int owner, CEIP_Assembly* assembly, CEIP_List<CEIP_Field> fields,
                                         CTagDialogUtilities* tags, wxWindow* parent)
{
    // The field list is moved into the page, which keeps it until TakeFields hands it over.
    return new CEIP_AssemblyDlg(owner, assembly, std::move(fields), tags, parent);
}

// ---- the connection tab -------------------------------------------------------------------

CEIP_ConnectionDlg::CEIP_ConnectionDlg(CEIP_Device* device, CEIP_Connection* connection,
                                       std::vector<CEIP_Assembly*> assemblies, CEIP_Configuration* copy,
                                       CTagDialogUtilities* tags, CEIP_MFCTabCtrl* parent)
    : CEIP_TabDlgCommon(parent, device, tags), m_pConnection(connection), m_assemblies(std::move(assemblies)),
      m_pCopy(copy)
{
    SetId(kDialogId);
    // The EIP messages from the assembly pages and the device dialog all arrive in OnMessage.
    Bind(EVT_EIP_MESSAGE, &CEIP_ConnectionDlg::OnMessage, this);
    // Closing the tab's window is its delete button.
    Bind(wxEVT_CLOSE_WINDOW, [parent](wxCloseEvent&) { parent->RemoveTab(-1); });
}

CEIP_AssemblyPage* CEIP_ConnectionDlg::AssemblyPage(int index) const
{
    // The result is null when there is no inner tab control (explicit connection) or when the
    // tab's window is not an assembly page, and every caller checks for null.
    return m_pAssemblyTabs != nullptr ? dynamic_cast<CEIP_AssemblyPage*>(m_pAssemblyTabs->GetTabWnd(index)) : nullptr;
}

void CEIP_ConnectionDlg::LoadControls()
{
    // Every control is created first; the numbered steps below then hide, bind and fill them
    // according to the device side, the connection kind and the online state.
    wxBusyCursor wait;
    const bool adapter = IsAdapter();
    const bool isExplicit = m_pConnection->IsExplicit();
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Each call adds one row: a label 170 pixels wide and a tag combo 240 pixels wide, with the
    // given ids.
    const auto comboRow = [this](wxWindow* parent, wxSizer* sizer, const char* label, int id, int labelId) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(parent, labelId, label, wxDefaultPosition, wxSize(170, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
        row->Add(new CTagComboBox(parent, id, wxSize(240, -1)));
        sizer->Add(row, 0, wxALL, 3);
    };
    comboRow(this, top, "Disable Scan", kIdDisableScan, wxID_ANY);
    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    status->GetStaticBox()->SetId(kIdStatusGroup);
    comboRow(status->GetStaticBox(), status, "EIP Status", kIdStatus, kIdStatusLabel);
    comboRow(status->GetStaticBox(), status, "EIP Ext Status", kIdExtStatus, wxID_ANY);
    top->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* error = new wxStaticBoxSizer(wxVERTICAL, this, "Error");
    error->GetStaticBox()->SetId(kIdErrorGroup);
    comboRow(error->GetStaticBox(), error, "EIP Error Status", kIdErrorStatus, wxID_ANY);
    top->Add(error, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // The instance table and the ownership tags stay collapsed.
    auto* table = new wxPanel(this, kIdInstanceTable);
    // One edit per entry of kIdTableInstances, bound to the assembly page with the same index, so
    // edit 1 feeds tab 1.
    for (size_t i = 0; i < std::size(kIdTableInstances); ++i) {
        auto* edit = new wxTextCtrl(table, kIdTableInstances[i], wxString());
        edit->Bind(wxEVT_TEXT, [this, i, edit](wxCommandEvent&) {
            // While the flag is set, here or in RefreshInstances, text events from these edits are
            // dropped, so text written during a page update is not sent back to the pages.
            if (m_bInInstanceEdit)
                return;
            m_bInInstanceEdit = true;
            if (CEIP_AssemblyPage* page = AssemblyPage(static_cast<int>(i)))
                page->SetInstanceText(plat::ui::FromWx(edit->GetValue()));
            m_bInInstanceEdit = false;
        });
    }
    table->Hide();
    auto* ownership = new wxPanel(this, kIdOwnershipGroup);
    auto* ownershipSizer = new wxBoxSizer(wxVERTICAL);
    comboRow(ownership, ownershipSizer, "Claim Output Ownership", kIdClaimOwnership, wxID_ANY);
    comboRow(ownership, ownershipSizer, "Ready Ownership Outputs", kIdReadyOwnership, wxID_ANY);
    ownership->SetSizer(ownershipSizer);
    ownership->Hide();
    // The run check boxes stay hidden, yet step 6 loads them and ValidateTab reads them back into
    // the connection.
    for (int id : {kIdInputRun, kIdOutputRun})
        (new wxCheckBox(this, id, id == kIdInputRun ? "Input Run Program" : "Output Run Program"))->Hide();
    // 1. The status groups belong to a remote device.
    status->GetStaticBox()->Show(!adapter);
    // An adapter hides both the Status and the Error groups, boxes and contents alike.
    status->ShowItems(!adapter);
    error->GetStaticBox()->Show(!adapter);
    error->ShowItems(!adapter);

    // 2. The inner tab control fills the rest of the tab.
    if (!isExplicit) {
        m_pAssemblyTabs = new CEIP_MFCTabCtrl;
        m_pAssemblyTabs->Create(wxRect(0, 0, 400, 200), this, CEIP_MFCTabCtrl::kConnectionVariant);
        m_pAssemblyTabs->m_bCheckBoxMode = true;
        // Proportion 1 makes the inner tabs take all the height left under the groups.
        top->Add(m_pAssemblyTabs, 1, wxEXPAND | wxALL, 4);
    }
    SetSizer(top);

    // 3. The tags.
    using Slot = CEIP_Connection::Slot;
    struct Combo {
        int id;
        Slot slot;
    };
    // The order matters: an adapter binds only the first entry, the disable-scan combo.
    static constexpr std::array<Combo, 6> kCombos = {{{kIdDisableScan, Slot::SLOT_DISABLE_SCAN},
                                                      {kIdStatus, Slot::SLOT_EIP_STATUS},
                                                      {kIdExtStatus, Slot::SLOT_EIP_EXT_STATUS},
                                                      {kIdErrorStatus, Slot::SLOT_EIP_ERROR_STATUS},
                                                      {kIdClaimOwnership, Slot::SLOT_CLAIM_OUTPUT_OWNERSHIP},
                                                      {kIdReadyOwnership, Slot::SLOT_READY_OWNERSHIP_OUTPUTS}}};
    // For example, an adapter binds combo 0 only (kIdDisableScan); a remote device binds all six.
    const int count = adapter ? 1 : 6;
    m_tagControl.Init(this, count, m_pTags);
    for (int i = 0; i < count; ++i) {
        const Combo& combo = kCombos[static_cast<size_t>(i)];
        CEIP_ValueOrTag& item = m_pConnection->items[combo.slot];
        // The tag control writes the chosen tag straight into the connection slot's tagId, so no
        // separate store step is needed for these combos.
        m_tagControl.BindCombo(i, &item.tagId, CEIP_Connection::kSlotUsages[combo.slot], FindWindow(combo.id),
                               CEIP_Connection::kSlotNames[combo.slot]);
        // A slot used as a string gets kErrorStatusLength as the length of any tag created from
        // its combo.
        if (CEIP_Connection::kSlotUsages[combo.slot] == 's')
            m_tagControl.m_pNewStringLengths[static_cast<size_t>(i)] = CEIP_Connection::kErrorStatusLength;
    }
    m_tagControl.FillAllTagCombos();
    // 4. An explicit connection has no status word.
    if (isExplicit) {
        FindWindow(kIdStatus)->Hide();
        FindWindow(kIdStatusLabel)->Hide();
    }

    // 5. The assembly pages.
    const bool online = IsOnline();
    if (!isExplicit) {
        int firstWithData = -1;
        for (size_t j = 0; j < m_assemblies.size(); ++j) {
            CEIP_Assembly* assembly = m_assemblies[j];
            // A field list that exists but is empty counts as no data; an assembly without a field
            // list gets an empty copy.
            const bool hasData = m_pCopy->HasFieldList(assembly) && !m_pCopy->FieldsOf(assembly).empty();
            CEIP_List<CEIP_Field> fields =
                m_pCopy->HasFieldList(assembly) ? EipCopyFields(m_pCopy->FieldsOf(assembly)) : CEIP_List<CEIP_Field>();
            CEIP_AssemblyPage* page =
                CreateEipAssemblyPage(adapter ? CEIP_AssemblyPage::kAdapterOwner : CEIP_AssemblyPage::kRemoteOwner,
                                      assembly, std::move(fields), m_pTags, m_pAssemblyTabs);
            // Read before AddTab, so it is the index the new tab receives.
            const int index = m_pAssemblyTabs->GetTabsNum();
            m_pAssemblyTabs->AddTab(page, CEIP_Configuration::GetDirectionName(adapter ? 1 : 0, assembly->kind),
                                    hasData);
            // On a remote device every assembly other than the configuration one is forced on and
            // loses its check box, so only the configuration tab can be switched off.
            if (!adapter && assembly->kind != CEIP_Assembly::kConfiguration) {
                m_pAssemblyTabs->SetTabChecked(index, true);
                m_pAssemblyTabs->GetTabCheckBox(index)->Hide();
            }
            if (online)
                m_pAssemblyTabs->GetTabCheckBox(index)->Enable(false);
            if (hasData && firstWithData < 0)
                firstWithData = index;
        }
        // Opens the first tab whose assembly has fields; with none, the tab control's own default
        // stays.
        if (firstWithData >= 0)
            m_pAssemblyTabs->SetActiveTab(firstWithData);
    }
    // 6. The run flags.
    CheckDlgButton(kIdInputRun, m_pConnection->inputRunProgram != 0 ? 1 : 0);
    CheckDlgButton(kIdOutputRun, m_pConnection->outputRunProgram != 0 ? 1 : 0);
    // Fills each page's size text and caption once all pages exist.
    OnDataSizeChanged();
    if (online)
        DisableNonStaticChildren(this);
    Layout();
}

long CEIP_ConnectionDlg::OnDataSizeChanged()
{
    // Always returns 1; a call made while pages are being updated, or with no assembly tabs,
    // changes nothing.
    if (m_bInSizeDisplay || m_pAssemblyTabs == nullptr)
        return 1;
    m_bInSizeDisplay = true;
    // At most the first three tabs are updated; an unchecked tab shows "- NA -", and a checked one
    // with 12 data words shows "12".
    for (int i = 0; i < std::min(3, m_pAssemblyTabs->GetTabsNum()); ++i)
        if (CEIP_AssemblyPage* page = AssemblyPage(i)) {
            page->SetSizeText(m_pAssemblyTabs->IsTabChecked(i) ? std::to_string(page->GetDataWords()) : "- NA -");
            page->SetConnectionName(plat::ui::FromWx(GetLabel()));
        }
    m_bInSizeDisplay = false;
    return 1;
}

void CEIP_ConnectionDlg::RefreshInstances()
{
    if (m_pAssemblyTabs == nullptr)
        return;
    // Keeps the table edits' handlers quiet while every page gets its instance from its assembly
    // record.
    m_bInInstanceEdit = true;
    for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i)
        if (CEIP_AssemblyPage* page = AssemblyPage(i))
            page->SetInstanceText(std::to_string(static_cast<int32_t>(page->m_pAssembly->instance)));
    m_bInInstanceEdit = false;
}

int CEIP_ConnectionDlg::CountAssemblies(int& fieldCount)
{
    int count = 0;
    // Without live pages the counts come from m_pCopy: an assembly counts when CountAssemblyFields
    // returns true, and that call receives fieldCount. fieldCount is only added to, never reset,
    // so totals from several calls build up.
    if (!IsDisplayed() || m_pConnection->IsExplicit() || m_pAssemblyTabs == nullptr) {
        for (const CEIP_Assembly* assembly : m_assemblies)
            if (m_pCopy->CountAssemblyFields(assembly, fieldCount))
                ++count;
        return count;
    }
    // Displayed: only checked tabs that hold a page count, each adding its mapped-field count.
    for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i)
        if (m_pAssemblyTabs->IsTabChecked(i))
            if (CEIP_AssemblyPage* page = AssemblyPage(i)) {
                ++count;
                fieldCount += page->CountMappedFields();
            }
    return count;
}

void CEIP_ConnectionDlg::CollectInstances(std::vector<uint8_t>& instances, bool onlyEnabled)
{
    // When not displayed, onlyEnabled is ignored and every assembly's instance is listed; an
    // explicit connection lists none. The cast keeps only the low byte.
    if (!IsDisplayed()) {
        if (!m_pConnection->IsExplicit())
            for (const CEIP_Assembly* assembly : m_assemblies)
                instances.push_back(static_cast<uint8_t>(assembly->instance));
        return;
    }
    if (m_pAssemblyTabs == nullptr)
        return;
    for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i) {
        CEIP_AssemblyPage* page = AssemblyPage(i);
        if (page == nullptr || (onlyEnabled && !m_pAssemblyTabs->IsTabChecked(i)))
            continue;
        // The page's current values go into this scratch record, so the instance shown on the page
        // is listed even before it is applied.
        CEIP_Assembly scratch(page->m_pAssembly->kind, 0);
        page->TransferData(scratch, WM_EIP_GET_ASSEMBLY);
        instances.push_back(static_cast<uint8_t>(scratch.instance));
    }
}

std::string CEIP_ConnectionDlg::ValidateTab(wxWindow*& focus, std::set<uint8_t>& usedInstances)
{
    // A tab that was never displayed validates nothing and writes nothing.
    if (!IsDisplayed())
        return {};
    std::string error = CEIP_Configuration::CheckErrorStatusTag(m_pConnection, *m_pTags, true);
    if (!error.empty()) {
        focus = FindWindow(kIdErrorStatus);
        return error;
    }
    // The run flags are stored before the pages are checked, so they are kept even when a page
    // fails.
    m_pConnection->inputRunProgram = IsDlgButtonChecked(kIdInputRun) ? 1 : 0;
    m_pConnection->outputRunProgram = IsDlgButtonChecked(kIdOutputRun) ? 1 : 0;
    if (m_pAssemblyTabs == nullptr)
        return {};
    bool anyChecked = false;
    for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i) {
        if (!m_pAssemblyTabs->IsTabChecked(i))
            continue;
        anyChecked = true;
        CEIP_AssemblyPage* page = AssemblyPage(i);
        if (page == nullptr)
            continue;
        // The same set goes to every checked page, so instances gather across pages and across
        // every tab that shares the caller's set.
        error = page->Validate(focus, &usedInstances);
        if (!error.empty()) {
            m_pAssemblyTabs->SetActiveTab(i);
            // The failing tab is made active, and the message is its label, a newline, then the
            // page's message.
            return m_pAssemblyTabs->GetTabLabel(i) + "\n" + error;
        }
    }
    if (!anyChecked && !m_pConnection->IsExplicit())
        return IsAdapter() ? "Please select atleast one of Input / Output"
                           : "Please select atleast one of Input / Output / Configuration";
    return {};
}

void CEIP_ConnectionDlg::ApplyTab()
{
    if (m_pConnection->IsExplicit())
        return;
    std::vector<CEIP_Assembly*> removed;
    // Without live pages, an assembly whose copy holds zero data words is removed.
    if (!IsDisplayed() || m_pAssemblyTabs == nullptr) {
        for (CEIP_Assembly* assembly : m_assemblies)
            if (m_pCopy->GetAssemblyDataWords(assembly) == 0)
                removed.push_back(assembly);
    } else {
        for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i) {
            CEIP_AssemblyPage* page = AssemblyPage(i);
            if (page == nullptr)
                continue;
            if (m_pAssemblyTabs->IsTabChecked(i)) {
                // StoreFields must run before TakeFields; the old list is deleted first, so the
                // copy's fields are replaced, not appended to.
                page->StoreFields();
                m_pCopy->DeleteAssemblyFields(page->m_pAssembly);
                m_pCopy->FieldsOf(page->m_pAssembly) = page->TakeFields();
            } else {
                removed.push_back(page->m_pAssembly);
                // An unchecked tab's instance is cleared at once and the assembly is queued for
                // removal below.
                page->m_pAssembly->instance = 0;
            }
        }
    }
    // A removed assembly loses its field list if it has one; otherwise only its instance is
    // cleared.
    for (CEIP_Assembly* assembly : removed) {
        if (m_pCopy->HasFieldList(assembly))
            m_pCopy->DeleteAssemblyFields(assembly);
        else
            assembly->instance = 0;
    }
}

void CEIP_ConnectionDlg::OnAssemblyRequest(CEIP_Assembly& record, int message)
{
    // Without live pages the first assembly of the record's kind answers; an unknown kind leaves
    // the record unchanged.
    if (!IsDisplayed() || m_pAssemblyTabs == nullptr) {
        const auto found = std::find_if(m_assemblies.begin(), m_assemblies.end(),
                                        [&record](const CEIP_Assembly* a) { return a->kind == record.kind; });
        if (found == m_assemblies.end())
            return;
        if (message == WM_EIP_GET_ASSEMBLY) {
            record = **found;
            record.sizeWords = static_cast<uint32_t>(m_pCopy->GetAssemblyDataWords(*found));
            // A configuration assembly without fields reports instance 0.
            if (record.kind == CEIP_Assembly::kConfiguration &&
                (!m_pCopy->HasFieldList(*found) || m_pCopy->FieldsOf(*found).empty()))
                record.instance = 0;
        } else {
            **found = record;
        }
        return;
    }
    // Only a checked page of that kind answers; if none is checked the record stays as it was.
    for (int i = 0; i < m_pAssemblyTabs->GetTabsNum(); ++i) {
        CEIP_AssemblyPage* page = AssemblyPage(i);
        if (page != nullptr && page->m_pAssembly->kind == record.kind && m_pAssemblyTabs->IsTabChecked(i)) {
            page->TransferData(record, message);
            return;
        }
    }
}

void CEIP_ConnectionDlg::OnMessage(CEipMessageEvent& event)
{
    switch (event.m_message) {
    case WM_EIP_DATA_SIZE_CHANGED:
        event.m_result = OnDataSizeChanged();
        break;
    case WM_EIP_TAB_CHECKED:
        OnDataSizeChanged();
        // The device dialog's counts follow.
        SendEipMessage(GetParent() != nullptr ? GetParent()->GetParent() : nullptr, WM_EIP_TAB_CHECKED, 0, -1);
        event.m_result = 1;
        break;
    case WM_EIP_DELETE_TAB:
        // The assembly tabs are never deleted.
        event.m_result = 0;
        break;
    default:
        // Skipped messages travel on to the handlers above.
        event.Skip();
    }
}
