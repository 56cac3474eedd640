#pragma once
// The topic tree of the Sparkplug publish page: the device's namespace as
// three fixed roots (group ID, node ID under it, device ID under that), the
// user's topics below the device root, nested to any depth, and one item per
// published tag ("tag metric") inside its topic. The tree keeps its own node
// records, loaded from a configuration's topics and published tags and
// stored back into them; the items, the selection and every editing
// operation live here, so that the page's tree window only shows the items
// and hands the user's actions on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "networks/SparkPlugConfiguration.h"

class CTagList;

/// One topic or tag metric.
struct TopicTreeNode {
    static constexpr size_t kNameSize = 64;
    uint32_t topicId = 0;        ///< unique among topics; 0 for a tag metric
    uint32_t parentTopicId = 0;  ///< the topic it belongs to; 1 is the device topic
    std::string name;            ///< at most 63 characters
    CTagList* tag = nullptr;     ///< the published tag; null for a topic (not owned)
    uint32_t flags = 0;          ///< SPARKPLUG_TAG_FLAG bits
    /// The published tag's ID, kept when the tag left the project, so that
    /// storing the tree loses no published tag.
    uint32_t tagId = 0;
};

/// Raised through the owner callback after the change is made.
enum TopicTreeNotification : int {
    SelectionChanged = 0,
    TagsDropped = 1,
    NodeRemoved = 2,  ///< once per removed node, before it is freed
    TagFlagsChanged = 3,
    NodeRenamed = 4,
    TagAdded = 5,
};

/// The exchange directions of ExchangeWithConfiguration.
enum TOPIC_TREE_EXCHANGE : int {
    TOPIC_TREE_LOAD = 0,
    TOPIC_TREE_STORE_AND_FREE = 1,
    TOPIC_TREE_STORE = 2,
};

/// An item of the tree: one of the three roots, or the item of a node.
struct TopicTreeItem {
    enum Kind { GroupRoot, NodeRoot, DeviceRoot, NodeItem };
    Kind kind = NodeItem;
    TopicTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TopicTreeItem>> children;
    TopicTreeNode* node = nullptr;  ///< null for the roots
    std::string text;
    bool bold = false;
    bool expanded = false;
};

/// How the caret moved, for the selection rules.
struct TopicTreeCaretMove {
    bool byMouse = false;
    bool ctrl = false;
    bool shift = false;
};

/// One line of the context menu; id 0 is a separator.
struct TopicTreeMenuEntry {
    int id = 0;
    std::string text;
    bool operator==(const TopicTreeMenuEntry&) const = default;
};

/// Commands of the context menu.
enum TopicTreeMenuCommand : int {
    kTopicMenuExpand = 32986,
    kTopicMenuCollapse = 32987,
    kTopicMenuExpandAll = 32988,
    kTopicMenuCollapseAll = 32989,
    kTopicMenuToggleReadWrite = 32990,
    kTopicMenuTopicReadWrite = 32991,
    kTopicMenuTopicReadOnly = 32992,
    kTopicMenuSelectionReadWrite = 32993,
    kTopicMenuSelectionReadOnly = 32994,
    kTopicMenuToggleStore = 32995,
    kTopicMenuTopicStore = 32996,
    kTopicMenuTopicNoStore = 32997,
    kTopicMenuSelectionStore = 32998,
    kTopicMenuSelectionNoStore = 32999,
    kTopicMenuRemoveTopicTags = 33000,
    kTopicMenuSelectTopicTags = 33001,
    kTopicMenuAddTopic = 33002,
    kTopicMenuRename = 33003,
    kTopicMenuRemove = 33004,
};

/// What a label edit starts with.
struct TopicTreeLabelEdit {
    std::string text;
    size_t limit = 0;  ///< characters
};

/// How a label edit ended.
struct TopicTreeLabelResult {
    bool accepted = false;
    /// The name was refused with a message: the edit starts again with it.
    bool reopen = false;
    std::string reopenText;
};

class CMqttTopicsTreeCtrl {
public:
    static constexpr size_t kMaxPublishTags = CSparkPlugConfiguration::kMaxPublishTags;
    using OwnerCallback = void (*)(TopicTreeNotification code, void* parentWindow, TopicTreeNode* node);

    CMqttTopicsTreeCtrl();
    ~CMqttTopicsTreeCtrl();
    CMqttTopicsTreeCtrl(const CMqttTopicsTreeCtrl&) = delete;
    CMqttTopicsTreeCtrl& operator=(const CMqttTopicsTreeCtrl&) = delete;

    /// The General page's three ID texts, shown by the roots and written by their renaming.
    void SetIdTexts(std::string* groupId, std::string* nodeId, std::string* deviceId,
                    size_t size = SparkPlugNodeSettings::kIdSize);
    void SetOwnerCallback(OwnerCallback callback, void* parentWindow);

    /// Loads the records into nodes, or stores the nodes into them (and frees them).
    void ExchangeWithConfiguration(std::vector<SparkPlugTopic>& topics, std::vector<SparkPlugPublishTag>& publishTags,
                                   int mode);
    /// Builds the items from the nodes: the roots, then each node under its topic.
    void PreSubclassWindow();
    /// The three root texts from the ID texts.
    void RefreshRootLabels();

    /// A new topic under the caret item, whose label editing is then asked for.
    bool AddTopic();
    /// Publishes the tag in the caret topic; false when refused.
    bool AddTagToSelectedTopic(CTagList* tag);
    /// Asks, then removes every selected item with its children.
    void RemoveSelected();
    void RemoveNode(TopicTreeItem* item, std::vector<TopicTreeItem*>* list, bool deleteItems);
    /// Asks, then removes the tag metrics directly under the caret topic.
    void RemoveAllTagsOfTopic();
    /// Sets, clears or toggles a flag bit (0 read-write, 1 store).
    void SetTagFlag(TopicTreeItem* item, int bit, bool set, bool toggle, bool useSelection);

    /// Starting a rename; none when refused.
    [[nodiscard]] std::optional<TopicTreeLabelEdit> OnBeginLabelEdit(TopicTreeItem* item) const;
    /// Ending it; a null text is Escape.
    TopicTreeLabelResult OnEndLabelEdit(TopicTreeItem* item, const std::string* text);
    /// The item whose label editing an operation asked for (AddTopic), once.
    [[nodiscard]] TopicTreeItem* TakeLabelEditRequest();

    // Queries.
    [[nodiscard]] bool IsTopicOrTag(const TopicTreeItem* item, bool wantTag) const;
    [[nodiscard]] bool AreAllSelectedTags() const;
    [[nodiscard]] TopicTreeItem* FindItemByNode(const TopicTreeNode* node) const;
    [[nodiscard]] TopicTreeNode* FindNodeOfTag(const CTagList* tag) const;
    [[nodiscard]] std::vector<TopicTreeItem*> GetTagChildren(const TopicTreeItem* item = nullptr) const;
    [[nodiscard]] bool NameExistsAmongChildren(const TopicTreeItem* parent, const std::string& name,
                                               const TopicTreeItem* except, bool tagMetrics) const;
    [[nodiscard]] static std::string GetNodeText(const TopicTreeNode& node);

    // Selection, moving and the menu (the window hands the user's actions on).
    /// The caret moved to item: the selection follows the rules of the move;
    /// anchor is the caret when Shift went down (none: the item itself).
    void OnSelChanged(TopicTreeItem* item, TopicTreeCaretMove move, TopicTreeItem* anchor);
    /// The items a user sees, top to bottom (children of collapsed items are hidden).
    [[nodiscard]] std::vector<TopicTreeItem*> VisibleItems() const;
    void SelectNodes(const std::vector<TopicTreeNode*>& nodes);
    void SelectAllTagsOfTopic();
    /// Expands or collapses the item and everything under it (the whole tree for none).
    void ExpandOrCollapse(TopicTreeItem* item, bool collapse);
    /// Why dragged may not go onto target; empty when it may.
    [[nodiscard]] std::string GetDropError(const TopicTreeItem* dragged, const TopicTreeItem* target) const;
    /// Moves the selected items (not those inside another selected one) under
    /// target; returns the refusals, one per line, for one message.
    std::string MoveSelectedItems(TopicTreeItem* target);
    /// Tags of the owner's list were dropped on target: it becomes the caret and the owner is told.
    void OnTagsDropped(TopicTreeItem* target);
    /// The context menu of the caret item and the selection.
    [[nodiscard]] std::vector<TopicTreeMenuEntry> BuildContextMenu(const TopicTreeItem* clicked) const;
    /// Runs a menu command; 33003 asks for the label editing of the caret item.
    void OnMenuCommand(int id);

    void SetSelection(std::vector<TopicTreeItem*> items);
    void SetCaret(TopicTreeItem* item) { m_caret = item; }
    [[nodiscard]] TopicTreeItem* GetCaret() const { return m_caret; }
    [[nodiscard]] const std::vector<TopicTreeItem*>& GetSelection() const { return m_selection; }

    [[nodiscard]] TopicTreeItem* GroupRoot() const { return m_groupRoot.get(); }
    [[nodiscard]] TopicTreeItem* NodeRoot() const { return m_nodeRoot; }
    [[nodiscard]] TopicTreeItem* DeviceRoot() const { return m_deviceRoot; }
    [[nodiscard]] const std::vector<std::unique_ptr<TopicTreeNode>>& Nodes() const { return m_nodes; }
    [[nodiscard]] const std::vector<TopicTreeNode*>& PublishedTags() const { return m_publishedTags; }

private:
    void Notify(TopicTreeNotification code, TopicTreeNode* node = nullptr) const;
    [[nodiscard]] bool IsRoot(const TopicTreeItem* item) const { return item != nullptr && item->kind != TopicTreeItem::NodeItem; }
    [[nodiscard]] bool IsTopicItem(const TopicTreeItem* item) const;
    [[nodiscard]] uint32_t TopicIdOf(const TopicTreeItem* item) const;
    [[nodiscard]] std::string* IdTextOf(const TopicTreeItem* item) const;
    void InsertChildNodes(TopicTreeItem* parent, uint32_t topicId, std::vector<TopicTreeNode*>& pending);
    TopicTreeItem* InsertNodeItem(TopicTreeItem* parent, TopicTreeNode* node, size_t position);
    [[nodiscard]] size_t GetTagInsertPosition(const TopicTreeItem* topic) const;
    std::unique_ptr<TopicTreeItem> DetachItem(TopicTreeItem* item);
    void Unselect(const TopicTreeItem* item);
    void FreeNodes();
    void AppendTopicMenuItems(const TopicTreeItem* item, std::vector<TopicTreeMenuEntry>& menu) const;

    std::string* m_groupId = nullptr;
    std::string* m_nodeId = nullptr;
    std::string* m_deviceId = nullptr;
    size_t m_idSize = SparkPlugNodeSettings::kIdSize;
    OwnerCallback m_callback = nullptr;
    void* m_parentWindow = nullptr;
    std::unique_ptr<TopicTreeItem> m_groupRoot;
    TopicTreeItem* m_nodeRoot = nullptr;
    TopicTreeItem* m_deviceRoot = nullptr;
    std::vector<std::unique_ptr<TopicTreeNode>> m_nodes;
    std::vector<TopicTreeNode*> m_publishedTags;
    std::vector<TopicTreeItem*> m_selection;
    TopicTreeItem* m_caret = nullptr;
    TopicTreeItem* m_labelEditRequest = nullptr;
};

/// Letters, digits, "_" (and backspace, for typing).
[[nodiscard]] bool IsValidNameChar(char c);
/// False for an empty name; otherwise every invalid character either fails
/// the check or, with repair, becomes "_".
bool CheckName(std::string& name, bool repair);
/// A drag's text: the first 10 names, one a line, and "..." when there are more.
[[nodiscard]] std::string BuildDragText(const std::vector<std::string>& names);
