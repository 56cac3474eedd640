/*
 * Shows one tag's name, address, type and last value, lets the user choose a display format and
 * type a new value, then writes that value to the PLC over a connection handed in from outside.
 * SetTag, SetComm and SetOldValue must be called before OnInitDialog, which fills the fields from
 * the tag and shows ON and OFF for a discrete tag or the edit box and Send for any other.
 * OnFormatChanged keeps m_nDisplayFormat in step with the format choice. OnOK uses that format to
 * turn the text into bytes, sends the write records and closes with IDOK; ON and OFF reach OnOK
 * through OnOnOff.
 */
#include "online/ui/WriteTagValueDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "comm/CommInterface.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

CWriteTagValueDlg::CWriteTagValueDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "Write Tag Value ")
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Tag Details :");
    // Two columns, label then control, with 6 pixels between rows and 8 between columns; column 1
    // grows so the controls take any extra width.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    const auto row = [&](const char* label, wxWindow* control) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    wxWindow* group = box->GetStaticBox();
    row("Name :", new wxStaticText(group, kIdName, wxString(), wxDefaultPosition, wxSize(200, -1)));
    row("Address :", new wxStaticText(group, kIdAddress, wxString()));
    row("DataType :", new wxStaticText(group, kIdDataType, wxString()));
    row("Old Value :", new wxStaticText(group, kIdOldValue, wxString()));
    row("DataFormat :", new wxChoice(group, kIdFormat));
    auto* edit = new wxTextCtrl(group, kIdNewValue);
    // Limits typing to 40 characters; OnOK cuts the text again because text set from code is not
    // held to this limit.
    edit->SetMaxLength(kMaxNewValueLength);
    row("New Value :", edit);
    box->Add(grid, 0, wxEXPAND | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The list order is the left-to-right order of the buttons; the three force buttons are made
    // here, but OnInitDialog always hides them.
    for (const auto& [id, text] : {std::pair{kIdOn, "ON"}, std::pair{kIdOff, "OFF"}, std::pair{kIdSend, "&Send New Value"},
                                   std::pair{kIdForceOn, "Force ON"}, std::pair{kIdForceOff, "Force Off"},
                                   std::pair{kIdRelease, "Release"}, std::pair{kIdHelp, "&Help"},
                                   std::pair{static_cast<int>(plat::IDCANCEL), "&Cancel"}})
        buttons->Add(new wxButton(this, id, text), 0, wxLEFT, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOnOff(true); }, kIdOn);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOnOff(false); }, kIdOff);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayHelp(this); }, kIdHelp);
    // Each new choice is read into m_nDisplayFormat at once, so OnOK parses with the format on
    // screen.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); }, kIdFormat);
}

bool CWriteTagValueDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Without a tag the fields stay empty and no button is shown or hidden.
    if (m_pTag == nullptr)
        return true;
    const uint8_t type = m_pTag->m_nDataType;
    SetDlgItemText(kIdName, m_pTag->m_strName);
    SetDlgItemText(kIdAddress, m_pTag->m_strAddress);
    SetDlgItemText(kIdDataType, GetDataTypeName(type));
    SetDlgItemText(kIdOldValue, m_strOldValue);
    if (auto* combo = FindCtrl<wxChoice>(kIdFormat)) {
        combo->Clear();
        // A string tag gets one fixed entry and OnFormatChanged is not called, so m_nDisplayFormat
        // keeps its earlier value, 1 by default.
        if (type == ASCII_STRING) {
            combo->Append("Ascii String");
            combo->SetSelection(0);
        } else {
            CValueTypeUtilities utilities(type);
            std::vector<std::string> names;
            utilities.GetDisplayFormatNames(names, false);
            for (const std::string& name : names)
                combo->Append(plat::ui::ToWx(name));
            const int index = combo->FindString(plat::ui::ToWx(utilities.GetDisplayFormatName()));
            // Selects the tag's current format if the list holds its name, else the first entry,
            // or nothing (-1) if the list is empty; names {A, B} with current name B select 1.
            combo->SetSelection(index >= 0 ? index : (names.empty() ? -1 : 0));
            OnFormatChanged();
        }
    }
    const bool discrete = type == DISCRETE;
    ShowDlgItem(kIdOn, discrete);
    ShowDlgItem(kIdOff, discrete);
    ShowDlgItem(kIdNewValue, !discrete);
    ShowDlgItem(kIdSend, !discrete);
    for (const int hidden : {kIdForceOn, kIdForceOff, kIdRelease})
        ShowDlgItem(hidden, false);
    if (!discrete)
        if (wxWindow* edit = GetDlgItem(kIdNewValue))
            edit->SetFocus();
    Layout();
    // Returns false exactly when the focus was put into the edit box above.
    return discrete;
}

void CWriteTagValueDlg::OnFormatChanged()
{
    if (m_pTag == nullptr || m_pTag->m_nDataType == ASCII_STRING)
        return;
    CValueTypeUtilities utilities(m_pTag->m_nDataType);
    auto* combo = FindCtrl<wxChoice>(kIdFormat);
    // A missing or disabled choice is passed on as such, with an empty name.
    m_nDisplayFormat = utilities.ReadDisplayFormatFromCombo(combo != nullptr && combo->IsEnabled(),
                                                            plat::ui::FromWx(combo ? combo->GetStringSelection() : wxString()));
}

void CWriteTagValueDlg::OnOnOff(bool on)
{
    SetDlgItemText(kIdNewValue, on ? "1" : "0");
    OnOK();
}

void CWriteTagValueDlg::OnOK()
{
    if (m_pTag == nullptr)
        return;
    // The caller returns right after this, so the dialog stays open and nothing is sent.
    const auto refuse = [this](const std::string& message) {
        theApp().AppMessageBox(message, plat::MB_ICONINFORMATION);
        if (wxWindow* edit = GetDlgItem(kIdNewValue))
            edit->SetFocus();
    };
    // Text set from code, as by OnOnOff, is not bound by SetMaxLength, so it is cut to 40
    // characters here.
    m_strNewValue = GetDlgItemText(kIdNewValue).substr(0, kMaxNewValueLength);
    const uint8_t type = m_pTag->m_nDataType;
    ValueImage image{};
    if (type == ASCII_STRING) {
        // With a character count of 4, "ABCD" passes and "ABCDE" is refused with "Available length
        // is 4.".
        if (static_cast<int64_t>(m_strNewValue.size()) > m_pTag->m_nCharCount) {
            refuse(FormatString("Length of string exceeded.\nAvailable length is %s.",
                                std::to_string(m_pTag->m_nCharCount).c_str()));
            return;
        }
    } else {
        uint32_t format = m_nDisplayFormat;
        const CValueTypeUtilities utilities(type, format);
        // For an unsigned 16-bit tag both "70000" and "abc" end here, before anything is written.
        if (!utilities.IsValidValueText(m_strNewValue) || !utilities.TextToBytes(m_strNewValue, image)) {
            refuse("Error V06_1:  Value is not within range.");
            return;
        }
    }
    // For a string tag the image stays all zero and the records are built from the text.
    const std::vector<uint8_t> records = BuildTagWriteRecords(*m_pTag, image, m_strNewValue);
    // The write's result is not checked; the dialog closes with IDOK also when there is no
    // connection or no record.
    if (m_pComm != nullptr && !records.empty())
        (void)m_pComm->WriteTagValues(records);
    EndDialog(plat::IDOK);
}
