/*
 * Property page of the explicit message instruction. It picks a scanned remote device and one of
 * its explicit connections, takes the service, class, instance and attribute ids and a status tag,
 * and offers input and output assembly tabs with tick boxes. InitPage copies the instruction's
 * assemblies and fields out of the global configuration into m_assemblies and m_fields, which the
 * tabs then edit. OnApply validates the connection, assembly numbers and limits, then replaces the
 * instruction's old assemblies in the configuration with the ticked ones and stores their numbers
 * in the instruction. The registration pass that OnApply runs can be replaced through
 * SetRegistrationPass.
 */
#include "networks/ui/EipExplicitMsgPage.h"

#include <set>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/elements/EipExplicitMsg.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/ui/EipAssemblyDlg.h"
#include "networks/ui/EipConnectionDlg.h"
#include "networks/ui/EipDeviceDlg.h"
#include "networks/ui/EipTabCtrl.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"

namespace {

// By default the pass collects every element's registrations through the ladder logic; OnApply
// runs it to learn whether the instruction's assemblies belong to it.
std::function<void()>& RegistrationPass()
{
    static std::function<void()> pass = [] { (void)LadderLogic().CollectElementRegistrations(); };
    return pass;
}

// The value goes through unsigned, so -1 shows as "( 0xFFFFFFFF )" and 10 as "( 0x0A )".
std::string HexText(int32_t value) { return FormatString("( 0x%02X )", static_cast<unsigned>(value)); }

}  // namespace

// Returns the previous pass; an empty function makes OnApply skip the pass.
std::function<void()> CEIP_ExplicitMsgPage::SetRegistrationPass(std::function<void()> pass)
{
    std::swap(RegistrationPass(), pass);
    return pass;
}

CEIP_ExplicitMsgPage::CEIP_ExplicitMsgPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* device = new wxStaticBoxSizer(wxVERTICAL, this, "Remote Device");
    auto* deviceGrid = new wxFlexGridSizer(2, 4, 6);
    AddText(*deviceGrid, wxID_ANY, "Device Name");
    deviceGrid->Add(new wxChoice(this, kIdDevice, wxDefaultPosition, wxSize(200, -1)));
    AddText(*deviceGrid, wxID_ANY, "Connection");
    deviceGrid->Add(new wxChoice(this, kIdConnection, wxDefaultPosition, wxSize(200, -1)));
    device->Add(deviceGrid, 0, wxALL, 4);
    device->Add(new wxButton(this, kIdScannerSetup, "EtherNet/IP\nScanner\nSetup"), 0, wxALL, 4);
    left->Add(device, 0, wxEXPAND | wxALL, 4);

    auto* message = new wxStaticBoxSizer(wxVERTICAL, this, "Message");
    auto* ids = new wxFlexGridSizer(3, 4, 6);
    // Each row adds a caption, a length-limited edit and its hex label; the attribute row puts a
    // check box where its caption would be.
    const auto idRow = [&](const char* caption, int edit, int hex, int chars) {
        if (edit == kIdAttributeId)
            ids->Add(new wxCheckBox(this, kIdUseAttribute, "Use Atribute ID"), 0, wxALIGN_CENTER_VERTICAL);
        else
            AddText(*ids, wxID_ANY, caption);
        auto* text = new wxTextCtrl(this, edit, wxString(), wxDefaultPosition, wxSize(70, -1));
        text->SetMaxLength(static_cast<unsigned long>(chars));
        ids->Add(text);
        AddText(*ids, hex, "( 0x00 )");
    };
    // The service id takes 3 characters, the other ids 5.
    idRow("Service ID", kIdServiceId, kIdServiceHex, 3);
    idRow("Class ID", kIdClassId, kIdClassHex, 5);
    idRow("Instance ID", kIdInstanceId, kIdInstanceHex, 5);
    idRow("Attribute ID", kIdAttributeId, kIdAttributeHex, 5);
    message->Add(ids, 0, wxALL, 4);
    left->Add(message, 0, wxEXPAND | wxALL, 4);

    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    AddText(*statusRow, wxID_ANY, "Status Tag");
    statusRow->Add(new CTagComboBox(this, kIdStatusTag, wxSize(200, -1)));
    status->Add(statusRow, 0, wxALL, 4);
    left->Add(status, 0, wxEXPAND | wxALL, 4);
    top->Add(left, 0, wxEXPAND);

    m_pTabs = new CEIP_MFCTabCtrl;
    m_pTabs->Create(wxRect(0, 0, 560, 420), this, CEIP_MFCTabCtrl::kConnectionVariant);
    m_pTabs->SetId(kIdTabFrame);
    // In check box mode each tab's tick decides whether its assembly is written on apply.
    m_pTabs->m_bCheckBoxMode = true;
    m_pTabs->SetMinSize(wxSize(560, 420));
    top->Add(m_pTabs, 1, wxEXPAND | wxALL, 4);
    PageSizer().Add(top, 1, wxEXPAND);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillConnectionCombo(); }, kIdDevice);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnScannerSetup(); }, kIdScannerSetup);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseAttributeId(); }, kIdUseAttribute);
    // Any id edit refreshes all four hex labels.
    for (const int id : {kIdServiceId, kIdClassId, kIdAttributeId, kIdInstanceId})
        Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnIdChanged(); }, id);
    Bind(EVT_EIP_MESSAGE, &CEIP_ExplicitMsgPage::OnMessage, this);
}

CEIP_ExplicitMsgPage::~CEIP_ExplicitMsgPage() = default;

CEIP_ExplicitMsg* CEIP_ExplicitMsgPage::Element() const { return dynamic_cast<CEIP_ExplicitMsg*>(m_pElement); }

CEIP_AssemblyPage* CEIP_ExplicitMsgPage::AssemblyTab(int index) const
{
    return dynamic_cast<CEIP_AssemblyPage*>(m_pTabs->GetTabWnd(index));
}

int32_t CEIP_ExplicitMsgPage::EditNumber(int id) const
{
    const std::string text = GetDlgItemText(id);
    char* end = nullptr;
    // Parsing stops at the first non-digit, and a non-numeric edit gives 0.
    const long value = std::strtol(text.c_str(), &end, 10);
    return static_cast<int32_t>(value);
}

void CEIP_ExplicitMsgPage::InitPage()
{
    CEIP_ExplicitMsg* element = Element();
    // Does nothing unless the page's element is an explicit message instruction.
    if (element == nullptr)
        return;
    // 1. The sheet's help page tells the status codes here.
    if (CCircleSheet* sheet = GetCircleSheet(); sheet != nullptr && sheet->GetPageCount() > 1)
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(sheet->GetBookCtrl()))
            book->SetPageText(1, "Status Tag Information");
    // Binds the status combo to the instruction's status tag id.
    CTagControl& tags = AddTagControl(1);
    tags.BindCombo(0, &element->statusTagId, CEIP_ExplicitMsg::kStatusOperandKind, GetDlgItem(kIdStatusTag),
                   "Status Tag");
    tags.FillAllTagCombos();
    // 2. and 3. The totals, and the instruction's own assemblies.
    CEIP_Configuration& configuration = theEipConfiguration;
    // These totals include the instruction's own assemblies; counting them in ownAssemblies and
    // ownFields lets OnApply take them out again.
    const CEIP_Totals totals = configuration.CountTotals();
    totalAssemblies = totals.assemblies;
    totalFields = totals.fields;
    const CEIP_Assembly* last = nullptr;
    const std::array<uint8_t, 2> numbers{element->inputAssemblyNumber, element->outputAssemblyNumber};
    for (size_t i = 0; i < 2; ++i) {
        // Each slot starts as a fresh record of its kind with number 0, meaning no assembly;
        // number 0 is never looked up.
        m_assemblies[i] = CEIP_Assembly(static_cast<uint8_t>(i), 0);
        m_fields[i].clear();
        const auto [connection, assembly] =
            numbers[i] != 0 ? configuration.FindAssemblyByNumber(numbers[i]) : std::pair<CEIP_Connection*, CEIP_Assembly*>{};
        if (assembly == nullptr)
            continue;
        m_assemblies[i] = *assembly;
        if (configuration.HasFieldList(assembly))
            m_fields[i] = EipCopyFields(configuration.FieldsOf(assembly));
        ++ownAssemblies;
        ownFields += static_cast<int32_t>(m_fields[i].size());
        // The last assembly found supplies the message ids shown in step 7; with both present, the
        // output's are used.
        last = assembly;
    }
    // 5. The assembly tabs, the first ticked one active.
    const bool readOnly = EipSetupReadOnly();
    int firstTicked = -1;
    for (int i = 0; i < 2; ++i) {
        // A tab starts ticked only when its assembly had fields, so an assembly without fields
        // starts unticked.
        const bool ticked = !m_fields[static_cast<size_t>(i)].empty();
        // The page works on a pointer into m_assemblies; OnApply writes the new number there so
        // later applies see it.
        CEIP_AssemblyPage* page =
            CreateEipAssemblyPage(CEIP_AssemblyPage::kExplicitPageOwner, &m_assemblies[static_cast<size_t>(i)],
                                  EipCopyFields(m_fields[static_cast<size_t>(i)]), GetTagUtil(), m_pTabs);
        m_pTabs->AddTab(page, CEIP_Configuration::GetDirectionName(0, static_cast<uint8_t>(i)), ticked);
        if (ticked && firstTicked < 0)
            firstTicked = i;
        if (readOnly) {
            page->Enable(false);
            m_pTabs->GetTabCheckBox(i)->Enable(false);
        }
    }
    // With nothing ticked, the tab control keeps its default active tab.
    if (firstTicked >= 0)
        m_pTabs->SetActiveTab(firstTicked);
    // 6. The devices.
    FillDeviceCombo();
    // 7. The message parameters.
    const CEIP_Assembly defaults(CEIP_Assembly::kInput, 0);
    // Without any assembly the edits show a fresh input record's values.
    const CEIP_Assembly& shown = last != nullptr ? *last : defaults;
    SetDlgItemText(kIdServiceId, std::to_string(shown.serviceId));
    SetDlgItemText(kIdClassId, std::to_string(static_cast<int32_t>(shown.classId)));
    SetDlgItemText(kIdInstanceId, std::to_string(static_cast<int32_t>(shown.pathInstance)));
    SetDlgItemText(kIdAttributeId, std::to_string(static_cast<int32_t>(shown.attributeId)));
    CheckDlgButton(kIdUseAttribute, shown.useAttributeId != 0 ? 1 : 0);
    // Derive the attribute edit's state, the hex labels and the size texts from the values just
    // set.
    OnUseAttributeId();
    OnIdChanged();
    OnDataSizeChanged();
    // 4. Online only the statics, the scanner setup and OK stay.
    if (readOnly)
        for (const int id : {kIdDevice, kIdConnection, kIdServiceId, kIdClassId, kIdInstanceId, kIdUseAttribute,
                             kIdAttributeId, kIdStatusTag})
            EnableDlgItem(id, false);
}

void CEIP_ExplicitMsgPage::FillDeviceCombo()
{
    CEIP_ExplicitMsg* element = Element();
    auto* devices = FindCtrl<wxChoice>(kIdDevice);
    if (element == nullptr || devices == nullptr)
        return;
    // The current choice is saved into the instruction first, so a refill after the scanner setup
    // can select it again.
    if (const CEIP_Connection* connection = SelectedConnection())
        element->connectionNumber = connection->number;
    devices->Clear();
    CEIP_Configuration& configuration = theEipConfiguration;
    int chosen = -1;
    for (const auto& device : configuration.devices) {
        // Only scanned devices are listed.
        if (device->side != CEIP_Device::kScannedSide)
            continue;
        const int item = devices->Append(plat::ui::ToWx(device->name), device.get());
        for (const auto& connection : configuration.ConnectionsOf(device.get()))
            if (connection->number == element->connectionNumber && element->connectionNumber != 0)
                chosen = item;
    }
    // Falls back to the first device, or none on an empty list.
    devices->SetSelection(chosen >= 0 ? chosen : (devices->IsEmpty() ? wxNOT_FOUND : 0));
    FillConnectionCombo();
}

void CEIP_ExplicitMsgPage::FillConnectionCombo()
{
    CEIP_ExplicitMsg* element = Element();
    auto* devices = FindCtrl<wxChoice>(kIdDevice);
    auto* connections = FindCtrl<wxChoice>(kIdConnection);
    if (element == nullptr || devices == nullptr || connections == nullptr)
        return;
    connections->Clear();
    const int deviceItem = devices->GetSelection();
    if (deviceItem == wxNOT_FOUND)
        return;
    // Client data holds the device pointer given to Append.
    auto* device = static_cast<CEIP_Device*>(devices->GetClientData(static_cast<unsigned>(deviceItem)));
    CEIP_Configuration& configuration = theEipConfiguration;
    int chosen = -1;
    for (const auto& connection : configuration.ConnectionsOf(device)) {
        // Only explicit connections are offered.
        if (!connection->IsExplicit())
            continue;
        const int item =
            connections->Append(plat::ui::ToWx(configuration.GetConnectionLabel(device, connection.get())),
                                connection.get());
        if (connection->number == element->connectionNumber)
            chosen = item;
    }
    // Falls back to the first connection, or none when the device has no explicit one.
    connections->SetSelection(chosen >= 0 ? chosen : (connections->IsEmpty() ? wxNOT_FOUND : 0));
}

CEIP_Connection* CEIP_ExplicitMsgPage::SelectedConnection() const
{
    const auto* connections = FindCtrl<wxChoice>(kIdConnection);
    if (connections == nullptr || connections->GetSelection() == wxNOT_FOUND)
        return nullptr;
    // Returns the connection pointer stored as client data, or null when nothing is chosen.
    return static_cast<CEIP_Connection*>(connections->GetClientData(static_cast<unsigned>(connections->GetSelection())));
}

void CEIP_ExplicitMsgPage::OnUseAttributeId()
{
    const bool use = IsDlgButtonChecked(kIdUseAttribute) != 0;
    // The attribute edit needs the box ticked and offline editing; its hex label follows the box
    // alone.
    EnableDlgItem(kIdAttributeId, use && !EipSetupReadOnly());
    EnableDlgItem(kIdAttributeHex, use);
}

void CEIP_ExplicitMsgPage::OnIdChanged()
{
    SetDlgItemText(kIdServiceHex, HexText(EditNumber(kIdServiceId)));
    SetDlgItemText(kIdClassHex, HexText(EditNumber(kIdClassId)));
    SetDlgItemText(kIdInstanceHex, HexText(EditNumber(kIdInstanceId)));
    SetDlgItemText(kIdAttributeHex, HexText(EditNumber(kIdAttributeId)));
}

void CEIP_ExplicitMsgPage::OnDataSizeChanged()
{
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (CEIP_AssemblyPage* page = AssemblyTab(i))
            page->SetSizeText(m_pTabs->IsTabChecked(i) ? FormatString("%d", page->GetDataWords()) : "- NA -");
}

void CEIP_ExplicitMsgPage::OnMessage(CEipMessageEvent& event)
{
    switch (event.m_message) {
    case WM_EIP_DATA_SIZE_CHANGED:
    case WM_EIP_TAB_CHECKED:
        // Both a size change and a tick change alter the size texts.
        OnDataSizeChanged();
        event.m_result = 1;
        break;
    case WM_EIP_DELETE_TAB:
        event.m_result = 0;  // the two tabs stay
        break;
    default:
        // Other messages go on to the parent.
        event.Skip();
    }
}

void CEIP_ExplicitMsgPage::OnScannerSetup()
{
    CTagDialogUtilities* tags = GetTagUtil();
    // Project tags are saved before the setup and reloaded after it; then every tag combo is
    // refilled and each assembly tab's data view repainted, so they show tags as the setup left
    // them.
    if (tags != nullptr)
        tags->SaveProjectTags();
    theEipConfiguration.EditScannerSetup();
    // The device and connection combos are refilled, keeping the choice by connection number.
    FillDeviceCombo();
    if (tags != nullptr)
        tags->LoadProjectTags();
    for (const auto& control : TagControls())
        control->FillAllTagCombos();
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* page = dynamic_cast<CEIP_AssemblyDlg*>(AssemblyTab(i)); page != nullptr && page->DataView())
            page->DataView()->Refresh(true);
}

void CEIP_ExplicitMsgPage::ApplyError(const std::string& text) { LadderPageMessage(text, plat::MB_ICONERROR); }

bool CEIP_ExplicitMsgPage::OnApply()
{
    CEIP_ExplicitMsg* element = Element();
    // Pages of any other element fall back to the base apply.
    if (element == nullptr)
        return CLadInstructionPage::OnApply();
    CEIP_Configuration& configuration = theEipConfiguration;
    // 1. An explicit connection.
    CEIP_Connection* connection = SelectedConnection();
    if (connection == nullptr) {
        ApplyError("Please select connection.");
        return false;
    }
    if (!connection->IsExplicit()) {
        ApplyError("Not an Explicit Connection.");
        return false;
    }
    // 2. Assemblies another instruction shares (a copied instruction) are left to it.
    if (firstApply && (element->inputAssemblyNumber != 0 || element->outputAssemblyNumber != 0)) {
        ClearInstructionIdRegistry();
        CEIP_ExplicitMsg::SetInstructionUnderEdit(element);
        if (RegistrationPass())
            RegistrationPass()();
        if (CEIP_ExplicitMsg::GetInstructionUnderEdit() == nullptr) {
            m_assemblies[0].number = 0;
            m_assemblies[1].number = 0;
        } else {
            totalAssemblies -= ownAssemblies;
            totalFields -= ownFields;
        }
        CEIP_ExplicitMsg::SetInstructionUnderEdit(nullptr);
        firstApply = false;
    }
    // 3. The free assembly numbers.
    std::set<uint8_t> free;
    // Free numbers are 1 to kMaxAssemblies minus every number in use; a ticked tab below gives its
    // own number back, as its old assembly is replaced.
    for (int n = 1; n <= CEIP_Configuration::kMaxAssemblies; ++n)
        free.insert(static_cast<uint8_t>(n));
    for (const auto& [owner, list] : configuration.assemblies)
        for (const auto& assembly : list)
            free.erase(assembly->number);
    // 4. and 5. Each ticked tab.
    size_t ticked = 0;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i) {
        if (!m_pTabs->IsTabChecked(i))
            continue;
        CEIP_AssemblyPage* page = AssemblyTab(i);
        if (page == nullptr)
            continue;
        if (m_assemblies[static_cast<size_t>(i)].number != 0)
            free.insert(m_assemblies[static_cast<size_t>(i)].number);
        ++ticked;
        wxWindow* focus = nullptr;
        // An error comes first from too few free numbers for the tabs ticked so far, then from the
        // page's own check, which may name a control to focus.
        const std::string error =
            free.size() < ticked ? std::string("Assembly limit reached, can not add assembly.") : page->Validate(focus, nullptr);
        if (!error.empty()) {
            m_pTabs->SetActiveTab(i);
            if (focus != nullptr)
                focus->SetFocus();
            ApplyError(CEIP_Configuration::GetDirectionName(0, static_cast<uint8_t>(i)) + "\n" + error);
            return false;
        }
    }
    if (ticked == 0) {
        ApplyError("Please select atleast one of Input / Output");
        return false;
    }
    // 6. The fields of the ticked tabs within the limits.
    int32_t assemblies = totalAssemblies, fields = totalFields;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i) {
        CEIP_AssemblyPage* page = AssemblyTab(i);
        if (page == nullptr || !m_pTabs->IsTabChecked(i))
            continue;
        page->StoreFields();
        m_fields[static_cast<size_t>(i)] = page->TakeFields();
        ++assemblies;
        fields += static_cast<int32_t>(m_fields[static_cast<size_t>(i)].size());
        const std::string limit = CEIP_Configuration::CheckLimits(0, assemblies, fields);
        if (!limit.empty()) {
            ApplyError(limit);
            return false;
        }
    }
    // 7. The message parameters, the service in 8 bits.
    element->connectionNumber = connection->number;
    // The service keeps its low 8 bits: 300 is stored as 44.
    const auto serviceId = static_cast<uint8_t>(EditNumber(kIdServiceId));
    const int32_t classId = EditNumber(kIdClassId), instanceId = EditNumber(kIdInstanceId),
                  attributeId = EditNumber(kIdAttributeId);
    const uint8_t useAttribute = IsDlgButtonChecked(kIdUseAttribute) != 0 ? 1 : 0;
    // 8. The old assemblies out, the ticked ones in.
    std::array<uint8_t*, 2> numbers{&element->inputAssemblyNumber, &element->outputAssemblyNumber};
    for (size_t i = 0; i < 2; ++i) {
        // The old assembly and its fields leave the configuration; numbers zeroed in step 2 remove
        // nothing. The instruction's number is reset to 0 either way.
        if (m_assemblies[i].number != 0) {
            const auto [owner, old] = configuration.FindAssemblyByNumber(m_assemblies[i].number);
            if (old != nullptr) {
                configuration.DeleteAssemblyFields(old);
                auto& list = configuration.AssembliesOf(owner);
                std::erase_if(list, [old](const std::unique_ptr<CEIP_Assembly>& a) { return a.get() == old; });
            }
        }
        *numbers[i] = 0;
        if (!m_pTabs->IsTabChecked(static_cast<int>(i)))
            continue;
        // Each new assembly copies the page's edited record and adds the message ids; it keeps its
        // old number or takes the lowest free one, which step 4 made sure exists.
        auto assembly = std::make_unique<CEIP_Assembly>(m_assemblies[i]);
        assembly->serviceId = serviceId;
        assembly->classId = static_cast<uint32_t>(classId);
        assembly->pathInstance = static_cast<uint32_t>(instanceId);
        assembly->attributeId = static_cast<uint32_t>(attributeId);
        assembly->useAttributeId = useAttribute;
        assembly->connectionNumber = connection->number;
        if (assembly->number == 0 && !free.empty()) {
            assembly->number = *free.begin();
            free.erase(free.begin());
        }
        // The page keeps working on its record: it holds the number now given.
        m_assemblies[i].number = assembly->number;
        *numbers[i] = assembly->number;
        CEIP_Assembly* added = assembly.get();
        // The assembly joins the chosen connection's list and gets a copy of the fields; m_fields
        // keeps its own for later applies.
        configuration.AssembliesOf(connection).push_back(std::move(assembly));
        configuration.FieldsOf(added) = EipCopyFields(m_fields[i]);
    }
    return CLadInstructionPage::OnApply();
}

// Registers the page under its class name.
void RegisterEipExplicitMsgPage() { RegisterCirclePage<CEIP_ExplicitMsgPage>("CEIP_ExplicitMsgPage"); }
