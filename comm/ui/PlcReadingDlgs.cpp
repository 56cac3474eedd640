/*
 * Dialogs that read data back from the device: the event log, a block of registers saved to a text
 * file, and alarm history and alarm counts on a two-page sheet. Every device request goes through
 * ReadingDeviceWork, which builds a fresh CCommInterface inside a job handed to RunCommJobAndWait.
 * Each reply is parsed into text lines or list rows. Alarm rows look up the project's alarm
 * database by device number to get the text, type and limits. Two function-local statics outlive
 * any one dialog: the clear-after-reading choice and the alarm column widths.
 */
#include "comm/ui/PlcReadingDlgs.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "comm/CommInterface.h"
#include "comm/ui/CommJobThread.h"
#include "databases/AlarmDatabase.h"
#include "databases/EditingLanguage.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// The tab stops match the fields that ParseEventLog joins with tabs; the same heading is used on
// screen and in the saved file.
constexpr const char* kEventLogHeading = "#  \tTime    \tDate    \tDescription";

std::tm ReadingLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, the zero-initialised tm is returned unchanged.
    localtime_r(&now, &local);
    return local;
}

/// One device request on a connection of its own, on the worker thread.
bool ReadingDeviceWork(wxWindow& owner, const std::function<bool(CCommInterface&)>& work)
{
    // The interface object is created inside the job, so each request gets its own connection,
    // which is destroyed when the job returns.
    return RunCommJobAndWait(owner, [&work] {
        CCommInterface comm;
        return work(comm);
    });
}

/// The text of a string id, or the given English text when the table lacks it.
std::string ReadingString(uint32_t id, const char* fallback)
{
    // value_or supplies the English text when the table has no entry for the id.
    return plat::StringTable::Instance().Find(id).value_or(fallback);
}

}  // namespace

// ---- Read Event Log --------------------------------------------------------------------

bool& CReadErrorLogDialog::ClearAfterReading()
{
    // One flag shared by every instance for the program's run: OnInitDialog restores it and
    // OnClose stores it.
    static bool clear = false;
    return clear;
}

// The border is resizable, and the log control takes all spare width because of its proportion of
// 1.
CReadErrorLogDialog::CReadErrorLogDialog(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Read Event Log", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* log = new wxTextCtrl(this, kIdLog, wxString(), wxDefaultPosition, wxSize(560, 300),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Each id and caption pair becomes a button stretched to the column's width, with 6 pixels
    // below it.
    for (const auto& [id, caption] : {std::pair{kIdReadLog, "Read Event Log"}, std::pair{kIdClearLog, "Clear Log"},
                                      std::pair{kIdSaveToFile, "Save Log to File"}, std::pair{kIdHelp, "Help"},
                                      std::pair{kIdClose, "Close"}})
        buttons->Add(new wxButton(this, id, caption), 0, wxEXPAND | wxBOTTOM, 6);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(log, 1, wxEXPAND | wxRIGHT, 8);
    top->Add(buttons, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, 10);
    sizer->Add(new wxCheckBox(this, kIdClearAfterRead, "Clear Event Log after Reading"), 0,
               wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // The template hides it: clearing goes with reading.
    ShowDlgItem(kIdClearLog, false);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadEventLog(); }, kIdReadLog);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearEventLog(); }, kIdClearLog);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveLogToFile(); }, kIdSaveToFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); },
         kIdHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kIdClose);
}

bool CReadErrorLogDialog::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // The check box shows the choice last stored by Close.
    CheckDlgButton(kIdClearAfterRead, ClearAfterReading() ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    ShowEventLog();
    return result;
}

// The call to ::ParseEventLog is qualified so that it reaches the free function rather than this
// member. A row with fields a, b, c and d becomes "a.\tb\tc\td".
void CReadErrorLogDialog::ParseEventLog(const std::vector<uint8_t>& reply)
{
    m_arrLines.clear();
    for (const PlcEventRow& row : ::ParseEventLog(reply))
        m_arrLines.push_back(row[0] + ".\t" + row[1] + "\t" + row[2] + "\t" + row[3]);
}

void CReadErrorLogDialog::ShowEventLog()
{
    // The text control breaks its own lines; "\n" is its line end.
    std::string text(kEventLogHeading);
    // A blank line separates the heading from the entries, so an empty log shows the heading
    // alone.
    text += "\n\n";
    for (const std::string& line : m_arrLines)
        text += line + "\n";
    SetDlgItemText(kIdLog, text);
}

void CReadErrorLogDialog::ReadEventLog()
{
    std::vector<uint8_t> reply;
    // On failure the previous lines and their display are left as they were.
    if (!ReadingDeviceWork(*this, [&reply](CCommInterface& comm) { return comm.ReadErrorLog(reply); })) {
        theApp().AppMessageBox("Read Error Log command unsuccessful!", plat::MB_ICONWARNING);
        return;
    }
    ParseEventLog(reply);
    ShowEventLog();
    // Clearing is attempted only after a successful read has been shown, so entries are never
    // cleared unread; if clearing fails, the shown lines stay.
    if (IsDlgButtonChecked(kIdClearAfterRead) == plat::ui::BST_CHECKED &&
        !ReadingDeviceWork(*this, [](CCommInterface& comm) { return comm.ClearErrorLog(); }))
        theApp().AppMessageBox("Error log could not be cleared. Problem in communication!", plat::MB_ICONWARNING);
}

void CReadErrorLogDialog::ClearEventLog()
{
    // The local lines are emptied only after the device confirms the clear.
    if (!ReadingDeviceWork(*this, [](CCommInterface& comm) { return comm.ClearErrorLog(); })) {
        theApp().AppMessageBox("Error log could not be cleared. Problem in communication!", plat::MB_ICONWARNING);
        return;
    }
    m_arrLines.clear();
    ShowEventLog();
    theApp().AppMessageBox("Error log successfully cleared from PLC!", plat::MB_ICONINFORMATION);
}

void CReadErrorLogDialog::OnSaveLogToFile()
{
    const plat::FileDialogResult result = plat::ShowFileDialog(EventLogFileRequest());
    // Cancelling, or a result with no path, saves nothing.
    if (!result.ok || result.paths.empty())
        return;
    m_strLogFilePath = result.paths[0];
    std::string text;
    for (const std::string& line : m_arrLines)
        text += line + "\n";
    (void)AppendTextFile(m_strLogFilePath, std::string(kEventLogHeading) + "\n\n", text);
}

void CReadErrorLogDialog::OnClose()
{
    // The choice is stored here, when Close is pressed.
    ClearAfterReading() = IsDlgButtonChecked(kIdClearAfterRead) == plat::ui::BST_CHECKED;
    EndDialog(plat::IDCANCEL);
}

// ---- Read Register Block ---------------------------------------------------------------

CReadRegisterBlockDialog::CReadRegisterBlockDialog(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Read Register Block")
{
    // The grid has two columns, with an 8-pixel vertical gap and a 10-pixel horizontal gap.
    auto* grid = new wxFlexGridSizer(2, 8, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, "Register Type"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdRegisterType, wxDefaultPosition, wxSize(120, -1)));
    // The validator limits both edits to digits, which number relies on.
    const wxTextValidator digits(wxFILTER_DIGITS);
    grid->Add(new wxStaticText(this, wxID_ANY, "Starting Register"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdStart, wxString(), wxDefaultPosition, wxSize(120, -1), 0, digits));
    grid->Add(new wxStaticText(this, wxID_ANY, "Ending Register"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdEnd, wxString(), wxDefaultPosition, wxSize(120, -1), 0, digits));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    sizer->Add(new wxButton(this, kIdReadBlock, "Read Block"), 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    // OK and Cancel only close the dialog; the device is read only through Read Block.
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", [this] { EndDialog(plat::IDOK); }},
                                           {plat::IDCANCEL, "Cancel", [this] { EndDialog(plat::IDCANCEL); }}}),
               0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReadBlock(); }, kIdReadBlock);
}

bool CReadRegisterBlockDialog::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    if (auto* types = FindCtrl<wxChoice>(kIdRegisterType)) {
        types->Clear();
        int selection = 0;
        // Every memory type is listed and the last one whose code is PLC_MEMORY_R is selected, or
        // the first if none matches. The choice is then disabled, so the type cannot be changed.
        for (size_t i = 0; i < g_PlcMemoryTypes.size(); ++i) {
            types->Append(g_PlcMemoryTypes[i].name);
            if (g_PlcMemoryTypes[i].code == PLC_MEMORY_R)
                selection = static_cast<int>(i);
        }
        types->SetSelection(selection);
        types->Enable(false);
    }
    // The default range is registers 1 to 100.
    SetDlgItemText(kIdStart, "1");
    SetDlgItemText(kIdEnd, "100");
    return result;
}

void CReadRegisterBlockDialog::OnReadBlock()
{
    const auto number = [this](int id) {
        const std::string text = GetDlgItemText(id);
        // Digits only, so what does not parse is empty or too long: 0 is refused as a register.
        return text.empty() || text.size() > 9 ? 0u : static_cast<uint32_t>(std::stoul(text));
    };
    const uint32_t start = number(kIdStart);
    const uint32_t end = number(kIdEnd);
    auto* types = FindCtrl<wxChoice>(kIdRegisterType);
    // When nothing is selected, the first memory type is used.
    const int row = types != nullptr && types->GetSelection() >= 0 ? types->GetSelection() : 0;
    const PLC_MEMORY_TYPE& type = g_PlcMemoryTypes[static_cast<size_t>(row)];
    // Both ends must lie from firstAddress to sizeInWords inclusive; for example, with 1 and 100,
    // the values 0 and 101 are refused.
    const auto valid = [&type](uint32_t n) { return n >= type.firstAddress && n <= type.sizeInWords; };
    if (!valid(start)) {
        theApp().AppMessageBox("Starting register is invalid!", plat::MB_ICONWARNING);
        return;
    }
    if (!valid(end)) {
        theApp().AppMessageBox("Ending register is invalid!", plat::MB_ICONWARNING);
        return;
    }
    if (start > end) {
        theApp().AppMessageBox("Starting register cannot be greater than ending register", plat::MB_ICONWARNING);
        return;
    }
    std::vector<uint16_t> words;
    // The range is inclusive: registers 1 to 100 reserve 100 words.
    words.reserve(end - start + 1);
    // The time is taken once, before the read, so the proposed file name and the heading show the
    // same moment.
    const std::tm time = ReadingLocalTime();
    // The entered register numbers start at 1 and the device's start at 0: registers 1 to 100 are
    // requested as 0 to 99.
    if (!ReadBlock(words, type.code, start - 1, end - 1)) {
        theApp().AppMessageBox("Error reading register block!", plat::MB_ICONWARNING);
        return;
    }
    // The name is only proposed; SaveBlockToFile replaces it with the path the user picked, which
    // the final message then shows.
    std::string fileName = RegisterBlockFileName(time);
    // Cancelling the save dialog also returns false, so it too reports "Error writing the file!".
    if (!SaveBlockToFile(fileName, time, words, type.code, start - 1, end - 1)) {
        theApp().AppMessageBox("Error writing the file!", plat::MB_ICONWARNING);
        return;
    }
    theApp().AppMessageBox(
        "Register block successfully read.\n\nThe data has been stored in the following file:\n\t" + fileName,
        plat::MB_ICONINFORMATION);
}

bool CReadRegisterBlockDialog::ReadBlock(std::vector<uint16_t>& words, uint8_t typeCode, uint32_t first,
                                         uint32_t last)
{
    // The button is disabled and relabelled while the request runs, and restored whatever the
    // result.
    EnableDlgItem(kIdReadBlock, false);
    SetDlgItemText(kIdReadBlock, "Reading...");
    const bool ok = ReadingDeviceWork(
        *this, [&](CCommInterface& comm) { return ReadRegisterWords(comm, typeCode, first, last, words); });
    SetDlgItemText(kIdReadBlock, "Read Block");
    EnableDlgItem(kIdReadBlock, true);
    return ok;
}

bool CReadRegisterBlockDialog::SaveBlockToFile(std::string& fileName, const std::tm& time,
                                               const std::vector<uint16_t>& words, uint8_t typeCode, uint32_t first,
                                               uint32_t last)
{
    plat::FileDialogRequest request;
    request.save = true;
    request.initialName = fileName;
    request.defaultExtension = "txt";
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.overwritePrompt = true;
    const plat::FileDialogResult result = plat::ShowFileDialog(request);
    if (!result.ok || result.paths.empty())
        return false;
    fileName = result.paths[0];
    // The type's name is found again from its code through GetPlcMemoryTypeIndex.
    const std::string typeName = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(typeCode))].name;
    return AppendTextFile(fileName, RegisterBlockHeading(typeName, first, last, time),
                          RegisterBlockLines(typeName, first, words));
}

// ---- Read Alarm History / Count --------------------------------------------------------

std::array<uint16_t, 10>& AlarmReadColumnWidths()
{
    // Default widths for up to ten columns, in the order of the history page; the count page uses
    // the first three. Both pages share them, and OnApply overwrites them.
    static std::array<uint16_t, 10> widths = {60, 70, 200, 110, 130, 130, 80, 80, 90, 90};
    return widths;
}

namespace {

/// The project's alarm of a device number, its shown language chosen and stored.
CAlarmDatabaseList* ReadingAlarmEntry(uint16_t number)
{
    // The first entry with the number wins, and its currentLanguage is set on the database entry
    // itself before it is returned.
    for (const auto& entry : AlarmDatabase()) {
        if (entry->number != number)
            continue;
        entry->currentLanguage = ListedLanguage(entry->languageCount);
        return entry.get();
    }
    return nullptr;
}

std::string ReadingAlarmText(const CAlarmDatabaseList& entry)
{
    // The language is clamped to 1 through kAlarmLanguageCount and made zero-based for texts, so
    // an out-of-range value picks the nearest language.
    const auto language = static_cast<size_t>(std::clamp(entry.currentLanguage, 1, kAlarmLanguageCount));
    return entry.texts[language - 1];
}

}  // namespace

std::vector<std::string> AlarmHistoryRowTexts(size_t index, const AlarmHistoryRecord& record)
{
    std::vector<std::string> texts(10);
    texts[0] = std::to_string(index + 1);
    // Device numbers are offset by 1000: record number 1005 shows as "5".
    texts[1] = std::to_string(static_cast<int>(record.number) - 1000);
    texts[4] = FormatAlarmTime(record.setTime);
    // The clear time is filled only when the cleared flag is nonzero; otherwise the column stays
    // blank.
    if (record.cleared != 0)
        texts[5] = FormatAlarmTime(record.clearTime);
    texts[9] = AlarmStateKindText(record.stateKind);
    const CAlarmDatabaseList* entry = ReadingAlarmEntry(record.number);
    // An alarm missing from the project shows only its index, number, times and state.
    if (entry == nullptr)
        return texts;
    const uint8_t dataType = entry->GetTagDataType();
    texts[2] = ReadingAlarmText(*entry);
    texts[3] = GetDataTypeName(dataType);
    // A discrete alarm shows its state text in the value column and no limits.
    if (dataType == DISCRETE) {
        texts[8] = entry->GetStateText();
        return texts;
    }
    const CValueTypeUtilities values(dataType);
    texts[6] = values.BytesToText(entry->lowLimit);
    // The high limit is shown only when rangeOption is below 2.
    if (entry->rangeOption < 2)
        texts[7] = values.BytesToText(entry->highLimit);
    texts[8] = values.BytesToText(record.value);
    return texts;
}

std::vector<std::string> AlarmCountRowTexts(const AlarmCountRecord& record)
{
    // The text column stays empty when the project has no alarm with that number.
    std::vector<std::string> texts = {std::to_string(static_cast<int>(record.number) - 1000),
                                      std::to_string(record.count), {}};
    if (const CAlarmDatabaseList* entry = ReadingAlarmEntry(record.number))
        texts[2] = ReadingAlarmText(*entry);
    return texts;
}

CReadAlarmPageBase::CReadAlarmPageBase(wxWindow* book, int templateId, std::vector<const char*> columns)
    : m_columns(std::move(columns))
{
    // Create runs after m_columns is set in the initialiser list, and before any control is added.
    Create(book, templateId);
    auto* statics = new wxFlexGridSizer(2, 4, 10);
    for (const auto& [label, id] : {std::pair{"Current Editing Language : ", kIdLanguage},
                                    std::pair{"Total Number of Alarms :", kIdTotal},
                                    std::pair{"Alarm Read Time : ", kIdReadTime}}) {
        statics->Add(new wxStaticText(this, wxID_ANY, label));
        statics->Add(new wxStaticText(this, id, wxString(), wxDefaultPosition, wxSize(220, -1)));
    }
    m_pList = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(720, 300), wxLC_REPORT | wxLC_HRULES |
                                                                                     wxLC_VRULES | wxLC_SINGLE_SEL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, caption] : {std::pair{kIdRefresh, "Refresh"}, std::pair{kIdPrint, "Print"},
                                      std::pair{kIdClear, "Clear"}, std::pair{kIdExport, "Export to Excel"}})
        buttons->Add(new wxButton(this, id, caption), 0, wxRIGHT, 8);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(statics, 0, wxALL, 8);
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALL, 8);
    SetSizer(sizer);
    // Printing and the Excel export are not in this build.
    EnableDlgItem(kIdPrint, false);
    EnableDlgItem(kIdExport, false);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Read(); }, kIdRefresh);
}

bool CReadAlarmPageBase::OnInitDialog()
{
    const bool result = IdSheetPage::OnInitDialog();
    const std::array<uint16_t, 10>& widths = AlarmReadColumnWidths();
    // Columns are added with the shared widths, and any column past the tenth gets 80.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_pList->AppendColumn(m_columns[i], wxLIST_FORMAT_LEFT, i < widths.size() ? widths[i] : 80);
    SetDlgItemText(kIdLanguage, std::to_string(CurrentEditingLanguage()));
    // The device is read as soon as the page is initialised.
    Read();
    return result;
}

bool CReadAlarmPageBase::OnApply()
{
    std::array<uint16_t, 10>& widths = AlarmReadColumnWidths();
    // The widths are clamped to 0 through 0xFFFF to fit uint16_t, so a negative width is stored as
    // 0.
    for (int i = 0; i < m_pList->GetColumnCount() && static_cast<size_t>(i) < widths.size(); ++i)
        widths[static_cast<size_t>(i)] = static_cast<uint16_t>(std::clamp(m_pList->GetColumnWidth(i), 0, 0xFFFF));
    return IdSheetPage::OnApply();
}

void CReadAlarmPageBase::ShowReadTime(const std::string& total)
{
    SetDlgItemText(kIdReadTime, FormatAlarmReadTime(ReadingLocalTime()));
    SetDlgItemText(kIdTotal, total);
}

// If the user cancels, the page is simply re-read. If the user agrees but the clear fails, nothing
// is read; if the clear succeeds, the page is re-read.
void CReadAlarmPageBase::ClearAndRead(const char* question, const char* caption, bool history)
{
    plat::MessageBoxRequest request;
    request.text = question;
    request.caption = caption;
    request.type = plat::MB_OKCANCEL;
    if (plat::ShowMessageBox(request) == plat::IDOK &&
        !ReadingDeviceWork(*this, [history](CCommInterface& comm) { return comm.ClearAlarmData(history); }))
        return;
    Read();
}

bool CReadAlarmPageBase::ReadAlarmReply(const std::string& progressText, std::vector<uint8_t>& reply,
                                        const std::function<bool(CCommInterface&)>& read)
{
    // The progress dialog stays up while the request runs and is closed whatever the result.
    plat::ui::CQvProgressDlg progress(this, progressText, true);
    const bool ok = ReadingDeviceWork(*this, read);
    progress.Close();
    // reply is the vector the read callback fills, and it is cut to kAlarmReplyCapacity bytes
    // before parsing.
    if (reply.size() > kAlarmReplyCapacity)
        reply.resize(kAlarmReplyCapacity);
    return ok;
}

void CReadAlarmPageBase::ShowRows(const std::vector<std::vector<std::string>>& rows)
{
    m_pList->DeleteAllItems();
    for (const auto& row : rows) {
        // Column 0 comes from InsertItem and the others from SetItem, so every row needs at least
        // one text; both row builders return three or ten.
        const long at = m_pList->InsertItem(m_pList->GetItemCount(), plat::ui::ToWx(row[0]));
        for (size_t column = 1; column < row.size(); ++column)
            m_pList->SetItem(at, static_cast<long>(column), plat::ui::ToWx(row[column]));
    }
}

CReadAlarmHistoryPage::CReadAlarmHistoryPage(wxWindow* book)
    : CReadAlarmPageBase(book, kTemplateId,
                         {"Index #", "Alarm #", "Alarm Text", "Alarm Type", "Set Time", "Clear Time", "Low Limit",
                          "High Limit", "Alarm Value", "Alarm State"})
{
    SetPageTitle("Alarm History");
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAlarmHistory(); }, kIdClear);
}

void CReadAlarmHistoryPage::ReadAlarmHistory()
{
    std::vector<uint8_t> reply;
    uint32_t count = 0;
    // The callback fills reply and count by reference, and both are parsed only when the request
    // succeeded.
    if (!ReadAlarmReply(ReadingString(3454, "Reading Alarm History..."), reply,
                        [&](CCommInterface& comm) { return comm.ReadAlarmHistory(reply, count); }))
        return;
    const std::vector<AlarmHistoryRecord> records = ParseAlarmHistory(reply, count);
    // The total is the number of parsed records, not the count the device sent.
    ShowReadTime(FormatString("Total Number of Alarms : %d", static_cast<int>(records.size())));
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < records.size(); ++i)
        rows.push_back(AlarmHistoryRowTexts(i, records[i]));
    ShowRows(rows);
}

void CReadAlarmHistoryPage::OnClearAlarmHistory()
{
    ClearAndRead("Do you want to clear alarm history from PLC?", "Clear Alarm History", true);
}

CReadAlarmCountPage::CReadAlarmCountPage(wxWindow* book)
    : CReadAlarmPageBase(book, kTemplateId, {"Alarm #", "Count", "Alarm Text"})
{
    SetPageTitle("Alarm Count");
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAlarmCount(); }, kIdClear);
}

void CReadAlarmCountPage::ReadAlarmCount()
{
    std::vector<uint8_t> reply;
    uint32_t count = 0;
    if (!ReadAlarmReply(ReadingString(3446, "Reading Alarm Count..."), reply,
                        [&](CCommInterface& comm) { return comm.ReadAlarmCount(reply, count); }))
        return;
    const std::vector<AlarmCountRecord> records = ParseAlarmCounts(reply, count);
    // The label of the total comes from string 3447, with an English fallback.
    ShowReadTime(ReadingString(3447, "Total Number of Alarms") + " : " + std::to_string(records.size()));
    std::vector<std::vector<std::string>> rows;
    for (const AlarmCountRecord& record : records)
        rows.push_back(AlarmCountRowTexts(record));
    ShowRows(rows);
}

void CReadAlarmCountPage::OnClearAlarmCount()
{
    ClearAndRead("Do you want to clear alarm count from PLC?", "Clear Alarm Count", false);
}

CReadAlarmHistoryCountSheet::CReadAlarmHistoryCountSheet(wxWindow* parent)
    : IdSheet(parent, ReadingString(kCaptionId, "Read Alarm History / Count"))
{
    // Each page is created with the sheet's book control as its parent before it is added.
    m_pHistoryPage = new CReadAlarmHistoryPage(GetBookCtrl());
    AddPage(m_pHistoryPage);
    m_pCountPage = new CReadAlarmCountPage(GetBookCtrl());
    AddPage(m_pCountPage);
}

bool CReadAlarmHistoryCountSheet::OnInitDialog()
{
    const bool result = IdSheet::OnInitDialog();
    // The Cancel button is hidden when the sheet is initialised.
    if (wxWindow* cancel = FindWindow(plat::IDCANCEL))
        cancel->Hide();
    return result;
}
