/*
 * Lets the user move project tags between an available list and a monitored list, then reads the
 * monitored tags' values from the PLC on a worker thread at a chosen interval. The user-interface
 * thread owns both list controls. RebuildTagLists copies the monitored rows into m_monitored under
 * m_listMutex, and the worker takes a copy through MonitoredTags before each poll. Poll packs each
 * tag's word references into requests no larger than kMaxRequestBytes; SendBatch exchanges them
 * over m_comm and hands the formatted texts back through CallAfter, so the list controls are only
 * touched on the user-interface thread. Writes from the context menu stop the worker and restart
 * it afterwards, and closing stops it and stores names, format and reading time in a process-wide
 * entry that the next OnInitDialog reads.
 */
#include "online/ui/MonitorTagsDlg.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectComponents.h"
#include "comm/CommEnvironment.h"
#include "online/ui/WriteTagValueDlg.h"
#include "outside/comm/SerialComm.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Communication status that StopWorker waits out: while the serial layer reports it, an exchange
// is still in progress.
constexpr int kMonitorBusyStatus = 27;

// One entry of the polling-time choice: its label and the interval, in milliseconds, copied into
// m_nInterval when chosen.
struct MonitorPollingChoice {
    const char* text;
    uint32_t milliseconds;
};
constexpr MonitorPollingChoice kMonitorPollingChoices[] = {
    {"250 msec", 250}, {"500 msec", 500},     {"1 Second", 1000},  {"5 Seconds", 5000},
    {"10 Seconds", 10000}, {"30 Seconds", 30000}, {"1 Minute", 60000},
};
// Display formats in the same order as the three entries of the format choice, so a choice index
// selects its format.
constexpr uint32_t kMonitorFormats[] = {DISPLAY_UNSIGNED_DECIMAL, DISPLAY_HEX, DISPLAY_OCTAL};

// Finds a project tag by name, ignoring case, so rows whose text differs only in case still map to
// their tag; returns null when no tag matches, for example after a tag was deleted.
CTagList* MonitorFindTag(const std::string& name)
{
    for (CTagList* tag : GetProjectTagList())
        if (app_text::EqualNoCase(tag->m_strName, name))
            return tag;
    return nullptr;
}

// Column 0 of both lists holds the tag name, which is the only link from a row back to its tag.
std::string MonitorRowName(wxListCtrl* list, long row) { return plat::ui::FromWx(list->GetItemText(row, 0)); }

// Returns the first row whose name matches, ignoring case, or -1 when there is none; callers skip
// -1.
long MonitorFindRow(wxListCtrl* list, const std::string& name)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (app_text::EqualNoCase(MonitorRowName(list, row), name))
            return row;
    return -1;
}

void MonitorAppendRow(wxListCtrl* list, const std::string& first, const std::string& second)
{
    // Inserting at the current count appends, so rows keep the order in which they were added.
    const long row = list->InsertItem(list->GetItemCount(), plat::ui::ToWx(first));
    list->SetItem(row, 1, plat::ui::ToWx(second));
}

// Builds the reading time from local time, as hour, minute and second, then day-month-year. An
// hour of 9 with 5 minutes and 3 seconds gives " 9:05:03"; tm_mon is zero-based and tm_year counts
// from 1900, hence the +1 and +1900.
std::string MonitorReadingTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return FormatString("%2d:%02d:%02d on %02d-%02d-%02d", t.tm_hour, t.tm_min, t.tm_sec, t.tm_mday, t.tm_mon + 1,
                        t.tm_year + 1900);
}

}  // namespace

// One function-local static shared by every instance of the dialog, so the monitored names, format
// and reading time outlive each dialog and are restored when the next one opens.
CMonitorTagsEntry& MonitorTagsEntry()
{
    static CMonitorTagsEntry entry;
    return entry;
}

void RegisterMonitorTagsComponent()
{
    CProjectComponent component;
    component.strName = kMonitorTagsComponentName;
    // Releasing the project component empties only the remembered names; the reading time and
    // format stay.
    component.release = [] { MonitorTagsEntry().names.clear(); };
    ProjectComponents().Register(std::move(component));
}

// Builds the two lists with the add and remove buttons between them, the counts, the format and
// polling choices and the button row, then binds each control to its handler. The choices are
// filled later, in OnInitDialog.
CMonitorTagsDlgNew::CMonitorTagsDlgNew(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Monitor Tags", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const long listStyle = wxLC_REPORT | wxLC_HRULES | wxLC_VRULES;
    auto* available = new wxListCtrl(this, kIdAvailable, wxDefaultPosition, wxSize(290, 300), listStyle);
    auto* monitored = new wxListCtrl(this, kIdMonitored, wxDefaultPosition, wxSize(290, 300), listStyle);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, kIdAdd, ">>", wxDefaultPosition, wxSize(50, -1)), 0, wxALL, 4);
    middle->Add(new wxButton(this, kIdRemove, "<<", wxDefaultPosition, wxSize(50, -1)), 0, wxALL, 4);
    middle->AddStretchSpacer();
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(available, 1, wxEXPAND);
    lists->Add(middle, 0, wxEXPAND);
    lists->Add(monitored, 1, wxEXPAND);

    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(new wxStaticText(this, 3861, "Total Number of Tags:"), 0, wxRIGHT, 4);
    counts->Add(new wxStaticText(this, kIdAvailableCount, "0", wxDefaultPosition, wxSize(40, -1)));
    counts->AddStretchSpacer();
    counts->Add(new wxStaticText(this, 3862, "Total Number of Tags:"), 0, wxRIGHT, 4);
    counts->Add(new wxStaticText(this, kIdMonitoredCount, "0", wxDefaultPosition, wxSize(40, -1)));

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxStaticText(this, kIdFormatLabel, "Display Format:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    options->Add(new wxChoice(this, kIdFormat), 0, wxRIGHT, 12);
    options->Add(new wxStaticText(this, 4089, "Polling Time:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    options->Add(new wxChoice(this, kIdPollingTime), 0, wxRIGHT, 12);
    options->Add(new wxStaticText(this, 3859, "Reading Time:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    options->Add(new wxStaticText(this, kIdReadingTime, "N/A", wxDefaultPosition, wxSize(160, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(this, 3866,
                                  "Select the tags you want to monitor and click the button labeled  >> to add to the "
                                  "list of monitored tags"),
                 1, wxALIGN_CENTER_VERTICAL);
    buttons->Add(new wxButton(this, kIdStartEnd, "Start Monitoring"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, kIdClose, "Close"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, kIdHelp, "Help"), 0, wxLEFT, 6);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(lists, 1, wxEXPAND | wxALL, 8);
    sizer->Add(counts, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(options, 0, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartEnd(); }, kIdStartEnd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kIdClose);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, 131835); }, kIdHelp);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int index = GetDlgItemSel(kIdFormat);
        // The index is checked against the three format entries, so an empty or out-of-range
        // selection leaves the current format as it is.
        if (index >= 0 && index < 3)
            m_nDisplayFormat = kMonitorFormats[index];
    }, kIdFormat);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int index = GetDlgItemSel(kIdPollingTime);
        // m_nInterval is read by the worker each time it waits, so a new choice takes effect from
        // the next wait onward.
        if (index >= 0 && index < static_cast<int>(std::size(kMonitorPollingChoices)))
            m_nInterval = kMonitorPollingChoices[index].milliseconds;
    }, kIdPollingTime);
    // Double-clicking a monitored row opens the write dialog for it, just as the Edit menu item
    // does.
    monitored->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EditSelected(); });
    monitored->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { OnMonitoredContextMenu(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { EditSelected(); }, kIdEdit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetSelected(true); }, kIdSetOn);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetSelected(false); }, kIdSetOff);
}

// Joins the worker before the dialog goes away, because the thread calls members of this object.
CMonitorTagsDlgNew::~CMonitorTagsDlgNew() { StopWorker(); }

wxListCtrl* CMonitorTagsDlgNew::AvailableList() const { return FindCtrl<wxListCtrl>(kIdAvailable); }
wxListCtrl* CMonitorTagsDlgNew::MonitoredList() const { return FindCtrl<wxListCtrl>(kIdMonitored); }

// Restores the remembered names, dropping any that no longer match a project tag, then splits the
// project tags into the two lists. Each list follows the project tag order, not the remembered
// order.
bool CMonitorTagsDlgNew::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const CMonitorTagsEntry& remembered = MonitorTagsEntry();
    m_settings.readingTime = remembered.readingTime;
    m_settings.displayFormat = remembered.displayFormat;
    m_settings.names.clear();
    for (const std::string& name : remembered.names)
        if (MonitorFindTag(name) != nullptr)
            m_settings.names.push_back(name);
    {
        // The lists are replaced under the mutex because the worker reads m_monitored through
        // MonitoredTags.
        std::lock_guard lock(m_listMutex);
        m_available.clear();
        m_monitored.clear();
        for (CTagList* tag : GetProjectTagList()) {
            const bool kept = std::any_of(m_settings.names.begin(), m_settings.names.end(),
                                          [&](const std::string& n) { return app_text::EqualNoCase(n, tag->m_strName); });
            (kept ? m_monitored : m_available).push_back(tag);
        }
    }
    wxListCtrl* available = AvailableList();
    wxListCtrl* monitored = MonitoredList();
    available->ClearAll();
    available->InsertColumn(0, "Tag Name", wxLIST_FORMAT_LEFT, 180);
    available->InsertColumn(1, "Address", wxLIST_FORMAT_LEFT, 90);
    for (CTagList* tag : m_available)
        MonitorAppendRow(available, tag->m_strName, tag->m_strAddress);
    monitored->ClearAll();
    monitored->InsertColumn(0, "Tag Name", wxLIST_FORMAT_LEFT, 180);
    monitored->InsertColumn(1, "Value", wxLIST_FORMAT_LEFT, 90);
    for (CTagList* tag : m_monitored)
        MonitorAppendRow(monitored, tag->m_strName, "??");
    UpdateCounts();
    SetDlgItemText(kIdReadingTime, m_settings.readingTime);

    if (auto* format = FindCtrl<wxChoice>(kIdFormat)) {
        format->Clear();
        for (const char* name : {"Unsigned Decimal", "Hexadecimal", "Octal"})
            format->Append(name);
        // The format and polling choices start at their first entries each time the dialog opens,
        // and both members are set to match them.
        format->SetSelection(0);
    }
    m_nDisplayFormat = DISPLAY_UNSIGNED_DECIMAL;
    SetDlgItemText(kIdFormatLabel, "Display Format");
    if (auto* polling = FindCtrl<wxChoice>(kIdPollingTime)) {
        polling->Clear();
        for (const MonitorPollingChoice& choice : kMonitorPollingChoices)
            polling->Append(choice.text);
        polling->SetSelection(0);
    }
    m_nInterval = kMonitorPollingChoices[0].milliseconds;
    return true;
}

void CMonitorTagsDlgNew::UpdateCounts()
{
    SetDlgItemText(kIdAvailableCount, std::to_string(AvailableList()->GetItemCount()));
    SetDlgItemText(kIdMonitoredCount, std::to_string(MonitoredList()->GetItemCount()));
}

// Walks the selected rows from the top, so the result is in ascending order; OnAdd and OnRemove
// rely on that order when they delete.
std::vector<long> CMonitorTagsDlgNew::Selected(wxListCtrl* list) const
{
    std::vector<long> rows;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

// Rebuilds both tag vectors from the rows now shown, looking each tag up by name, so a row whose
// tag is gone is left out. The vectors are built first and swapped in under the mutex, so the
// worker never sees a half-built list.
void CMonitorTagsDlgNew::RebuildTagLists()
{
    std::vector<CTagList*> available;
    std::vector<CTagList*> monitored;
    for (long row = 0; row < AvailableList()->GetItemCount(); ++row)
        if (CTagList* tag = MonitorFindTag(MonitorRowName(AvailableList(), row)))
            available.push_back(tag);
    for (long row = 0; row < MonitoredList()->GetItemCount(); ++row)
        if (CTagList* tag = MonitorFindTag(MonitorRowName(MonitoredList(), row)))
            monitored.push_back(tag);
    std::lock_guard lock(m_listMutex);
    m_available = std::move(available);
    m_monitored = std::move(monitored);
}

// Copies the selected available rows to the end of the monitored list until it holds
// kMaxMonitoredTags. A full list stops the loop with a message, and the rows not copied stay where
// they were.
void CMonitorTagsDlgNew::OnAdd()
{
    wxListCtrl* available = AvailableList();
    wxListCtrl* monitored = MonitoredList();
    const std::vector<long> rows = Selected(available);
    if (rows.empty())
        return;
    std::vector<long> moved;
    for (const long row : rows) {
        // The check runs before every row, so with room for two tags and three selected, the first
        // two move and the message appears for the third.
        if (static_cast<size_t>(monitored->GetItemCount()) >= kMaxMonitoredTags) {
            const char* text = rows.size() == 1
                                   ? "The selected tag could not be added because the monitored tags list already has the "
                                     "maximum (%d) number of tags.\nPlease remove 1 or more tags from the monitor list to "
                                     "monitor the selected tag."
                                   : "All the selected tags could not be added because the maximum (%d) number of "
                                     "monitored tags has been reached.\nPlease remove 1 or more tags from the monitor "
                                     "list to monitor all the selected tags.";
            theApp().AppMessageBox(FormatString(text, static_cast<int>(kMaxMonitoredTags)), plat::MB_ICONEXCLAMATION);
            break;
        }
        MonitorAppendRow(monitored, MonitorRowName(available, row), "??");
        moved.push_back(row);
    }
    // Deleting from the highest row down keeps the indices still to delete valid.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        available->DeleteItem(*it);
    RebuildTagLists();
    UpdateCounts();
}

// Moves the selected monitored rows back to the end of the available list. The address is blank
// when the name no longer matches a tag.
void CMonitorTagsDlgNew::OnRemove()
{
    wxListCtrl* available = AvailableList();
    wxListCtrl* monitored = MonitoredList();
    const std::vector<long> rows = Selected(monitored);
    for (const long row : rows) {
        const std::string name = MonitorRowName(monitored, row);
        const CTagList* tag = MonitorFindTag(name);
        MonitorAppendRow(available, name, tag ? tag->m_strAddress : std::string());
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        monitored->DeleteItem(*it);
    RebuildTagLists();
    UpdateCounts();
}

// The same button starts and stops the worker; its label is switched by StartWorker and
// StopWorker.
void CMonitorTagsDlgNew::OnStartEnd()
{
    if (IsWorkerRunning())
        StopWorker();
    else
        StartWorker();
}

void CMonitorTagsDlgNew::StartWorker()
{
    // Only one worker may run at a time, since it is held in the single m_thread.
    if (IsWorkerRunning())
        return;
    // The button stays disabled while the thread starts so a second click cannot start another.
    EnableDlgItem(kIdStartEnd, false);
    // Reset before the thread starts, or a flag left set by the last stop would make the new
    // worker leave at once.
    m_bStop = false;
    m_thread = std::thread([this] { WorkerMain(); });
    SetDlgItemText(kIdStartEnd, "End Monitoring");
    EnableDlgItem(kIdStartEnd, true);
}

// Stops and joins the worker if one exists; otherwise only the button is reset. It runs on every
// close and from the destructor.
void CMonitorTagsDlgNew::StopWorker()
{
    EnableDlgItem(kIdStartEnd, false);
    if (m_thread.joinable()) {
        {
            // The flag is set under the same mutex the worker waits on, so it cannot be missed
            // between the worker's predicate check and its wait.
            std::lock_guard lock(m_wakeMutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        // An exchange in progress runs to its end before the worker can see the flag.
        do
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        while (m_comm.SerialComm().GetCommunicationStatusOfDll() == kMonitorBusyStatus);
        m_thread.join();
    }
    SetDlgItemText(kIdStartEnd, "Start Monitoring");
    EnableDlgItem(kIdStartEnd, true);
}

// Polls right away on the first pass, then waits for the rest of each interval, counted from the
// start of the previous poll. With an interval of 250 ms and a poll that took 100 ms, it waits 150
// ms; a poll that took longer than the interval is followed at once by the next. A stop wakes the
// wait early, and a failed poll ends the thread.
void CMonitorTagsDlgNew::WorkerMain()
{
    // Messages of this connection are shown later by the user-interface thread.
    SetThreadCommMessageSink([this](const std::string& text, uint32_t type, uint32_t) {
        CallAfter([text, type] { theApp().AppMessageBox(text, type); });
    });
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> previous;
    while (!m_bStop) {
        if (previous) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *previous);
            const auto interval = std::chrono::milliseconds(m_nInterval.load());
            if (elapsed < interval) {
                std::unique_lock lock(m_wakeMutex);
                m_wake.wait_for(lock, interval - elapsed, [this] { return m_bStop.load(); });
            }
        }
        if (m_bStop)
            break;
        previous = Clock::now();
        if (!Poll())
            break;
    }
    SetThreadCommMessageSink({});
}

// Sends the monitored tags' word references in as few requests as the size limit allows. Tags
// without word references are skipped. A batch is sent before a tag whose words would take the
// request to kMaxRequestBytes or beyond; each word takes three bytes, so a tag of two words adds
// 6. A tag that exceeds the limit by itself still goes out alone, because the check needs a
// request that is not empty. Returns true when there is nothing to send.
bool CMonitorTagsDlgNew::Poll()
{
    const std::vector<CTagList*> tags = MonitoredTags();
    std::vector<uint8_t> request;
    std::vector<CTagList*> batch;
    for (CTagList* tag : tags) {
        const std::vector<TagWordReference> words = GetTagWordReferences(*tag);
        if (words.empty())
            continue;
        if (!request.empty() && request.size() + 3 * words.size() >= kMaxRequestBytes) {
            if (!SendBatch(request, batch))
                return false;
            request.clear();
            batch.clear();
        }
        for (const TagWordReference& word : words)
            request.insert(request.end(), word.begin(), word.end());
        batch.push_back(tag);
    }
    return request.empty() || SendBatch(request, batch);
}

// Each batch first checks the stop flag, so a stop between batches ends the poll without another
// exchange. A failed read returns false, and WorkerMain then ends the worker.
bool CMonitorTagsDlgNew::SendBatch(const std::vector<uint8_t>& request, const std::vector<CTagList*>& tags)
{
    if (m_bStop)
        return false;
    std::vector<uint8_t> reply;
    if (!m_comm.ReadTagValues(request, reply))
        return false;
    // Each tag's earlier value is cleared before ApplyOnlineValues fills values in from this
    // reply.
    for (CTagList* tag : tags)
        tag->ClearOnlineValue();
    ApplyOnlineValues(reply, tags);
    std::vector<std::pair<std::string, std::string>> values;
    // Read once, so every value in the batch uses the same format even if the choice changes
    // meanwhile.
    const uint32_t format = m_nDisplayFormat;
    for (const CTagList* tag : tags)
        values.emplace_back(tag->m_strName, tag->FormatOnlineValueText(format));
    // The time and texts are copied into the call, which runs later on the user-interface thread.
    CallAfter([this, time = MonitorReadingTime(), values = std::move(values)] { ApplyValues(time, values); });
    return true;
}

// Rows are found by name, so a tag that was removed while the reading was on its way is skipped.
void CMonitorTagsDlgNew::ApplyValues(const std::string& readingTime,
                                     const std::vector<std::pair<std::string, std::string>>& values)
{
    SetDlgItemText(kIdReadingTime, readingTime);
    wxListCtrl* monitored = MonitoredList();
    for (const auto& [name, text] : values) {
        const long row = MonitorFindRow(monitored, name);
        if (row >= 0)
            monitored->SetItem(row, 1, plat::ui::ToWx(text));
    }
}

// Returns a copy, so the worker can go through it while the user-interface thread replaces the
// list.
std::vector<CTagList*> CMonitorTagsDlgNew::MonitoredTags() const
{
    std::lock_guard lock(m_listMutex);
    return m_monitored;
}

std::string CMonitorTagsDlgNew::ShownValue(const std::string& name) const
{
    wxListCtrl* monitored = MonitoredList();
    const long row = MonitorFindRow(monitored, name);
    return row < 0 ? std::string() : plat::ui::FromWx(monitored->GetItemText(row, 1));
}

// Returns null unless exactly one monitored row is selected and its name matches a tag.
CTagList* CMonitorTagsDlgNew::SelectedMonitoredTag() const
{
    const std::vector<long> rows = Selected(MonitoredList());
    return rows.size() == 1 ? MonitorFindTag(MonitorRowName(MonitoredList(), rows[0])) : nullptr;
}

// The worker is stopped so the write has m_comm to itself, and it is restarted only if it was
// running before.
void CMonitorTagsDlgNew::WriteSelected(const std::function<void()>& write)
{
    const bool running = IsWorkerRunning();
    if (running)
        StopWorker();
    write();
    if (running)
        StartWorker();
}

void CMonitorTagsDlgNew::EditSelected()
{
    CTagList* tag = SelectedMonitoredTag();
    if (tag == nullptr)
        return;
    const std::string shown = ShownValue(tag->m_strName);
    WriteSelected([&] {
        CWriteTagValueDlg dialog(this);
        dialog.SetTag(tag);
        dialog.SetComm(&m_comm);
        dialog.SetOldValue(shown);
        dialog.DoModal();
    });
}

// Only for a discrete tag: it writes a 5-byte record made of the first three bytes of the tag's
// first word reference, a zero and 1 for ON or 0 for OFF. The result of the write is not checked.
void CMonitorTagsDlgNew::SetSelected(bool on)
{
    CTagList* tag = SelectedMonitoredTag();
    if (tag == nullptr || tag->m_nDataType != DISCRETE)
        return;
    const std::vector<TagWordReference> words = GetTagWordReferences(*tag);
    if (words.empty())
        return;
    WriteSelected([&] {
        const uint8_t record[] = {words[0][0], words[0][1], words[0][2], 0, static_cast<uint8_t>(on ? 1 : 0)};
        (void)m_comm.WriteTagValues(record);
    });
}

// Edit needs a single selected row. Set ON and Set OFF also need a single selection, because
// SelectedMonitoredTag gives null for several rows, and the tag must be discrete.
void CMonitorTagsDlgNew::OnMonitoredContextMenu()
{
    const std::vector<long> rows = Selected(MonitoredList());
    if (rows.empty())
        return;
    const CTagList* tag = SelectedMonitoredTag();
    const bool discrete = tag != nullptr && tag->m_nDataType == DISCRETE;
    wxMenu menu;
    menu.Append(kIdEdit, "Edit")->Enable(rows.size() == 1);
    menu.Append(kIdSetOn, "Set ON")->Enable(discrete);
    menu.Append(kIdSetOff, "Set OFF")->Enable(discrete);
    PopupMenu(&menu);
}

// The worker is stopped before the settings are saved, so the reading time stored is the last one
// applied.
void CMonitorTagsDlgNew::OnCancel()
{
    StopWorker();
    CMonitorTagsEntry& remembered = MonitorTagsEntry();
    remembered.readingTime = GetDlgItemText(kIdReadingTime);
    remembered.displayFormat = static_cast<int32_t>(m_nDisplayFormat.load());
    remembered.names.clear();
    for (const CTagList* tag : MonitoredTags())
        remembered.names.push_back(tag->m_strName);
    EndDialog(plat::IDCANCEL);
}
