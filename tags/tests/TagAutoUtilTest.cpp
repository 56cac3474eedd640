// Member tags of base tags and automatic addresses.

#include "TagTestFixture.h"

#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "outside/plcdriver/PlcDetailsList.h"

namespace {

// Fixture that places PLC 1 tags in the local list of its own CTagDialogUtilities and wraps member
// creation and new-address resolution so each test can compare plain name and address pairs.
class MemberTagTest : public TagTest {
protected:
    // AutoAddressStart() is shared state that outlives a test, so tests that raise the register or
    // bit start do not shift the addresses later tests expect.
    void TearDown() override
    {
        AutoAddressStart() = CAutoAddressStart{};
        TagTest::TearDown();
    }

    /// A PLC 1 tag of the local list at a 1-based address of the memory type.
    CTagList* Plc(uint32_t id, const std::string& name, uint8_t type, uint8_t memory, uint16_t number,
                  uint8_t bit = 255)
    {
        // number is 1-based as in the address text, while the address bytes hold the 0-based word:
        // number 100 stores word 99 and the text "R100". A bit of 255 means a whole word, so no
        // "/bit" is added; with bit 13 the text becomes "R100/13". Any memory other than S is
        // written as "R" in the text, so only R and S are used with this helper.
        CTagList* tag = AddTag(m_access.LocalTags(), id, name, type, TAG_IO_PLC1);
        SetAddress(*tag, memory, static_cast<uint16_t>(number - 1), bit);
        tag->m_strAddress = std::string(memory == PLC_MEMORY_S ? "S" : "R") + std::to_string(number);
        if (bit != 255)
            tag->m_strAddress += "/" + std::to_string(bit);
        return tag;
    }

    // The created flag from CreateMemberTags is dropped; the returned text is empty on success and
    // holds the refusal otherwise. Slots without a tag are skipped, so a failed creation yields an
    // empty list.
    std::vector<std::pair<std::string, std::string>> Create(CTagList* base, int kind, uint8_t parameter,
                                                            std::string* message = nullptr)
    {
        std::vector<CTagSlot> members;
        bool created = false;
        const std::string text = m_access.CreateMemberTags(base, kind, parameter, members, created, true);
        if (message != nullptr)
            *message = text;
        std::vector<std::pair<std::string, std::string>> result;
        for (const CTagSlot& slot : members)
            if (slot.pTag != nullptr)
                result.emplace_back(slot.pTag->m_strName, slot.pTag->m_strAddress);
        return result;
    }

    // The tag is a local and is never added to the list, so repeated calls see the same usage and
    // can return the same address. "-" marks a failed resolution.
    std::string Resolve(const std::string& name, uint8_t type, int32_t chars = 0)
    {
        CTagList tag;
        tag.m_strName = name;
        tag.m_nDataType = type;
        tag.m_nCharCount = chars;
        return m_access.ResolveNewTagAddress(tag, true) ? tag.m_strAddress : "-";
    }

    // Holds the local tag list that Plc, Create and the lookups all work on.
    CTagDialogUtilities m_access;
};

using MemberList = std::vector<std::pair<std::string, std::string>>;

// The timer block is laid out in units of the base width: for a U16 base at R100, ACC is the base
// word, RST/EN/DN are bits 13 to 15 of the next word and PRE follows; a U32 base at R200 moves
// these to R202 and R204.
TEST_F(MemberTagTest, TimerMembersFollowTheBaseWidth)
{
    CTagList* t1 = Plc(1, "T1", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    EXPECT_EQ(Create(t1, TAG_MEMBER_TIMER_COUNTER, 0),
              (MemberList{{"T1.ACC", "R100"}, {"T1.RST", "R101/13"}, {"T1.EN", "R101/14"}, {"T1.DN", "R101/15"},
                       {"T1.PRE", "R102"}}));
    CTagList* t2 = Plc(100, "T2", UNSIGNED_INT_32, PLC_MEMORY_R, 200);
    EXPECT_EQ(Create(t2, TAG_MEMBER_TIMER_COUNTER, 0),
              (MemberList{{"T2.ACC", "R200"}, {"T2.RST", "R202/13"}, {"T2.EN", "R202/14"}, {"T2.DN", "R202/15"},
                       {"T2.PRE", "R204"}}));
    // New IDs after the highest, unused, bits discrete, words of the base's type.
    const CTagList* dn = m_access.FindTagByName("T2.DN", true);
    // T2 has ID 100, the highest so far, so its five members get 101 to 105 in layout order and
    // PRE, the fifth, gets 105.
    const CTagList* pre = m_access.FindTagByName("T2.PRE", true);
    EXPECT_EQ(dn->m_nDataType, DISCRETE);
    EXPECT_EQ(pre->m_nDataType, UNSIGNED_INT_32);
    EXPECT_EQ(pre->m_nUseCount, 0U);
    EXPECT_EQ(pre->m_nTagId, 105U);
    // The bytes are memory type, 0, the 0-based word and the bit: R202/15 is word 201, bit 15.
    const uint8_t dnBytes[4] = {PLC_MEMORY_R, 0, 201, 15};
    EXPECT_TRUE(std::equal(dnBytes, dnBytes + 4, dn->GetAddressBytes()));
    // Creating again finds them all and adds nothing.
    const size_t count = m_access.LocalTags().size();
    // Existing members are found by name and still returned as slots, so the count is 5 while the
    // list does not grow.
    EXPECT_EQ(Create(t2, TAG_MEMBER_TIMER_COUNTER, 0).size(), 5U);
    EXPECT_EQ(m_access.LocalTags().size(), count);
}

TEST_F(MemberTagTest, ReservedPidAndDiscreteLayouts)
{
    // Reserved members start after the base and step by its width: a 2-word S32 base at R10 gives
    // RES1 to RES3 at R12, R14 and R16.
    CTagList* res = Plc(1, "BLK", SIGNED_INT_32, PLC_MEMORY_R, 10);
    EXPECT_EQ(Create(res, TAG_MEMBER_RESERVED, 3), (MemberList{{"BLK.RES1", "R12"}, {"BLK.RES2", "R14"}, {"BLK.RES3", "R16"}}));

    CTagList* pid = Plc(2, "PID1", FLOATING_PT_32, PLC_MEMORY_R, 1000);
    // PID registers step one word at a time from the base word itself, even under a 32-bit float
    // base: element i is at R1000+i, so element 7 is R1007. Each member gets its own fixed type,
    // not the base's.
    const MemberList regs = Create(pid, TAG_MEMBER_PID_REGISTER, 0);
    ASSERT_EQ(regs.size(), 32U);
    EXPECT_EQ(regs[7], (std::pair<std::string, std::string>{"PID1.SPHigh", "R1007"}));
    EXPECT_EQ(regs[31], (std::pair<std::string, std::string>{"PID1.RES32", "R1031"}));
    EXPECT_EQ(m_access.FindTagByName("PID1.ERROR", true)->m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(m_access.FindTagByName("PID1.KP", true)->m_nDataType, UNSIGNED_INT_16);

    CTagList* bits = Plc(3, "PIDB", DISCRETE, PLC_MEMORY_S, 40);
    // The eight PID flags are consecutive S bits starting at the base bit, S40 to S47.
    const MemberList flags = Create(bits, TAG_MEMBER_PID_DISCRETE, 0);
    ASSERT_EQ(flags.size(), 8U);
    EXPECT_EQ(flags.front(), (std::pair<std::string, std::string>{"PIDB.LoopMode", "S40"}));
    EXPECT_EQ(flags.back(), (std::pair<std::string, std::string>{"PIDB.RES8", "S47"}));
}

TEST_F(MemberTagTest, BaseTagChecks)
{
    // kind holds raw integer codes checked directly by CheckBaseTag; message is the exact expected
    // text, empty when the base is accepted.
    struct Case {
        const char* what;
        int kind;
        std::string name;
        uint8_t type;
        uint8_t memory;
        uint16_t number;
        int32_t ioType;
        const char* message;
    };
    const std::string n23(23, 'P');
    const std::string n36(36, 'T');
    // Limits worked: a 32-word PID block at R16353 covers 0-based words 16352 to 16383 and fits,
    // while one word later it would reach 16384. A U32 timer block of six words at R16379 ends at
    // word 16383, and at R16380 it would not fit. PID bases allow 22 name characters and timers
    // 35.
    const std::vector<Case> cases = {
        {"timer signed", 2, "T", SIGNED_INT_16, PLC_MEMORY_R, 1, 1, "Base Tag Data Type has to be Unsigned_16 or Unsigned_32."},
        {"pid fits", 4, "P", UNSIGNED_INT_16, PLC_MEMORY_R, 16353, 1, ""},
        {"pid beyond", 4, "P", UNSIGNED_INT_16, PLC_MEMORY_R, 16354, 1, "Address extended beyond the permitted value."},
        {"timer 32 fits", 2, "T", UNSIGNED_INT_32, PLC_MEMORY_R, 16379, 1, ""},
        {"timer 32 beyond", 2, "T", UNSIGNED_INT_32, PLC_MEMORY_R, 16380, 1, "Address extended beyond the permitted value."},
        {"pid name", 4, n23, UNSIGNED_INT_16, PLC_MEMORY_R, 1, 1,
         "Invalid Base Tag Name.\nBase Tag Name exceeds maximum 22 character limit."},
        {"timer name", 2, n36, UNSIGNED_INT_16, PLC_MEMORY_R, 1, 1,
         "Invalid Base Tag Name.\nBase Tag Name exceeds maximum 35 character limit."},
        {"internal", 2, "T", UNSIGNED_INT_16, PLC_MEMORY_R, 1, 3, "Invalid Base Tag."},
        {"timer in S", 2, "T", UNSIGNED_INT_16, PLC_MEMORY_S, 1, 1, "Base Tag Memory Type has to be 'R' type."},
        {"discrete base in R", 5, "B", DISCRETE, PLC_MEMORY_R, 1, 1, "Base Tag Memory Type has to be 'S' type."},
        {"bit of a discrete", 1, "B", DISCRETE, PLC_MEMORY_R, 1, 1, "Base Tag can not be Discrete"},
        {"bit of a string", 1, "B", ASCII_STRING, PLC_MEMORY_R, 1, 1, ""},
        {"plain in I", 0, "B", DISCRETE, PLC_MEMORY_I, 1, 1, "Base Tag Memory Type has to be either 'R' or 'S' type."},
        {"reserved string", 3, "B", ASCII_STRING, PLC_MEMORY_R, 1, 1, "Invalid Base Tag Data Type."},
        {"reserved discrete", 3, "B", DISCRETE, PLC_MEMORY_R, 1, 1, "Invalid Base Tag Data Type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTagList tag;
        tag.m_strName = c.name;
        tag.m_nDataType = c.type;
        tag.m_nIoType = c.ioType;
        // CheckBaseTag works on a standalone tag, so no list entry is needed; only name, type, I/O
        // type and address bytes feed the check.
        SetAddress(tag, c.memory, static_cast<uint16_t>(c.number - 1));
        EXPECT_EQ(CTagAutoUtil::CheckBaseTag(c.kind, &tag), c.message);
    }
    // A null base and a dotted name each have their own message, checked apart from the table.
    EXPECT_EQ(CTagAutoUtil::CheckBaseTag(2, nullptr), "Invalid Tag.");
    EXPECT_EQ(CTagAutoUtil::CheckBaseTagName(2, "A.B"), "Invalid Base Tag Name.\nBase Tag Name can not contain '.'.");
}

TEST_F(MemberTagTest, MemberKindNeedsTheExactNameOfAnExistingBase)
{
    // Only base X exists; it is needed because a member suffix counts only when its base is in the
    // list.
    Plc(1, "X", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    struct Case { const char* name; int kind; };
    const std::vector<Case> cases = {
        {"X.RES19", TAG_MEMBER_PID_REGISTER},  // not reserved because it begins with ".RES1"
        {"x.acc", TAG_MEMBER_TIMER_COUNTER},
        {"X.ACCX", TAG_MEMBER_NONE},
        {"Y.ACC", TAG_MEMBER_NONE},  // no base Y
        {"X.RES4", TAG_MEMBER_RESERVED},
        {"X.LOOPMODE", TAG_MEMBER_PID_DISCRETE},
        {"X", TAG_MEMBER_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTagList tag;
        tag.m_strName = c.name;
        std::string base;
        // The suffix is matched without regard to case ("x.acc") but must equal a member name in
        // full ("X.ACCX" is none), and a bare base name is no member.
        EXPECT_EQ(m_access.GetMemberKindOfTag(tag, &base), c.kind);
    }
    CTagList bit;
    bit.m_strName = "Q.3";
    // Q is not in the list, yet a numeric suffix on a bit address is still classed as a bit member
    // and the base name is returned.
    SetAddress(bit, PLC_MEMORY_R, 5, 3);
    std::string base;
    EXPECT_EQ(m_access.GetMemberKindOfTag(bit, &base), TAG_MEMBER_BIT);
    EXPECT_EQ(base, "Q");
}

TEST_F(MemberTagTest, BitOfARegisterTag)
{
    CTagList* alarm = Plc(1, "ALARM", UNSIGNED_INT_16, PLC_MEMORY_R, 10);
    alarm->m_nAccess = TAG_ACCESS_READ_ONLY;
    alarm->m_nUseCount = 4;
    CTagList tag;
    tag.m_strName = "ALARM.5";
    tag.m_nDataType = DISCRETE;
    tag.m_nTagId = 9;
    tag.m_nUseCount = 1;
    // The address comes from the base word plus the numeric suffix as the bit, and the access mode
    // from the base, while the tag keeps its own name, type, ID and use count.
    ASSERT_TRUE(m_access.MakeBitOfBaseTag(tag, true));
    EXPECT_EQ(tag.m_strName, "ALARM.5");
    EXPECT_EQ(tag.m_strAddress, "R10/5");
    EXPECT_EQ(tag.m_nDataType, DISCRETE);
    EXPECT_EQ(tag.m_nAccess, TAG_ACCESS_READ_ONLY);
    EXPECT_EQ(tag.m_nTagId, 9U);
    EXPECT_EQ(tag.m_nUseCount, 1U);
    const uint8_t bytes[4] = {PLC_MEMORY_R, 0, 9, 5};
    EXPECT_TRUE(std::equal(bytes, bytes + 4, tag.GetAddressBytes()));

    // Bit 16 is past a 16-bit base, a second suffix is refused and an unknown base is refused;
    // each leaves the address text empty.
    for (const char* name : {"ALARM.16", "ALARM.5.1", "NONE.5"}) {
        SCOPED_TRACE(name);
        CTagList other;
        other.m_strName = name;
        other.m_nDataType = DISCRETE;
        EXPECT_FALSE(m_access.MakeBitOfBaseTag(other, true));
        EXPECT_TRUE(other.m_strAddress.empty());
    }
    // A new bit tag through the automatic address, and the bits then left free.
    EXPECT_EQ(Resolve("ALARM.2", DISCRETE), "R10/2");
    Plc(2, "ALARM.5", DISCRETE, PLC_MEMORY_R, 10, 5);
    Plc(3, "ALARM.10", DISCRETE, PLC_MEMORY_R, 10, 10);
    // Sixteen bits of the 16-bit base minus bits 5 and 10, which the two bit tags hold, leave 14.
    // Suffixes are read as whole numbers.
    const std::vector<uint8_t> free = m_access.GetFreeBits(*alarm, true);
    EXPECT_EQ(free.size(), 14U);
    EXPECT_EQ(std::count(free.begin(), free.end(), 5), 0);
    EXPECT_EQ(std::count(free.begin(), free.end(), 10), 0);
    EXPECT_EQ(std::count(free.begin(), free.end(), 1), 1);  // "ALARM.10" is no bit 1
}

TEST_F(MemberTagTest, CreationRefusals)
{
    CTagList* t1 = Plc(1, "T1", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    // T1's PRE slot at R102 is taken, so the whole block is refused and nothing is returned.
    Plc(2, "OTHER", UNSIGNED_INT_16, PLC_MEMORY_R, 102);  // where T1.PRE would go
    std::string message;
    EXPECT_TRUE(Create(t1, TAG_MEMBER_TIMER_COUNTER, 0, &message).empty());
    EXPECT_EQ(message, "Unable to Create Timer/Counter Tag.");

    CTagList* b = Plc(3, "B", UNSIGNED_INT_16, PLC_MEMORY_R, 200);
    // An existing reserved member under B blocks the timer kind for that base.
    Plc(4, "B.RES2", UNSIGNED_INT_16, PLC_MEMORY_R, 202);
    Create(b, TAG_MEMBER_TIMER_COUNTER, 0, &message);
    EXPECT_EQ(message, "Can not use Reserved Base Tag.");
    // The reserved kind fills in the missing members.
    EXPECT_EQ(Create(b, TAG_MEMBER_RESERVED, 4, &message).size(), 4U);
    EXPECT_EQ(message, "");

    // An in-use reserved member of another type.
    CTagList* c = Plc(5, "C", UNSIGNED_INT_16, PLC_MEMORY_R, 300);
    // The member already in use has a type other than what the U16 base would give it, so creation
    // stops with a mismatch naming that tag.
    CTagList* used = Plc(6, "C.RES1", SIGNED_INT_32, PLC_MEMORY_R, 301);
    used->m_nUseCount = 1;
    Create(c, TAG_MEMBER_RESERVED, 2, &message);
    EXPECT_EQ(message, "Data Type mismatch with C.RES1");
}

TEST_F(MemberTagTest, CreationStopsAtTheTagIdLimit)
{
    // The base has ID 65534, so only ACC can take 65535 before IDs run out; the members made so
    // far stay in the list next to the base.
    CTagList* t1 = Plc(65534, "T1", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    std::string message;
    const MemberList made = Create(t1, TAG_MEMBER_TIMER_COUNTER, 0, &message);
    EXPECT_EQ(message, "Tag Limit reached.");
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(m_access.FindTagByName("T1.ACC", true)->m_nTagId, 65535U);
    EXPECT_EQ(m_access.LocalTags().size(), 2U);
}

TEST_F(MemberTagTest, RenamingABaseMovesItsMembersAndBits)
{
    CTagList* t1 = Plc(1, "T1", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    Create(t1, TAG_MEMBER_TIMER_COUNTER, 0);
    CTagList* bit = Plc(20, "T1.3", DISCRETE, PLC_MEMORY_R, 100, 3);
    // The edited copy stands for the base as changed in the dialog: new name T9 at R500, 0-based
    // word 499.
    CTagList edited(*t1);
    edited.m_strName = "T9";
    SetAddress(edited, PLC_MEMORY_R, 499);
    edited.m_strAddress = "R500";
    std::vector<CTagSlot> moved;
    // Five timer members and the bit tag T1.3 make six moved tags. Each is renamed and shifted by
    // the same offset as the base, so DN goes from R101/15 to R501/15, and the bit keeps bit 3 on
    // the new word.
    EXPECT_EQ(m_access.UpdateMembersOfBase(*t1, &edited, &moved, true), "");
    EXPECT_EQ(moved.size(), 6U);
    EXPECT_EQ(m_access.FindTagByName("T9.DN", true)->m_strAddress, "R501/15");
    EXPECT_EQ(m_access.FindTagByName("T9.PRE", true)->m_strAddress, "R502");
    EXPECT_EQ(bit->m_strName, "T9.3");
    EXPECT_EQ(bit->GetWordAddress(), 499);
    EXPECT_EQ(bit->GetAddressBytes()[3], 3);

    // The base applied; a type its members cannot have is refused.
    t1->m_strName = "T9";
    // The original base is brought in line with the edit, so only the type change is judged next.
    SetAddress(*t1, PLC_MEMORY_R, 499);
    edited.m_nDataType = SIGNED_INT_16;
    EXPECT_EQ(m_access.UpdateMembersOfBase(*t1, &edited, nullptr, true),
              "Base Tag Data Type has to be Unsigned_16 or Unsigned_32.");

    // A tag without members has nothing to keep in step, wherever it lives.
    CTagList* input = AddTag(m_access.LocalTags(), 30, "START", DISCRETE, TAG_IO_PLC1);
    SetAddress(*input, PLC_MEMORY_I, 0);
    EXPECT_EQ(m_access.UpdateMembersOfBase(*input, input, nullptr, true), "");
    CTagList* internal = AddTag(m_access.LocalTags(), 31, "PUMP", UNSIGNED_INT_16, TAG_IO_INTERNAL);
    EXPECT_EQ(m_access.UpdateMembersOfBase(*internal, nullptr, nullptr, true), "");
}

TEST_F(MemberTagTest, DeletionRules)
{
    CTagList* t1 = Plc(1, "T1", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    Create(t1, TAG_MEMBER_TIMER_COUNTER, 0);
    CTagList* dn = m_access.FindTagByName("T1.DN", true);
    std::vector<CTagSlot> with;
    dn->m_nUseCount = 1;
    // While any member is in use the base cannot be deleted, and the list of tags to delete with
    // it stays empty.
    EXPECT_FALSE(m_access.CanDeleteTag(*t1, with, true));
    EXPECT_TRUE(with.empty());
    dn->m_nUseCount = 0;
    // Once unused, all five members are listed to go with the base.
    EXPECT_TRUE(m_access.CanDeleteTag(*t1, with, true));
    EXPECT_EQ(with.size(), 5U);
    with.clear();
    EXPECT_FALSE(m_access.CanDeleteTag(*dn, with, true));  // a member alone
    CTagList* bit = Plc(20, "T1.3", DISCRETE, PLC_MEMORY_R, 100, 3);
    // A bit tag can be deleted alone, unlike a timer member.
    EXPECT_TRUE(m_access.CanDeleteTag(*bit, with, true));
    CTagList* system = AddTag(m_access.LocalTags(), 21, "_SD_RUN", DISCRETE, TAG_IO_PLC1);
    // A tag in SD memory is refused deletion and, like a member, is not plain.
    SetAddress(*system, PLC_MEMORY_SD, 3);
    EXPECT_FALSE(m_access.CanDeleteTag(*system, with, true));
    EXPECT_FALSE(m_access.IsPlainTag(*system));
    EXPECT_FALSE(m_access.IsPlainTag(*dn));
    EXPECT_TRUE(m_access.IsPlainTag(*t1));
}

// The page's combos and member list as the member creation drives them.
class MemberTagFakeCombos : public CTagComboSet {
public:
    // Only combo 0 exists, so the member creation reads its base from that combo alone.
    bool HasCombo(int index) const override { return index == 0; }
    // -1 means nothing chosen, which makes the code fall back to the edit text.
    int GetSelection(int) const override { return selection; }
    int GetItemCount(int) const override { return static_cast<int>(items.size()); }
    std::string GetItemText(int, int item) const override { return items[static_cast<size_t>(item)]->m_strName; }
    CTagList* GetItemTag(int, int item) const override { return items[static_cast<size_t>(item)]; }
    std::string GetEditText(int) const override { return edit; }
    std::string GetCaption(int) const override { return "Timer"; }
    // The counters let a test check how many times focus was moved and combos were refilled.
    void SetFocus(int) override { ++focused; }
    void RefillAll() override { ++refilled; }

    std::vector<CTagList*> items;
    int selection = -1;
    std::string edit;
    int focused = 0;
    int refilled = 0;
};

// Records columns and rows as text, so the test can read what the member list would show; each row
// is the name and the address joined by a space.
class MemberTagFakeList : public CMemberTagListView {
public:
    void DeleteAllItems() override { rows.clear(); }
    int GetColumnCount() const override { return static_cast<int>(columns.size()); }
    void SetGridLines() override {}
    void AddColumn(const std::string& caption, int) override { columns.push_back(caption); }
    void AddRow(const std::string& name, const std::string& address) override { rows.push_back(name + " " + address); }
    void AutoSizeColumns() override {}

    std::vector<std::string> columns;
    std::vector<std::string> rows;
};

TEST_F(MemberTagTest, MembersFromThePageCombo)
{
    CTagList* good = Plc(1, "TMR", UNSIGNED_INT_16, PLC_MEMORY_R, 100);
    CTagList* bad = Plc(2, "SGN", SIGNED_INT_16, PLC_MEMORY_R, 200);
    MemberTagFakeCombos combos;
    combos.items = {good, bad};
    MemberTagFakeList list;
    // Combo 0 is set up for timer members, so its base check applies the timer rules.
    m_access.Setup(0, TAG_MEMBER_TIMER_COUNTER, 0, &combos, &list);
    EXPECT_TRUE(m_access.IsTagAllowedForCombo(good, 0));
    EXPECT_FALSE(m_access.IsTagAllowedForCombo(bad, 0));
    // The signed tag is refused only for combo 0; combo 1 gets no timer check.
    EXPECT_TRUE(m_access.IsTagAllowedForCombo(bad, 1));

    bool error = true;
    combos.edit = "tm";  // typed, not chosen
    // Nothing is selected, so the typed text "tm" is used, and the result is TMR's five members.
    // On success the combos are refilled once and the list gets two columns with one row per
    // member.
    EXPECT_EQ(m_access.CreateMemberTagsAndList(error, -1).size(), 5U);
    EXPECT_FALSE(error);
    EXPECT_EQ(combos.refilled, 1);
    EXPECT_EQ(list.columns, (std::vector<std::string>{"Tag Name", "Address"}));
    EXPECT_EQ(list.rows.front(), "TMR.ACC R100");

    combos.selection = 1;
    // With the signed base chosen, nothing is made, the error flag is set, focus returns to the
    // combo and one message joins the refusal with the base check's text.
    EXPECT_TRUE(m_access.CreateMemberTagsAndList(error, -1).empty());
    EXPECT_TRUE(error);
    EXPECT_EQ(combos.focused, 1);
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(MessageText(0), "Unable to Create Tags.\nBase Tag Data Type has to be Unsigned_16 or Unsigned_32."
                              "\nSGN can not be used for Timer.");

    combos.selection = -1;
    combos.edit = "ZZ";
    // An unknown typed name gives a second message.
    m_access.CreateMemberTagsFromCombo(error, 0);
    EXPECT_TRUE(error);
    EXPECT_EQ(MessageText(1), "Invalid Tag!\nZZ can not be used for Timer.");
}

// ---- automatic addresses ----------------------------------------------------------------

TEST_F(MemberTagTest, AutomaticAddressSequence)
{
    // Free R and S are searched separately, from the lowest word: with the list empty the first R
    // address is R1, and a discrete then takes S1.
    EXPECT_EQ(Resolve("A", UNSIGNED_INT_16), "R1");
    Plc(1, "A", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    EXPECT_EQ(Resolve("B", UNSIGNED_INT_16), "R2");
    EXPECT_EQ(Resolve("D", DISCRETE), "S1");
    // A 5-character string at R2 takes R2 to R4.
    CTagList* text = Plc(2, "TXT", ASCII_STRING, PLC_MEMORY_R, 2);
    // Two characters per word: five characters need three words, R2 to R4, so the next 32-bit
    // value starts at R5.
    text->m_nCharCount = 5;
    EXPECT_EQ(Resolve("C", SIGNED_INT_32), "R5");
    // Up to R10 taken: a 32-bit value goes after it.
    for (uint16_t r = 5; r <= 10; ++r)
        Plc(10 + r, "F" + std::to_string(r), UNSIGNED_INT_16, PLC_MEMORY_R, r);
    EXPECT_EQ(Resolve("E", SIGNED_INT_32), "R11");
    // Internal and PLC 2 tags hold no PLC 1 words.
    AddTag(m_access.LocalTags(), 40, "I", UNSIGNED_INT_16, TAG_IO_PLC2)->SetAddressBytes(4, nullptr);
    EXPECT_EQ(Resolve("E", SIGNED_INT_32), "R11");
    // The search starts at the user's start addresses.
    AutoAddressStart().nFirstRegister = 100;
    AutoAddressStart().nFirstBit = 7;
    EXPECT_EQ(Resolve("G", UNSIGNED_INT_16), "R100");
    EXPECT_EQ(Resolve("H", DISCRETE), "S7");
    // A dotted name is refused without any message.
    EXPECT_EQ(Resolve("X.Y", UNSIGNED_INT_16), "-");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(MemberTagTest, TheLastWordAndBitAreNeverHandedOut)
{
    // One string tag covering R1 to R16383.
    CTagList* fill = Plc(1, "FILL", ASCII_STRING, PLC_MEMORY_R, 1);
    // 32766 characters fill 16383 words, R1 to R16383, so only R16384 is left and that word is not
    // assigned.
    fill->m_nCharCount = 2 * 16383;
    EXPECT_EQ(Resolve("A", UNSIGNED_INT_16), "-");
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(MessageText(0), "Unable to assign empty address for 'R' type");

    // S1 to S2047 taken leaves only S2048, which is not assigned either.
    for (uint16_t s = 1; s <= 2047; ++s)
        Plc(100 + s, "S" + std::to_string(s), DISCRETE, PLC_MEMORY_S, s);
    EXPECT_EQ(Resolve("B", DISCRETE), "-");
    EXPECT_EQ(MessageText(1), "Unable to assign empty address for 'S' type");
    // Without the message flag nothing is shown.
    m_access.BuildAddressUsageMaps(nullptr, true);
    std::string text;
    EXPECT_FALSE(m_access.AssignFreeAddress(nullptr, text, DISCRETE, 0, false));
    EXPECT_EQ(m_dialogs->Messages().size(), 2U);
}

TEST_F(MemberTagTest, UsageMapsAndFreeRanges)
{
    std::string text;
    // Before BuildAddressUsageMaps runs there is no map, so assignment fails.
    EXPECT_FALSE(m_access.AssignFreeAddress(nullptr, text, UNSIGNED_INT_16, 0, false));  // not built
    Plc(1, "A", UNSIGNED_INT_16, PLC_MEMORY_R, 3);
    // With no base T in the list, this bit occupies only its own word, 0-based 5.
    Plc(2, "T.DN", DISCRETE, PLC_MEMORY_R, 6, 15);  // no base T: one word
    Plc(3, "T1", UNSIGNED_INT_32, PLC_MEMORY_R, 20);
    // T1.DN sits in word 21 but, as a timer member, covers the base's two words, 21 and 22.
    Plc(4, "T1.DN", DISCRETE, PLC_MEMORY_R, 22, 15);  // a timer bit covers the base's width
    m_access.BuildAddressUsageMaps(nullptr, true);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 0, 2), 0);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 0, 3), 6);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 3, 1), 3);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 21, 1), 23);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 0, 0), -1);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_I, 0, 1), -1);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_S, 2047, 1), -1);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 16382, 1), 16382);
    EXPECT_EQ(m_access.FindFreeRange(PLC_MEMORY_R, 16382, 2), -1);

    // A base being edited keeps its place while its block is free.
    CTagList* base = Plc(5, "TB", UNSIGNED_INT_32, PLC_MEMORY_R, 100);
    // The base is passed so its own words count as free; with two members and a U32 base the block
    // is six words, R100 to R105, and the base may stay at R100.
    m_access.BuildAddressUsageMaps(base, true);
    m_access.SetMemberCount(2);
    uint8_t address[4] = {};
    ASSERT_TRUE(m_access.AssignFreeAddress(address, text, UNSIGNED_INT_32, 0, false));
    EXPECT_EQ(text, "R100");
    // IN takes one word of that block, so assignment for the base now fails.
    Plc(6, "IN", UNSIGNED_INT_16, PLC_MEMORY_R, 105);  // inside the six words
    m_access.BuildAddressUsageMaps(base, true);
    m_access.SetMemberCount(2);
    EXPECT_FALSE(m_access.AssignFreeAddress(address, text, UNSIGNED_INT_32, 0, false));
}

// ---- automatic addresses through the shipped driver -------------------------------------

class NewProjectAddressTest : public TagDriverTest {
protected:
    // Same reset of the shared start addresses as MemberTagTest.
    void TearDown() override
    {
        AutoAddressStart() = CAutoAddressStart{};
        TagDriverTest::TearDown();
    }
    /// A new name typed into a page's tag combo whose operand takes one data
    /// type: the proposed address is checked by the driver and taken.
    CTagList* Type(const std::string& name, int operandKind)
    {
        uint32_t id = 0;
        // The call is expected to return 3 for a new name, after which the tag is looked up by
        // name; a null return shows it was not added.
        EXPECT_EQ(m_access.ResolveTagFromCombo(name, &id, operandKind, false, 0), 3) << name;
        return m_access.FindTagByName(name, true);
    }
    static std::vector<uint8_t> Bytes(const CTagList& tag)
    {
        // Tags without address bytes compare as an empty vector.
        return tag.HasAddressBytes() ? std::vector<uint8_t>(tag.GetAddressBytes(), tag.GetAddressBytes() + 4)
                                     : std::vector<uint8_t>{};
    }
    /// What the driver reads the tag's own address text as.
    std::vector<uint8_t> DriverBytesOfText(const CTagList& tag)
    {
        std::string text = tag.m_strAddress;
        uint8_t bytes[4] = {};
        uint8_t access = 0;
        // Returns empty when the driver rejects the text, so a bad text fails the comparison with
        // the tag's bytes.
        if (m_access.ValidatePlcAddress(text, tag.m_nDataType, bytes, access, 0, 2, 1, false) != PLC_ADDRESS_VALID)
            return {};
        return {bytes, bytes + 4};
    }

    CTagDialogUtilities m_access;
};

TEST_F(NewProjectAddressTest, FirstTagsOfEachKindGetDistinctAddressesTheDriverAgreesWith)
{
    // The driver setup has to run first, because Type and the checks below go through it.
    LoadOne();
    constexpr int kDiscrete = 1, kU16 = 96, kU32 = 98, kFloat = 112;
    struct Case { const char* name; int kind; const char* address; std::vector<uint8_t> bytes; };
    // Words are handed out in order with each type's width: U32 at R2 takes R2 and R3, so the
    // float goes to R4 and R5, and COUNT to R6. A fourth byte of 255 marks no bit; discretes count
    // up S1, S2, S3 separately.
    const Case cases[] = {
        {"RUN", kDiscrete, "S1", {PLC_MEMORY_S, 0, 0, 255}},   {"STOP", kDiscrete, "S2", {PLC_MEMORY_S, 0, 1, 255}},
        {"MOTOR", kDiscrete, "S3", {PLC_MEMORY_S, 0, 2, 255}}, {"SPEED", kU16, "R1", {PLC_MEMORY_R, 0, 0, 255}},
        {"TOTAL", kU32, "R2", {PLC_MEMORY_R, 0, 1, 255}},      {"LEVEL", kFloat, "R4", {PLC_MEMORY_R, 0, 3, 255}},
        {"COUNT", kU16, "R6", {PLC_MEMORY_R, 0, 5, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CTagList* tag = Type(c.name, c.kind);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->m_nIoType, TAG_IO_PLC1);
        EXPECT_EQ(tag->m_strAddress, c.address);
        EXPECT_EQ(Bytes(*tag), c.bytes);
    }

    // A timer's block: the accumulator is the timer's own word, as the PLC
    // keeps it; its text names that word as the timer's does.
    CTagList* timer = Type("T1", kU16);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_strAddress, "R7");
    std::vector<CTagSlot> members;
    bool created = false;
    EXPECT_EQ(m_access.CreateMemberTags(timer, TAG_MEMBER_TIMER_COUNTER, 0, members, created, true), "");
    ASSERT_TRUE(created);
    const std::pair<const char*, const char*> layout[] = {
        {"T1.ACC", "R7"}, {"T1.RST", "R8/13"}, {"T1.EN", "R8/14"}, {"T1.DN", "R8/15"}, {"T1.PRE", "R9"}};
    for (const auto& [name, address] : layout) {
        SCOPED_TRACE(name);
        const CTagList* member = m_access.FindTagByName(name, true);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_strAddress, address);
        EXPECT_EQ(DriverBytesOfText(*member), Bytes(*member)) << "the text and the word agree";
    }
    // ACC has the same bytes as the timer itself, while PRE, two words later, does not.
    EXPECT_EQ(Bytes(*m_access.FindTagByName("T1.ACC", true)), Bytes(*timer));
    EXPECT_NE(Bytes(*m_access.FindTagByName("T1.PRE", true)), Bytes(*timer));

    // Tags made after the timer stay clear of its block and of every tag before.
    const CTagList* after = Type("AFTER", kU16);
    const CTagList* lamp = Type("LAMP", kDiscrete);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(lamp, nullptr);
    // The timer block ends at R9, so the next word is R10, and the S count goes on at S4.
    EXPECT_EQ(after->m_strAddress, "R10");
    EXPECT_EQ(lamp->m_strAddress, "S4");
    // The driver names every word as the tag code does.
    for (const CTagList* tag : m_access.LocalTags()) {
        SCOPED_TRACE(tag->m_strName);
        // Driver 1 rebuilds each tag's text from its bytes; the last argument tells it whether the
        // tag is discrete.
        const CPlcDetails* driver = m_drivers->GetDriver(1);
        EXPECT_EQ(m_access.RebuildAddress(tag->GetAddressBytes(), driver->GetModule(), driver->Details(),
                                          tag->m_nDataType == DISCRETE),
                  tag->m_strAddress);
    }
    // No message was raised across all the steps.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace
