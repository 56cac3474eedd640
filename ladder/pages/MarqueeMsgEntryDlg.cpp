/*
 * Builds and runs the dialog in which one marquee message is added or edited, keeping a working
 * copy in m_entry and the texts in m_texts. LoadMessage fills the controls from the list's message
 * with the typed number, or from a fresh entry, and records the baselines m_kept, m_strShownText
 * and m_loadedTexts. Setting combos then write straight into m_entry through OnSettingChanged, and
 * the number field reloads through OnNumberChanged. OnApply checks the fields, stores the entry in
 * the list and moves the baselines. OnClose compares against them before discarding, and
 * RestoreTagUses keeps the tag use counts balanced whenever loaded text is left.
 */
#include "ladder/pages/MarqueeMsgEntryDlg.h"

#include <algorithm>
#include <charconv>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "databases/MessageText.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "ladder/pages/MarqueeMsgListDlg.h"
#include "ladder/pages/MarqueePreviewDlg.h"
#include "platform/ui/WxString.h"

namespace {

// Context number handed to the editor's AttachOwner in the constructor.
constexpr int32_t kMarqueeEntryContext = 39;
constexpr uint32_t kMarqueeEntryMaxUnit = 4095;
constexpr int64_t kMarqueeEntryMaxLine = 4;
constexpr int64_t kMarqueeEntryMaxColumn = 40;

// Item order is the stored value. A combo's selection index is written to the entry as is, and
// LoadMessage clamps stored values to the last index of each list (3, 2, 4, 4).
const char* const kMarqueeEntryAddressItems[] = {"BroadCast", "Specific Group", "Specific Unit", "Default"};
const char* const kMarqueeEntryPositionItems[] = {"Center", "Default", "Starting at"};
const char* const kMarqueeEntryEffectItems[] = {"Default", "Blink whole message", "Turn Off Blinking",
                                                "Scroll Repeatedly", "Scroll once"};
const char* const kMarqueeEntryResetItems[] = {"Do Nothing", "Clear Display, Home cursor",
                                               "Clear Display, Home cursor, Reset", "Clear Display, cursor unchanged",
                                               "Clear line. Cursor at line start"};

// The array reference lets N be deduced; items are appended in order, so selection index i is
// items[i].
template <size_t N>
wxChoice* MarqueeEntryChoice(wxWindow* parent, int id, const char* const (&items)[N])
{
    auto* choice = new wxChoice(parent, id);
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

/// A whole unsigned 32-bit decimal number other than 0.
bool MarqueeEntryParseNumber(const std::string& text, uint32_t& number)
{
    // Only plain digits pass, so empty text, spaces and signs fail before parsing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero and anything above 32 bits fail: "0" and "4294967296" give false, "007" gives 7.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 0xFFFFFFFFULL)
        return false;
    number = static_cast<uint32_t>(value);
    return true;
}

/// A decimal field as the dialog reads it: a sign and digits, else ok false.
int64_t MarqueeEntryDecimal(const std::string& text, bool& ok)
{
    // Spaces are trimmed at both ends and from_chars takes an optional '-'. " 12 " gives 12 with
    // ok true, while "" or "   " give ok false. On failure the value means nothing, so callers
    // must test ok.
    int64_t value = 0;
    const char* begin = text.data();
    const char* last = text.data() + text.size();
    while (begin < last && *begin == ' ')
        ++begin;
    while (last > begin && last[-1] == ' ')
        --last;
    const auto [end, error] = std::from_chars(begin, last, value);
    ok = begin < last && error == std::errc() && end == last;
    return value;
}

/// The settings the dialog shows and the entry compare does not cover.
bool MarqueeEntrySameSettings(const CMsgObjDBList& a, const CMsgObjDBList& b)
{
    // IsSameAs with the message number type covers the entry itself; the rest are the dialog's
    // display settings, with hoursMarker holding the clear-line box. OnClose uses this to tell
    // whether anything changed.
    return a.IsSameAs(b, CLadSendMarqueeMsgDetailsEntryDlg1::kNumberDataType) && a.addressMode == b.addressMode &&
           a.positionMode == b.positionMode && a.startLine == b.startLine && a.startColumn == b.startColumn &&
           a.displayMode == b.displayMode && a.hoursMarker == b.hoursMarker && a.clearMode == b.clearMode &&
           a.groupNumber == b.groupNumber && a.unitNumber == b.unitNumber;
}

}  // namespace

CLadSendMarqueeMsgDetailsEntryDlg1::CLadSendMarqueeMsgDetailsEntryDlg1(CLadSendMarqueeMsgDlg& list,
                                                                       CTagDialogUtilities* tags)
    : IdDialog(&list, kDialogId, "Messages"), m_list(list), m_pTags(tags)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(new wxStaticText(this, wxID_ANY, "Message #"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    number->Add(new wxTextCtrl(this, kIdNumber, wxString(), wxDefaultPosition, wxSize(110, -1)), 0,
                wxALIGN_CENTER_VERTICAL);
    column->Add(number, 0, wxALL, 6);

    auto* settings = new wxFlexGridSizer(2, 8, 8);
    auto* address = new wxStaticBoxSizer(wxHORIZONTAL, this, "Marquee Address");
    address->Add(MarqueeEntryChoice(address->GetStaticBox(), kIdAddress, kMarqueeEntryAddressItems), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    address->Add(new wxStaticText(address->GetStaticBox(), wxID_ANY, "Group"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* group = new wxChoice(address->GetStaticBox(), kIdGroup);
    // Groups 0..15, so the selection index equals the group number; LoadMessage clamps larger
    // stored groups to 15.
    for (int g = 0; g <= 15; ++g)
        group->Append(wxString::Format("%d", g));
    address->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    address->Add(new wxStaticText(address->GetStaticBox(), wxID_ANY, "Unit #"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    address->Add(new wxTextCtrl(address->GetStaticBox(), kIdUnit, wxString(), wxDefaultPosition, wxSize(60, -1)), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    settings->Add(address, 0, wxEXPAND);

    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, "Display Message At Position");
    wxWindow* box = position->GetStaticBox();
    position->Add(MarqueeEntryChoice(box, kIdPosition, kMarqueeEntryPositionItems), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    position->Add(new wxStaticText(box, wxID_ANY, "Line"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    position->Add(new wxTextCtrl(box, kIdLine, wxString(), wxDefaultPosition, wxSize(40, -1)), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 4);
    position->Add(new wxStaticText(box, wxID_ANY, "Column"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    position->Add(new wxTextCtrl(box, kIdColumn, wxString(), wxDefaultPosition, wxSize(40, -1)), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 4);
    position->Add(new wxCheckBox(box, kIdClearLine, "Clear Message on line"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    settings->Add(position, 0, wxEXPAND);

    auto* effects = new wxBoxSizer(wxHORIZONTAL);
    effects->Add(new wxStaticText(this, wxID_ANY, "Select Message Effects"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    effects->Add(MarqueeEntryChoice(this, kIdEffect, kMarqueeEntryEffectItems), 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(effects, 0, wxALIGN_CENTER_VERTICAL);
    auto* reset = new wxBoxSizer(wxHORIZONTAL);
    reset->Add(new wxStaticText(this, wxID_ANY, "Select Reset Before Display Mode"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    reset->Add(MarqueeEntryChoice(this, kIdReset, kMarqueeEntryResetItems), 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(settings, 0, wxLEFT | wxRIGHT, 6);

    auto* attributes = new wxBoxSizer(wxHORIZONTAL);
    // These three combos hold the attributes of new text. The editor reads them through the
    // pointers set below, and LoadMessage resets each to index 0.
    const char* const sizes[] = {"2\"", "4\"", "6\"", "8\""};
    const char* const colours[] = {"Red", "Yellow", "Green"};
    const char* const blinks[] = {"Blink Off", "Blink On"};
    attributes->Add(new wxStaticText(this, wxID_ANY, "Char Size"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    attributes->Add(MarqueeEntryChoice(this, kIdSize, sizes), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    attributes->Add(new wxStaticText(this, wxID_ANY, "Color"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    attributes->Add(MarqueeEntryChoice(this, kIdColour, colours), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    attributes->Add(MarqueeEntryChoice(this, kIdBlink, blinks), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(attributes, 0, wxALL, 6);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Press F7 to embed a data variable.  Press CTRL+ENTER to go to next line of this "
                                 "message."),
                0, wxLEFT | wxRIGHT, 6);
    m_pEditor = new CQmxProRichEditCtrl(this, kIdEditor, wxDefaultPosition, wxSize(640, 170));
    column->Add(m_pEditor, 1, wxEXPAND | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, "Preview"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* models = new wxChoice(this, kIdPreviewModel);
    // Models are appended in MarqueeDisplayModels order, so the selection index is the model index
    // given to the preview.
    for (const MarqueeDisplayModel& model : MarqueeDisplayModels())
        models->Append(model.m_pszName);
    models->SetSelection(0);
    buttons->Add(models, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdPreviewNow, "Preview Now"), 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdApply, "&Apply Changes"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdClose, "Close"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);

    // Runs after the layout exists, since FindCtrl looks the combos up by id among the created
    // children.
    m_pEditor->AttachOwner(this, m_pTags, kMarqueeEntryContext);
    m_pEditor->m_pSizeCombo = FindCtrl<wxChoice>(kIdSize);
    m_pEditor->m_pColourCombo = FindCtrl<wxChoice>(kIdColour);
    m_pEditor->m_pBlinkCombo = FindCtrl<wxChoice>(kIdBlink);

    // Settings events go through OnSettingChanged, which ignores them until a message is loaded.
    // Attribute combos go straight to the editor and do not touch m_entry.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberChanged(); }, kIdNumber);
    for (int id : {kIdAddress, kIdPosition, kIdEffect, kIdReset, kIdGroup})
        Bind(wxEVT_CHOICE, [this, id](wxCommandEvent&) { OnSettingChanged(id); }, id);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(kIdClearLine); }, kIdClearLine);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_pEditor->OnSizeChanged(); }, kIdSize);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_pEditor->OnColourChanged(); }, kIdColour);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_pEditor->OnBlinkChanged(); }, kIdBlink);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPreviewModelChanged(); }, kIdPreviewModel);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreviewNow(); }, kIdPreviewNow);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kIdClose);
}

// Gives back tag uses only if still loaded. OnClose has already done so and cleared m_bLoaded, so
// the uses are not returned twice.
CLadSendMarqueeMsgDetailsEntryDlg1::~CLadSendMarqueeMsgDetailsEntryDlg1()
{
    RestoreTagUses();
    // The pointer is cleared before deletion so nothing reaches the preview through m_pPreview
    // while it is being destroyed.
    if (CDlgMsgPreview* preview = m_pPreview) {
        m_pPreview = nullptr;
        delete preview;
    }
    // OnClose sets m_bListTold after telling the list, so the list hears of the close once either
    // way.
    if (!m_bListTold)
        m_list.EntryClosed();
}

bool CLadSendMarqueeMsgDetailsEntryDlg1::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const wxRect rect = m_list.GetRect();
    // Places the dialog at half the coordinates of the list's centre. For example, a list spanning
    // x 100..500 gives x = 600 / 4 = 150.
    Move((rect.GetLeft() + rect.GetRight()) / 4, (rect.GetTop() + rect.GetBottom()) / 4);
    return true;
}

// For example, adding with "12" gives the title "Add New Message #12" and the button "&Add New
// Message".
void CLadSendMarqueeMsgDetailsEntryDlg1::SetTitleAndButton(bool adding, const std::string& numberText)
{
    SetTitle(plat::ui::ToWx((adding ? std::string("Add New Message") : std::string("Edit Message Details")) + " #" +
                            numberText));
    SetDlgItemText(kIdApply, adding ? "&Add New Message" : "&Apply Changes");
}

// At the list's capacity it shows an error, selects only row 0 and leaves m_entry untouched.
// Otherwise it resets the entry and uses number as both messageNumber and value.
bool CLadSendMarqueeMsgDetailsEntryDlg1::PrepareNew(uint32_t number)
{
    if (m_list.m_messages.size() >= kMarqueeMaxMessages) {
        theApp().AppMessageBox(FormatString("Number of messages are more than max limit(%u).",
                                            static_cast<unsigned>(kMarqueeMaxMessages)),
                               plat::MB_OK | plat::MB_ICONSTOP);
        m_list.SelectOnly(0);
        return false;
    }
    m_entry.Init(false);
    m_entry.messageNumber = number;
    m_entry.value = number;
    return true;
}

void CLadSendMarqueeMsgDetailsEntryDlg1::LoadMessage(bool newRequest)
{
    // Kept for OnApply, which treats several selected rows differently from one.
    m_selectedRows = m_list.SelectedRows();
    // The editor's text is about to be replaced, so its uses are given back first. This also
    // clears m_bLoaded, and setting events are ignored until the end of this method.
    if (m_bLoaded)
        RestoreTagUses();

    auto* numberEdit = FindCtrl<wxTextCtrl>(kIdNumber);
    const std::string typed = GetDlgItemText(kIdNumber);
    // Skips an equal text so the caret is not disturbed. ChangeValue together with
    // m_bSettingNumber keeps OnNumberChanged from re-entering.
    const auto setNumberText = [&](const std::string& text) {
        if (numberEdit != nullptr && plat::ui::FromWx(numberEdit->GetValue()) != text) {
            m_bSettingNumber = true;
            numberEdit->ChangeValue(plat::ui::ToWx(text));
            m_bSettingNumber = false;
        }
    };
    // A request from the list while not adding trusts m_nTypedNumber, so the else branch looks it
    // up.
    if (newRequest && !m_bAdding)
        m_bNumberValid = true;
    if (m_bAdding || !m_bNumberValid) {
        // A full list falls back to the default message: number 0 with the default flag. The
        // recursive call takes the else branch, and it returns early if that message is missing
        // and the list is still full.
        if (!PrepareNew(0)) {
            m_bAdding = false;
            m_bNumberValid = true;
            m_bDefaultMessage = true;
            m_nTypedNumber = 0;
            LoadMessage(true);
            return;
        }
        // An unusable text stays for the user to correct.
        const bool unusable = !newRequest && !typed.empty() && !m_bNumberValid;
        // Title "Add New Message #INVALIDATE" while the typed text is unusable; the editor stays
        // disabled and Apply refuses until the number is valid.
        SetTitleAndButton(true, unusable ? "INVALIDATE" : "");
        m_pEditor->Enable(false);
        if (!unusable)
            setNumberText({});
        m_bNumberValid = false;
    } else {
        // Linear search of the list by message number.
        const auto found = std::find_if(m_list.m_messages.begin(), m_list.m_messages.end(), [this](const auto& entry) {
            return entry->messageNumber == m_nTypedNumber;
        });
        if (found != m_list.m_messages.end()) {
            m_entry.Copy(**found);
            SetTitleAndButton(false, m_bDefaultMessage ? std::string("Default") : std::to_string(m_nTypedNumber));
        } else {
            // A valid number that is not in the list starts a new entry under that number. If the
            // list is full it returns with the controls as they were.
            if (!PrepareNew(m_nTypedNumber))
                return;
            SetTitleAndButton(true, std::to_string(m_nTypedNumber));
        }
        m_pEditor->Enable(true);
        setNumberText(m_bDefaultMessage ? std::string("Default") : std::to_string(m_nTypedNumber));
    }
    // The default message's number cannot be edited.
    EnableDlgItem(kIdNumber, !m_bDefaultMessage);

    SetDlgItemSel(kIdGroup, std::min<int>(m_entry.groupNumber, 15));
    SetDlgItemText(kIdUnit, std::to_string(m_entry.unitNumber));
    EnableDlgItem(kIdGroup, true);
    EnableDlgItem(kIdUnit, true);

    // m_texts is what gets edited and applied; m_loadedTexts is the baseline whose tag uses
    // RestoreTagUses takes back.
    m_texts = m_entry.texts;
    m_loadedTexts = m_entry.texts;
    m_pEditor->ResetContent();
    // New text starts as size 1, red, not blinking.
    for (int id : {kIdSize, kIdColour, kIdBlink})
        SetDlgItemSel(id, 0);
    m_entry.ShowMarqueePreview(*m_pEditor);
    // Baselines for OnClose: the editor's encoding right after loading and a copy of the entry.
    m_strShownText = m_pEditor->EncodeMessage(true);
    m_kept = m_entry;
    if (m_bFocusEditor && m_pEditor->IsEnabled())
        m_pEditor->SetFocus();

    // Selections are set after the baselines; ApplyEnableRules may still clear hoursMarker in
    // m_entry.
    SetDlgItemSel(kIdAddress, static_cast<int>(std::min<uint32_t>(m_entry.addressMode, 3)));
    SetDlgItemSel(kIdPosition, static_cast<int>(std::min<uint32_t>(m_entry.positionMode, 2)));
    SetDlgItemText(kIdLine, std::to_string(m_entry.startLine));
    SetDlgItemText(kIdColumn, std::to_string(m_entry.startColumn));
    CheckDlgButton(kIdClearLine, m_entry.hoursMarker != 0 ? 1 : 0);
    SetDlgItemSel(kIdEffect, static_cast<int>(std::min<uint32_t>(m_entry.displayMode, 4)));
    SetDlgItemSel(kIdReset, static_cast<int>(std::min<uint32_t>(m_entry.clearMode, 4)));
    ApplyEnableRules();
    m_bLoaded = true;
}

// Address 1 ("Specific Group") enables the group, and 2 ("Specific Unit") enables group and unit.
// Position 2 ("Starting at") enables line, column and the clear-line box.
void CLadSendMarqueeMsgDetailsEntryDlg1::ApplyEnableRules()
{
    const uint32_t address = m_entry.addressMode;
    EnableDlgItem(kIdGroup, address == 1 || address == 2);
    EnableDlgItem(kIdUnit, address == 2);
    const bool startingAt = m_entry.positionMode == 2;
    EnableDlgItem(kIdLine, startingAt);
    EnableDlgItem(kIdColumn, startingAt);
    EnableDlgItem(kIdClearLine, startingAt);
    // A disabled clear-line box is also unchecked in the entry, so the flag is not kept for other
    // position modes.
    if (!startingAt) {
        CheckDlgButton(kIdClearLine, 0);
        m_entry.hoursMarker = 0;
    }
}

void CLadSendMarqueeMsgDetailsEntryDlg1::OnSettingChanged(int id)
{
    // Ignored before the first load and while LoadMessage is reloading.
    if (!m_bLoaded)
        return;
    const int selection = GetDlgItemSel(id);
    // No selection (-1) is stored as 0.
    const auto value = static_cast<uint32_t>(std::max(selection, 0));
    switch (id) {
    case kIdAddress:
        m_entry.addressMode = value;
        break;
    case kIdPosition:
        m_entry.positionMode = value;
        break;
    case kIdEffect:
        m_entry.displayMode = value;
        break;
    case kIdReset:
        m_entry.clearMode = value;
        break;
    case kIdGroup:
        m_entry.groupNumber = static_cast<uint16_t>(value);
        break;
    case kIdClearLine:
        m_entry.hoursMarker = IsDlgButtonChecked(kIdClearLine) != 0 ? 1 : 0;
        break;
    default:
        break;
    }
    ApplyEnableRules();
}

void CLadSendMarqueeMsgDetailsEntryDlg1::OnNumberChanged()
{
    if (!m_bLoaded || m_bSettingNumber)
        return;
    // Keeps LoadMessage from taking focus into the editor while the user is typing a number.
    m_bFocusEditor = false;
    uint32_t number = 0;
    // A valid number such as "12" selects that row in the list. Text such as "12a" switches to
    // adding and deselects the first selected row.
    if (MarqueeEntryParseNumber(GetDlgItemText(kIdNumber), number)) {
        m_nTypedNumber = number;
        m_bNumberValid = true;
        m_bAdding = false;
        m_bDefaultMessage = false;
        m_list.SelectNumber(number);
    } else {
        m_bNumberValid = false;
        m_bAdding = true;
        const std::vector<int> rows = m_list.SelectedRows();
        if (!rows.empty())
            m_list.DeselectRow(rows.front());
    }
    LoadMessage(false);
    // Focusing the field again would select its text, and the next digit typed would replace it.
    if (auto* edit = FindCtrl<wxTextCtrl>(kIdNumber); edit != nullptr && wxWindow::FindFocus() != edit) {
        edit->SetFocus();
        edit->SetInsertionPointEnd();
    }
    // Later loads from the list may focus the editor again.
    m_bFocusEditor = true;
}

void CLadSendMarqueeMsgDetailsEntryDlg1::OnApply()
{
    if (!m_bNumberValid) {
        theApp().AppMessageBox("Message number is invalid.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    bool ok = false;
    int64_t unit = 0;
    // A disabled unit field is not read and stores unit 0.
    if (GetDlgItem(kIdUnit)->IsEnabled())
        unit = MarqueeEntryDecimal(GetDlgItemText(kIdUnit), ok);
    else
        ok = true;
    if (!ok || unit < 0 || unit > kMarqueeEntryMaxUnit) {
        theApp().AppMessageBox("Unit Number is out of range.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    m_entry.unitNumber = static_cast<uint16_t>(unit);
    // The default message is stored under number 0.
    m_entry.messageNumber = m_bDefaultMessage ? 0 : m_nTypedNumber;
    m_entry.value = m_entry.messageNumber;
    // Only the first language text comes from the editor; the others keep what was loaded.
    m_texts[0] = m_pEditor->EncodeMessage(true);
    // shownLanguage is clamped to 1..kMessageLanguageCount so it indexes m_texts safely.
    const int32_t language = std::clamp(m_entry.shownLanguage, 1, kMessageLanguageCount);
    if (!CheckMessageTextLength(m_texts[static_cast<size_t>(language - 1)], language))
        return;
    // Texts are written before the line and column checks. If one of those fails, m_entry already
    // holds the new texts but nothing reaches the list.
    m_entry.texts = m_texts;
    if (m_entry.positionMode == 2) {
        const int64_t line = MarqueeEntryDecimal(GetDlgItemText(kIdLine), ok);
        if (!ok || line < 0 || line > kMarqueeEntryMaxLine) {
            theApp().AppMessageBox("Invalid line number", plat::MB_OK | plat::MB_ICONINFORMATION);
            return;
        }
        const int64_t column = MarqueeEntryDecimal(GetDlgItemText(kIdColumn), ok);
        if (!ok || column < 0 || column > kMarqueeEntryMaxColumn) {
            theApp().AppMessageBox("Invalid column number", plat::MB_OK | plat::MB_ICONINFORMATION);
            return;
        }
        m_entry.startLine = static_cast<uint32_t>(line);
        m_entry.startColumn = static_cast<uint32_t>(column);
    }
    // A disabled group combo stores group 0.
    m_entry.groupNumber =
        GetDlgItem(kIdGroup)->IsEnabled() ? static_cast<uint16_t>(std::max(GetDlgItemSel(kIdGroup), 0)) : 0;
    // The applied state becomes the new baseline, so Close right after Apply does not ask.
    m_kept = m_entry;
    m_strShownText = m_texts[0];
    DefaultMsgObjEntry().Copy(m_entry);

    // With no row or one row selected, the whole entry replaces or joins the list. With several,
    // only shared settings are copied to each selected message.
    if (m_selectedRows.size() <= 1) {
        auto& messages = m_list.m_messages;
        const auto same = std::find_if(messages.begin(), messages.end(), [this](const auto& entry) {
            return entry->messageNumber == m_entry.messageNumber;
        });
        // The stored message holds the uses its fields took while editing.
        m_loadedTexts = m_entry.texts;
        if (same != messages.end()) {
            (*same)->Copy(m_entry);
            const auto index = static_cast<size_t>(same - messages.begin());
            m_list.RefreshRow(index);
            m_list.EnsureVisible(static_cast<int>(index));
        } else {
            // Inserting before the first larger number keeps an ascending list ascending. For
            // example, numbers 3 and 7 with new 5 give index 1.
            const auto larger = std::find_if(messages.begin(), messages.end(), [this](const auto& entry) {
                return entry->messageNumber > m_entry.messageNumber;
            });
            const auto index = static_cast<size_t>(larger - messages.begin());
            messages.insert(larger, std::make_unique<CMsgObjDBList>(&m_entry));
            m_list.RebuildRows();
            m_list.EnsureVisible(static_cast<int>(index));
            m_list.m_bModified = true;
            // Ready for the next new message.
            m_bSettingNumber = true;
            SetDlgItemText(kIdNumber, "");
            m_bSettingNumber = false;
            m_bNumberValid = false;
            m_bAdding = true;
            LoadMessage(false);
            return;
        }
        m_list.m_bModified = true;
        return;
    }
    // RowNumber maps each selected row to its message number; the first matching message gets
    // language, group, unit and device flags.
    for (int row : m_selectedRows) {
        const uint32_t number = m_list.RowNumber(row);
        for (size_t i = 0; i < m_list.m_messages.size(); ++i) {
            CMsgObjDBList& target = *m_list.m_messages[i];
            if (target.messageNumber != number)
                continue;
            target.shownLanguage = m_entry.shownLanguage;
            target.groupNumber = m_entry.groupNumber;
            target.unitNumber = m_entry.unitNumber;
            target.deviceFlags = m_entry.deviceFlags;
            m_list.RefreshRow(i);
            m_list.m_bModified = true;
            break;
        }
    }
}

bool CLadSendMarqueeMsgDetailsEntryDlg1::OnClose()
{
    // The working entry gets the texts as last applied or loaded before the comparison.
    m_entry.texts = m_texts;
    // Text typed since the last Apply counts as a change too.
    CMsgObjDBList current = m_entry;
    // A disabled editor means no valid number, so its contents are not compared.
    if (m_pEditor->IsEnabled()) {
        const std::string shown = m_pEditor->EncodeMessage(true);
        if (shown != m_strShownText)
            current.texts[0] = shown;
    }
    // Any difference from the baseline asks before discarding. The list is disabled while the box
    // is open, and any answer but Yes keeps the dialog open and returns false.
    if (!MarqueeEntrySameSettings(current, m_kept)) {
        m_list.Enable(false);
        const int answer = theApp().AppMessageBox(
            "You have pressed Close button.\nYou will loose all the modifications done to the current message.\nDo "
            "you want to continue?",
            plat::MB_YESNO);
        m_list.Enable(true);
        if (answer != plat::IDYES)
            return false;
    }
    // Tag uses go back first; m_bListTold then stops the destructor from telling the list a second
    // time.
    RestoreTagUses();
    m_bLoaded = false;
    m_bListTold = true;
    m_list.EntryClosed();
    EndDialog(plat::IDCANCEL);
    Destroy();
    return true;
}

void CLadSendMarqueeMsgDetailsEntryDlg1::RestoreTagUses()
{
    if (!m_bLoaded || m_pTags == nullptr)
        return;
    // Net effect: the uses of the text being edited (editor contents in the first slot) are
    // removed and those of m_loadedTexts are counted again. After an Apply, m_loadedTexts equals
    // the applied text, so its uses stay.
    std::array<std::string, kMessageLanguageCount> current = m_texts;
    current[0] = m_pEditor->EncodeMessage(true);
    CountMessageTagUses(m_pTags, current, false);
    CountMessageTagUses(m_pTags, m_loadedTexts, true);
    // Clearing the baseline and m_bLoaded makes a second call do nothing until the next load.
    m_loadedTexts = {};
    m_bLoaded = false;
}

MarqueePreviewSettings CLadSendMarqueeMsgDetailsEntryDlg1::PreviewSettings() const
{
    MarqueePreviewSettings settings;
    settings.m_nPositionMode = static_cast<int32_t>(m_entry.positionMode);
    settings.m_nStartLine = static_cast<int32_t>(m_entry.startLine);
    settings.m_nStartColumn = static_cast<int32_t>(m_entry.startColumn);
    // With "Starting at", line and column come from the fields as typed when they parse, without
    // OnApply's range checks; otherwise the stored values stay.
    if (m_entry.positionMode == 2) {
        // The fields as typed, before Apply reads them.
        bool ok = false;
        if (const int64_t line = MarqueeEntryDecimal(GetDlgItemText(kIdLine), ok); ok)
            settings.m_nStartLine = static_cast<int32_t>(line);
        if (const int64_t column = MarqueeEntryDecimal(GetDlgItemText(kIdColumn), ok); ok)
            settings.m_nStartColumn = static_cast<int32_t>(column);
    }
    settings.m_nEffect = static_cast<int32_t>(m_entry.displayMode);
    return settings;
}

void CLadSendMarqueeMsgDetailsEntryDlg1::OnPreviewNow()
{
    (void)m_pEditor->EncodeMessage(false);
    // Stored in a member because the preview keeps a pointer to it.
    m_previewSettings = PreviewSettings();
    if (m_pPreview == nullptr) {
        // Created once; the callback clears m_pPreview when the preview window goes, so the next
        // press creates a new one.
        m_pPreview = new CDlgMsgPreview(this, [this] { m_pPreview = nullptr; });
        m_pPreview->m_pEditorLines = &m_pEditor->LineProperties();
        m_pPreview->m_nModel = std::max(GetDlgItemSel(kIdPreviewModel), 0);
        m_pPreview->m_pEntry = &m_previewSettings;
        m_pPreview->OnInitDialog();
        m_pPreview->Show();
    }
    // Every press lays the preview out again with the current lines and settings.
    m_pPreview->Relayout();
}

void CLadSendMarqueeMsgDetailsEntryDlg1::OnPreviewModelChanged()
{
    // A model change with no preview open is only remembered in the combo and used when Preview
    // Now opens one.
    if (m_pPreview == nullptr)
        return;
    m_pPreview->m_nModel = std::max(GetDlgItemSel(kIdPreviewModel), 0);
    m_pPreview->Relayout();
}
