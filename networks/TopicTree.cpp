/*
 * Maintains an editor tree of Sparkplug topics and the tag metrics published under them.
 * ExchangeWithConfiguration loads topic and publish-tag records into TopicTreeNode objects owned
 * by m_nodes, and PreSubclassWindow then builds the item tree: group, node and device roots, with
 * topics and tag metrics nested by parent topic id. The same exchange call writes the nodes back
 * later. Items own their child items but only point at nodes, and m_publishedTags lists the
 * tag-metric nodes. Selection, caret and the pending label-edit request point at items, so every
 * removal clears them before items are destroyed. Editing, selection, dragging and menu commands
 * change nodes and items together and report to the owner through an optional callback.
 */
#include "networks/TopicTree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <utility>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// The device root stands for this topic id. Tag metrics carry topic id 0, which
// TopicTreeIsTagMetric also accepts.
constexpr uint32_t kTopicTreeDeviceTopic = 1;
// Upper bound for new topic ids and for the numeric suffixes of generated names.
constexpr uint32_t kTopicTreeMaxNumber = 65535;
// Longest node name, one below the node's name size.
constexpr size_t kTopicTreeMaxName = TopicTreeNode::kNameSize - 1;

// A tag metric whose tag left the project still carries the tag's ID.
bool TopicTreeIsTagMetric(const TopicTreeNode& node) { return node.tag != nullptr || node.topicId == 0; }

// Visits an item before its children, depth first, including the children of collapsed items.
void TopicTreeForEachItem(TopicTreeItem* item, const std::function<void(TopicTreeItem*)>& visit)
{
    visit(item);
    for (const auto& child : item->children)
        TopicTreeForEachItem(child.get(), visit);
}

// Fills a format that takes a string and then an unsigned number; the output is cut at 159
// characters.
std::string TopicTreeFormatIndexed(const char* format, const std::string& text, uint32_t n)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), n);
    return buffer;
}

}  // namespace

// Letters and digits according to isalnum, the underscore and the control code 8 are accepted.
bool IsValidNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == 8;
}

// Empty names fail. With repair, each other character becomes '_' and the name passes, so "a-b c"
// becomes "a_b_c". Without repair, the first such character fails the name.
bool CheckName(std::string& name, bool repair)
{
    if (name.empty())
        return false;
    for (char& c : name) {
        if (IsValidNameChar(c))
            continue;
        if (!repair)
            return false;
        c = '_';
    }
    return true;
}

CMqttTopicsTreeCtrl::CMqttTopicsTreeCtrl() = default;

CMqttTopicsTreeCtrl::~CMqttTopicsTreeCtrl() { FreeNodes(); }

// Keeps pointers to the caller's three ID strings, which must outlive the tree. size is their
// buffer size, so root edits keep at most size-1 characters.
void CMqttTopicsTreeCtrl::SetIdTexts(std::string* groupId, std::string* nodeId, std::string* deviceId, size_t size)
{
    m_groupId = groupId;
    m_nodeId = nodeId;
    m_deviceId = deviceId;
    m_idSize = size;
}

void CMqttTopicsTreeCtrl::SetOwnerCallback(OwnerCallback callback, void* parentWindow)
{
    m_callback = callback;
    m_parentWindow = parentWindow;
}

void CMqttTopicsTreeCtrl::Notify(TopicTreeNotification code, TopicTreeNode* node) const
{
    if (m_callback != nullptr)
        m_callback(code, m_parentWindow, node);
}

// Selection, caret and edit request are cleared before the items they point at are freed.
// Resetting the group root frees the whole item tree, and the nodes that items point at go last.
void CMqttTopicsTreeCtrl::FreeNodes()
{
    m_selection.clear();
    m_caret = nullptr;
    m_labelEditRequest = nullptr;
    m_groupRoot.reset();
    m_nodeRoot = m_deviceRoot = nullptr;
    m_publishedTags.clear();
    m_nodes.clear();
}

void CMqttTopicsTreeCtrl::ExchangeWithConfiguration(std::vector<SparkPlugTopic>& topics,
                                                    std::vector<SparkPlugPublishTag>& publishTags, int mode)
{
    // Loading rebuilds the nodes but no items; PreSubclassWindow has to run afterwards to show
    // them.
    if (mode == TOPIC_TREE_LOAD) {
        FreeNodes();
        const CTagDialogUtilities access;
        for (const SparkPlugPublishTag& record : publishTags) {
            auto node = std::make_unique<TopicTreeNode>();
            node->parentTopicId = record.topicId;
            node->name = record.metricName;
            // A tag ID missing from the project leaves tag null; tagId keeps the ID so that it can
            // be written back.
            node->tag = access.GetTagById(record.tagId, false);
            node->tagId = record.tagId;
            node->flags = record.flags;
            m_publishedTags.push_back(node.get());
            m_nodes.push_back(std::move(node));
        }
        for (const SparkPlugTopic& record : topics)
            m_nodes.push_back(std::make_unique<TopicTreeNode>(
                TopicTreeNode{record.topicId, record.parentTopicId, record.name, nullptr, 0, 0}));
        // An empty configuration gets a single topic node named after the device ID, with topic id
        // 1 and parent 0.
        if (m_nodes.empty())
            m_nodes.push_back(std::make_unique<TopicTreeNode>(
                TopicTreeNode{kTopicTreeDeviceTopic, 0, m_deviceId != nullptr ? *m_deviceId : std::string{}, nullptr, 0, 0}));
        return;
    }
    topics.clear();
    publishTags.clear();
    for (const auto& node : m_nodes) {
        // The device topic record takes the current device ID before it is stored.
        if (node->topicId == kTopicTreeDeviceTopic && m_deviceId != nullptr)
            node->name = *m_deviceId;
        // Tag metrics store the live tag's ID, or the kept ID when the tag has left the project.
        if (TopicTreeIsTagMetric(*node))
            publishTags.push_back({node->parentTopicId, node->name, node->tag != nullptr ? node->tag->m_nTagId : node->tagId,
                                   static_cast<uint8_t>(node->flags)});
        else
            topics.push_back({node->topicId, node->parentTopicId, node->name});
    }
    // Any other mode stores and keeps the nodes and items.
    if (mode == TOPIC_TREE_STORE_AND_FREE)
        FreeNodes();
}

TopicTreeItem* CMqttTopicsTreeCtrl::InsertNodeItem(TopicTreeItem* parent, TopicTreeNode* node, size_t position)
{
    auto item = std::make_unique<TopicTreeItem>();
    item->parent = parent;
    item->node = node;
    item->text = GetNodeText(*node);
    TopicTreeItem* inserted = item.get();
    // A position past the end appends.
    position = std::min(position, parent->children.size());
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    return inserted;
}

void CMqttTopicsTreeCtrl::InsertChildNodes(TopicTreeItem* parent, uint32_t topicId,
                                           std::vector<TopicTreeNode*>& pending)
{
    // Repeatedly takes the first pending node whose parent is topicId and recurses into it when it
    // is a topic, so each subtree is complete before its next sibling. Removing taken nodes from
    // pending places each node at most once, even when parent ids form a cycle.
    for (;;) {
        const auto found = std::find_if(pending.begin(), pending.end(),
                                        [topicId](const TopicTreeNode* node) { return node->parentTopicId == topicId; });
        if (found == pending.end())
            return;
        TopicTreeNode* node = *found;
        pending.erase(found);
        TopicTreeItem* item = InsertNodeItem(parent, node, parent->children.size());
        if (!TopicTreeIsTagMetric(*node))
            InsertChildNodes(item, node->topicId, pending);
    }
}

// Builds the three fixed roots, group over node over device, all bold, then hangs the loaded nodes
// under the device root by parent topic id and expands everything.
void CMqttTopicsTreeCtrl::PreSubclassWindow()
{
    m_selection.clear();
    m_caret = nullptr;
    m_groupRoot = std::make_unique<TopicTreeItem>();
    m_groupRoot->kind = TopicTreeItem::GroupRoot;
    auto nodeRoot = std::make_unique<TopicTreeItem>();
    nodeRoot->kind = TopicTreeItem::NodeRoot;
    nodeRoot->parent = m_groupRoot.get();
    m_nodeRoot = nodeRoot.get();
    m_groupRoot->children.push_back(std::move(nodeRoot));
    auto deviceRoot = std::make_unique<TopicTreeItem>();
    deviceRoot->kind = TopicTreeItem::DeviceRoot;
    deviceRoot->parent = m_nodeRoot;
    m_deviceRoot = deviceRoot.get();
    m_nodeRoot->children.push_back(std::move(deviceRoot));
    for (TopicTreeItem* root : {m_groupRoot.get(), m_nodeRoot, m_deviceRoot})
        root->bold = true;
    RefreshRootLabels();

    std::vector<TopicTreeNode*> pending;
    for (const auto& node : m_nodes)
        pending.push_back(node.get());
    InsertChildNodes(m_deviceRoot, kTopicTreeDeviceTopic, pending);
    // Nodes whose topic does not exist move to the device level.
    std::erase_if(pending, [](const TopicTreeNode* node) { return node->topicId == kTopicTreeDeviceTopic; });
    // Nodes with topic id 1 have already been dropped and are not shown. The remaining orphans are
    // reparented here, and the second pass places them, with their own subtrees, directly under
    // the device root.
    for (TopicTreeNode* node : pending)
        node->parentTopicId = kTopicTreeDeviceTopic;
    InsertChildNodes(m_deviceRoot, kTopicTreeDeviceTopic, pending);
    // Every item starts expanded, including ones with no children.
    TopicTreeForEachItem(m_groupRoot.get(), [](TopicTreeItem* item) { item->expanded = true; });
}

// Roots map to their ID strings; node items have none.
std::string* CMqttTopicsTreeCtrl::IdTextOf(const TopicTreeItem* item) const
{
    if (item == nullptr)
        return nullptr;
    switch (item->kind) {
    case TopicTreeItem::GroupRoot: return m_groupId;
    case TopicTreeItem::NodeRoot: return m_nodeId;
    case TopicTreeItem::DeviceRoot: return m_deviceId;
    case TopicTreeItem::NodeItem: return nullptr;
    }
    return nullptr;
}

void CMqttTopicsTreeCtrl::RefreshRootLabels()
{
    for (TopicTreeItem* root : {m_groupRoot.get(), m_nodeRoot, m_deviceRoot})
        if (root != nullptr)
            if (const std::string* text = IdTextOf(root))
                root->text = *text;
}

// The device root counts as a topic with id 1; the group and node roots do not.
bool CMqttTopicsTreeCtrl::IsTopicItem(const TopicTreeItem* item) const
{
    if (item == nullptr)
        return false;
    if (item->kind == TopicTreeItem::DeviceRoot)
        return true;
    return item->kind == TopicTreeItem::NodeItem && item->node != nullptr && !TopicTreeIsTagMetric(*item->node);
}

// The item must be the device root or an item with a node; there is no null check.
uint32_t CMqttTopicsTreeCtrl::TopicIdOf(const TopicTreeItem* item) const
{
    return item->kind == TopicTreeItem::DeviceRoot ? kTopicTreeDeviceTopic : item->node->topicId;
}

size_t CMqttTopicsTreeCtrl::GetTagInsertPosition(const TopicTreeItem* topic) const
{
    // A topic lists its tag metrics first, its sub-topics after them.
    for (size_t i = 0; i < topic->children.size(); ++i)
        if (IsTopicItem(topic->children[i].get()))
            return i;
    return topic->children.size();
}

// The new topic goes under the caret topic with the lowest id, counting from 1, that no topic node
// in m_nodes uses. It gets the first free New_Topic_n name among the caret's topic children. The
// caret moves to it, and renaming is requested.
bool CMqttTopicsTreeCtrl::AddTopic()
{
    // A topic goes under the device root or another topic, not under a tag metric.
    if (!IsTopicItem(m_caret))
        return false;
    const uint32_t parentId = TopicIdOf(m_caret);
    uint32_t topicId = 1;
    // Ids 1, 2 and 4 in use give 3.
    while (topicId < kTopicTreeMaxNumber &&
           std::any_of(m_nodes.begin(), m_nodes.end(),
                       [topicId](const auto& node) { return !TopicTreeIsTagMetric(*node) && node->topicId == topicId; }))
        ++topicId;
    uint32_t n = 1;
    std::string name;
    // Names are compared without regard to case and only against sibling topics.
    for (; n < kTopicTreeMaxNumber; ++n) {
        name = "New_Topic_" + std::to_string(n);
        if (!NameExistsAmongChildren(m_caret, name, nullptr, false))
            break;
    }
    m_nodes.push_back(std::make_unique<TopicTreeNode>(TopicTreeNode{topicId, parentId, name, nullptr, 0, 0}));
    TopicTreeItem* item = InsertNodeItem(m_caret, m_nodes.back().get(), m_caret->children.size());
    m_caret->expanded = true;
    m_caret = item;
    // The view picks this up through TakeLabelEditRequest to start an edit.
    m_labelEditRequest = item;
    return true;
}

bool CMqttTopicsTreeCtrl::AddTagToSelectedTopic(CTagList* tag)
{
    // Needs exactly one selected item and a caret on a topic.
    if (tag == nullptr || m_caret == nullptr || m_selection.size() != 1 || !IsTopicItem(m_caret))
        return false;
    // m_publishedTags counts every tag metric in the tree, not only those under this topic.
    if (m_publishedTags.size() >= kMaxPublishTags) {
        char text[96];
        std::snprintf(text, sizeof text, "Publish tag limit of %d reached.\nUnable to add tag to publish.",
                      static_cast<int>(kMaxPublishTags));
        theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    // The metric name comes from the tag name, cut to the maximum length and repaired. A clash
    // with a sibling tag metric appends a suffix to the base: Temp, Temp_1, Temp_2.
    std::string base = tag->m_strName.substr(0, kTopicTreeMaxName);
    (void)CheckName(base, true);
    std::string name = base;
    for (uint32_t n = 1; NameExistsAmongChildren(m_caret, name, nullptr, true) && n <= kTopicTreeMaxNumber; ++n)
        name = TopicTreeFormatIndexed("%s_%u", base, n);
    // Topic id 0 marks the node as a tag metric, and its item goes before the topic's sub-topics.
    auto node = std::make_unique<TopicTreeNode>(TopicTreeNode{0, TopicIdOf(m_caret), name, tag, 0, tag->m_nTagId});
    TopicTreeNode* added = node.get();
    m_nodes.push_back(std::move(node));
    m_publishedTags.push_back(added);
    (void)InsertNodeItem(m_caret, added, GetTagInsertPosition(m_caret));
    m_caret->expanded = true;
    Notify(TagAdded, added);
    return true;
}

// Removes the item and every descendant from the selection, the caret and the pending edit, so
// none of them keeps pointing at items about to be destroyed.
void CMqttTopicsTreeCtrl::Unselect(const TopicTreeItem* item)
{
    TopicTreeForEachItem(const_cast<TopicTreeItem*>(item), [this](TopicTreeItem* each) {
        std::erase(m_selection, each);
        if (m_caret == each)
            m_caret = nullptr;
        if (m_labelEditRequest == each)
            m_labelEditRequest = nullptr;
    });
}

// The item must have a parent that lists it. The returned pointer owns the subtree, so discarding
// it destroys every item in it.
std::unique_ptr<TopicTreeItem> CMqttTopicsTreeCtrl::DetachItem(TopicTreeItem* item)
{
    auto& siblings = item->parent->children;
    const auto found = std::find_if(siblings.begin(), siblings.end(), [item](const auto& child) { return child.get() == item; });
    std::unique_ptr<TopicTreeItem> detached = std::move(*found);
    siblings.erase(found);
    return detached;
}

// Children are handled first, with deleteItems false, so only the top call detaches anything. Each
// node leaves m_publishedTags and m_nodes after the owner is notified, while it still exists. When
// list is given, it loses every removed item, descendants included, which lets a caller's loop
// advance.
void CMqttTopicsTreeCtrl::RemoveNode(TopicTreeItem* item, std::vector<TopicTreeItem*>* list, bool deleteItems)
{
    for (const auto& child : item->children)
        RemoveNode(child.get(), list, false);
    if (TopicTreeNode* node = item->node) {
        item->node = nullptr;
        std::erase(m_publishedTags, node);
        const auto found =
            std::find_if(m_nodes.begin(), m_nodes.end(), [node](const auto& owned) { return owned.get() == node; });
        Notify(NodeRemoved, node);
        if (found != m_nodes.end())
            m_nodes.erase(found);
    }
    if (list != nullptr)
        std::erase(*list, item);
    if (!deleteItems)
        return;
    // Removing a root clears the device root's children and keeps the roots themselves.
    if (IsRoot(item)) {
        // The roots and the device topic stay; everything under them goes.
        while (!m_deviceRoot->children.empty()) {
            TopicTreeItem* child = m_deviceRoot->children.front().get();
            Unselect(child);
            DetachItem(child);
        }
        return;
    }
    Unselect(item);
    DetachItem(item);
}

void CMqttTopicsTreeCtrl::RemoveSelected()
{
    if (m_caret == nullptr ||
        theApp().AppMessageBox("Remove selected Topics/Tags?", plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    // Works on a copy. Each call removes at least the front item, plus any selected descendants,
    // from work, so the loop ends.
    std::vector<TopicTreeItem*> work = m_selection;
    while (!work.empty())
        RemoveNode(work.front(), &work, true);
    m_selection.clear();
    m_caret = nullptr;
}

void CMqttTopicsTreeCtrl::RemoveAllTagsOfTopic()
{
    if (!IsTopicItem(m_caret) ||
        theApp().AppMessageBox("Remove All tags under the topic ?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
            plat::IDYES)
        return;
    // Only direct tag-metric children go; sub-topics and the tags under them stay.
    for (TopicTreeItem* tagItem : GetTagChildren(m_caret))
        RemoveNode(tagItem, nullptr, true);
}

// Acts on the given item, else on the selection when useSelection is set, else on the caret
// topic's direct tag metrics. With toggle the bit flips; otherwise set decides whether it is set
// or cleared, and labels are refreshed to show it.
void CMqttTopicsTreeCtrl::SetTagFlag(TopicTreeItem* item, int bit, bool set, bool toggle, bool useSelection)
{
    std::vector<TopicTreeItem*> items;
    if (item != nullptr)
        items = {item};
    else if (useSelection)
        items = m_selection;
    else if (IsTopicItem(m_caret))
        items = GetTagChildren(m_caret);
    if (items.empty())
        return;
    // Bit 0 gives mask 0x1 (read/write), bit 1 gives 0x2 (store), as OnMenuCommand passes them.
    const uint32_t mask = 1u << bit;
    for (TopicTreeItem* each : items) {
        if (each->node == nullptr || !TopicTreeIsTagMetric(*each->node))
            return;
        uint32_t& flags = each->node->flags;
        flags = toggle ? flags ^ mask : set ? flags | mask : flags & ~mask;
        each->text = GetNodeText(*each->node);
    }
    Notify(TagFlagsChanged);
}

// Editing needs at most one selected item, and it must be the caret. Roots edit their ID text up
// to m_idSize-1 characters; nodes edit the bare name, not the decorated label.
std::optional<TopicTreeLabelEdit> CMqttTopicsTreeCtrl::OnBeginLabelEdit(TopicTreeItem* item) const
{
    if (item == nullptr || m_selection.size() > 1 || item != m_caret)
        return std::nullopt;
    if (IsRoot(item))
        return TopicTreeLabelEdit{item->text, m_idSize - 1};
    if (item->node == nullptr)
        return std::nullopt;
    return TopicTreeLabelEdit{item->node->name, kTopicTreeMaxName};
}

// Empty or whitespace-only text cancels and restores the label. A root takes the trimmed text as
// its ID. A node's name is refused when a sibling of the same kind has it (ignoring case) or when
// it has a disallowed character; the result then carries the typed text so that editing can
// resume.
TopicTreeLabelResult CMqttTopicsTreeCtrl::OnEndLabelEdit(TopicTreeItem* item, const std::string* text)
{
    if (item == nullptr)
        return {};
    const std::string trimmed = text != nullptr ? app_text::Trim(*text) : std::string{};
    if (trimmed.empty()) {
        if (item->node != nullptr)
            item->text = GetNodeText(*item->node);
        else
            RefreshRootLabels();
        return {};
    }
    if (IsRoot(item)) {
        std::string* id = IdTextOf(item);
        if (id == nullptr)
            return {};
        *id = trimmed.substr(0, m_idSize - 1);
        item->text = *id;
        Notify(NodeRenamed);
        return {true, false, {}};
    }
    if (item->node == nullptr)
        return {};
    const bool isTag = TopicTreeIsTagMetric(*item->node);
    const char* kind = isTag ? "Tag Metric" : "Topic";
    // The name is cut to the maximum before both checks, so the checks and the stored name agree.
    std::string name = trimmed.substr(0, kTopicTreeMaxName);
    std::string message;
    if (NameExistsAmongChildren(item->parent, name, item, isTag)) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%s Name already present.\nPlease enter different %s Name.", kind, kind);
        message = buffer;
    } else if (!CheckName(name, false)) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "Invalid character in %s Name.\nSpecial characters are not allowed.", kind);
        message = buffer;
    }
    if (!message.empty()) {
        theApp().AppMessageBox(message, plat::MB_OK | plat::MB_ICONSTOP);
        return {false, true, *text};
    }
    item->node->name = name;
    item->text = GetNodeText(*item->node);
    Notify(NodeRenamed);
    return {true, false, {}};
}

// Hands out the pending request once and clears it.
TopicTreeItem* CMqttTopicsTreeCtrl::TakeLabelEditRequest() { return std::exchange(m_labelEditRequest, nullptr); }

// Null means the caret. Group and node roots are neither; the device root counts as a topic.
bool CMqttTopicsTreeCtrl::IsTopicOrTag(const TopicTreeItem* item, bool wantTag) const
{
    if (item == nullptr)
        item = m_caret;
    if (item == nullptr || item->kind == TopicTreeItem::GroupRoot || item->kind == TopicTreeItem::NodeRoot)
        return false;
    const bool isTag = item->node != nullptr && TopicTreeIsTagMetric(*item->node);
    return wantTag ? isTag : !isTag;
}

// An empty selection also gives true. Items whose tag has left the project do not count as tags
// here.
bool CMqttTopicsTreeCtrl::AreAllSelectedTags() const
{
    return std::all_of(m_selection.begin(), m_selection.end(),
                       [](const TopicTreeItem* item) { return item->node != nullptr && item->node->tag != nullptr; });
}

// Returns the first match in pre-order from the group root, or null when the node has no item.
TopicTreeItem* CMqttTopicsTreeCtrl::FindItemByNode(const TopicTreeNode* node) const
{
    TopicTreeItem* found = nullptr;
    if (m_groupRoot != nullptr && node != nullptr)
        TopicTreeForEachItem(m_groupRoot.get(), [&found, node](TopicTreeItem* item) {
            if (found == nullptr && item->node == node)
                found = item;
        });
    return found;
}

TopicTreeNode* CMqttTopicsTreeCtrl::FindNodeOfTag(const CTagList* tag) const
{
    const auto found = std::find_if(m_nodes.begin(), m_nodes.end(),
                                    [tag](const auto& node) { return tag != nullptr && node->tag == tag; });
    return found != m_nodes.end() ? found->get() : nullptr;
}

std::vector<TopicTreeItem*> CMqttTopicsTreeCtrl::GetTagChildren(const TopicTreeItem* item) const
{
    if (item == nullptr)
        item = m_caret;
    std::vector<TopicTreeItem*> tags;
    if (item != nullptr)
        for (const auto& child : item->children)
            if (child->node != nullptr && TopicTreeIsTagMetric(*child->node))
                tags.push_back(child.get());
    return tags;
}

// Only children of the same kind are compared, ignoring case, so a topic and a tag metric may
// share a name. except lets an item keep its own name when it is renamed.
bool CMqttTopicsTreeCtrl::NameExistsAmongChildren(const TopicTreeItem* parent, const std::string& name,
                                                  const TopicTreeItem* except, bool tagMetrics) const
{
    if (parent == nullptr)
        return false;
    return std::any_of(parent->children.begin(), parent->children.end(), [&](const auto& child) {
        return child.get() != except && child->node != nullptr && TopicTreeIsTagMetric(*child->node) == tagMetrics &&
               app_text::EqualNoCase(child->node->name, name);
    });
}

// Topics show only their name. Tag metrics show name [tag name, address, type, R/W or R/O, and
// Store when set], or the kept tag ID with "not found" when the tag is gone.
std::string CMqttTopicsTreeCtrl::GetNodeText(const TopicTreeNode& node)
{
    if (!TopicTreeIsTagMetric(node))
        return node.name;
    const bool readWrite = (node.flags & SPARKPLUG_TAG_READ_WRITE) != 0;
    const char* store = (node.flags & SPARKPLUG_TAG_STORE) != 0 ? ", Store" : "";
    if (node.tag == nullptr)
        return node.name + " [tag " + std::to_string(node.tagId) + " not found, " + (readWrite ? "R/W" : "R/O") +
               store + "]";
    return node.name + " [" + node.tag->m_strName + ", " + node.tag->m_strAddress + ", " +
           GetDataTypeShortName(node.tag->m_nDataType) + ", " + (readWrite ? "R/W" : "R/O") + store + "]";
}

void CMqttTopicsTreeCtrl::SetSelection(std::vector<TopicTreeItem*> items)
{
    m_selection = std::move(items);
    Notify(SelectionChanged);
}

// Joins at most ten names with newlines and adds a "..." line when there are more.
std::string BuildDragText(const std::vector<std::string>& names)
{
    constexpr size_t kShownNames = 10;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kShownNames; ++i)
        text += (i == 0 ? "" : "\n") + names[i];
    if (names.size() > kShownNames)
        text += "\n...";
    return text;
}

// Items in row order: pre-order, descending only into expanded items. Used for Shift range
// selection.
std::vector<TopicTreeItem*> CMqttTopicsTreeCtrl::VisibleItems() const
{
    std::vector<TopicTreeItem*> items;
    const std::function<void(TopicTreeItem*)> visit = [&](TopicTreeItem* item) {
        items.push_back(item);
        if (item->expanded)
            for (const auto& child : item->children)
                visit(child.get());
    };
    if (m_groupRoot)
        visit(m_groupRoot.get());
    return items;
}

// A mouse Ctrl-click, or a keyboard move with Shift, toggles the item in the selection. A mouse
// Shift-click selects the visible run between the anchor and the item, in either direction. A
// plain move replaces the selection, and a keyboard move with Ctrl only moves the caret.
void CMqttTopicsTreeCtrl::OnSelChanged(TopicTreeItem* item, TopicTreeCaretMove move, TopicTreeItem* anchor)
{
    if (item == nullptr)
        return;
    const auto found = std::find(m_selection.begin(), m_selection.end(), item);
    if ((move.byMouse && move.ctrl) || (!move.byMouse && move.shift)) {
        if (found != m_selection.end())
            m_selection.erase(found);
        else
            m_selection.push_back(item);
    } else if (move.byMouse && move.shift) {
        const std::vector<TopicTreeItem*> visible = VisibleItems();
        const auto at = [&visible](const TopicTreeItem* each) { return std::find(visible.begin(), visible.end(), each); };
        auto from = at(anchor != nullptr ? anchor : item);
        auto to = at(item);
        // An anchor that is not visible starts the run at the item.
        if (from == visible.end())
            from = to;
        if (from > to)
            std::swap(from, to);
        // When the item is not visible, the run extends to the last visible item.
        m_selection.assign(from, to == visible.end() ? to : to + 1);
    } else if (!move.ctrl) {
        m_selection = {item};
    }
    m_caret = item;
    Notify(SelectionChanged);
}

// Nodes without an item are skipped; the caret moves to the last one found.
void CMqttTopicsTreeCtrl::SelectNodes(const std::vector<TopicTreeNode*>& nodes)
{
    m_selection.clear();
    for (const TopicTreeNode* node : nodes)
        if (TopicTreeItem* item = FindItemByNode(node))
            m_selection.push_back(item);
    if (!m_selection.empty())
        m_caret = m_selection.back();
    Notify(SelectionChanged);
}

void CMqttTopicsTreeCtrl::SelectAllTagsOfTopic()
{
    if (!IsTopicItem(m_caret))
        return;
    std::vector<TopicTreeItem*> tags = GetTagChildren(m_caret);
    if (tags.empty())
        return;
    m_caret = tags.front();
    SetSelection(std::move(tags));
}

// Null means the whole tree. Children are handled first, and a childless tag metric opens or
// closes its parent instead of itself.
void CMqttTopicsTreeCtrl::ExpandOrCollapse(TopicTreeItem* item, bool collapse)
{
    if (item == nullptr)
        item = m_groupRoot.get();
    if (item == nullptr)
        return;
    if (item->children.empty()) {
        if (item->node != nullptr && TopicTreeIsTagMetric(*item->node) && item->parent != nullptr)
            item->parent->expanded = !collapse;
        return;
    }
    for (const auto& child : item->children)
        ExpandOrCollapse(child.get(), collapse);
    // The group and node roots stay open: the device level is always reachable.
    item->expanded = !collapse || item == m_groupRoot.get() || item == m_nodeRoot;
}

// An empty string allows the drop. Refused targets: none, the group or node root, the dragged
// item's current parent, anything inside the dragged subtree, and tag metrics; a dragged root is
// also refused. The first matching reason is returned.
std::string CMqttTopicsTreeCtrl::GetDropError(const TopicTreeItem* dragged, const TopicTreeItem* target) const
{
    std::string refusal = "Unable to move selected topics/tags.";
    if (target != nullptr && target->node != nullptr)
        refusal = "Unable to move selected topics/tags to " + target->node->name + ".";
    if (target == nullptr || target == m_groupRoot.get() || target == m_nodeRoot)
        return refusal;
    if (dragged != nullptr) {
        // A root never moves, even when it is part of a dragged selection.
        if (IsRoot(dragged) || target == dragged->parent)
            return refusal;
        for (const TopicTreeItem* up = target; up != nullptr; up = up->parent)
            if (up == dragged)
                return refusal;
    }
    if (target->node != nullptr && TopicTreeIsTagMetric(*target->node))
        return "Cannot move seelcted topics/tags to a tag.";
    return {};
}

// Only selected items with no selected ancestor move, since ancestors carry their subtrees along.
// Each is checked on its own: refused items stay in place and their messages are joined by
// newlines. Moved and refused items alike end up as the new selection, with the caret on the
// target.
std::string CMqttTopicsTreeCtrl::MoveSelectedItems(TopicTreeItem* target)
{
    const auto isSelected = [this](const TopicTreeItem* item) {
        return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
    };
    std::vector<TopicTreeItem*> moving;
    for (TopicTreeItem* item : m_selection) {
        bool inside = false;
        // Walks all ancestors up to the group root, looking for one in the selection.
        for (const TopicTreeItem* up = item->parent; up != nullptr && !inside; up = up->parent)
            inside = isSelected(up);
        if (!inside)
            moving.push_back(item);
    }
    std::string messages;
    std::vector<TopicTreeItem*> result;
    for (TopicTreeItem* item : moving) {
        std::string refusal = GetDropError(item, target);
        const bool isTag = item->node != nullptr && TopicTreeIsTagMetric(*item->node);
        if (refusal.empty() && item->node != nullptr && NameExistsAmongChildren(target, item->node->name, nullptr, isTag))
            refusal = "Unable to move '" + item->node->name + "'.\nA " + (isTag ? "tag metric" : "topic") +
                      " with same name already present.";
        if (refusal.empty() && item->node == nullptr)
            refusal = "Unable to move selected topics/tags.";
        if (!refusal.empty()) {
            messages += refusal + "\n";
            result.push_back(item);
            continue;
        }
        // The parent id changes with the item, so the stored configuration follows the move.
        item->node->parentTopicId = TopicIdOf(target);
        std::unique_ptr<TopicTreeItem> owned = DetachItem(item);
        owned->parent = target;
        const size_t position = isTag ? GetTagInsertPosition(target) : target->children.size();
        target->children.insert(target->children.begin() + static_cast<std::ptrdiff_t>(position), std::move(owned));
        result.push_back(item);
    }
    m_caret = target;
    target->expanded = true;
    SetSelection(std::move(result));
    return messages;
}

// Entries with id 0 and empty text are separators.
void CMqttTopicsTreeCtrl::AppendTopicMenuItems(const TopicTreeItem* item, std::vector<TopicTreeMenuEntry>& menu) const
{
    menu.push_back({kTopicMenuAddTopic, "Add Topic"});
    if (item->kind == TopicTreeItem::DeviceRoot) {
        menu.push_back({kTopicMenuRename, "Rename Device ID [F2]"});
    } else {
        menu.push_back({kTopicMenuRename, "Rename Selected Topic [F2]"});
        menu.push_back({kTopicMenuRemove, "Delete Selected Topic [Del]"});
    }
    if (GetTagChildren(item).empty())
        return;
    // Bulk tag entries appear only when the topic has direct tag metrics.
    menu.insert(menu.end(), {{0, {}},
                             {kTopicMenuTopicReadOnly, "Make All Tags under Selected Topic as Read Only"},
                             {kTopicMenuTopicReadWrite, "Make All Tags under Selected Topic as Read Write"},
                             {0, {}},
                             {kTopicMenuTopicStore, "Make All Tags under Selected Topic to Store"},
                             {kTopicMenuTopicNoStore, "Make All Tags under Selected Topic not to Store"},
                             {0, {}},
                             {kTopicMenuRemoveTopicTags, "Remove All Tags under Selected Topic"},
                             {kTopicMenuSelectTopicTags, "Select All Tags under Selected Topic"}});
}

// With one item selected, the menu depends on what was clicked. A multi-selection of tags gets
// bulk flag and remove entries, and any other multi-selection gets only delete. Expand or Collapse
// for the clicked item needs one selected item; Expand All and Collapse All always close the menu.
std::vector<TopicTreeMenuEntry> CMqttTopicsTreeCtrl::BuildContextMenu(const TopicTreeItem* clicked) const
{
    std::vector<TopicTreeMenuEntry> menu;
    if (clicked == nullptr)
        return menu;
    if (m_selection.size() <= 1) {
        if (clicked == m_groupRoot.get()) {
            menu.push_back({kTopicMenuRename, "Rename Group ID [F2]"});
        } else if (clicked == m_nodeRoot) {
            menu.push_back({kTopicMenuRename, "Rename Node ID [F2]"});
        } else if (IsTopicItem(clicked)) {
            AppendTopicMenuItems(clicked, menu);
        } else if (clicked->node != nullptr) {
            const uint32_t flags = clicked->node->flags;
            menu.push_back({kTopicMenuToggleReadWrite, (flags & SPARKPLUG_TAG_READ_WRITE) != 0
                                                           ? "Make Selected Tag as Read Only"
                                                           : "Make Selected Tag as Read Write"});
            menu.push_back({kTopicMenuToggleStore, (flags & SPARKPLUG_TAG_STORE) != 0 ? "Make Selected Tag not to Store"
                                                                                       : "Make Selected Tag to Store"});
            menu.push_back({kTopicMenuRename, "Rename Selected Tag Metric [F2]"});
            menu.push_back({kTopicMenuRemove, "Remove Selected Tag [Del]"});
            menu.push_back({0, {}});
            menu.push_back({kTopicMenuCollapse, "Collapse"});
        }
    } else if (AreAllSelectedTags()) {
        menu.insert(menu.end(), {{kTopicMenuSelectionReadOnly, "Make Selected Tags as Read Only"},
                                 {kTopicMenuSelectionReadWrite, "Make Selected Tags as Read Write"},
                                 {0, {}},
                                 {kTopicMenuSelectionStore, "Make Selected Tags to Store"},
                                 {kTopicMenuSelectionNoStore, "Make Selected Tags not to Store"},
                                 {0, {}},
                                 {kTopicMenuRemove, "Remove Selected Tags"}});
    } else {
        menu.push_back({kTopicMenuRemove, "Delete Selected [Del]"});
    }
    // The clicked item may differ from the one selected item.
    if (!clicked->children.empty() && m_selection.size() == 1) {
        menu.push_back({0, {}});
        menu.push_back(clicked->expanded ? TopicTreeMenuEntry{kTopicMenuCollapse, "Collapse"}
                                         : TopicTreeMenuEntry{kTopicMenuExpand, "Expand"});
    }
    menu.insert(menu.end(), {{0, {}}, {kTopicMenuExpandAll, "Expand All"}, {kTopicMenuCollapseAll, "Collapse All"}});
    return menu;
}

void CMqttTopicsTreeCtrl::OnMenuCommand(int id)
{
    // Bit positions in the node flags, turned into masks by SetTagFlag.
    constexpr int kReadWrite = 0, kStore = 1;
    switch (id) {
    case kTopicMenuExpand: ExpandOrCollapse(m_caret, false); break;
    case kTopicMenuCollapse: ExpandOrCollapse(m_caret, true); break;
    case kTopicMenuExpandAll: ExpandOrCollapse(nullptr, false); break;
    case kTopicMenuCollapseAll: ExpandOrCollapse(nullptr, true); break;
    case kTopicMenuToggleReadWrite: SetTagFlag(m_caret, kReadWrite, false, true, false); break;
    case kTopicMenuTopicReadWrite: SetTagFlag(nullptr, kReadWrite, true, false, false); break;
    case kTopicMenuTopicReadOnly: SetTagFlag(nullptr, kReadWrite, false, false, false); break;
    case kTopicMenuSelectionReadWrite: SetTagFlag(nullptr, kReadWrite, true, false, true); break;
    case kTopicMenuSelectionReadOnly: SetTagFlag(nullptr, kReadWrite, false, false, true); break;
    case kTopicMenuToggleStore: SetTagFlag(m_caret, kStore, false, true, false); break;
    case kTopicMenuTopicStore: SetTagFlag(nullptr, kStore, true, false, false); break;
    case kTopicMenuTopicNoStore: SetTagFlag(nullptr, kStore, false, false, false); break;
    case kTopicMenuSelectionStore: SetTagFlag(nullptr, kStore, true, false, true); break;
    case kTopicMenuSelectionNoStore: SetTagFlag(nullptr, kStore, false, false, true); break;
    case kTopicMenuRemoveTopicTags: RemoveAllTagsOfTopic(); break;
    case kTopicMenuSelectTopicTags: SelectAllTagsOfTopic(); break;
    case kTopicMenuAddTopic: AddTopic(); break;
    // Renaming starts through the edit request that the view collects with TakeLabelEditRequest.
    case kTopicMenuRename: m_labelEditRequest = m_caret; break;
    case kTopicMenuRemove: RemoveSelected(); break;
    default: break;
    }
}

// Moves the caret and selection to the target as a plain click would, then tells the owner.
void CMqttTopicsTreeCtrl::OnTagsDropped(TopicTreeItem* target)
{
    OnSelChanged(target, {}, nullptr);
    Notify(TagsDropped);
}
