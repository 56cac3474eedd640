/*
 * Keeps the working topic list in m_topics and shows it in a sortable report list whose rows carry
 * each topic's ID as item data, so FillRow, RowOfTopic and TopicIndexOfRow map between list index
 * and row through that ID rather than by position. The modeless topic dialog writes straight into
 * the page's m_topics; OK stores the topic, refreshes its row and reloads the dialog, while Cancel
 * makes the page forget the pointer before the dialog destroys itself. OpenTopicDialog either
 * creates the dialog or retargets the one already open, and a single click only retargets.
 * Deleting stops at the first topic whose ID the ladder registration pass has recorded as a
 * publish topic. Export and import go through the CSV helpers one topic line at a time.
 */
#include "networks/ui/MqttTopicsPage.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/MqttSettingsCsv.h"
#include "networks/ui/MqttSetupSheet.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"

namespace {

std::function<void()>& TopicsRegistrationPassSlot()
{
    // The default pass collects the ladder's element registrations; SetRegistrationPass can swap
    // it, and OnInitDialog skips an empty one.
    static std::function<void()> pass = [] { LadderLogic().CollectElementRegistrations(); };
    return pass;
}

void TopicsError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

}  // namespace

// ---- the topic dialog --------------------------------------------------------------------

CMqttTopicEntryDlg::CMqttTopicEntryDlg(CMqttTopicsPage& page)
    : IdDialog(&page, kDialogId, "Topic"), m_page(page)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Topic Name   (Maximum 64 char topic name)"), 0, wxLEFT | wxTOP, 10);
    top->Add(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(380, -1)), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* qos = new wxStaticBoxSizer(wxHORIZONTAL, this, "QoS");
    qos->Add(new wxRadioButton(qos->GetStaticBox(), kIdAtMostOnce, "At Most Once (0)", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP),
             0, wxALL, 4);
    qos->Add(new wxRadioButton(qos->GetStaticBox(), kIdAtLeastOnce, "At Least Once (1)"), 0, wxALL, 4);
    top->Add(qos, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxCheckBox(this, kIdRetain, "Retain Message"), 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // This label is only a placeholder; LoadTopic replaces it with the same caption as the title.
    auto* ok = new wxButton(this, plat::IDOK, "Add Topic 100", wxDefaultPosition, wxSize(130, -1));
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

bool CMqttTopicEntryDlg::OnInitDialog()
{
    // The base initialisation runs first so that the name box exists when its length limit is set
    // and LoadTopic fills it.
    const bool result = IdDialog::OnInitDialog();
    if (auto* name = FindCtrl<wxTextCtrl>(kIdName))
        name->SetMaxLength(kNameLimit);
    LoadTopic();
    return result;
}

void CMqttTopicEntryDlg::LoadTopic()
{
    // Reset first so that an add, or an edit index past the list's end, shows a blank topic.
    m_topic = MqttTopic{};
    std::string caption;
    if (m_nEditIndex < 0) {
        // The caption number is one past the count; with 100 topics next is 101, which exceeds
        // kMaxTopics, so the dialog turns into an edit of the first row instead.
        const size_t next = m_page.m_topics.size() + 1;
        if (next > CMqttTopicsPage::kMaxTopics) {
            TopicsError("Maximum Topic Limit reached.\nSelecting First Topic.");
            if (auto* list = m_page.List(); list != nullptr && list->GetItemCount() > 0) {
                list->SelectAll(false);
                list->SetItemSelected(0, true, true);
                list->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
            }
            // Row 0 may show any topic once the list is sorted, so its topic index is looked up; 0
            // is the fallback when no row maps. The recursive call then takes the edit branch and
            // ends.
            m_nEditIndex = m_page.TopicIndexOfRow(0) >= 0 ? m_page.TopicIndexOfRow(0) : 0;
            LoadTopic();
            return;
        }
        caption = FormatString("Add Topic %d", static_cast<int>(next));
    } else {
        // Captions are 1-based, so edit index 0 reads "Edit Topic 1".
        caption = FormatString("Edit Topic %d", m_nEditIndex + 1);
        if (static_cast<size_t>(m_nEditIndex) < m_page.m_topics.size())
            m_topic = m_page.m_topics[static_cast<size_t>(m_nEditIndex)];
    }
    SetTitle(plat::ui::ToWx(caption));
    SetDlgItemText(plat::IDOK, caption);
    CheckDlgButton(kIdRetain, m_topic.retain == 1 ? 1 : 0);
    // Any QoS other than 1 is shown as At Most Once.
    CheckRadioButton(kIdAtMostOnce, kIdAtLeastOnce, m_topic.qos == 1 ? kIdAtLeastOnce : kIdAtMostOnce);
    SetDlgItemText(kIdName, m_topic.name);
    if (wxWindow* name = GetDlgItem(kIdName))
        name->SetFocus();
}

void CMqttTopicEntryDlg::OnOK()
{
    const auto refuse = [this](const char* text) {
        TopicsError(text);
        if (wxWindow* name = GetDlgItem(kIdName))
            name->SetFocus();
    };
    // The name is trimmed before every check, so a name of only spaces counts as empty.
    const std::string name = app_text::Trim(GetDlgItemText(kIdName));
    if (name.empty())
        return refuse("Please Enter Topic name.");
    std::vector<MqttTopic>& topics = m_page.m_topics;
    // The topic being edited is skipped, so saving it under its own name is not taken as a
    // duplicate.
    for (size_t i = 0; i < topics.size(); ++i)
        if (static_cast<int>(i) != m_nEditIndex && topics[i].name == name)
            return refuse("Topic Already Exists!\nPlease Enter different Topic name.");
    if (name.find('+') != std::string::npos)
        return refuse("Topic name cannot contain '+'.");
    if (name.find('#') != std::string::npos)
        return refuse("Topic name cannot contain '#'.");
    m_topic.name = name;
    m_topic.retain = IsDlgButtonChecked(kIdRetain) != 0 ? 1 : 0;
    // Only the two radio buttons are read, so QoS becomes 0 or 1.
    m_topic.qos = GetCheckedRadioButton(kIdAtMostOnce, kIdAtLeastOnce) == kIdAtMostOnce ? 0 : 1;
    size_t index = 0;
    // An add, or an edit index no longer in the list, appends. The new ID is one more than the
    // last topic's ID, e.g. last ID 7 gives 8; an empty list starts at 1.
    if (m_nEditIndex < 0 || static_cast<size_t>(m_nEditIndex) >= topics.size()) {
        m_topic.topicId = topics.empty() ? 1 : topics.back().topicId + 1;
        topics.push_back(m_topic);
        index = topics.size() - 1;
    } else {
        index = static_cast<size_t>(m_nEditIndex);
        topics[index] = m_topic;
    }
    // FillRow appends a row when the topic has none, and only then can the row be scrolled into
    // view.
    m_page.FillRow(index);
    if (auto* list = m_page.List(); list != nullptr && m_page.RowOfTopic(index) >= 0)
        list->EnsureVisible(m_page.RowOfTopic(index));
    // Reloading keeps the dialog open: after an add the index is still -1, so it is ready for the
    // next add with the next number; after an edit it shows the stored topic again.
    LoadTopic();
}

void CMqttTopicEntryDlg::OnCancel()
{
    // The page must drop its pointer before destruction, or a later OpenTopicDialog or click would
    // reach the destroyed dialog.
    m_page.ForgetTopicDialog();
    Destroy();
}

// ---- the topics page ---------------------------------------------------------------------

std::function<void()> CMqttTopicsPage::SetRegistrationPass(std::function<void()> pass)
{
    // The previous pass is handed back so a test can put it back afterwards.
    return std::exchange(TopicsRegistrationPassSlot(), std::move(pass));
}

CMqttTopicsPage::CMqttTopicsPage(wxWindow* book)
{
    Create(book, kDialogId);
    SetPageTitle("MQTT Topics");
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new CMqttTopicsListCtrl;
    m_pList->Create(this, kIdList, wxDefaultPosition, wxSize(460, 260), wxLC_REPORT);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : {std::pair{kIdAdd, "Add Topic"}, std::pair{kIdEdit, "Edit Topic"},
                                   std::pair{kIdDelete, "Delete Topic(s)"}}) {
        auto* button = new wxButton(this, id, text);
        // All three buttons start disabled; UpdateButtons enables them at init unless the sheet is
        // read-only.
        button->Enable(false);
        buttons->Add(button, 0, wxRIGHT, 6);
    }
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    GetDlgItem(kIdAdd)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopicDialog(true, true); });
    GetDlgItem(kIdEdit)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopicDialog(false, true); });
    GetDlgItem(kIdDelete)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedTopics(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenTopicDialog(false, true); }, kIdMenuAddEdit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelectedTopics(); }, kIdMenuDelete);
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OpenTopicDialog(false, true); });
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        UpdateButtons();
    });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        UpdateButtons();
    });
    m_pList->RowsWindow()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        // Deferred so that the list has finished handling the click and its selection is current
        // when OnListClick reads it.
        CallAfter([this] { OnListClick(); });
    });
    m_pList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { ShowContextMenu(); });
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        // The Delete key deletes only with a selection and when not read-only; otherwise the list
        // handles the key itself.
        if (event.GetKeyCode() == WXK_DELETE && FirstSelectedRow() >= 0 && !MqttSetupReadOnly())
            DeleteSelectedTopics();
        else
            event.Skip();
    });
}

// The topic dialog is a child of the page and goes with it.
CMqttTopicsPage::~CMqttTopicsPage() = default;

bool CMqttTopicsPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    // Runs before any row is filled, so that FillRow can mark the topics already used in the
    // ladder.
    if (TopicsRegistrationPassSlot())
        TopicsRegistrationPassSlot()();
    m_pList->InitListStyle(true, -1);
    // FillRow does nothing while the list has no columns, so rows for the loaded topics are first
    // made here.
    for (const char* column : {"Sl.No.", "Topic", "QoS", "Retain"})
        m_pList->AppendColumn(column, wxLIST_FORMAT_LEFT, 20);
    for (size_t i = 0; i < m_topics.size(); ++i)
        FillRow(i);
    m_pList->AutoSizeColumns();
    UpdateButtons();
    // Read-only disables every child except static texts, then enables the list again so its rows
    // can still be viewed and selected.
    if (MqttSetupReadOnly()) {
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<wxStaticText*>(child) == nullptr)
                child->Enable(false);
        m_pList->Enable(true);
    }
    return true;
}

bool CMqttTopicsPage::IsTopicUsedInLadder(uint32_t topicId) const
{
    const std::vector<uint32_t>& used = GetInstructionIdRegistry().publishTopicIds;
    return std::find(used.begin(), used.end(), topicId) != used.end();
}

void CMqttTopicsPage::UpdateButtons()
{
    // In read-only mode the buttons keep the disabled state set at init.
    if (MqttSetupReadOnly())
        return;
    int selected = 0;
    // Counting stops at two, since only none, one or several selected rows matter.
    for (long row = FirstSelectedRow(); row != -1 && selected < 2; row = m_pList->GetNextSelectedItem(row))
        ++selected;
    EnableDlgItem(kIdDelete, selected >= 1);
    EnableDlgItem(kIdEdit, selected == 1);
    EnableDlgItem(kIdAdd, true);
}

long CMqttTopicsPage::FirstSelectedRow() const { return m_pList->GetNextSelectedItem(-1); }

int CMqttTopicsPage::TopicIndexOfRow(long row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return -1;
    // The row's item data is the topic ID, searched linearly in the working list.
    const auto id = static_cast<uint32_t>(m_pList->GetItemData(row));
    for (size_t i = 0; i < m_topics.size(); ++i)
        if (m_topics[i].topicId == id)
            return static_cast<int>(i);
    return -1;
}

long CMqttTopicsPage::RowOfTopic(size_t index) const
{
    return index < m_topics.size() ? m_pList->FindItemByData(m_topics[index].topicId) : -1;
}

void CMqttTopicsPage::FillRow(size_t index)
{
    // Rows are made when the page is first shown.
    if (m_pList == nullptr || m_pList->GetColumnCount() == 0 || index >= m_topics.size())
        return;
    const MqttTopic& topic = m_topics[index];
    long row = RowOfTopic(index);
    if (row < 0) {
        // A new row goes at the end; its first column is rewritten just below with the topic's
        // list position.
        row = m_pList->InsertItem(m_pList->GetItemCount(), std::to_string(m_pList->GetItemCount() + 1));
        m_pList->SetItemData(row, static_cast<long>(topic.topicId));
    }
    m_pList->SetItem(row, 0, std::to_string(index + 1));
    m_pList->SetItem(row, 1, plat::ui::ToWx(topic.name));
    m_pList->SetItem(row, 2, std::to_string(topic.qos));
    m_pList->SetItem(row, 3, topic.retain != 0 ? "Yes" : "No");
    // Topics used in the ladder get a yellow background.
    if (IsTopicUsedInLadder(topic.topicId))
        m_pList->SetItemBackgroundColour(row, wxColour(255, 255, 0));
    m_pList->AutoSizeColumns();
}

void CMqttTopicsPage::OpenTopicDialog(bool add, bool force)
{
    // With nothing selected the index is -1, so an edit request opens the dialog in add mode.
    const int first = TopicIndexOfRow(FirstSelectedRow());
    const int editIndex = add ? -1 : first;
    // Without force, only an already open dialog is retargeted; none is opened.
    if (m_pTopicDlg == nullptr && !force)
        return;
    if (MqttSetupReadOnly())
        return;
    if (m_pTopicDlg == nullptr) {
        m_pTopicDlg = new CMqttTopicEntryDlg(*this);
        m_pTopicDlg->m_nEditIndex = editIndex;
        // Initialised explicitly before showing, which sets the name limit and loads the topic for
        // the edit index.
        m_pTopicDlg->OnInitDialog();
        m_pTopicDlg->Show();
        return;
    }
    m_pTopicDlg->m_nEditIndex = editIndex;
    m_pTopicDlg->LoadTopic();
    m_pTopicDlg->Raise();
}

void CMqttTopicsPage::OnListClick()
{
    if (m_pTopicDlg != nullptr)
        OpenTopicDialog(false, false);
}

void CMqttTopicsPage::DeleteSelectedTopics()
{
    if (FirstSelectedRow() < 0)
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Topics(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    bool removed = false;
    // Each pass deletes one selected row; e.g. with rows 2 and 5 selected, deleting row 2 shifts
    // row 5 to 4, and searching after row 1 finds it.
    for (long row = FirstSelectedRow(); row != -1;) {
        const int index = TopicIndexOfRow(row);
        if (index < 0) {
            row = m_pList->GetNextSelectedItem(row);
            continue;
        }
        if (IsTopicUsedInLadder(m_topics[static_cast<size_t>(index)].topicId)) {
            TopicsError("Selected Topic is already used in ladder.");
            // Deleting stops here; topics already removed in earlier passes stay removed.
            break;
        }
        m_topics.erase(m_topics.begin() + index);
        m_pList->DeleteItem(row);
        removed = true;
        // The next selected row now stands where this one was.
        row = m_pList->GetNextSelectedItem(row - 1);
    }
    // The open dialog's edit index may now point at a different topic, so it is retargeted on the
    // current selection.
    if (removed && m_pTopicDlg != nullptr)
        OpenTopicDialog(false, false);
    UpdateButtons();
}

void CMqttTopicsPage::ShowContextMenu()
{
    // No context menu while the topic dialog is open.
    if (m_pTopicDlg != nullptr || MqttSetupReadOnly())
        return;
    wxMenu menu;
    menu.Append(kIdMenuAddEdit, "Add/Edit");
    menu.Append(kIdMenuDelete, "Delete");
    menu.Enable(kIdMenuDelete, FirstSelectedRow() >= 0);
    PopupMenu(&menu);
}

std::string CMqttTopicsPage::ExportTopics(plat::ui::CQvProgressDlg* progress) const
{
    // Topics are written in working-list order, not in the order the sorted rows show.
    std::string text = MqttCsvTopicHeader();
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(m_topics.size()));
    for (size_t i = 0; i < m_topics.size(); ++i) {
        if (progress != nullptr)
            progress->SetText3(
                FormatString("Exporting Topic %d of %d Topics", static_cast<int>(i + 1), static_cast<int>(m_topics.size())),
                true);
        text += MqttCsvTopicLine(m_topics[i]);
    }
    return text;
}

std::string CMqttTopicsPage::ImportTopicLine(const std::string& line)
{
    size_t index = 0;
    // The helper adds or updates the topic in m_topics and reports its index; the row is refreshed
    // only when no error came back.
    std::string error = ImportMqttTopicLine(m_topics, line, &index);
    if (error.empty())
        FillRow(index);
    return error;
}
