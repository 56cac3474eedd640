/*
 * Builds the page where project tags are attached to the topic tree for publishing. It has three
 * panes: a list of unpublished tags narrowed by the filter combo and a name box, the tree window
 * with its topic and flag buttons, and a list of the tree's tag nodes with metric, access and
 * store columns. The tree control owns the data. Both lists hold only indexes into vectors the
 * page keeps (candidateTags, m_availableTags, m_publishedNodes), and they are re-numbered whenever
 * those vectors change. OnInitDialog must run before the lists are used, since it adds their
 * columns, fills the vectors and installs OnTreeNotification as the tree's callback, which the
 * destructor removes. Selection flows both ways between the tree and the published list through
 * SyncSelection, and m_bSyncing stops each side from echoing the other's changes.
 */
#include "networks/ui/SparkPlugPubPage.h"

#include <algorithm>
#include <cstdio>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "app/ui/QvCheckComboBox.h"
#include "networks/ui/MqttSetupSheet.h"
#include "networks/ui/SparkPlugSheet.h"
#include "networks/ui/TopicTreeWindow.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ui/TagUiColours.h"

namespace {

// Fills the single %d of format with the publish limit. snprintf cuts a result longer than 95
// characters and still ends it with a NUL, so the returned string is always terminated.
std::string SparkPlugLimitText(const char* format)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(CSparkPlugPubPage::kMaxPublishTags));
    return text;
}

}  // namespace

// ---- the two lists -----------------------------------------------------------------------

void CSparkPlugPubListCtrl::Renumber(size_t count)
{
    // The selection is cleared first because after this call every index stands for a different
    // element. Row i then gets item data i, so a row maps straight to the i-th element of whatever
    // vector the list shows; for example, a count of 3 gives the data 0, 1 and 2.
    SelectAll(false);
    m_arrItemData.clear();
    for (size_t i = 0; i < count; ++i)
        m_arrItemData.push_back(static_cast<uint32_t>(i));
    UpdateItemCount();
    Refresh();
}

// Keeps a pointer to the caller's vector, not a copy. The vector must therefore outlive the list,
// and any change to it needs another ShowTags to re-number the rows. A null pointer shows an empty
// list.
void CSparkPlugPubListCtrl::ShowTags(const std::vector<CTagList*>* tags)
{
    m_pTags = tags;
    Renumber(tags != nullptr ? tags->size() : 0);
}

// Like ShowTags, but for the published list. The node vector is borrowed by pointer and must be
// shown again after each change.
void CSparkPlugPubListCtrl::ShowNodes(const std::vector<TopicTreeNode*>* nodes)
{
    m_pNodes = nodes;
    Renumber(nodes != nullptr ? nodes->size() : 0);
}

// In the published list, item data indexes m_pNodes and the tag is taken from that node; otherwise
// it indexes m_pTags. A missing vector or an index past its end gives null instead of reading out
// of range.
CTagList* CSparkPlugPubListCtrl::TagOf(uint32_t itemData) const
{
    if (m_bPublished)
        return m_pNodes != nullptr && itemData < m_pNodes->size() ? (*m_pNodes)[itemData]->tag : nullptr;
    return m_pTags != nullptr && itemData < m_pTags->size() ? (*m_pTags)[itemData] : nullptr;
}

// A row whose item data cannot be read gives null, just like an index that TagOf rejects.
CTagList* CSparkPlugPubListCtrl::TagAtRow(long row) const
{
    uint32_t data = 0;
    return RowItemData(row, data) ? TagOf(data) : nullptr;
}

// Nodes exist only in the published list, so for the available list this always returns null.
TopicTreeNode* CSparkPlugPubListCtrl::NodeAtRow(long row) const
{
    uint32_t data = 0;
    if (!m_bPublished || m_pNodes == nullptr || !RowItemData(row, data) || data >= m_pNodes->size())
        return nullptr;
    return (*m_pNodes)[data];
}

// Walks GetNextSelectedItem from -1 until it returns a negative value, so the rows come out in
// ascending order.
std::vector<long> CSparkPlugPubListCtrl::SelectedRows() const
{
    std::vector<long> rows;
    for (long row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row))
        rows.push_back(row);
    return rows;
}

// The available list asks only for the first three columns. The metric, access and store columns
// come from the node and stay empty when there is none. Access reads "R/W" when
// SPARKPLUG_TAG_READ_WRITE is set in the flags and "R/O" otherwise; store reads "Yes" or "No" from
// SPARKPLUG_TAG_STORE.
std::string CSparkPlugPubListCtrl::GetCellText(uint32_t itemData, long, int column, int) const
{
    const CTagList* tag = TagOf(itemData);
    const TopicTreeNode* node =
        m_bPublished && m_pNodes != nullptr && itemData < m_pNodes->size() ? (*m_pNodes)[itemData] : nullptr;
    switch (column) {
    case kName: return tag != nullptr ? tag->m_strName : std::string();
    case kAddress: return tag != nullptr ? tag->m_strAddress : std::string();
    case kType: return tag != nullptr ? GetDataTypeShortName(tag->m_nDataType) : std::string();
    case kMetric: return node != nullptr ? node->name : std::string();
    case kReadWrite:
        return node == nullptr ? std::string() : (node->flags & SPARKPLUG_TAG_READ_WRITE) != 0 ? "R/W" : "R/O";
    case kStore: return node == nullptr ? std::string() : (node->flags & SPARKPLUG_TAG_STORE) != 0 ? "Yes" : "No";
    default: return {};
    }
}

// An attribute that OnGetItemAttr supplies for the row wins for every column. Otherwise, only the
// Address and Type cells of a row with a tag take the text colour of the tag's data type. A single
// mutable attribute object serves every cell, so the returned pointer holds only until the next
// call.
wxItemAttr* CSparkPlugPubListCtrl::OnGetItemColumnAttr(long item, long column) const
{
    wxItemAttr* base = OnGetItemAttr(item);
    const CTagList* tag = TagAtRow(item);
    if (base != nullptr || tag == nullptr || (column != kAddress && column != kType))
        return base;
    m_typeAttr.SetTextColour(TagColourToWx(tag->GetDataTypeColor()));
    return &m_typeAttr;
}

// ---- the page ----------------------------------------------------------------------------

CSparkPlugPubPage::CSparkPlugPubPage(wxWindow* book, CMqttTopicsTreeCtrl& tree) : m_tree(tree)
{
    Create(book, kDialogId);
    SetPageTitle("Publish Tags");
    // Ordinary buttons are 100 pixels wide. Callers pass wxDefaultSize for the long add button and
    // a height of 44 for the two-line labels.
    const auto button = [this](int id, const char* text, wxSize size = wxSize(100, -1)) {
        return new wxButton(this, id, text, wxDefaultPosition, size);
    };
    auto* panes = new wxBoxSizer(wxHORIZONTAL);

    m_pAvailablePane = new wxBoxSizer(wxVERTICAL);
    m_pAvailablePane->Add(new wxStaticText(this, wxID_ANY, "Available Tags:"));
    m_pAvailable = new CSparkPlugPubListCtrl();
    m_pAvailable->Create(this, kIdAvailable, wxDefaultPosition, wxSize(270, 250));
    m_pAvailablePane->Add(m_pAvailable, 1, wxEXPAND | wxTOP, 2);
    m_pAvailablePane->Add(new wxStaticText(this, wxID_ANY, "Filter by TagName"), 0, wxTOP, 4);
    m_pAvailablePane->Add(new wxTextCtrl(this, kIdNameFilter), 0, wxEXPAND);
    m_pAvailablePane->Add(new wxStaticText(this, wxID_ANY, "Filter Tags"), 0, wxTOP, 4);
    m_pFilter = new CTagFilterComboBox();
    m_pFilter->Create(this, kIdTagFilter);
    m_pAvailablePane->Add(m_pFilter, 0, wxEXPAND);
    m_pAvailablePane->Add(button(kIdAddTags, "Add Selected Tag(s) to Selected Topic", wxDefaultSize), 0,
                          wxEXPAND | wxTOP, 4);
    panes->Add(m_pAvailablePane, 0, wxEXPAND | wxRIGHT, 6);

    auto* treePane = new wxBoxSizer(wxVERTICAL);
    auto* treeHead = new wxBoxSizer(wxHORIZONTAL);
    // This "<" toggles the available pane, and OnTogglePane flips its arrow and tooltip.
    treeHead->Add(new wxButton(this, kIdHideAvailable, "<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    // UpdateControlStates replaces this label with the published count and the limit.
    treeHead->Add(new wxStaticText(this, kIdPublishedCount, "Published Tags:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    treePane->Add(treeHead);
    m_pTreeWindow = new CTopicTreeWindow(this, kIdTree, m_tree);
    m_pTreeWindow->SetMinSize(wxSize(320, 250));
    treePane->Add(m_pTreeWindow, 1, wxEXPAND | wxTOP, 2);
    // Two rows of four cells hold the seven tree buttons, so one cell stays empty.
    auto* treeButtons = new wxGridSizer(2, 4, 4, 4);
    for (const auto& [id, text] :
         {std::pair{kIdAddTopic, "Add\nTopic"}, std::pair{kIdRename, "Rename [F2]\nTopic/Metric"},
          std::pair{kIdRemove, "Remove\nTopics/Tags"}, std::pair{kIdReadOnly, "Make Tag(s)\nRead Only"},
          std::pair{kIdReadWrite, "Make Tag(s)\nRead Wriite"}, std::pair{kIdStoreOn, "Enable\nTag(s) Store"},
          std::pair{kIdStoreOff, "Disable\nTag(s) Store"}})
        treeButtons->Add(button(id, text, wxSize(-1, 44)), 0, wxEXPAND);
    treePane->Add(treeButtons, 0, wxEXPAND | wxTOP, 4);
    panes->Add(treePane, 1, wxEXPAND | wxRIGHT, 6);

    m_pPublishedPane = new wxBoxSizer(wxVERTICAL);
    auto* publishedHead = new wxBoxSizer(wxHORIZONTAL);
    publishedHead->Add(new wxStaticText(this, kIdPublishedLabel, "Published Tags:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPublishedPane->Add(publishedHead);
    m_pPublished = new CSparkPlugPubListCtrl();
    // Set before Create so that TagOf, NodeAtRow and GetCellText treat item data as node indexes
    // from the first paint.
    m_pPublished->m_bPublished = true;
    m_pPublished->Create(this, kIdPublished, wxDefaultPosition, wxSize(420, 250));
    m_pPublishedPane->Add(m_pPublished, 1, wxEXPAND | wxTOP, 2);
    // The published list's own buttons have no place in this dialog; they stay hidden.
    auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] :
         {std::pair{kIdListReadOnly, "Make\nRead Only"}, std::pair{kIdListReadWrite, "Make\nRead Write"},
          std::pair{kIdListStoreOn, "Enable\nStore"}, std::pair{kIdListStoreOff, "Disable\nStore"},
          std::pair{kIdListRemove, "Delete\n[DEL]"}}) {
        // These buttons still carry their ids, so UpdateControlStates can enable them and the
        // shared button handler can dispatch them.
        wxButton* hidden = button(id, text, wxSize(-1, 44));
        hidden->Hide();
        listButtons->Add(hidden);
    }
    m_pPublishedPane->Add(listButtons);
    panes->Add(m_pPublishedPane, 0, wxEXPAND);
    // The published pane's toggle stays out of the pane it shows and hides.
    auto* hidePublished = new wxButton(this, kIdHidePublished, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    hidePublished->Hide();
    panes->Add(hidePublished, 0, wxLEFT, 2);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panes, 1, wxEXPAND | wxALL, 6);
    SetSizer(top);

    // One handler serves every button on the page, keyed by id. The bit argument picks the flag: 0
    // for read-write and 1 for store. Ids it does not know are skipped so that other handlers
    // still see them.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case kIdAddTags: OnAddSelectedTags(); break;
        case kIdAddTopic: m_pTreeWindow->OnMenuCommand(kTopicMenuAddTopic); break;
        case kIdRename: m_pTreeWindow->OnMenuCommand(kTopicMenuRename); break;
        case kIdRemove: m_pTreeWindow->OnMenuCommand(kTopicMenuRemove); break;
        // These four act on the tree's own selection, while the kIdList cases below act on the
        // rows selected in the published list.
        case kIdReadOnly: SetTreeFlag(0, false); break;
        case kIdReadWrite: SetTreeFlag(0, true); break;
        case kIdStoreOff: SetTreeFlag(1, false); break;
        case kIdStoreOn: SetTreeFlag(1, true); break;
        case kIdListReadOnly: ApplyToSelectedPublishedTags(0, false, false); break;
        case kIdListReadWrite: ApplyToSelectedPublishedTags(0, true, false); break;
        case kIdListStoreOff: ApplyToSelectedPublishedTags(1, false, false); break;
        case kIdListStoreOn: ApplyToSelectedPublishedTags(1, true, false); break;
        // Removal passes bit 0 and false only to fill the arguments; with remove set, the flag
        // arguments are not used.
        case kIdListRemove: ApplyToSelectedPublishedTags(0, false, true); break;
        case kIdHideAvailable:
        case kIdHidePublished: OnTogglePane(event.GetId()); break;
        default: event.Skip(); break;
        }
    });
    // Activating a row, for example by double-clicking it, adds the selection just like the add
    // button does.
    m_pAvailable->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnAddSelectedTags(); });
    m_pAvailable->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent&) { OnBeginDragAvailableTags(); });
    // Focus events are bound as well so the button states also follow keyboard moves.
    for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED}) {
        m_pAvailable->Bind(type, [this](wxListEvent& event) {
            // m_bClosing skips updates while the destructor destroys the lists, which still fire
            // these events as their rows go.
            if (!m_bClosing)
                UpdateControlStates();
            event.Skip();
        });
        m_pPublished->Bind(type, [this](wxListEvent& event) {
            if (!m_bClosing) {
                // A selection made in the published list is pushed to the tree first, and the
                // buttons are updated afterwards.
                SyncSelection(false);
                UpdateControlStates();
            }
            event.Skip();
        });
    }
    // Delete is consumed only when rows are selected; otherwise the key goes on to the default
    // handling.
    m_pPublished->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE && !m_pPublished->SelectedRows().empty())
            ApplyToSelectedPublishedTags(0, false, true);
        else
            event.Skip();
    });
    m_pFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFilterChanged(); });
    // Text events from every child reach this handler, but only the name filter box triggers a
    // refilter.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetId() == kIdNameFilter)
            OnFilterTextChanged();
    });
}

CSparkPlugPubPage::~CSparkPlugPubPage()
{
    // The lists report their rows' going while they are destroyed.
    m_bClosing = true;
    // Unhooks the page from the tree so that the tree no longer calls OnTreeNotification with this
    // page once it is gone.
    m_tree.SetOwnerCallback(nullptr, nullptr);
    // Children are destroyed here, while m_bClosing is set and the page's members still exist,
    // rather than later in the base destructors.
    DestroyChildren();
}

bool CSparkPlugPubPage::OnInitDialog()
{
    // Loads the tree if the sheet has not done so already; a second call to LoadTopicTree returns
    // at once.
    if (auto* sheet = dynamic_cast<CSparkPlugSheet*>(GetSheet()))
        sheet->LoadTopicTree();
    FindWindow(kIdHideAvailable)->SetToolTip("Hide Available Tags");
    FindWindow(kIdHidePublished)->SetToolTip("Hide Published Tags");
    m_pAvailable->InitListStyle(false, -1);
    m_pPublished->InitListStyle(false, -1);
    for (const auto& [text, width] : {std::pair{"Name", 150}, std::pair{"Address", 60}, std::pair{"Type", 50}})
        m_pAvailable->AppendColumn(text, wxLIST_FORMAT_LEFT, width);
    for (const auto& [text, width] : {std::pair{"Name", 150}, std::pair{"Address", 60}, std::pair{"Type", 50},
                                      std::pair{"Metric", 50}, std::pair{"R/W", 50}, std::pair{"Store", 50}})
        m_pPublished->AppendColumn(text, wxLIST_FORMAT_LEFT, width);

    m_tree.PreSubclassWindow();
    m_pTreeWindow->Sync();
    // Candidates are project tags that have no node in the tree, so a tag that is already
    // published never shows as available.
    candidateTags.clear();
    for (CTagList* tag : GetProjectTagList())
        if (m_tree.FindNodeOfTag(tag) == nullptr)
            candidateTags.push_back(tag);
    // The filter keeps pointers to both vectors and writes its result into m_availableTags. Both
    // vectors must stay at these addresses for as long as the filter is used.
    m_pFilter->m_pInputTags = &candidateTags;
    m_pFilter->m_pOutputTags = &m_availableTags;
    m_pFilter->FilterTags(&candidateTags, &m_availableTags);
    RefreshAvailableList();
    RefillPublishedList();
    // Installed only after both lists are filled. From here on, tree changes reach the page only
    // through OnTreeNotification.
    m_tree.SetOwnerCallback(&CSparkPlugPubPage::OnTreeNotification, this);
    UpdateControlStates();
    return IdSheetPage::OnInitDialog();
}

bool CSparkPlugPubPage::OnSetActive()
{
    // The General page may have changed the IDs.
    m_tree.RefreshRootLabels();
    // Before OnInitDialog the tree window has not been filled yet, so syncing waits until the page
    // is initialized.
    if (m_pTreeWindow != nullptr && IsPageInitialized())
        m_pTreeWindow->Sync();
    return IdSheetPage::OnSetActive();
}

bool CSparkPlugPubPage::ShowsPublishedTag(const CTagList* tag) const
{
    // The name filter box narrows the available tags only.
    if (tag == nullptr)
        return true;
    // Empties the search text so that only the combo's filter decides, then restores it. The name
    // box therefore never hides published tags. A null tag counts as shown.
    const std::string searchText = std::exchange(m_pFilter->m_strSearchText, std::string());
    const bool shown = m_pFilter->TagMatchesFilter(tag);
    m_pFilter->m_strSearchText = searchText;
    return shown;
}

void CSparkPlugPubPage::RefreshAvailableList() { m_pAvailable->ShowTags(&m_availableTags); }

void CSparkPlugPubPage::RefillPublishedList()
{
    m_publishedNodes.clear();
    for (TopicTreeNode* node : m_tree.PublishedTags())
        if (ShowsPublishedTag(node->tag))
            m_publishedNodes.push_back(node);
    // ShowNodes clears the selection, which fires deselect events. With m_bSyncing raised,
    // SyncSelection ignores them instead of pushing an empty selection to the tree.
    const bool wasSyncing = std::exchange(m_bSyncing, true);
    m_pPublished->ShowNodes(&m_publishedNodes);
    m_bSyncing = wasSyncing;
    // The rows were re-numbered with nothing selected, so the remembered count and focused row
    // start over.
    m_nPublishedSelected = 0;
    m_nFocusedRow = -1;
}

void CSparkPlugPubPage::UpdateControlStates()
{
    const bool locked = MqttSetupReadOnly();
    const size_t availableSelected = m_pAvailable->GetSelectedItemCount();
    const size_t treeSelected = m_tree.GetSelection().size();
    const size_t published = m_tree.PublishedTags().size();
    const bool oneTopic = treeSelected == 1 && m_tree.IsTopicOrTag(nullptr, false);
    const bool allTags = treeSelected > 0 && m_tree.AreAllSelectedTags();
    const bool publishedSelected = m_pPublished->GetSelectedItemCount() > 0;
    // Adding needs a selection in the available list, exactly one tree item that passes
    // IsTopicOrTag, and room under the limit. Once the published count reaches kMaxPublishTags,
    // the button stays disabled even with tags selected.
    EnableDlgItem(kIdAddTags, !locked && availableSelected > 0 && oneTopic && published < kMaxPublishTags);
    EnableDlgItem(kIdRemove, !locked && treeSelected > 0);
    EnableDlgItem(kIdAddTopic, !locked && oneTopic);
    EnableDlgItem(kIdRename, !locked && treeSelected == 1);
    // The tree flag buttons require every selected tree item to be a tag, as AreAllSelectedTags
    // reports.
    for (const int id : {kIdReadOnly, kIdReadWrite, kIdStoreOn, kIdStoreOff})
        EnableDlgItem(id, !locked && allTags);
    for (const int id : {kIdListReadOnly, kIdListReadWrite, kIdListStoreOn, kIdListStoreOff, kIdListRemove})
        EnableDlgItem(id, !locked && publishedSelected);
    char text[64];
    std::snprintf(text, sizeof text, "Published Tags: %d of %d", static_cast<int>(published),
                  static_cast<int>(kMaxPublishTags));
    // The label is set only when its text differs, so it is not rewritten on every selection
    // event.
    if (GetDlgItemText(kIdPublishedCount) != text)
        SetDlgItemText(kIdPublishedCount, text);
}

void CSparkPlugPubPage::OnAddSelectedTags()
{
    if (MqttSetupReadOnly())
        return;
    // Tags are collected before anything changes, because erasing from m_availableTags shifts
    // which tag each later row maps to.
    std::vector<CTagList*> tags;
    for (const long row : m_pAvailable->SelectedRows())
        if (CTagList* tag = m_pAvailable->TagAtRow(row))
            tags.push_back(tag);
    for (CTagList* tag : tags) {
        // Stops at the first tag the tree refuses. Tags before it stay added and leave both
        // vectors, while that tag and the ones after it remain available.
        if (!m_tree.AddTagToSelectedTopic(tag))
            break;
        std::erase(candidateTags, tag);
        std::erase(m_availableTags, tag);
    }
    // Both vectors changed, so the available list must be re-numbered before its rows are read
    // again.
    RefreshAvailableList();
    m_pTreeWindow->Sync();
    UpdateControlStates();
}

void CSparkPlugPubPage::OnBeginDragAvailableTags()
{
    if (MqttSetupReadOnly())
        return;
    // The limit is checked before dragging starts, so a drag that could not add anything never
    // begins.
    if (m_tree.PublishedTags().size() >= kMaxPublishTags) {
        theApp().AppMessageBox(SparkPlugLimitText("Publish tag limit of %d reached."), plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    std::vector<std::string> names;
    for (const long row : m_pAvailable->SelectedRows())
        if (const CTagList* tag = m_pAvailable->TagAtRow(row))
            names.push_back(tag->m_strName);
    if (names.empty())
        return;
    // The drag text carries only names. On a drop the tree reports TagsDropped, and
    // OnTreeNotification then adds whatever is still selected in the available list.
    m_pTreeWindow->BeginDrag(nullptr, BuildDragText(names));
}

void CSparkPlugPubPage::SetTreeFlag(int bit, bool value)
{
    m_tree.SetTagFlag(nullptr, bit, value, false, true);
    // Synced afterwards so the tree window shows the new flags.
    m_pTreeWindow->Sync();
}

void CSparkPlugPubPage::ApplyToSelectedPublishedTags(int bit, bool value, bool remove)
{
    if (MqttSetupReadOnly())
        return;
    if (remove &&
        theApp().AppMessageBox("Remove selected tag(s) from publish?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
            plat::IDYES)
        return;
    // Collecting nodes runs under m_bSyncing, because deselecting the rows about to be removed
    // fires events that would otherwise push the shrinking selection to the tree.
    std::vector<TopicTreeNode*> nodes;
    const bool wasSyncing = std::exchange(m_bSyncing, true);
    for (const long row : m_pPublished->SelectedRows()) {
        if (TopicTreeNode* node = m_pPublished->NodeAtRow(row))
            nodes.push_back(node);
        if (remove)
            m_pPublished->SetItemSelected(row, false, false);
    }
    m_bSyncing = wasSyncing;
    for (TopicTreeNode* node : nodes) {
        // Each node is looked up again as a tree item, and a node with no item is skipped.
        TopicTreeItem* item = m_tree.FindItemByNode(node);
        if (item == nullptr)
            continue;
        if (remove)
            m_tree.RemoveNode(item, nullptr, true);
        else
            m_tree.SetTagFlag(item, bit, value, false, false);
    }
    m_pTreeWindow->Sync();
    UpdateControlStates();
}

void CSparkPlugPubPage::SyncSelection(bool fromTree)
{
    // Guards against re-entry, because each side's selection changes fire the other side's events.
    if (m_bSyncing)
        return;
    m_bSyncing = true;
    if (fromTree) {
        m_pPublished->SelectAll(false);
        // Rows are matched through the node's index in m_publishedNodes, which is the item data
        // Renumber gave them. Tree items without a node, or whose node is not listed, are skipped.
        // The last match is selected once more with the final argument set to true.
        long last = -1;
        for (const TopicTreeItem* item : m_tree.GetSelection()) {
            const auto found = std::find(m_publishedNodes.begin(), m_publishedNodes.end(), item->node);
            if (item->node == nullptr || found == m_publishedNodes.end())
                continue;
            last = m_pPublished->FindItemByData(static_cast<uint32_t>(found - m_publishedNodes.begin()));
            if (last >= 0)
                m_pPublished->SetItemSelected(last, true, false);
        }
        if (last >= 0)
            m_pPublished->SetItemSelected(last, true, true);
        m_nPublishedSelected = m_pPublished->SelectedRows().size();
    } else {
        m_nFocusedRow = m_pPublished->GetFocusedRow();
        const std::vector<long> rows = m_pPublished->SelectedRows();
        const size_t count = rows.size();
        // Pushes to the tree only when the count changed to a non-zero value, or when a single
        // selected row was cleared. Going from 3 to 0 leaves the tree alone, while going from 1 to
        // 0 clears the tree's selection. An unchanged count is not pushed.
        if ((count != m_nPublishedSelected && count != 0) || (m_nPublishedSelected == 1 && count == 0)) {
            std::vector<TopicTreeNode*> nodes;
            TopicTreeNode* focused = nullptr;
            for (const long row : rows) {
                TopicTreeNode* node = m_pPublished->NodeAtRow(row);
                if (node == nullptr)
                    continue;
                // The focused row's node is kept aside and appended last, so nodes.back(), the
                // node scrolled into view, is the focused one.
                if (row == m_nFocusedRow)
                    focused = node;
                else
                    nodes.push_back(node);
            }
            if (focused != nullptr)
                nodes.push_back(focused);
            m_tree.SelectNodes(nodes);
            m_pTreeWindow->SetSelectionHighlight(true, false);
            if (!nodes.empty())
                if (const wxTreeItemId id = m_pTreeWindow->IdOf(m_tree.FindItemByNode(nodes.back())); id.IsOk())
                    m_pTreeWindow->EnsureVisible(id);
        }
        m_nPublishedSelected = count;
    }
    m_bSyncing = false;
}

// The filter narrows both lists, so both are rebuilt and the buttons follow.
void CSparkPlugPubPage::OnFilterChanged()
{
    RefreshAvailableList();
    RefillPublishedList();
    UpdateControlStates();
}

void CSparkPlugPubPage::OnFilterTextChanged()
{
    // The name text goes to the filter, which rewrites m_availableTags before the lists are
    // rebuilt.
    m_pFilter->FilterTagsWithText(GetDlgItemText(kIdNameFilter));
    OnFilterChanged();
}

void CSparkPlugPubPage::OnTogglePane(int buttonId)
{
    const bool available = buttonId == kIdHideAvailable;
    bool& hidden = available ? m_bAvailableHidden : m_bPublishedHidden;
    hidden = !hidden;
    // Showing with the recursive flag also shows every child of the pane, including the hidden
    // list buttons, so the loop below hides them again.
    GetSizer()->Show(available ? m_pAvailablePane : m_pPublishedPane, !hidden, true);
    // The hidden buttons of the published list stay hidden with their pane shown.
    for (const int id : {kIdListReadOnly, kIdListReadWrite, kIdListStoreOn, kIdListStoreOff, kIdListRemove})
        ShowDlgItem(id, false);
    Layout();
    Refresh();
    // The available pane sits on the left, so its arrow is ">" to bring the pane back and "<" to
    // hide it; the published pane's arrows are mirrored.
    const char* arrow = available ? (hidden ? ">" : "<") : (hidden ? "<" : ">");
    SetDlgItemText(buttonId, arrow);
    const std::string tip = std::string(hidden ? "Show" : "Hide") + " " + (available ? "Available" : "Published") + " Tags";
    FindWindow(buttonId)->SetToolTip(plat::ui::ToWx(tip));
}

void CSparkPlugPubPage::OnTreeNotification(TopicTreeNotification code, void* parentWindow, TopicTreeNode* node)
{
    // parentWindow is the pointer given to SetOwnerCallback in OnInitDialog; a null pointer ends
    // the call.
    auto* page = static_cast<CSparkPlugPubPage*>(parentWindow);
    if (page == nullptr)
        return;
    switch (code) {
    case SelectionChanged: page->SyncSelection(true); break;
    case TagsDropped: page->OnAddSelectedTags(); break;
    case NodeRemoved:
        if (node != nullptr && node->tag != nullptr) {
            // A removed tag becomes a candidate again, and it becomes available only if it passes
            // the filter, including the name text.
            page->candidateTags.push_back(node->tag);
            if (page->m_pFilter->TagMatchesFilter(node->tag))
                page->m_availableTags.push_back(node->tag);
            page->RefreshAvailableList();
        }
        std::erase(page->m_publishedNodes, node);
        break;
    // An added node is appended, so rows added later follow the order of notifications rather than
    // the order of PublishedTags().
    case TagAdded:
        if (node != nullptr && page->ShowsPublishedTag(node->tag))
            page->m_publishedNodes.push_back(node);
        break;
    case TagFlagsChanged:
    case NodeRenamed:
        // Only cell text changed, so a repaint is enough and the rows keep their numbers.
        page->m_pPublished->Refresh();
        break;
    }
    // Membership changed, so the published list is re-numbered under m_bSyncing; the cleared
    // selection is not sent to the tree, and the count resets to match.
    if (code == TagsDropped || code == NodeRemoved || code == TagAdded) {
        const bool wasSyncing = std::exchange(page->m_bSyncing, true);
        page->m_pPublished->ShowNodes(&page->m_publishedNodes);
        page->m_bSyncing = wasSyncing;
        page->m_nPublishedSelected = 0;
    }
    page->UpdateControlStates();
}
