/*
 * Builds and runs the property page of the log-data-to-file instruction, which reads its controls
 * from the element in InitPage and writes them back in OnApply. A tag control with five combo
 * slots links the file-name, event, status, file-size and interval tags straight to the element's
 * tag-ID fields, and the logged-tag list comes from the CLadLoggedTagsPage base through Slots and
 * SlotCount. The "Tag Based" and "Fixed" radio buttons decide which name control is enabled and
 * which name OnApply keeps, and the chosen log type decides whether an interval is read. OnApply
 * checks in a fixed order and stops at the first refusal, keeping any fields it already wrote.
 */
#include "ladder/pages/DataLogToFilePage.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "ladder/pages/EntryTable.h"
#include "platform/ui/WxString.h"
#include "plclib/LogFileName.h"

namespace {

// Characters the fixed file-name edit refuses as they are typed; only ASCII keys are looked up in
// this list.
constexpr std::string_view kLogToFileForbidden = "[]=*?<>|\":/\\";
// Time-unit entries of the interval choice: each text is shown, and its code is kept as the item's
// client data, which InitPage compares with m_nTimeBase and OnApply stores back.
constexpr std::array<std::pair<const char*, int>, 3> kLogToFileUnits{{{"Second", 3}, {"Minute", 4}, {"Hour", 5}}};

}  // namespace

CLadDataLogToFilePage::CLadDataLogToFilePage(wxWindow* book)
    : CLadLoggedTagsPage(book, kDialogId, new CLadDataLogToFileListCtrl(), false)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* file = new wxStaticBoxSizer(wxVERTICAL, this, "File Name");
    // Two columns, so each radio button sits beside the name control that ApplyNameRule enables
    // for it.
    auto* names = new wxFlexGridSizer(2, 4, 6);
    names->Add(new wxRadioButton(this, kIdTagBased, "Tag Based", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
               wxALIGN_CENTER_VERTICAL);
    names->Add(new CTagComboBox(this, kIdBaseName, wxSize(190, -1)));
    names->Add(new wxRadioButton(this, kIdFixed, "Fixed"), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(new wxTextCtrl(this, kIdFixedName, wxString(), wxDefaultPosition, wxSize(190, -1)));
    file->Add(names, 0, wxALL, 4);
    file->Add(new wxStaticText(this, wxID_ANY, "Append to File Name"), 0, wxLEFT | wxTOP, 4);
    auto* append = new wxBoxSizer(wxHORIZONTAL);
    append->Add(new wxCheckBox(this, kIdMonth, "Month\n(Uses 3 char)"), 0, wxALL, 4);
    append->Add(new wxCheckBox(this, kIdDay, "Day\n(Uses 2 char)"), 0, wxALL, 4);
    append->Add(new wxCheckBox(this, kIdHour, "Hour\n(Uses 4 char)"), 0, wxALL, 4);
    file->Add(append);
    file->Add(new wxStaticText(this, wxID_ANY, "Data Saved in CSV Format.\nTag Names are used as column headers in CSV "
                                               "file."), 0, wxALL, 4);
    top->Add(file, 0, wxALL | wxEXPAND, 4);

    auto* log = new wxStaticBoxSizer(wxVERTICAL, this, "Log");
    log->Add(CreateIntervalRow("Log Type", kIdLogType, "Log Time-interval", kIdInterval, kIdTimeUnit), 0, wxALL, 4);
    // Three columns so the File Size row can carry its note; the other rows fill the third cell
    // with a spacer to keep the grid aligned.
    auto* tags = new wxFlexGridSizer(3, 4, 6);
    AddText(*tags, wxID_ANY, "Event/Enable Tag");
    tags->Add(new CTagComboBox(this, kIdEvent, wxSize(190, -1)));
    tags->AddSpacer(1);
    AddText(*tags, wxID_ANY, "Status Tag");
    tags->Add(new CTagComboBox(this, kIdStatus, wxSize(190, -1)));
    tags->AddSpacer(1);
    AddText(*tags, wxID_ANY, "File Size Tag");
    tags->Add(new CTagComboBox(this, kIdFileSize, wxSize(190, -1)));
    AddText(*tags, wxID_ANY, "Tag shows file size in bytes.");
    // Hidden, yet InitPage binds tag slot 4, the interval tag, to it, so the combo must exist
    // before InitPage runs.
    auto* timeValue = new CTagComboBox(this, kIdTimeValue, wxSize(190, -1));
    timeValue->Hide();
    log->Add(tags, 0, wxALL, 4);
    auto* stamps = new wxBoxSizer(wxHORIZONTAL);
    stamps->Add(new wxCheckBox(this, kIdLogDate, "Log PLC Date"), 0, wxALL, 4);
    stamps->Add(new wxCheckBox(this, kIdLogTime, "Log PLC Time"), 0, wxALL, 4);
    AddText(*stamps, wxID_ANY, "With each record");
    log->Add(stamps);
    auto* status = new wxBoxSizer(wxHORIZONTAL);
    AddText(*status, wxID_ANY, "00: Normal operation (No Errors)\n01: Invalid File name\n64: Done");
    AddText(*status, wxID_ANY, "02: File open error\n\t(USB Drive may not be plugged)\n04: File write error\n\t(USB "
                               "Drive may be full)");
    log->Add(status);
    top->Add(log, 0, wxALL | wxEXPAND, 4);
    PageSizer().Add(top);
    PageSizer().Add(CreateTagSelection(""), 0, wxALL, 4);

    // Both radio buttons run ApplyNameRule, which reads only the Tag Based button, so either click
    // gives the same result.
    for (int id : {kIdTagBased, kIdFixed})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyNameRule(); }, id);
    // Skip lets the event go on to other handlers after the log type has been stored.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        OnLogTypeChanged();
        event.Skip();
    }, kIdLogType);
    // A character no file name may hold never reaches the edit.
    GetDlgItem(kIdFixedName)->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        // Non-character keys such as arrows give WXK_NONE and pass; an ASCII key passes only when
        // it is not in kLogToFileForbidden, so typing '/' or '*' is dropped by not calling Skip.
        // Only typed keys are filtered here; OnApply still checks the whole name with
        // CheckLogFileName.
        const int key = event.GetUnicodeKey();
        if (key == WXK_NONE || key > 0x7F || kLogToFileForbidden.find(static_cast<char>(key)) == std::string_view::npos)
            event.Skip();
    });
}

CLadDrawDataLogToFile* CLadDataLogToFilePage::Element() const
{
    // Null when the page's element is not a data-log-to-file element; the methods below check for
    // that before using it.
    return dynamic_cast<CLadDrawDataLogToFile*>(m_pElement);
}

std::array<CLadLoggedTag, kMaxLoggedTags>* CLadDataLogToFilePage::Slots() const
{
    // The base page reaches the logged-tag slots and their count through these two overrides; both
    // give null when there is no suitable element.
    return Element() != nullptr ? &Element()->m_loggedTags : nullptr;
}

uint8_t* CLadDataLogToFilePage::SlotCount() const
{
    return Element() != nullptr ? &Element()->m_nLoggedTagCount : nullptr;
}

void CLadDataLogToFilePage::InitPage()
{
    CLadDrawDataLogToFile* element = Element();
    if (element == nullptr)
        return;
    // Five slots, bound in order 0 to 4; OnApply validates them by these indexes, so the slot
    // numbers here and there must match.
    m_pTagControl = &AddTagControl(5);
    m_pTagControl->BindCombo(0, &element->m_nFileNameTagId, 115, GetDlgItem(kIdBaseName), "Base Name");
    m_pTagControl->BindCombo(1, &element->m_nEventTagId, 114, GetDlgItem(kIdEvent), "Event");
    m_pTagControl->BindCombo(2, &element->m_nStatusTagId, 97, GetDlgItem(kIdStatus), "Status");
    m_pTagControl->BindCombo(3, &element->m_nFileSizeTagId, 98, GetDlgItem(kIdFileSize), "File Size");
    m_pTagControl->BindCombo(4, &element->m_nIntervalTagId, 97, GetDlgItem(kIdTimeValue), "Time Value");
    m_pTagControl->FillAllTagCombos();
    FillEventTypes(kIdLogType, element->m_nLogType);
    // Selects the unit whose code equals m_nTimeBase; with no match no unit is selected, and
    // OnApply then leaves m_nTimeBase as it was.
    if (auto* units = FindCtrl<wxChoice>(kIdTimeUnit)) {
        for (const auto& [text, code] : kLogToFileUnits) {
            const int item = units->Append(text, reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
            if (code == element->m_nTimeBase)
                units->SetSelection(item);
        }
    }
    const auto check = [this](int id, bool on) { CheckDlgButton(id, on ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED); };
    check(kIdLogDate, element->m_bLogDate);
    check(kIdLogTime, element->m_bLogTime);
    check(kIdMonth, element->m_bAppendMonth);
    check(kIdDay, element->m_bAppendDay);
    check(kIdHour, element->m_bAppendHour);
    // A file-name tag wins; with neither a tag nor a fixed name, as on a new element, the page
    // starts on Tag Based.
    const bool tagBased = element->m_nFileNameTagId != 0 || element->m_strFixedFileName.empty();
    CheckRadioButton(kIdTagBased, kIdFixed, tagBased ? kIdTagBased : kIdFixed);
    if (auto* fixed = FindCtrl<wxTextCtrl>(kIdFixedName)) {
        fixed->SetMaxLength(kMaxLogFileNameBytes);
        fixed->ChangeValue(plat::ui::ToWx(element->m_strFixedFileName));
    }
    SetDlgItemText(kIdInterval, std::to_string(element->m_nIntervalValue));
    // Run after the values are loaded, so the enabled states match the loaded radio button and log
    // type.
    ApplyNameRule();
    ApplyIntervalRule(kIdLogType, kIdInterval, kIdTimeUnit);
    InitTagSelection(false);
}

void CLadDataLogToFilePage::ApplyNameRule()
{
    const bool tagBased = IsDlgButtonChecked(kIdTagBased) == plat::ui::BST_CHECKED;
    EnableDlgItem(kIdBaseName, tagBased);
    EnableDlgItem(kIdFixedName, !tagBased);
}

void CLadDataLogToFilePage::OnLogTypeChanged()
{
    // The log type goes into the element at once, clamped to 0..3, so ApplyIntervalRule and the
    // base page see the new type before OnApply.
    if (Element() != nullptr)
        Element()->m_nLogType = static_cast<uint8_t>(std::clamp(GetDlgItemSel(kIdLogType), 0, 3));
    ApplyIntervalRule(kIdLogType, kIdInterval, kIdTimeUnit);
}

bool CLadDataLogToFilePage::OnApply()
{
    CLadDrawDataLogToFile* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadLoggedTagsPage::OnApply();
    // Only the chosen name source is kept: Tag Based clears the fixed name, and Fixed releases the
    // file-name tag's use and sets its ID to 0.
    if (IsDlgButtonChecked(kIdTagBased) == plat::ui::BST_CHECKED) {
        if (!m_pTagControl->ValidateTag(0, true))
            return false;
        element->m_strFixedFileName.clear();
    } else {
        // Spaces around the name are trimmed before CheckLogFileName; on refusal its error text is
        // shown and focus goes back to the edit.
        const std::string name = app_text::Trim(GetDlgItemText(kIdFixedName));
        const LogFileNameCheck check = CheckLogFileName(name);
        if (!check.IsValid()) {
            LadderPageMessage(LogFileNameErrorText(check), plat::MB_ICONSTOP);
            FocusItem(kIdFixedName);
            return false;
        }
        element->m_strFixedFileName = name;
        ReleaseEntryTagUse(GetTagUtil(), element->m_nFileNameTagId);
        element->m_nFileNameTagId = 0;
    }
    if (!m_pTagControl->ValidateTag(3, true))
        return false;
    // The interval value and interval tag are reset on every apply; only log type 3 reads a new
    // value from the interval edit, so the other types store 0 and no interval tag.
    element->m_nLogType = static_cast<uint8_t>(std::clamp(GetDlgItemSel(kIdLogType), 0, 3));
    element->m_nIntervalValue = 0;
    ReleaseEntryTagUse(GetTagUtil(), element->m_nIntervalTagId);
    element->m_nIntervalTagId = 0;
    if (element->m_nLogType == 3 && !ReadInterval(kIdInterval, element->m_nIntervalValue))
        return false;
    if (!m_pTagControl->ValidateTag(1, true) || !m_pTagControl->ValidateTag(2, true))
        return false;
    // Refuses with this message when no logged tag is chosen.
    if (!CheckTagsChosen("Atleast one tag must be defined to Log."))
        return false;
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == plat::ui::BST_CHECKED; };
    element->m_bLogDate = checked(kIdLogDate);
    element->m_bLogTime = checked(kIdLogTime);
    element->m_bAppendMonth = checked(kIdMonth);
    element->m_bAppendDay = checked(kIdDay);
    element->m_bAppendHour = checked(kIdHour);
    // The unit's code is read back from the selected item's client data; with no selection
    // m_nTimeBase keeps its old value.
    if (auto* units = FindCtrl<wxChoice>(kIdTimeUnit); units != nullptr && units->GetSelection() >= 0)
        element->m_nTimeBase =
            static_cast<uint8_t>(reinterpret_cast<uintptr_t>(units->GetClientData(static_cast<unsigned>(units->GetSelection()))));
    if (!StoreDecimalPlaces())
        return false;
    // Unused slots are cleared only after every check has passed, just before the base OnApply
    // runs.
    ClearUnusedSlots();
    return CLadLoggedTagsPage::OnApply();
}
