#pragma once
// "Publish Tags" of the "Sparkplug Setup" sheet: the project tags not yet
// published (with the tag filter), the topic tree with its operations, and
// every published tag with its metric name, access and store flag. The tree
// holds the truth; the two lists are views the tree's notifications keep up.

#include <cstdint>
#include <string>
#include <vector>

#include "networks/TopicTree.h"
#include "platform/ui/IdSheet.h"
#include "platform/ui/QvListCtrls.h"

class CTagFilterComboBox;
class CTagList;
class CTopicTreeWindow;
class wxSizer;

/// The available list (tags) or the published list (tag nodes); a row's item data is an index into them.
class CSparkPlugPubListCtrl : public plat::ui::CSortListCtrl {
public:
    enum Column { kName, kAddress, kType, kMetric, kReadWrite, kStore };

    void ShowTags(const std::vector<CTagList*>* tags);
    void ShowNodes(const std::vector<TopicTreeNode*>* nodes);
    [[nodiscard]] CTagList* TagAtRow(long row) const;
    [[nodiscard]] TopicTreeNode* NodeAtRow(long row) const;
    [[nodiscard]] std::vector<long> SelectedRows() const;
    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;

    bool m_bPublished = false;

protected:
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

private:
    [[nodiscard]] CTagList* TagOf(uint32_t itemData) const;
    void Renumber(size_t count);

    const std::vector<CTagList*>* m_pTags = nullptr;
    const std::vector<TopicTreeNode*>* m_pNodes = nullptr;
    mutable wxItemAttr m_typeAttr;
};

/// "Publish Tags" (dialog 1207).
class CSparkPlugPubPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 1207;
    static constexpr int kIdHideAvailable = 1072, kIdAvailable = 1653, kIdNameFilter = 1000, kIdTagFilter = 1030,
                         kIdAddTags = 1171, kIdPublishedCount = 1312, kIdTree = 1778, kIdAddTopic = 1173,
                         kIdRename = 1004, kIdRemove = 1172, kIdReadOnly = 1005, kIdReadWrite = 1013,
                         kIdStoreOn = 1006, kIdStoreOff = 1064, kIdPublishedLabel = 1391, kIdPublished = 1654,
                         kIdHidePublished = 1069, kIdListReadOnly = 1011, kIdListReadWrite = 1065,
                         kIdListStoreOn = 1066, kIdListStoreOff = 1067, kIdListRemove = 1174;
    static constexpr size_t kMaxPublishTags = CMqttTopicsTreeCtrl::kMaxPublishTags;

    CSparkPlugPubPage(wxWindow* book, CMqttTopicsTreeCtrl& tree);
    ~CSparkPlugPubPage() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;

    void OnAddSelectedTags();
    void OnBeginDragAvailableTags();
    /// The flag (0 read-write, 1 store) set or cleared on the published list's selected tags, or their removal.
    void ApplyToSelectedPublishedTags(int bit, bool value, bool remove);
    void SyncSelection(bool fromTree);
    void OnFilterChanged();
    void OnFilterTextChanged();
    void OnTogglePane(int buttonId);
    void RefillPublishedList();
    void UpdateControlStates();
    static void OnTreeNotification(TopicTreeNotification code, void* parentWindow, TopicTreeNode* node);

    [[nodiscard]] CSparkPlugPubListCtrl* AvailableList() const { return m_pAvailable; }
    [[nodiscard]] CSparkPlugPubListCtrl* PublishedList() const { return m_pPublished; }
    [[nodiscard]] CTopicTreeWindow* TreeWindow() const { return m_pTreeWindow; }
    [[nodiscard]] CTagFilterComboBox* TagFilter() const { return m_pFilter; }

    std::vector<CTagList*> candidateTags;

private:
    void RefreshAvailableList();
    [[nodiscard]] bool ShowsPublishedTag(const CTagList* tag) const;
    void SetTreeFlag(int bit, bool value);

    CMqttTopicsTreeCtrl& m_tree;
    CTopicTreeWindow* m_pTreeWindow = nullptr;
    CSparkPlugPubListCtrl* m_pAvailable = nullptr;
    CSparkPlugPubListCtrl* m_pPublished = nullptr;
    CTagFilterComboBox* m_pFilter = nullptr;
    std::vector<CTagList*> m_availableTags;
    std::vector<TopicTreeNode*> m_publishedNodes;
    wxSizer* m_pAvailablePane = nullptr;
    wxSizer* m_pPublishedPane = nullptr;
    bool m_bAvailableHidden = false;
    bool m_bPublishedHidden = false;
    long m_nFocusedRow = -1;
    size_t m_nPublishedSelected = 0;
    bool m_bSyncing = false;
    bool m_bClosing = false;
};
