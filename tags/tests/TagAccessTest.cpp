/*
 * Exercises CTagDialogUtilities, starting with the table that gives each operand kind a class code
 * and a list of accepted data types. It also covers the access rules per kind, the choice of a
 * default data type, the contents of the data-type and tag combos, and tag lookup and creation.
 * Tags live either in the project list or in a dialog's local copy, chosen by a bool on most calls
 * (true for the local copy). A dialog loads the project tags, edits use counts on its copy and
 * writes them back with SaveProjectTags. Reference counting on load, placeholder tags for missing
 * IDs, unique naming, the ID limit and sorting are checked against the fixture's recorded messages
 * and globals such as g_nDefaultDataType.
 */
#include "TagTestFixture.h"

#include "app/Globals.h"
#include "tags/DataTypes.h"
#include "tags/OperandKinds.h"
#include "platform/base/StringTable.h"
#include "tags/TagsStrings.h"

namespace {

using TagAccessTest = TagTest;
using Types = std::vector<uint8_t>;

// Returns the types from first to last, both included.
Types Range(uint8_t first, uint8_t last)
{
    Types types;
    for (uint8_t t = first; t <= last; ++t)
        types.push_back(t);
    return types;
}

// Appends b to a copy of a.
Types Join(Types a, const Types& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The operand-kind table, kind by kind: every kind 0-116 against the listing
// of accepted types by class.
TEST_F(TagAccessTest, OperandKindTableAsData)
{
    // Each row gives one class code, the types it accepts and the operand kinds that belong to it.
    struct Row { uint32_t classCode; Types types; std::vector<int> kinds; };
    auto span = [](int a, int b) { std::vector<int> k; for (int i = a; i <= b; ++i) k.push_back(i); return k; };
    auto cat = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> k;
        for (const auto& p : parts) k.insert(k.end(), p.begin(), p.end());
        return k;
    };
    // Class 20 appears twice with different types, so a class code alone does not fix the type
    // list. Kinds listed in no row fall to the default row below.
    const std::vector<Row> rows = {
        {1, {0}, cat({span(1, 15), {34, 42, 49, 56}, span(65, 69), span(71, 75), {83, 88, 89, 114}})},
        {2, Range(1, 9), cat({{17, 18, 32, 33}, span(35, 41), span(43, 48), span(50, 55), span(57, 60), {70, 77}})},
        {3, Range(1, 6), {22, 99, 100}},
        {4, Range(1, 10), {16, 19, 20, 21, 24, 25, 78, 81, 82, 84}},
        {5, {12}, {26, 27, 28, 29, 115}},
        {6, Range(0, 10), {76, 79, 80, 105, 106}},
        {7, Join(Range(0, 10), {12}), {30, 31}},
        {8, {4, 5, 7, 8}, {23, 85, 87}},
        {9, Join(Range(1, 10), {12}), {86}},
        {10, {2, 3, 5, 6, 10}, {90, 91}},
        {11, {2, 3, 10}, {92, 93}},
        {12, {5, 6}, {94, 95}},
        {13, {5}, {96, 97, 107}},
        {15, Join(Range(1, 6), {10, 12}), {101, 102}},
        {16, {5, 6, 8, 9}, {104}},
        {18, Join(Range(1, 6), {10}), {108, 109}},
        {19, {2, 5, 8}, {110, 111}},
        {20, {6}, {98}},
        {20, {10}, {112, 113}},
        {21, Join(Range(0, 6), {10, 12}), {103}},
    };
    // Indexed by kind 0-116. The assert catches a kind placed in two rows.
    std::vector<const Row*> byKind(117, nullptr);
    for (const Row& row : rows)
        for (int kind : row.kinds) {
            ASSERT_EQ(byKind[kind], nullptr) << kind;
            byKind[kind] = &row;
        }
    // Kinds in no row report class 0 and accept types 0-10 and 12.
    const Row other{0, Join(Range(0, 10), {12}), {}};
    for (int kind = 0; kind <= 116; ++kind) {
        SCOPED_TRACE(kind);
        const Row& expected = byKind[kind] ? *byKind[kind] : other;
        Types types;
        EXPECT_EQ(CTagDialogUtilities::GetOperandDataTypes(kind, &types), expected.classCode);
        EXPECT_EQ(types, expected.types);
    }
    Types allowed;
    // The allowed list for kind 30 is narrower than its operand types: class 7 accepts 0-10 and
    // 12, but only eight of those are allowed.
    EXPECT_EQ(CTagDialogUtilities::GetAllowedDataTypes(30, &allowed), 7u);
    EXPECT_EQ(allowed, (Types{0, 2, 3, 5, 6, 8, 10, 12}));
}

TEST_F(TagAccessTest, AccessRulesByKind)
{
    struct Case { int kind; bool rw, ro, wo; const char* text; };
    // The three flags are read-write, read-only and write-only. Kinds outside the table, such as
    // 0, 61 and 116, get none of them yet still read as R/W.
    const Case cases[] = {
        {1, true, false, false, "R/W"},           {8, true, false, false, "R/W"},
        {35, true, false, false, "R/W"},          {115, true, false, false, "R/W"},
        {2, true, false, true, "R/W or WOnly"},   {113, true, false, true, "R/W or WOnly"},
        {4, true, true, false, "R/W or ROnly"},   {21, true, true, false, "R/W or ROnly"},
        {112, true, true, false, "R/W or ROnly"}, {0, false, false, false, "R/W"},
        {61, false, false, false, "R/W"},         {116, false, false, false, "R/W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        bool rw = false, ro = false, wo = false;
        CTagDialogUtilities::GetOperandAccessRules(c.kind, rw, ro, wo);
        EXPECT_EQ(rw, c.rw);
        EXPECT_EQ(ro, c.ro);
        EXPECT_EQ(wo, c.wo);
        std::string text;
        EXPECT_EQ(CTagDialogUtilities::GetAccessText(c.kind, &text), 0);
        EXPECT_EQ(text, c.text);
        // Access code 1 is permitted exactly where read-only is, code 2 exactly where write-only
        // is, and code 3 nowhere.
        EXPECT_EQ(CTagDialogUtilities::IsTagAccessAllowed(1, c.kind), c.ro);
        EXPECT_EQ(CTagDialogUtilities::IsTagAccessAllowed(2, c.kind), c.wo);
    }
    EXPECT_FALSE(CTagDialogUtilities::IsTagAccessAllowed(3, 4));
    EXPECT_EQ(CTagDialogUtilities::GetAccessName(7), "R/W");
}

TEST_F(TagAccessTest, DefaultDataTypes)
{
    struct Case { int32_t first, second; int kind; uint8_t expected; };
    // The first default is used when the kind's class accepts it, then the second default, then a
    // per-class fallback. A class with one type, such as class 5, always gives that type. For kind
    // 90 (class 10, types 2, 3, 5, 6 and 10), the first default 12 is refused and the second
    // default 6 is taken.
    const Case cases[] = {
        {5, 0, 1, DISCRETE},           // class 1 allows only discrete
        {5, 0, 30, UNSIGNED_INT_16},   // the first default
        {12, 0, 30, ASCII_STRING},
        {12, 6, 90, UNSIGNED_INT_32},  // the second default
        {12, 0, 90, UNSIGNED_INT_32},  // class 10
        {12, 0, 16, UNSIGNED_INT_16},  // class 4
        {5, 0, 26, ASCII_STRING},      // one type
        {12, 0, 92, SIGNED_INT_16},    // the first listed
        {-1, -1, 23, UNSIGNED_INT_16}, // invalid defaults are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both defaults are globals, set anew for each case, so a case depends only on its own
        // values.
        g_nDefaultDataType = c.first;
        TagProgramState().nSecondDefaultDataType = c.second;
        EXPECT_EQ(CTagDialogUtilities::GetDefaultDataType(c.kind), c.expected);
    }
}

TEST_F(TagAccessTest, ValueClassesAndIoTypeChoice)
{
    EXPECT_EQ(CTagDialogUtilities::GetValueClass(FLOATING_PT_32), 1u);
    EXPECT_EQ(CTagDialogUtilities::GetValueClass(BCD_INT_32), 2u);
    EXPECT_EQ(CTagDialogUtilities::GetValueClass(ASCII_STRING), 3u);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // A type with no class raises one error message and still returns class 1.
    EXPECT_EQ(CTagDialogUtilities::GetValueClass(NOTHING), 1u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Error T03_1:  Unable to get the datatype.");
    for (int kind : {1, 6, 7, 8, 22, 23, 24, 33, 34, 35, 60, 72, 73, 74, 75})
        EXPECT_FALSE(CTagDialogUtilities::IsIoTypeChoiceOpen(kind)) << kind;
    EXPECT_TRUE(CTagDialogUtilities::IsIoTypeChoiceOpen(2));
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
}

TEST_F(TagAccessTest, GlobalOperandRestriction)
{
    // The restriction is a pair of predicates: the first selects the restricted kinds, the second
    // decides which types they accept. A restricted kind's combo is disabled, and other kinds are
    // untouched.
    SetGlobalOperandRestriction({[](int kind) { return kind == 30; },
                                 [](int type, int kind) { return kind == 30 && type == SIGNED_INT_32; }});
    EXPECT_TRUE(CTagDialogUtilities::IsDataTypeAllowed(30, SIGNED_INT_32));
    EXPECT_FALSE(CTagDialogUtilities::IsDataTypeAllowed(30, UNSIGNED_INT_16));
    EXPECT_TRUE(CTagDialogUtilities::IsDataTypeAllowed(31, UNSIGNED_INT_16));
    EXPECT_FALSE(CTagDialogUtilities::GetDataTypeComboItems(30).enabled);
    // Setting an empty restriction removes it again.
    SetGlobalOperandRestriction({});
    EXPECT_TRUE(CTagDialogUtilities::IsDataTypeAllowed(30, UNSIGNED_INT_16));
    EXPECT_TRUE(CTagDialogUtilities::GetDataTypeComboItems(30).enabled);
}

TEST_F(TagAccessTest, DataTypeComboContent)
{
    // Kind 92 is class 11 with types 2, 3 and 10, so the combo has three entries in that order.
    const CDataTypeComboItems combo = CTagDialogUtilities::GetDataTypeComboItems(92);
    ASSERT_EQ(combo.items.size(), 3u);
    EXPECT_EQ(combo.items[2], (std::pair<std::string, uint8_t>{"FLOATING_PT_32", 10}));
    EXPECT_EQ(CTagDialogUtilities::SelectDataTypeInCombo(combo, FLOATING_PT_32), 2);
    // A type absent from the combo yields -1 rather than a fallback.
    EXPECT_EQ(CTagDialogUtilities::SelectDataTypeInCombo(combo, UNSIGNED_INT_16), -1);
    g_nDefaultDataType = SIGNED_INT_32;
    // NOTHING selects the entry of the first default.
    EXPECT_EQ(CTagDialogUtilities::SelectDataTypeInCombo(combo, NOTHING), 1);
    g_nDefaultDataType = UNSIGNED_INT_16;
    TagProgramState().nSecondDefaultDataType = FLOATING_PT_32;
    // Type 40 is in no list. When the first default is not in the combo, the second default's
    // entry is chosen. With 11, which no class lists, the first entry is chosen even though the
    // second default is present.
    EXPECT_EQ(CTagDialogUtilities::SelectDataTypeInCombo(combo, 40), 2);
    g_nDefaultDataType = 11;
    EXPECT_EQ(CTagDialogUtilities::SelectDataTypeInCombo(combo, 40), 0);
    // Kind 26 has a single type, so there is nothing to choose and the combo is disabled.
    EXPECT_FALSE(CTagDialogUtilities::GetDataTypeComboItems(26).enabled);
    // Names are trimmed before matching, and NOTHING and an empty name both give DISCRETE.
    EXPECT_EQ(CTagDialogUtilities::GetDataTypeFromCombo(" ASCII_STRING "), ASCII_STRING);
    EXPECT_EQ(CTagDialogUtilities::GetDataTypeFromCombo("NOTHING"), DISCRETE);
    EXPECT_EQ(CTagDialogUtilities::GetDataTypeFromCombo(""), DISCRETE);
}

TEST_F(TagAccessTest, TagComboOffersTheAcceptedTags)
{
    CTagDialogUtilities dialog;
    CTagListArray& local = dialog.LocalTags();
    AddTag(local, 1, "BIT", DISCRETE);
    AddTag(local, 2, "WORD", UNSIGNED_INT_16);
    AddTag(local, 3, "INPUT", UNSIGNED_INT_16)->m_nAccess = TAG_ACCESS_READ_ONLY;
    AddTag(local, 4, "BYTE", UNSIGNED_INT_8);
    AddTag(local, 5, "OTHER", UNSIGNED_INT_16);
    const auto names = [](const std::vector<CTagList*>& tags) {
        std::string text;
        for (const CTagList* tag : tags) text += tag->m_strName + " ";
        return text;
    };
    // GetTagComboEntries takes the selected tag ID and the kind and returns the matching tags in
    // list order. selection receives the selected tag's index in that result, or -1 when ID 0 is
    // passed.
    int selection = 0;
    // Kind 3: class 1 (discrete only), R/W or WOnly.
    EXPECT_EQ(names(dialog.GetTagComboEntries(1, 3, selection)), "BIT ");
    EXPECT_EQ(selection, 0);
    // Kind 30 refuses read-only tags, kind 31 takes them; U8 is never offered.
    EXPECT_EQ(names(dialog.GetTagComboEntries(0, 30, selection)), "BIT WORD OTHER ");
    EXPECT_EQ(selection, -1);
    EXPECT_EQ(names(dialog.GetTagComboEntries(0, 31, selection)), "BIT WORD INPUT OTHER ");
    // The combo's own filter never hides the selected tag.
    const auto filter = [](const CTagList& tag) { return tag.m_strName != "OTHER" && tag.m_strName != "WORD"; };
    // The selected ID 5 (OTHER) stays even though the filter rejects it, and its index in the
    // shortened list is 2.
    EXPECT_EQ(names(dialog.GetTagComboEntries(5, 31, selection, filter)), "BIT INPUT OTHER ");
    EXPECT_EQ(selection, 2);
}

TEST_F(TagAccessTest, LookupsByIdAndName)
{
    CTagListArray& project = GetProjectTagList();
    AddTag(project, 0, "ZERO", DISCRETE);
    AddTag(project, 5, "Motor", SIGNED_INT_32)->m_nAccess = 1;
    CTagDialogUtilities access;
    // ID 0 never names a tag. With true the search runs on the local copy, which is empty here.
    EXPECT_EQ(access.GetTagById(0, false), nullptr);
    EXPECT_EQ(access.GetTagById(5, true), nullptr);
    ASSERT_NE(access.GetTagById(5, false), nullptr);
    // Name lookups ignore case, and the copy lookup also trims spaces.
    EXPECT_EQ(access.FindTagByName("MOTOR", false)->m_nTagId, 5u);
    CTagList copy;
    EXPECT_TRUE(access.GetTagCopyByName(" motor ", copy, false));
    EXPECT_EQ(copy.m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(access.GetTagDataType(5, 1, false), SIGNED_INT_32);
    // An unknown ID gives DISCRETE as its type and 0 as its access.
    EXPECT_EQ(access.GetTagDataType(9, 1, false), DISCRETE);
    EXPECT_EQ(access.GetTagAccess(5, 1, false), 1);
    EXPECT_EQ(access.GetTagAccess(9, 1, false), 0);
    // The outputs start at 9 to show they are overwritten, not added to. The two tags added
    // without an I/O type count as internal.
    uint32_t plc1 = 9, plc2 = 9, internal = 9, expression = 0;
    AddTag(project, 6, "P2", DISCRETE, TAG_IO_PLC2);
    AddTag(project, 7, "E", DISCRETE, TAG_IO_EXPRESSION);
    access.CountTagsByIoType(false, plc1, plc2, internal, expression);
    EXPECT_EQ(std::vector<uint32_t>({plc1, plc2, internal, expression}), std::vector<uint32_t>({0, 1, 2, 1}));
}

TEST_F(TagAccessTest, InternalTagsAreNamedUniquely)
{
    CTagDialogUtilities access;
    // With ID 0 the next free ID is taken. The new tag is internal, used once, and gets usage
    // class 7, the class of kind 30.
    EXPECT_EQ(access.CreateInternalTag(0, 30, true), 1u);
    const CTagList* created = access.GetTagById(1, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_strName, "CREATED TAG 1");
    EXPECT_EQ(created->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(created->m_nUseCount, 1u);
    EXPECT_EQ(created->m_nUsageClass, 7u);
    EXPECT_EQ(created->m_nDataType, UNSIGNED_INT_16);
    // Kind 26 accepts only a string type, so the new tag gets a character count, here 2.
    EXPECT_EQ(access.CreateInternalTag(0, 26, true), 2u);
    EXPECT_EQ(access.GetTagById(2, true)->m_nCharCount, 2);

    // Attempts: "-A".."-Z", "-AA".."-ZZ", then a numeric suffix.
    CTagListArray& local = access.LocalTags();
    // Another tag already holds the placeholder name for ID 57, so a suffix is added. The
    // reference creates the tag under the requested ID and reports it as expected but not found.
    AddTag(local, 100, "UNKNOWN TAG 57", DISCRETE);
    uint32_t id = 57;
    EXPECT_EQ(access.AddTagReference(&id, 1, true), 1);
    EXPECT_EQ(access.GetTagById(57, true)->m_strName, "UNKNOWN TAG 57-A");
    EXPECT_EQ(access.GetTagById(57, true)->m_nUseCount, 1u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_TAG_EXPECTED_NOT_FOUND);

    for (int n = 2; n <= 26; ++n)
        AddTag(local, 200 + n, std::string("UNKNOWN TAG 58-") + static_cast<char>('A' + n - 1), DISCRETE);
    AddTag(local, 300, "UNKNOWN TAG 58", DISCRETE);
    // The name check ignores case, so the lowercase -a also blocks -A. With -B to -Z taken as
    // well, the next try is -AA.
    AddTag(local, 301, "unknown tag 58-a", DISCRETE);
    EXPECT_EQ(access.CreateInternalTag(58, 1, true), 58u);
    EXPECT_EQ(access.GetTagById(58, true)->m_strName, "UNKNOWN TAG 58-AA");

    AddTag(local, 400, "UNKNOWN TAG 59", DISCRETE);
    // 702 = 26 single letters + 26 x 26 pairs. For n = 27, '@' + 26 / 26 gives A and 'A' + 26 % 26
    // gives A, so the suffix is AA; n = 702 gives ZZ. With every letter suffix taken, _1 is used.
    for (int n = 1; n <= 702; ++n) {
        const std::string suffix = n <= 26 ? std::string(1, static_cast<char>('A' + n - 1))
                                           : std::string{static_cast<char>('@' + (n - 1) / 26),
                                                         static_cast<char>('A' + (n - 1) % 26)};
        AddTag(local, 1000 + n, "UNKNOWN TAG 59-" + suffix, DISCRETE);
    }
    EXPECT_EQ(access.CreateInternalTag(59, 1, true), 59u);
    EXPECT_EQ(access.GetTagById(59, true)->m_strName, "UNKNOWN TAG 59_1");
}

TEST_F(TagAccessTest, TagIdLimit)
{
    CTagDialogUtilities access;
    AddTag(access.LocalTags(), 65534, "HIGH", DISCRETE);
    // 65535 is the highest ID and is handed out without a message. The next request fails with a
    // stop-icon message and returns 0.
    EXPECT_EQ(access.CreateInternalTag(0, 1, true), 65535u);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(access.CreateInternalTag(0, 1, true), 0u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Error T04_11: Unable to add Tag. Maximum tag index limit reached.");
    EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_ICONSTOP);
    uint32_t missing = 12;
    // At the limit, a reference to a missing tag creates no placeholder and returns 0.
    EXPECT_EQ(access.AddTagReference(&missing, 1, true), 0);
    EXPECT_EQ(access.GetTagById(12, true), nullptr);

    // An ID beyond the files' 16 bits is reported.
    m_dialogs->Clear();
    AddTag(access.LocalTags(), 0x10000, "BEYOND", DISCRETE);
    // The local copy holds 0x10000, which does not fit in 16 bits. The value is still returned
    // along with an index-limit message, while the empty project list gives 0.
    EXPECT_EQ(access.GetMaxTagId(true), 0x10000u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_TAG_INDEX_LIMIT);
    EXPECT_EQ(access.GetMaxTagId(false), 0u);
}

TEST_F(TagAccessTest, ReferenceCountsAcrossLoadAndEdit)
{
    CTagListArray& project = GetProjectTagList();
    AddTag(project, 1, "PUMP", DISCRETE);
    AddTag(project, 2, "LEVEL", UNSIGNED_INT_16);
    CTagList* expression = AddTag(project, 3, "SUM", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    expression->m_nBaseTagId = 2;
    CTagDialogUtilities reader;

    // Reading a project counts every stored reference.
    uint32_t ids[] = {1, 1, 2, 3};
    // Each loaded reference adds one use and sets the usage class of its kind. Referencing the
    // expression tag also counts its base tag.
    for (uint32_t& id : ids)
        reader.AddTagReferenceOnLoad(&id, 30, false, false);
    EXPECT_EQ(project[0]->m_nUseCount, 2u);
    EXPECT_EQ(project[0]->m_nUsageClass, 7u);
    EXPECT_EQ(project[1]->m_nUseCount, 2u);  // once itself, once as the expression's base tag
    uint32_t kind13 = 2;
    // A reference of kind 13 is reset to 0 instead of being counted.
    reader.AddTagReferenceOnLoad(&kind13, 13, false, false);
    EXPECT_EQ(kind13, 0u);
    uint32_t zero = 0;
    // With the third argument true, a zero ID gets a new internal tag and is rewritten to that
    // tag's ID, 4.
    reader.AddTagReferenceOnLoad(&zero, 1, true, false);
    EXPECT_EQ(zero, 4u);
    EXPECT_EQ(reader.GetTagById(4, false)->m_strName, "CREATED TAG 4");
    uint32_t missing = 40;
    // An unknown ID gets a placeholder tag under that ID and sets bMissingTagFound.
    reader.AddTagReferenceOnLoad(&missing, 1, false, false);
    EXPECT_EQ(reader.GetTagById(40, false)->m_strName, "UNKNOWN TAG 40");
    EXPECT_TRUE(TagProgramState().bMissingTagFound);
    // The loads above record exactly two messages, in this order.
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_TAG_EXPECTED_NOT_FOUND);
    EXPECT_EQ(m_dialogs->Messages()[1].stringId, IDS_TAG_INDEX_NOT_FOUND);

    // A dialog edits a copy: selecting another tag moves one use.
    {
        CTagDialogUtilities dialog;
        dialog.LoadProjectTags();
        // The third argument is the previously selected tag. One use moves from tag 1 to tag 2 in
        // the copy, so tag 2 goes from 2 to 3, while the project list keeps 2 until
        // SaveProjectTags.
        EXPECT_EQ(dialog.SelectTagFromCombo(" level ", 30, 1), 2u);
        EXPECT_EQ(dialog.GetTagById(1, true)->m_nUseCount, 1u);
        EXPECT_EQ(dialog.GetTagById(2, true)->m_nUseCount, 3u);
        EXPECT_EQ(project[1]->m_nUseCount, 2u);
        // An empty name selects nothing and returns 0. GetTagIdFromCombo matches case exactly,
        // unlike SelectTagFromCombo.
        EXPECT_EQ(dialog.SelectTagFromCombo("", 30, 2), 0u);
        EXPECT_EQ(dialog.GetTagIdFromCombo("LEVEL"), 2u);
        EXPECT_EQ(dialog.GetTagIdFromCombo("level"), 0u);
        dialog.SaveProjectTags();
    }
    EXPECT_EQ(project[1]->m_nUseCount, 3u);
    // ReleaseTag drops one use and clears the usage class at zero. A second release stays at zero,
    // and ID 0 returns nullptr.
    EXPECT_EQ(reader.ReleaseTag(1, false)->m_nUseCount, 0u);
    EXPECT_EQ(project[0]->m_nUsageClass, 0u);
    EXPECT_EQ(reader.ReleaseTag(1, false)->m_nUseCount, 0u);
    EXPECT_EQ(reader.ReleaseTag(0, false), nullptr);

    // Counts are rebuilt from scratch on every read.
    ResetTagUsage(project);
    reader.AddExpressionTagReferences(false);
    EXPECT_EQ(project[1]->m_nUseCount, 1u);
}

TEST_F(TagAccessTest, StrictReadingStopsAtTheFirstMissingTag)
{
    // In strict mode the first missing tag stops reading: no placeholder and one message. Later
    // references, even a zero ID that would otherwise create a tag, do nothing and report nothing.
    TagProgramState().bStrictProjectReading = true;
    CTagDialogUtilities reader;
    uint32_t missing = 9;
    reader.AddTagReferenceOnLoad(&missing, 1, false, false);
    EXPECT_TRUE(GetProjectTagList().empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Tag used in project not found.\nUnable to read project.");
    uint32_t zero = 0;
    reader.AddTagReferenceOnLoad(&zero, 1, true, false);
    EXPECT_EQ(zero, 0u);
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(TagAccessTest, TagMemoryLimit)
{
    CTagDialogUtilities access;
    // With no tags the limit is 65528 bytes. A 16-bit tag with an initial value takes 5 of them,
    // moving the limit to 65523.
    EXPECT_TRUE(access.CheckTagMemoryLimit(65528, false));
    EXPECT_FALSE(access.CheckTagMemoryLimit(65529, false));
    CTagList* tag = AddTag(GetProjectTagList(), 1, "A", UNSIGNED_INT_16);
    tag->m_bHasInitialValue = 1;
    EXPECT_TRUE(access.CheckTagMemoryLimit(65523, false));
    EXPECT_FALSE(access.CheckTagMemoryLimit(65524, false));
}

TEST_F(TagAccessTest, SortingByNameAndGroups)
{
    CTagListArray& project = GetProjectTagList();
    AddTag(project, 1, "b", DISCRETE, TAG_IO_PLC1);
    AddTag(project, 2, "C", DISCRETE, TAG_IO_EXPRESSION);
    AddTag(project, 3, "a", DISCRETE, TAG_IO_INTERNAL);
    AddTag(project, 4, "D", DISCRETE, TAG_IO_PLC2);
    CTagDialogUtilities access;
    const auto names = [&] {
        std::string text;
        for (const CTagList* tag : project) text += tag->m_strName;
        return text;
    };
    // The arguments are the column, whether to use the local list, and ascending order. Names sort
    // case-sensitively, so uppercase comes before lowercase. TagIndex orders by I/O group
    // (internal, PLC1, PLC2, expression), and descending reverses the groups.
    access.SortTagList("TagName", false, true);
    EXPECT_EQ(names(), "CDab");
    access.SortTagList("TagName", false, false);
    EXPECT_EQ(names(), "baDC");
    access.SortTagList("TagIndex", false, true);
    EXPECT_EQ(names(), "abDC");
    access.SortTagList("TagIndex", false, false);
    EXPECT_EQ(names(), "CDba");
}

}  // namespace
