/*
 * Builds the advanced tab of a remote device: a "Verify Adapter" group of four rows, each choosing
 * a fixed value or a tag for one identity slot, and a group of six tag combos that receive the
 * adapter's identity. LoadControls creates the controls and loads them from m_pDevice->items; on
 * the adapter side everything is hidden and nothing is loaded or bound. UpdateControls enables
 * controls to follow the check boxes and radios, and ValidateTab writes the choices back into the
 * device items, using ReadFixedValue to parse the fixed texts. The tag control holds ten combos in
 * a fixed order, the four rows then the six read combos, and ValidateTab uses the same indices.
 */
#include "networks/ui/EipDeviceAdvanceDlg.h"

#include <algorithm>
#include <array>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipDeviceDlg.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/ValueTypeUtilities.h"

namespace {

using EipAdvSlot = CEIP_Device::Slot;

// Row 3 of kRows holds the version, edited as "major.minor" instead of as a 16-bit number.
constexpr size_t kEipAdvVersionRow = 3;

// Every control of the group except its own caption.
void EipAdvEnableGroup(wxWindow* group, bool enable)
{
    // The groups are null until LoadControls creates them. The caption belongs to the static box
    // itself, which is not among its own children.
    if (group == nullptr)
        return;
    for (wxWindow* child : group->GetChildren())
        child->Enable(enable);
}

}  // namespace

// The order of kRows sets the tag control indices 0 to 3 and the version row's position.
const CEIP_DeviceAdvanceDlg::Row CEIP_DeviceAdvanceDlg::kRows[4] = {
    {EipAdvSlot::SLOT_VERIFY_VENDOR_ID, 1012, 1000, 1013, 1039, "Vendor ID"},
    {EipAdvSlot::SLOT_VERIFY_PRODUCT_TYPE, 1028, 1002, 1035, 1033, "Product Type"},
    {EipAdvSlot::SLOT_VERIFY_PRODUCT_CODE, 1014, 1001, 1015, 1034, "Product Code"},
    {EipAdvSlot::SLOT_VERIFY_VERSION, 1019, 1008, 1972, 1041, "Version Number"},
};

// These combos take tag control indices 4 to 9, in this order.
const CEIP_DeviceAdvanceDlg::ReadCombo CEIP_DeviceAdvanceDlg::kReadCombos[6] = {
    {EipAdvSlot::SLOT_VENDOR_ID, 1029, "Vendor ID"},
    {EipAdvSlot::SLOT_PRODUCT_NAME, 1038, "Product Name"},
    {EipAdvSlot::SLOT_PRODUCT_TYPE, 1037, "Product Type"},
    {EipAdvSlot::SLOT_PRODUCT_CODE, 1032, "Product Code"},
    {EipAdvSlot::SLOT_VERSION_NUMBER, 1030, "Version Number"},
    {EipAdvSlot::SLOT_SERIAL_NUMBER, 1031, "Serial Number"},
};

CEIP_DeviceAdvanceDlg::CEIP_DeviceAdvanceDlg(CEIP_Device* device, CTagDialogUtilities* tags, CEIP_MFCTabCtrl* parent)
    : CEIP_TabDlgCommon(parent, device, tags)
{
    SetId(kDialogId);
}

void CEIP_DeviceAdvanceDlg::LoadControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The verification rows.
    auto* verifyCheck = new wxCheckBox(this, kIdVerifyAdapter, "Verify Adapter");
    top->Add(verifyCheck, 0, wxLEFT | wxTOP, 8);
    auto* verify = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    m_pVerifyGroup = verify->GetStaticBox();
    m_pVerifyGroup->SetId(kIdVerifyGroup);
    auto* grid = new wxFlexGridSizer(5, 4, 8);
    for (size_t r = 0; r < std::size(kRows); ++r) {
        const Row& row = kRows[r];
        auto* label = new wxStaticText(m_pVerifyGroup, wxID_ANY, row.label);
        // Each row's Fixed radio starts a new radio group, so it is exclusive only with the Tag
        // Based radio that follows it.
        auto* fixed = new wxRadioButton(m_pVerifyGroup, row.fixedRadio, "Fixed", wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
        auto* edit = new wxTextCtrl(m_pVerifyGroup, row.edit, wxString(), wxDefaultPosition, wxSize(80, -1));
        auto* tagBased = new wxRadioButton(m_pVerifyGroup, row.tagRadio, "Tag Based");
        auto* combo = new CTagComboBox(m_pVerifyGroup, row.combo, wxSize(220, -1));
        // Five characters fit "65535" and seven fit "255.255".
        edit->SetMaxLength(r == kEipAdvVersionRow ? 7 : 5);
        if (r == kEipAdvVersionRow) {
            wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
            // Typed characters are limited to digits and dots; the version text is parsed only in
            // ReadFixedValue.
            digits.SetCharIncludes("1234567890.");
            edit->SetValidator(digits);
        }
        for (wxWindow* control : std::initializer_list<wxWindow*>{label, fixed, edit, tagBased, combo}) {
            grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
            // The version row is loaded and checked but not shown.
            if (r == kEipAdvVersionRow)
                control->Hide();
        }
        for (wxRadioButton* radio : {fixed, tagBased})
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
    }
    verify->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    top->Add(verify, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // The tags that receive the adapter's identity.
    auto* readCheck = new wxCheckBox(this, kIdReadInformation, "Read Informatiom from Adapter Device");
    top->Add(readCheck, 0, wxLEFT | wxTOP, 6);
    auto* read = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    m_pReadGroup = read->GetStaticBox();
    m_pReadGroup->SetId(kIdReadGroup);
    auto* readGrid = new wxFlexGridSizer(2, 1, 8);
    for (const ReadCombo& entry : kReadCombos) {
        readGrid->Add(new wxStaticText(m_pReadGroup, wxID_ANY, entry.label, wxDefaultPosition, wxSize(120, -1)), 0,
                      wxALIGN_CENTER_VERTICAL);
        readGrid->Add(new CTagComboBox(m_pReadGroup, entry.combo, wxSize(220, -1)));
    }
    read->Add(readGrid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    top->Add(read, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    SetSizer(top);
    for (wxCheckBox* box : {verifyCheck, readCheck})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });

    // 1. The adapter has neither group.
    if (m_pDevice->side == CEIP_Device::kAdapterSide) {
        // The adapter side hides everything and binds no combos; ValidateTab also returns early
        // for it, so its items stay unchanged.
        top->ShowItems(false);
        Layout();
        return;
    }
    // 2. The rows' kinds and fixed values.
    const CValueTypeUtilities word(UNSIGNED_INT_16);
    for (size_t r = 0; r < std::size(kRows); ++r) {
        const Row& row = kRows[r];
        const CEIP_ValueOrTag& item = m_pDevice->items[row.slot];
        CheckDlgButton(row.fixedRadio, item.kind == CEIP_ValueOrTag::kFixed ? 1 : 0);
        CheckDlgButton(row.tagRadio, item.kind == CEIP_ValueOrTag::kFixed ? 0 : 1);
        if (r == kEipAdvVersionRow) {
            // Major sits in the high byte and minor in the low byte: a value of 0x0203 shows as
            // "2.3".
            SetDlgItemText(row.edit, FormatString("%d.%d", static_cast<int>((item.value >> 8) & 0xFF),
                                                  static_cast<int>(item.value & 0xFF)));
        } else {
            ValueImage image{};
            // The other rows show the low 16 bits as text through the unsigned 16-bit type helper.
            word.ValueToBytes(static_cast<int32_t>(item.value & 0xFFFF), image);
            SetDlgItemText(row.edit, word.BytesToText(image));
        }
    }
    // 3. The two check boxes.
    CheckDlgButton(kIdVerifyAdapter, (m_pDevice->items[EipAdvSlot::SLOT_CHECK_COMPATIBILITY].value & 0xFF) != 0);
    // "Read" starts checked when any read slot already has a tag.
    const bool anyRead = std::any_of(std::begin(kReadCombos), std::end(kReadCombos),
                                     [this](const ReadCombo& entry) { return m_pDevice->items[entry.slot].tagId != 0; });
    CheckDlgButton(kIdReadInformation, anyRead ? 1 : 0);
    // 4. Ten combos: the rows, then the read tags.
    m_tagControl.Init(this, 10, m_pTags);
    int index = 0;
    for (const Row& row : kRows) {
        m_tagControl.BindCombo(index++, &m_pDevice->items[row.slot].tagId, CEIP_Device::kSlotUsages[row.slot],
                               FindWindow(row.combo), CEIP_Device::kSlotNames[row.slot]);
    }
    for (const ReadCombo& entry : kReadCombos) {
        if (CEIP_Device::kSlotUsages[entry.slot] == 's')
            m_tagControl.m_pNewStringLengths[static_cast<size_t>(index)] = 20;
        m_tagControl.BindCombo(index++, &m_pDevice->items[entry.slot].tagId, CEIP_Device::kSlotUsages[entry.slot],
                               FindWindow(entry.combo), CEIP_Device::kSlotNames[entry.slot]);
    }
    m_tagControl.FillAllTagCombos();
    // 5. and 6.
    UpdateControls();
    if (EipSetupReadOnly()) {
        // The row and read controls belong to the static boxes, not to this panel, so each box is
        // disabled as well.
        DisableNonStaticChildren(this);
        DisableNonStaticChildren(m_pVerifyGroup);
        DisableNonStaticChildren(m_pReadGroup);
    }
    Layout();
}

void CEIP_DeviceAdvanceDlg::UpdateControls()
{
    // In read-only mode the controls stay as LoadControls disabled them.
    if (EipSetupReadOnly())
        return;
    const bool verify = IsDlgButtonChecked(kIdVerifyAdapter) != 0;
    EipAdvEnableGroup(m_pReadGroup, IsDlgButtonChecked(kIdReadInformation) != 0);
    EipAdvEnableGroup(m_pVerifyGroup, verify);
    // With verification off the whole group stays disabled; when it is on, each row turns on
    // either its edit or its combo.
    if (!verify)
        return;
    for (const Row& row : kRows) {
        const bool fixed = IsDlgButtonChecked(row.fixedRadio) != 0;
        EnableDlgItem(row.edit, fixed);
        EnableDlgItem(row.combo, !fixed);
    }
}

// Returns the error text, empty on success, and writes the parsed value into the row's item.value.
std::string CEIP_DeviceAdvanceDlg::ReadFixedValue(size_t r)
{
    const Row& row = kRows[r];
    CEIP_ValueOrTag& item = m_pDevice->items[row.slot];
    const std::string text = app_text::Trim(GetDlgItemText(row.edit));
    if (r != kEipAdvVersionRow) {
        const CValueTypeUtilities word(UNSIGNED_INT_16);
        ValueImage image{};
        // Empty text or a value outside 0 to 65535, such as "70000", is rejected before any write.
        if (text.empty() || !word.IsValidValueText(text) || !word.TextToBytes(text, image))
            return FormatString("%s should be between 0 and 65535.", CEIP_Device::kSlotNames[row.slot]);
        int32_t value = 0;
        word.BytesToValue(&value, image);
        item.value = static_cast<uint32_t>(value) & 0xFFFF;
        return {};
    }
    // major[.minor]
    const auto point = text.find('.');
    int32_t major = StringToInt(text.substr(0, point));
    int32_t minor = 0;
    if (point != std::string::npos) {
        const std::string rest = text.substr(point + 1);
        if (rest.find('.') != std::string::npos)
            return "Invalid Version Number.\nVersion Number should be in the format of Major Version.Minor Version";
        minor = StringToInt(rest);
    }
    if (major < 0 || major > 255)
        return "Major Version Number should be between 0 and 255.";
    if (minor < 0 || minor > 255)
        return "Minor Version Number should be between 0 and 255.";
    item.value = (static_cast<uint32_t>(major) << 8) | static_cast<uint32_t>(minor);
    return {};
}

std::string CEIP_DeviceAdvanceDlg::ValidateTab(wxWindow*& focus, std::set<uint8_t>& usedInstances)
{
    (void)usedInstances;
    // Never shown: the device keeps what it has.
    if (!IsDisplayed() || m_pDevice->side == CEIP_Device::kAdapterSide)
        return {};
    const bool verify = IsDlgButtonChecked(kIdVerifyAdapter) != 0;
    m_pDevice->items[EipAdvSlot::SLOT_CHECK_COMPATIBILITY].value = verify ? 1 : 0;
    for (size_t r = 0; r < std::size(kRows); ++r) {
        const Row& row = kRows[r];
        CEIP_ValueOrTag& item = m_pDevice->items[row.slot];
        const bool fixed = IsDlgButtonChecked(row.fixedRadio) != 0;
        item.kind = fixed ? CEIP_ValueOrTag::kFixed : CEIP_ValueOrTag::kTag;
        if (!verify) {
            // With verification off each row is reset to a default item, dropping the kind set
            // just above.
            item = CEIP_ValueOrTag{};
            continue;
        }
        if (!fixed) {
            // The tag control index equals the row index, since the rows were bound first.
            if (!m_tagControl.ValidateTag(static_cast<int>(r), false)) {
                focus = FindWindow(row.combo);
                return FormatString("Error T01_1:  Define a valid tag for  %s", CEIP_Device::kSlotNames[row.slot]);
            }
            continue;
        }
        if (std::string error = ReadFixedValue(r); !error.empty()) {
            focus = FindWindow(row.edit);
            return error;
        }
        // A fixed row keeps no tag.
        item.tagId = 0;
    }
    // With reading off every read slot loses its tag.
    if (IsDlgButtonChecked(kIdReadInformation) == 0) {
        for (const ReadCombo& entry : kReadCombos)
            m_pDevice->items[entry.slot].tagId = 0;
        return {};
    }
    // One valid combo among indices 4 to 9 is enough; with none, the focus goes to the first read
    // combo.
    for (int i = 0; i < static_cast<int>(std::size(kReadCombos)); ++i)
        if (m_tagControl.ValidateTag(static_cast<int>(std::size(kRows)) + i, false))
            return {};
    focus = FindWindow(kReadCombos[0].combo);
    return "Define any one of the tag to read adapter infomation.";
}
