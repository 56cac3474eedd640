// The topic tree: loading and storing the configuration's records, the
// building of the items under the three roots, new topics and their names
// and IDs, publishing tags, renaming with its checks, removing, and the
// access and store flags with their notifications.

#include "EipTestFixture.h"

#include "networks/TopicTree.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

// Notification codes from the owner callback, in call order. They are cleared in SetUp and again
// before the steps that count them.
std::vector<TopicTreeNotification> g_notifications;

void RecordNotification(TopicTreeNotification code, void*, TopicTreeNode*) { g_notifications.push_back(code); }

class TopicTreeTest : public EipTest {
protected:
    void SetUp() override
    {
        EipTest::SetUp();
        g_notifications.clear();
        // The tree writes into these three strings when a root is renamed. Storing also reads
        // deviceId as the name of topic 1.
        m_tree.SetIdTexts(&m_node.groupId, &m_node.nodeId, &m_node.deviceId);
        m_tree.SetOwnerCallback(RecordNotification, nullptr);
    }
    // The items under the roots exist only after PreSubclassWindow, which must follow the load.
    void Build(std::vector<SparkPlugTopic> topics, std::vector<SparkPlugPublishTag> tags = {})
    {
        m_tree.ExchangeWithConfiguration(topics, tags, TOPIC_TREE_LOAD);
        m_tree.PreSubclassWindow();
    }
    // Makes the item both the caret and the only selected item, because the commands act on one or
    // the other.
    void Pick(TopicTreeItem* item)
    {
        m_tree.SetCaret(item);
        m_tree.SetSelection({item});
    }
    static std::vector<std::string> Texts(const TopicTreeItem* item)
    {
        std::vector<std::string> texts;
        for (const auto& child : item->children)
            texts.push_back(child->text);
        return texts;
    }
    // Stores into empty vectors. With TOPIC_TREE_STORE_AND_FREE, the tree is emptied as well.
    std::pair<std::vector<SparkPlugTopic>, std::vector<SparkPlugPublishTag>> Store(int mode = TOPIC_TREE_STORE)
    {
        std::vector<SparkPlugTopic> topics;
        std::vector<SparkPlugPublishTag> tags;
        m_tree.ExchangeWithConfiguration(topics, tags, mode);
        return {topics, tags};
    }

    SparkPlugNodeSettings m_node;
    CMqttTopicsTreeCtrl m_tree;
};

TEST_F(TopicTreeTest, AnEmptyConfigurationGivesTheDeviceTopicOnly)
{
    // With no records, the roots keep their default texts. The store still writes topic 1 with
    // parent 0, named by the current deviceId text.
    Build({});
    EXPECT_EQ(m_tree.GroupRoot()->text, "Group ID");
    EXPECT_EQ(m_tree.NodeRoot()->text, "Node ID");
    EXPECT_EQ(m_tree.DeviceRoot()->text, "Device ID");
    EXPECT_TRUE(m_tree.DeviceRoot()->children.empty());
    m_node.deviceId = "Mixer";
    const auto [topics, tags] = Store();
    EXPECT_EQ(topics, (std::vector<SparkPlugTopic>{{1, 0, "Mixer"}}));
    EXPECT_TRUE(tags.empty());
}

TEST_F(TopicTreeTest, NodesGoUnderTheirTopicAndOrphansUnderTheDevice)
{
    AddTag(10, "Level", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    // Topic 5 names the missing parent 9, so it goes under the device root and is stored with
    // parent 1. Flags 3 show as "R/W, Store". Item texts are "name [tag name, , type, access…]",
    // and tag metrics come before sub-topics.
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 2, "Inner"}, {5, 9, "Orphan"}},
          {{2, "Level", 10, SPARKPLUG_TAG_READ_WRITE | SPARKPLUG_TAG_STORE}, {3, "Gone", 99, 0}});
    EXPECT_EQ(Texts(m_tree.DeviceRoot()), (std::vector<std::string>{"Tank", "Orphan"}));
    const TopicTreeItem* tank = m_tree.DeviceRoot()->children[0].get();
    EXPECT_EQ(Texts(tank), (std::vector<std::string>{"Level [Level, , U16, R/W, Store]", "Inner"}));
    EXPECT_TRUE(tank->expanded);
    const auto [topics, tags] = Store();
    EXPECT_EQ(topics[3], (SparkPlugTopic{5, 1, "Orphan"}));
    // A tag that left the project keeps its record.
    EXPECT_EQ(tags, (std::vector<SparkPlugPublishTag>{{2, "Level", 10, 3}, {3, "Gone", 99, 0}}));
}

TEST_F(TopicTreeTest, NewTopicsTakeTheFirstFreeNameAndId)
{
    // IDs 1, 2 and 4 are taken, so the first new topic gets 3 and the next gets 5. Once
    // New_Topic_1 is renamed to Pump, its name is free again. AddTopic also queues a label edit
    // for the new item.
    Build({{1, 0, "Device ID"}, {2, 1, "A"}, {4, 1, "B"}});
    Pick(m_tree.DeviceRoot());
    ASSERT_TRUE(m_tree.AddTopic());
    TopicTreeItem* first = m_tree.GetCaret();
    EXPECT_EQ(first->text, "New_Topic_1");
    EXPECT_EQ(first->node->topicId, 3u);
    EXPECT_EQ(m_tree.TakeLabelEditRequest(), first);
    Pick(m_tree.DeviceRoot());
    ASSERT_TRUE(m_tree.AddTopic());
    EXPECT_EQ(m_tree.GetCaret()->text, "New_Topic_2");
    EXPECT_EQ(m_tree.GetCaret()->node->topicId, 5u);
    Pick(first);
    const std::string renamed = "Pump";
    ASSERT_TRUE(m_tree.OnEndLabelEdit(first, &renamed).accepted);
    Pick(m_tree.DeviceRoot());
    ASSERT_TRUE(m_tree.AddTopic());
    EXPECT_EQ(m_tree.GetCaret()->text, "New_Topic_1");
    // Not under the group or node root, nor under a tag metric (its topic
    // would become a second root).
    CTagList* tag = AddTag(10, "Flow", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    Pick(m_tree.DeviceRoot());
    ASSERT_TRUE(m_tree.AddTagToSelectedTopic(tag));
    TopicTreeItem* metric = m_tree.FindItemByNode(m_tree.FindNodeOfTag(tag));
    // Each refused parent leaves the tree unchanged, so the tag metric gets no child.
    for (TopicTreeItem* refused : {m_tree.GroupRoot(), m_tree.NodeRoot(), metric}) {
        Pick(refused);
        EXPECT_FALSE(m_tree.AddTopic());
    }
    EXPECT_TRUE(metric->children.empty());
}

TEST_F(TopicTreeTest, PublishedTagsGetRepairedUniqueNamesBeforeSubTopics)
{
    CTagList* first = AddTag(10, "Tank Level", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    CTagList* second = AddTag(11, "Tank-Level", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    Build({{1, 0, "Device ID"}, {2, 1, "Sub"}});
    Pick(m_tree.DeviceRoot());
    ASSERT_TRUE(m_tree.AddTagToSelectedTopic(first));
    ASSERT_TRUE(m_tree.AddTagToSelectedTopic(second));
    // The space in "Tank Level" and the hyphen in "Tank-Level" both repair to underscores. The
    // clash that follows gets the suffix _1. Both metrics land before the sub-topic "Sub", and
    // they hang under the device topic 1.
    EXPECT_EQ(Texts(m_tree.DeviceRoot()),
              (std::vector<std::string>{"Tank_Level [Tank Level, , U16, R/O]", "Tank_Level_1 [Tank-Level, , U16, R/O]",
                                        "Sub"}));
    // There is one SelectionChanged, then one TagAdded for each tag added.
    EXPECT_EQ(g_notifications, (std::vector<TopicTreeNotification>{SelectionChanged, TagAdded, TagAdded}));
    EXPECT_EQ(m_tree.FindNodeOfTag(second)->parentTopicId, 1u);
    // Refused without a message: no tag, two selected items, a tag metric as the topic.
    EXPECT_FALSE(m_tree.AddTagToSelectedTopic(nullptr));
    m_tree.SetSelection({m_tree.DeviceRoot(), m_tree.DeviceRoot()->children[2].get()});
    EXPECT_FALSE(m_tree.AddTagToSelectedTopic(first));
    Pick(m_tree.DeviceRoot()->children[0].get());
    EXPECT_FALSE(m_tree.AddTagToSelectedTopic(first));
    Pick(m_tree.NodeRoot());
    EXPECT_FALSE(m_tree.AddTagToSelectedTopic(first));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TopicTreeTest, The257thTagIsRefused)
{
    CTagList* tag = AddTag(10, "T", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    std::vector<SparkPlugPublishTag> tags;
    for (int i = 0; i < 256; ++i)
        tags.push_back({2, "M" + std::to_string(i), 10, 0});
    // 256 records already fill the list, so even a valid tag on the device root is refused, with a
    // message this time.
    Build({{1, 0, "Device ID"}, {2, 1, "A"}}, tags);
    Pick(m_tree.DeviceRoot());
    EXPECT_FALSE(m_tree.AddTagToSelectedTopic(tag));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Publish tag limit of 256 reached.\nUnable to add tag to publish.");
    EXPECT_EQ(m_tree.PublishedTags().size(), 256u);
}

TEST_F(TopicTreeTest, RenamingChecksSiblingsOfTheSameKindAndCharacters)
{
    AddTag(10, "Flow", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 1, "Pump"}}, {{1, "Flow", 10, 0}});
    TopicTreeItem* pump = m_tree.DeviceRoot()->children[2].get();
    ASSERT_EQ(pump->text, "Pump");
    Pick(pump);
    // Topic names are limited to 63 characters. The roots use 31, as the next test shows.
    ASSERT_TRUE(m_tree.OnBeginLabelEdit(pump).has_value());
    EXPECT_EQ(m_tree.OnBeginLabelEdit(pump)->limit, 63u);

    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        const char* message;
    };
    // Topic names are compared against sibling topics without regard to case, so "TANK" clashes
    // with Tank. A sibling tag metric named Flow does not block "flow", because only names of the
    // same kind are compared. Surrounding blanks are trimmed.
    const std::vector<Case> cases = {
        {"sibling topic in other case", "TANK", false, "Topic Name already present.\nPlease enter different Topic Name."},
        {"hyphen", "Pump-2", false, "Invalid character in Topic Name.\nSpecial characters are not allowed."},
        {"sibling tag metric's name", "flow", true, nullptr},
        {"blanks around", "  Motor ", true, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_dialogs->Clear();
        const TopicTreeLabelResult result = m_tree.OnEndLabelEdit(pump, &test.text);
        EXPECT_EQ(result.accepted, test.accepted);
        if (test.message == nullptr) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            continue;
        }
        // A refusal asks to reopen the editor with the text exactly as typed, so the user can
        // correct it.
        EXPECT_TRUE(result.reopen);
        EXPECT_EQ(result.reopenText, test.text);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, test.message);
    }
    // The last accepted case, trimmed, is the one kept.
    EXPECT_EQ(pump->node->name, "Motor");
    // Escape and an empty text keep the name.
    EXPECT_FALSE(m_tree.OnEndLabelEdit(pump, nullptr).accepted);
    const std::string blank = "   ";
    EXPECT_FALSE(m_tree.OnEndLabelEdit(pump, &blank).accepted);
    EXPECT_EQ(pump->text, "Motor");
    // Only the one caret item can be renamed.
    m_tree.SetSelection({pump, m_tree.DeviceRoot()->children[1].get()});
    EXPECT_FALSE(m_tree.OnBeginLabelEdit(pump).has_value());
}

TEST_F(TopicTreeTest, RenamingARootWritesTheIdText)
{
    Build({});
    Pick(m_tree.NodeRoot());
    EXPECT_EQ(m_tree.OnBeginLabelEdit(m_tree.NodeRoot())->limit, 31u);
    // A root name may contain a hyphen, which a topic name may not. It is trimmed and written into
    // m_node.nodeId, and NodeRenamed is raised.
    const std::string text = " Line-4 ";
    ASSERT_TRUE(m_tree.OnEndLabelEdit(m_tree.NodeRoot(), &text).accepted);
    EXPECT_EQ(m_node.nodeId, "Line-4");
    EXPECT_EQ(m_tree.NodeRoot()->text, "Line-4");
    EXPECT_EQ(g_notifications.back(), NodeRenamed);
}

TEST_F(TopicTreeTest, RemovingTheNodeRootRemovesEverythingButTheRoots)
{
    AddTag(10, "Flow", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 2, "Inner"}}, {{3, "Flow", 10, 0}});
    Pick(m_tree.NodeRoot());
    // The confirmation is answered yes. Tank, Inner and the Flow metric each raise NodeRemoved,
    // giving the count of 3, while the three roots survive.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    g_notifications.clear();
    m_tree.RemoveSelected();
    EXPECT_TRUE(m_tree.DeviceRoot()->children.empty());
    EXPECT_EQ(m_tree.GroupRoot()->children.size(), 1u);
    EXPECT_EQ(std::count(g_notifications.begin(), g_notifications.end(), NodeRemoved), 3);
    EXPECT_TRUE(m_tree.PublishedTags().empty());
    EXPECT_TRUE(m_tree.GetSelection().empty());
    EXPECT_EQ(Store().first, (std::vector<SparkPlugTopic>{{1, 0, "Device ID"}}));
}

TEST_F(TopicTreeTest, RemovingATopicWithItsSelectedChildAndDeclining)
{
    AddTag(10, "Flow", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    AddTag(11, "Head", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 2, "Inner"}}, {{2, "Flow", 10, 0}, {2, "Head", 11, 0}});
    TopicTreeItem* tank = m_tree.DeviceRoot()->children[0].get();
    m_tree.SetCaret(tank);
    // Tank and its child Inner are both selected. The first removal is declined with no and
    // changes nothing. The second, answered yes, removes Tank's whole subtree once, leaving only
    // the device topic node.
    m_tree.SetSelection({tank, tank->children[0].get()});
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    m_tree.RemoveSelected();
    EXPECT_EQ(m_tree.DeviceRoot()->children.size(), 1u);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_tree.RemoveSelected();
    EXPECT_TRUE(m_tree.DeviceRoot()->children.empty());
    EXPECT_EQ(m_tree.Nodes().size(), 1u);  // the device topic

    // Removing the tags of a topic keeps its sub-topics.
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 2, "Inner"}}, {{2, "Flow", 10, 0}, {3, "Head", 11, 0}});
    Pick(m_tree.DeviceRoot()->children[0].get());
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_tree.RemoveAllTagsOfTopic();
    EXPECT_EQ(Texts(m_tree.DeviceRoot()->children[0].get()), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(m_tree.PublishedTags().size(), 1u);
}

TEST_F(TopicTreeTest, FlagsChangeUpToTheFirstTopicOfASelection)
{
    AddTag(10, "A", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    AddTag(11, "B", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}}, {{1, "A", 10, 3}, {1, "B", 11, 3}});
    TopicTreeItem* a = m_tree.DeviceRoot()->children[0].get();
    TopicTreeItem* b = m_tree.DeviceRoot()->children[1].get();
    TopicTreeItem* tank = m_tree.DeviceRoot()->children[2].get();
    // The selection order is a, tank, b. Walking it stops at the first topic, so a changes from 3
    // to 1 while b keeps 3, and no notification is raised on this path.
    m_tree.SetSelection({a, tank, b});
    g_notifications.clear();
    m_tree.SetTagFlag(nullptr, 1, false, false, true);
    EXPECT_EQ(a->node->flags, 1u);
    EXPECT_EQ(b->node->flags, 3u);
    EXPECT_TRUE(g_notifications.empty());
    EXPECT_EQ(a->text, "A [A, , U16, R/W]");

    // The tags directly under the caret topic, toggled.
    m_tree.SetCaret(m_tree.DeviceRoot());
    // With the caret on the device topic, the flag is toggled on each tag directly under it: a
    // goes from 1 to 0 and b from 3 to 2. One TagFlagsChanged covers both.
    m_tree.SetTagFlag(nullptr, 0, false, true, false);
    EXPECT_EQ(a->node->flags, 0u);
    EXPECT_EQ(b->node->flags, 2u);
    EXPECT_EQ(g_notifications, (std::vector<TopicTreeNotification>{TagFlagsChanged}));
}

TEST_F(TopicTreeTest, StoringAndFreeingEmptiesTheTree)
{
    Build({{1, 0, "Device ID"}, {2, 1, "Tank"}});
    m_node.deviceId = "Renamed";
    // The changed deviceId text renames topic 1 in the stored records. Afterwards no nodes remain
    // and the roots are gone.
    const auto [topics, tags] = Store(TOPIC_TREE_STORE_AND_FREE);
    EXPECT_EQ(topics, (std::vector<SparkPlugTopic>{{1, 0, "Renamed"}, {2, 1, "Tank"}}));
    EXPECT_TRUE(m_tree.Nodes().empty());
    EXPECT_EQ(m_tree.GroupRoot(), nullptr);
}

// Topics 2 (A) and 3 (B) under the device, 4 (C) inside A; tags "m" in A and in B.
class TopicTreeMoveTest : public TopicTreeTest {
protected:
    void SetUp() override
    {
        TopicTreeTest::SetUp();
        CTagList* one = AddTag(10, "m", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
        // "m" and "M" differ only in case, which lets the move tests show that a clash ignores
        // case.
        CTagList* two = AddTag(11, "M", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
        Build({{1, 0, "Dev"}, {2, 1, "A"}, {3, 1, "B"}, {4, 2, "C"}}, {{2, "m", 10, 0}, {3, "M", 11, 0}});
        m_a = Child(m_tree.DeviceRoot(), "A");
        m_b = Child(m_tree.DeviceRoot(), "B");
        m_c = Child(m_a, "C");
        m_tagA = m_tree.FindItemByNode(m_tree.FindNodeOfTag(one));
        m_tagB = m_tree.FindItemByNode(m_tree.FindNodeOfTag(two));
    }
    // Finds a child by its node's name, skipping items that have no node.
    static TopicTreeItem* Child(const TopicTreeItem* parent, const std::string& name)
    {
        for (const auto& child : parent->children)
            if (child->node != nullptr && child->node->name == name)
                return child.get();
        return nullptr;
    }
    TopicTreeItem *m_a = nullptr, *m_b = nullptr, *m_c = nullptr, *m_tagA = nullptr, *m_tagB = nullptr;
};

TEST_F(TopicTreeMoveTest, DropTargetsAreCheckedWithTheirMessages)
{
    const std::string plain = "Unable to move selected topics/tags.";
    struct Case {
        TopicTreeItem* dragged;
        TopicTreeItem* target;
        std::string error;
    };
    // An empty string means the drop is allowed. A null target is refused with the plain message,
    // and a tag target gets its own message whatever is dragged.
    const std::vector<Case> cases = {
        {m_a, m_c, "Unable to move selected topics/tags to C."},          // inside its own subtree
        {m_a, m_a, "Unable to move selected topics/tags to A."},          // itself
        {m_c, m_a, "Unable to move selected topics/tags to A."},          // its parent
        {m_a, m_tree.GroupRoot(), plain},
        {m_a, m_tree.NodeRoot(), plain},
        {m_a, nullptr, plain},
        {m_tree.NodeRoot(), m_b, "Unable to move selected topics/tags to B."},  // a root never moves
        {m_a, m_tagB, "Cannot move seelcted topics/tags to a tag."},
        {nullptr, m_tagB, "Cannot move seelcted topics/tags to a tag."},  // tags from the owner's list
        {nullptr, m_tree.NodeRoot(), plain},
        {m_c, m_b, ""},
        {m_tagA, m_tree.DeviceRoot(), ""},
        {nullptr, m_b, ""},
    };
    for (const Case& each : cases)
        EXPECT_EQ(m_tree.GetDropError(each.dragged, each.target), each.error);
}

TEST_F(TopicTreeMoveTest, MovingKeepsNestedItemsAndRefusesSameNamesOfTheSameKind)
{
    m_tree.SetSelection({m_tagA});
    // Moving tagA to the device root, where it already lies, gives no message.
    EXPECT_EQ(m_tree.MoveSelectedItems(m_tree.DeviceRoot()), "");
    // C lies inside A: only A moves, with C; "m" meets "M" in B and stays.
    m_tree.SetSelection({m_a, m_c, m_tagA});
    g_notifications.clear();
    // Each refused item adds one line, ending with a newline. A moves under B and takes parent ID
    // 3. C stays inside A. The selection drops C and keeps the items that were asked for, and the
    // caret moves to the target.
    const std::string messages = m_tree.MoveSelectedItems(m_b);
    EXPECT_EQ(messages, "Unable to move 'm'.\nA tag metric with same name already present.\n");
    EXPECT_EQ(m_a->parent, m_b);
    EXPECT_EQ(m_c->parent, m_a);
    EXPECT_EQ(m_tagA->parent, m_tree.DeviceRoot());
    EXPECT_EQ(m_a->node->parentTopicId, 3u);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_a, m_tagA}));
    EXPECT_EQ(m_tree.GetCaret(), m_b);
    EXPECT_EQ(g_notifications, (std::vector<TopicTreeNotification>{SelectionChanged}));
    // A moved tag metric lands before the first sub-topic, a moved topic last.
    m_tree.SetSelection({m_tagB});
    EXPECT_EQ(m_tree.MoveSelectedItems(m_c), "");
    m_tree.SetSelection({m_tagA});
    EXPECT_EQ(m_tree.MoveSelectedItems(m_b), "");
    // In B, the tag metric m sits before the topic A.
    EXPECT_EQ(Texts(m_b), (std::vector<std::string>{"m [m, , U16, R/O]", "A"}));
    // A topic may share the name of a tag metric of the target.
    m_c->node->name = "m";
    m_tree.SetSelection({m_c});
    EXPECT_EQ(m_tree.MoveSelectedItems(m_b), "");
    EXPECT_EQ(m_c->parent, m_b);
    // The stored records follow the moves.
    const auto [topics, tags] = Store();
    // topics[3] is C (ID 4), now under B (ID 3). tags[0] is "m" on topic 3, and tags[1] is "M" on
    // topic 4.
    EXPECT_EQ(topics[3].topicId, 4u);
    EXPECT_EQ(topics[3].parentTopicId, 3u);
    EXPECT_EQ(tags[0].topicId, 3u);
    EXPECT_EQ(tags[1].topicId, 4u);
}

TEST_F(TopicTreeMoveTest, SelectionFollowsTheModifiersOfTheMove)
{
    // The second and third flags stand for ctrl and shift. The first flag tells a click from a key
    // move.
    const TopicTreeCaretMove click{true, false, false}, ctrlClick{true, true, false}, shiftClick{true, false, true},
        shiftKey{false, false, true}, ctrlKey{false, true, false};
    m_tree.OnSelChanged(m_a, click, nullptr);
    m_tree.OnSelChanged(m_b, ctrlClick, nullptr);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_a, m_b}));
    // A ctrl-click toggles the item in or out of the selection. A ctrl key move only moves the
    // caret and leaves the selection alone.
    m_tree.OnSelChanged(m_a, ctrlClick, nullptr);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_b}));
    m_tree.OnSelChanged(m_c, ctrlKey, nullptr);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_b}));
    EXPECT_EQ(m_tree.GetCaret(), m_c);
    // The visible range in screen order: A, its tag, C; collapsed A hides them.
    m_tree.OnSelChanged(m_c, shiftClick, m_a);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_a, m_tagA, m_c}));
    m_tree.OnSelChanged(m_tagA, shiftKey, nullptr);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_a, m_c}));
    m_a->expanded = false;
    // With A collapsed, the range from the device root to B skips tagA and C. A plain click then
    // replaces the whole selection.
    m_tree.OnSelChanged(m_b, shiftClick, m_tree.DeviceRoot());
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_tree.DeviceRoot(), m_a, m_b}));
    m_tree.OnSelChanged(m_tagB, click, m_tree.DeviceRoot());
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_tagB}));
    m_tree.SelectNodes({m_tagA->node, m_c->node});
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_tagA, m_c}));
    m_tree.SetCaret(m_b);
    // With the caret on B, this selects only the tags directly in B and moves the caret to the
    // first of them.
    m_tree.OnMenuCommand(kTopicMenuSelectTopicTags);
    EXPECT_EQ(m_tree.GetSelection(), (std::vector<TopicTreeItem*>{m_tagB}));
    EXPECT_EQ(m_tree.GetCaret(), m_tagB);
}

TEST_F(TopicTreeMoveTest, CollapseAllKeepsTheGroupAndNodeRootsOpen)
{
    // Collapsing everything still leaves the group and node roots expanded, while the device root
    // and the topics close.
    m_tree.OnMenuCommand(kTopicMenuCollapseAll);
    EXPECT_TRUE(m_tree.GroupRoot()->expanded);
    EXPECT_TRUE(m_tree.NodeRoot()->expanded);
    EXPECT_FALSE(m_tree.DeviceRoot()->expanded);
    EXPECT_FALSE(m_a->expanded);
    m_tree.OnMenuCommand(kTopicMenuExpandAll);
    EXPECT_TRUE(m_a->expanded && m_c->expanded && m_tree.DeviceRoot()->expanded);
    // Collapsing a tag metric collapses its topic.
    m_tree.ExpandOrCollapse(m_tagA, true);
    EXPECT_FALSE(m_a->expanded);
}

TEST_F(TopicTreeMoveTest, ContextMenusFollowTheItemAndTheSelection)
{
    const auto ids = [this](const TopicTreeItem* item) {
        std::vector<int> result;
        for (const TopicTreeMenuEntry& entry : m_tree.BuildContextMenu(item))
            result.push_back(entry.id);
        return result;
    };
    Pick(m_tree.GroupRoot());
    EXPECT_EQ(m_tree.BuildContextMenu(m_tree.GroupRoot()).front().text, "Rename Group ID [F2]");
    Pick(m_a);
    // A, which has a sub-topic and a tag, gets a longer menu than C. The tag menu labels follow
    // its current flags: a read/write tag offers Read Only, and a tag without Store offers Store.
    EXPECT_EQ(ids(m_a), (std::vector<int>{33002, 33003, 33004, 0, 32992, 32991, 0, 32996, 32997, 0, 33000, 33001, 0,
                                          32987, 0, 32988, 32989}));
    Pick(m_c);
    EXPECT_EQ(ids(m_c), (std::vector<int>{33002, 33003, 33004, 0, 32988, 32989}));
    m_tagA->node->flags = SPARKPLUG_TAG_READ_WRITE;
    Pick(m_tagA);
    const auto menu = m_tree.BuildContextMenu(m_tagA);
    EXPECT_EQ(menu[0].text, "Make Selected Tag as Read Only");
    EXPECT_EQ(menu[1].text, "Make Selected Tag to Store");
    m_tree.OnMenuCommand(kTopicMenuToggleStore);
    EXPECT_EQ(m_tagA->node->flags, SPARKPLUG_TAG_READ_WRITE | SPARKPLUG_TAG_STORE);
    m_tree.SetSelection({m_tagA, m_tagB});
    EXPECT_EQ(ids(m_tagA), (std::vector<int>{32994, 32993, 0, 32998, 32999, 0, 33004, 0, 32988, 32989}));
    // This clears READ_WRITE on the selected tags but leaves STORE set.
    m_tree.OnMenuCommand(kTopicMenuSelectionReadOnly);
    EXPECT_EQ(m_tagA->node->flags, SPARKPLUG_TAG_STORE);
    m_tree.SetSelection({m_tagA, m_b});
    // When tags and topics are selected together, the menu opens with Delete Selected.
    EXPECT_EQ(m_tree.BuildContextMenu(m_b).front().text, "Delete Selected [Del]");
    m_tree.SetCaret(m_a);
    // Rename queues a label edit for the caret item, not for the selection.
    m_tree.OnMenuCommand(kTopicMenuRename);
    EXPECT_EQ(m_tree.TakeLabelEditRequest(), m_a);
}

TEST(TopicTreeNames, DragTextShowsTenNamesAndAnEllipsis)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("T" + std::to_string(i));
    // Up to ten names are joined by newlines. More than ten adds a final "..." line, while exactly
    // ten adds none.
    EXPECT_EQ(BuildDragText(names), "T0\nT1\nT2\nT3\nT4\nT5\nT6\nT7\nT8\nT9\n...");
    names.resize(10);
    EXPECT_EQ(BuildDragText(names), "T0\nT1\nT2\nT3\nT4\nT5\nT6\nT7\nT8\nT9");
}

TEST(TopicTreeNames, CheckNameRepairsOrRefuses)
{
    std::string name = "a b-c_1";
    // Without repair, a name with a space or hyphen is refused. With repair, both become
    // underscores and the name passes. An empty name is refused even with repair.
    EXPECT_FALSE(CheckName(name, false));
    EXPECT_TRUE(CheckName(name, true));
    EXPECT_EQ(name, "a_b_c_1");
    std::string empty;
    EXPECT_FALSE(CheckName(empty, true));
}

}  // namespace
