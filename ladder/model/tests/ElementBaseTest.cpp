/*
 * Tests the base class of ladder elements. The areas covered are its record bytes and read-back,
 * cell positions, handles and hit tests, instruction names and kind groups, PLC type and format
 * codes, tag remapping, cross-reference and menu entries, and calls made through the swappable
 * model services. TestElement gives the base a settable size, and RecordingDocument counts view
 * updates. Tests that install services, drivers or remap state put the previous state back before
 * ending, because that state is process-wide.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LadderTestFixture.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"

namespace {

// An element of any kind with the base's behaviour and a settable size.
class TestElement : public CDrawObjLad {
public:
    // The base takes no kind, so it is set after construction. The cases show SetPosition taking
    // its extent from GetSize: a zero size gives one 40-by-40 cell.
    explicit TestElement(int32_t kind, plat::Size size = {0, 0}) : m_size(size) { m_nKind = kind; }
    [[nodiscard]] plat::Size GetSize() const override { return m_size; }
    plat::Size m_size;
};

class RecordingDocument : public CLadderDocBase {
public:
    // Counting updates lets a test check how many areas a change redraws.
    void UpdateAllViews(int32_t hint, CDrawObjLad* element) override { ++updates; }
    int updates = 0;
};

using Bytes = std::vector<uint8_t>;

Bytes Write(CDrawObjLad& element)
{
    plat::MemoryFile file;
    // This is EXPECT rather than ASSERT, so a failed write still returns whatever bytes reached
    // the file.
    EXPECT_TRUE(element.WriteRecord(file));
    return file.Bytes();
}

// The row reader has taken the length and the kind before the base reads.
bool Read(const Bytes& bytes, CDrawObjLad& element, CLadderDocBase* document, CRung* rung = nullptr)
{
    plat::MemoryFile file(bytes);
    // Seeking to 3 skips the two length bytes and the kind byte that the row reader consumes. The
    // length is then passed in by hand from the first two bytes, low byte first.
    EXPECT_TRUE(file.Seek(3));
    element.m_nRecordLength = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
    // No row object is given; both the rung and the document may be null, and the tests use both
    // forms.
    return element.ReadRecord(file, rung, nullptr, document);
}

class ElementBaseTest : public LadderTest {};

TEST_F(ElementBaseTest, BaseRecordBytesAndReadBack)
{
    // Each case pairs kind, position, size and record length with the exact bytes the writer must
    // produce and the rectangle SetPosition must give, then reads those bytes back into a blank
    // element.
    struct Case {
        const char* name;
        int32_t kind, row, column;
        plat::Size size;
        uint32_t length;
        Bytes bytes;
        plat::Rect rect;
    };
    // Rectangles are left, top, right, bottom, with y falling downward on the page. Row 1 column 1
    // is (-420, 1000, -380, 960). Each row moves 40 down and each column 40 right, so row 3 column
    // 5 starts at (-260, 920), and a 200 by 80 size takes it to (-60, 840). Column 0 starts at
    // -460.
    const Case cases[] = {
        {"one cell at row 1 column 1", 0, 1, 1, {0, 0}, 23,
         {0x17, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x28, 0, 0, 0, 0x28, 0, 0, 0, 0x01, 0x00, 0x01, 0x00},
         {-420, 1000, -380, 960}},
        {"box at row 3 column 5", 31, 3, 5, {200, 80}, 0x1234,
         {0x34, 0x12, 0x1F, 0xA0, 0, 0, 0, 0x50, 0, 0, 0, 0x68, 0x01, 0, 0, 0xA0, 0, 0, 0, 0x03, 0x00, 0x05, 0x00},
         {-260, 920, -60, 840}},
        // Left of the page: the stored left is negative.
        {"left of the page", 42, 2, 0, {0, 0}, 23,
         {0x17, 0x00, 0x2A, 0xD8, 0xFF, 0xFF, 0xFF, 0x28, 0, 0, 0, 0x00, 0, 0, 0, 0x50, 0, 0, 0, 0x02, 0x00, 0x00, 0x00},
         {-460, 960, -420, 920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestElement element(c.kind, c.size);
        element.SetPosition(c.row, c.column);
        EXPECT_EQ(element.m_rect, c.rect);
        element.m_nRow = c.row;
        element.m_nColumn = c.column;
        element.m_nRecordLength = c.length;
        EXPECT_EQ(Write(element), c.bytes);

        // Kind -1 shows that the base read does not depend on the kind, because the kind byte has
        // already been skipped.
        TestElement back(-1);
        ASSERT_TRUE(Read(c.bytes, back, nullptr));
        EXPECT_EQ(back.m_nRecordLength, c.length);
        EXPECT_EQ(back.m_rect, c.rect);
        EXPECT_EQ(back.m_nRow, c.row);
        EXPECT_EQ(back.m_nColumn, c.column);
    }
}

TEST_F(ElementBaseTest, WriterNormalisesTheRectangle)
{
    TestElement element(0);
    // A reversed rectangle is written normalised, so it reads back with left below right and top
    // above bottom.
    element.m_rect = plat::Rect(-380, 960, -420, 1000);  // left > right, top below bottom
    element.m_nRecordLength = 23;
    const Bytes bytes = Write(element);
    TestElement back(-1);
    ASSERT_TRUE(Read(bytes, back, nullptr));
    EXPECT_EQ(back.m_rect, plat::Rect(-420, 1000, -380, 960));
    EXPECT_LT(back.m_rect.left, back.m_rect.right);
    EXPECT_GT(back.m_rect.top, back.m_rect.bottom);
}

TEST_F(ElementBaseTest, RecordsArePageRelative)
{
    // The record is tied to the writer's page height. Written on a 2040-high page and read into a
    // plain document, both y edges come back 20 lower, while x is unchanged.
    CLadderDocBase tall;
    tall.m_nPageHeight = 2040;
    TestElement element(0);
    element.m_pDocument = &tall;
    element.SetPosition(1, 1);
    const plat::Rect written = element.m_rect;
    element.m_nRecordLength = 23;
    const Bytes bytes = Write(element);

    CLadderDocBase plain;
    // Reading numbers the element from the document's counter and advances it, here from 7 to 8,
    // and links the element to the reading document.
    plain.m_nElementCounter = 7;
    TestElement back(-1);
    ASSERT_TRUE(Read(bytes, back, &plain));
    EXPECT_EQ(back.m_rect.top, written.top - 20);
    EXPECT_EQ(back.m_rect.bottom, written.bottom - 20);
    EXPECT_EQ(back.m_rect.left, written.left);
    EXPECT_EQ(back.m_nElementNumber, 7u);
    EXPECT_EQ(plain.m_nElementCounter, 8u);
    EXPECT_EQ(back.m_pDocument, &plain);
}

TEST_F(ElementBaseTest, ShortRecordIsRefused)
{
    // The length field claims 23 bytes but only 12 follow, so the read must fail rather than
    // accept a partial record.
    const Bytes cut = {0x17, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    TestElement back(-1);
    EXPECT_FALSE(Read(cut, back, nullptr));
}

TEST_F(ElementBaseTest, InstructionNames)
{
    // Kinds without a name, whether inside the known range or outside it, all give the same
    // fallback text.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Normally Open Contact"}, {16, "Greater Than"}, {42, "Line"}, {43, "Vertical Line"},
        {58, "Call Subroutine"}, {69, "Data Log"}, {84, "EtherNet/IP Explicit Message"},
        {33, "Unknown Element !"}, {45, "Unknown Element !"}, {85, "Unknown Element !"}, {-1, "Unknown Element !"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(GetInstructionName(kind), name) << kind;

    // Table texts are trimmed.
    plat::StringTable::Instance().Clear();
    const plat::StringEntry padded[] = {{3632, "  Set Coil \t"}};
    plat::StringTable::Instance().Register("test", padded);
    EXPECT_EQ(GetInstructionName(4), "Set Coil");
}

TEST_F(ElementBaseTest, TextsRegisterWithoutClashes)
{
    // Registering every module's texts must leave no id claimed twice.
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
    EXPECT_EQ(plat::StringTable::Instance().Load(3634), "Unknown Element !");
    EXPECT_EQ(plat::StringTable::Instance().Load(61710), "Call Subroutine");
}

TEST_F(ElementBaseTest, KindGroupsAndHelp)
{
    // Walks every kind from -1 to 85 and checks each group against its own list. Kind 58 alone is
    // a block instruction, and every coil also counts as an output instruction.
    for (int32_t kind = -1; kind <= 85; ++kind) {
        SCOPED_TRACE(kind);
        const bool coil = kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 56 || kind == 57;
        const bool comparison = (kind >= 14 && kind <= 20) || kind == 37;
        const bool output = coil || kind == 34 || kind == 39 || kind == 59 || kind == 61;
        TestElement element(kind);
        EXPECT_EQ(element.IsCoil(), coil);
        EXPECT_EQ(element.IsComparison(), comparison);
        EXPECT_EQ(element.IsOutputInstruction(), output);
        EXPECT_EQ(element.IsBlockInstruction(), kind == 58);
    }
    // Kinds 69 and 28 share one help id, and a kind without a help id gives 0.
    EXPECT_EQ(GetInstructionHelpId(69), 15502u);
    EXPECT_EQ(GetInstructionHelpId(28), 15502u);
    EXPECT_EQ(GetInstructionHelpId(39), 0u);
    EXPECT_EQ(GetInstructionHelpId(84), 16602u);
}

TEST_F(ElementBaseTest, PlcCodes)
{
    // The two mappings are inverse on the listed pairs. Types 0 and 9 fall to code 1, which maps
    // back to type 5, and unknown codes 0 and 9 map back to type 2.
    const std::pair<int, uint8_t> types[] = {{2, 3}, {3, 4}, {5, 1}, {6, 2}, {10, 5}, {12, 7}, {0, 1}, {9, 1}};
    for (const auto& [type, code] : types)
        EXPECT_EQ(DataTypeToPlcCodeOf(type), code) << type;
    const std::pair<uint8_t, int> back[] = {{3, 2}, {4, 3}, {1, 5}, {2, 6}, {5, 10}, {7, 12}, {0, 2}, {9, 2}};
    for (const auto& [code, type] : back)
        EXPECT_EQ(PlcCodeToDataType(code), type) << int(code);
    const std::pair<int, uint8_t> formats[] = {{0, 0}, {1, 0}, {4, 0}, {3, 1}, {2, 2}, {5, 1}};
    for (const auto& [format, code] : formats)
        EXPECT_EQ(DisplayFormatToPlcCodeOf(format), code) << format;
    // Format code 0 depends on the data type: signed types give 1, floating point gives 4, and
    // unsigned and discrete give 0. An unknown code gives 0.
    EXPECT_EQ(PlcCodeToDisplayFormat(0, SIGNED_INT_16), 1);
    EXPECT_EQ(PlcCodeToDisplayFormat(0, SIGNED_INT_32), 1);
    EXPECT_EQ(PlcCodeToDisplayFormat(0, UNSIGNED_INT_32), 0);
    EXPECT_EQ(PlcCodeToDisplayFormat(0, FLOATING_PT_32), 4);
    EXPECT_EQ(PlcCodeToDisplayFormat(0, DISCRETE), 0);
    EXPECT_EQ(PlcCodeToDisplayFormat(1, SIGNED_INT_16), 3);
    EXPECT_EQ(PlcCodeToDisplayFormat(2, SIGNED_INT_16), 2);
    EXPECT_EQ(PlcCodeToDisplayFormat(7, SIGNED_INT_16), 0);
}

TEST_F(ElementBaseTest, FormatComboAndSuffixes)
{
    CLadderComboContent combo;
    // A signed 16-bit tag offers only Decimal, so stored format 3 selects item 0. Reading that
    // selection gives 1 for a signed type and 0 for unsigned or floating point.
    FillLadderFormatCombo(combo, 3, SIGNED_INT_16);
    EXPECT_EQ(combo.items, std::vector<std::string>{"Decimal"});
    EXPECT_EQ(combo.selection, 0);
    EXPECT_EQ(GetLadderFormatFromCombo(combo, SIGNED_INT_16), 1u);
    EXPECT_EQ(GetLadderFormatFromCombo(combo, UNSIGNED_INT_16), 0u);
    EXPECT_EQ(GetLadderFormatFromCombo(combo, FLOATING_PT_32), 0u);

    // An unsigned 32-bit tag offers three items, and format 2 selects the third. Refilled for
    // unsigned 16-bit, format 3 reads back as 3.
    FillLadderFormatCombo(combo, 2, UNSIGNED_INT_32);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Decimal", "Hex", "Octal"}));
    EXPECT_EQ(combo.selection, 2);
    EXPECT_EQ(GetLadderFormatFromCombo(combo, UNSIGNED_INT_32), 2u);
    FillLadderFormatCombo(combo, 3, UNSIGNED_INT_16);
    EXPECT_EQ(GetLadderFormatFromCombo(combo, UNSIGNED_INT_16), 3u);

    // Discrete tags get an empty combo and read back as format 0.
    FillLadderFormatCombo(combo, 0, DISCRETE);
    EXPECT_TRUE(combo.items.empty());
    EXPECT_EQ(GetLadderFormatFromCombo(combo, DISCRETE), 0u);

    // A tag combo now naming a signed tag keeps only "Decimal".
    TestElement element(21);
    // The combo already holds the unsigned items, and FillFormatComboForTag refills it for the new
    // signed type.
    FillLadderFormatCombo(combo, 3, UNSIGNED_INT_16);
    element.FillFormatComboForTag(combo, SIGNED_INT_32);
    EXPECT_EQ(combo.items, std::vector<std::string>{"Decimal"});

    // Types 8 and 9 share one suffix, while 0, 1 and 7 have none.
    const std::pair<int, const char*> suffixes[] = {{2, "[S16]"}, {3, "[S32]"}, {5, "[U16]"}, {6, "[U32]"},
                                                    {8, "[BCD]"}, {9, "[BCD]"}, {10, "[F32]"}, {12, "[ASCII]"},
                                                    {0, ""},      {7, ""},      {1, ""}};
    for (const auto& [type, suffix] : suffixes)
        EXPECT_EQ(GetDataTypeSuffix(type), suffix) << type;
}

TEST_F(ElementBaseTest, HandlesAndHandleMoves)
{
    // A 160 by 80 element at row 1 column 1 spans (-420, 1000, -260, 920). The eight handles run
    // clockwise from the top-left corner through each edge midpoint, and handle 9 wraps to handle
    // 1.
    TestElement element(21, {160, 80});
    element.SetPosition(1, 1);  // (-420, 1000, -260, 920)
    const plat::Point handles[] = {{-420, 1000}, {-340, 1000}, {-260, 1000}, {-260, 960},
                                   {-260, 920},  {-340, 920},  {-420, 920},  {-420, 960}};
    for (int h = 1; h <= 8; ++h)
        EXPECT_EQ(element.GetHandle(h), handles[h - 1]) << h;
    EXPECT_EQ(element.GetHandle(9), handles[0]);
    EXPECT_EQ(element.GetHandleCount(), 8);
    EXPECT_EQ(element.GetHandleCursor(1), LadderCursor::SizeNWSE);
    EXPECT_EQ(element.GetHandleCursor(6), LadderCursor::SizeNS);
    EXPECT_EQ(element.GetHandleCursor(7), LadderCursor::SizeNESW);
    EXPECT_EQ(element.GetHandleCursor(4), LadderCursor::SizeWE);

    RecordingDocument document;
    CRung rung;
    element.m_pDocument = &document;
    element.m_pRung = &rung;
    // Dragging handle 5, the bottom-right corner, moves only the right and bottom edges. It marks
    // both the document and the rung changed and redraws twice.
    element.MoveHandleTo(5, {-220, 880}, nullptr);
    EXPECT_EQ(element.m_rect, plat::Rect(-420, 1000, -220, 880));
    EXPECT_TRUE(document.m_bModified);
    EXPECT_TRUE(rung.IsChanged());
    EXPECT_EQ(document.updates, 2);  // old and new area

    // An unchanged rectangle changes nothing.
    document.m_bModified = false;
    // Moving to the same rectangle must leave the modified flag untouched.
    element.MoveTo(element.m_rect, nullptr);
    EXPECT_FALSE(document.m_bModified);
}

TEST_F(ElementBaseTest, NeighbouringCellsDoNotIntersect)
{
    TestElement element(0);
    // Rectangles that only share an edge do not intersect, but any real overlap does, whichever
    // way round its corners are given.
    element.SetPosition(2, 3);  // (-340, 960, -300, 920)
    EXPECT_FALSE(element.Intersects({-300, 960, -260, 920}));  // the cell to the right
    EXPECT_FALSE(element.Intersects({-380, 960, -340, 920}));  // the cell to the left
    EXPECT_TRUE(element.Intersects({-310, 950, -250, 930}));
    EXPECT_TRUE(element.Intersects({-250, 930, -310, 950}));  // reversed rectangles are normalised
    EXPECT_FALSE(element.Intersects({-340, 1000, -300, 960}));  // the cell above shares only an edge
}

TEST_F(ElementBaseTest, RemapTagId)
{
    CTagIdRemapList& remap = GetTagIdRemapList();
    remap.active = true;
    // Id 0 is never remapped, even with a pair for it. With duplicate keys, the first pair wins.
    remap.pairs = {{0, 5}, {7, 9}, {7, 11}};
    uint32_t zero = 0, mapped = 7, unmapped = 8;
    RemapTagId(zero, false);
    RemapTagId(mapped, false);
    RemapTagId(unmapped, false);
    EXPECT_EQ(zero, 0u);
    EXPECT_EQ(mapped, 9u);  // the first pair wins
    EXPECT_EQ(unmapped, 8u);

    remap.active = false;
    uint32_t inactive = 7;
    RemapTagId(inactive, false);
    EXPECT_EQ(inactive, 7u);

    // A running replace takes the reference instead of the remap list.
    remap.active = true;
    // While a replace map is active it decides the new id by tag object: the old tag with id 7
    // becomes the new tag's 20, overriding the list's 9.
    CTagList oldTag, newTag;
    oldTag.m_nTagId = 7;
    newTag.m_nTagId = 20;
    const std::map<CTagList*, CTagList*> replaceMap{{&oldTag, &newTag}};
    GetTagReplaceState() = TagReplaceState{};
    GetTagReplaceState().activeMap = &replaceMap;
    uint32_t replaced = 7;
    RemapTagId(replaced, false);
    EXPECT_EQ(replaced, 20u);
    // Both shared states are reset so later tests see no remapping.
    GetTagReplaceState() = TagReplaceState{};
    remap = CTagIdRemapList{};
}

TEST_F(ElementBaseTest, CrossReferenceEntries)
{
    CRung rung;
    rung.m_nRungNumber = 4;
    TestElement element(31);
    element.m_pRung = &rung;
    element.m_nRow = 2;
    element.m_nColumn = 3;
    CTagUsageList usages;
    // Id 0 adds no entry. The screen text is split into a source number and a location title, and
    // column 3 is written as the letter C.
    element.AddTagCrossRefEntry(usages, 0, "1 - Main Logic", "Preset");
    EXPECT_TRUE(usages.empty());
    element.AddTagCrossRefEntry(usages, 12, "1 - Main Logic", "Preset");
    element.AddTagCrossRefEntry(usages, 13, "3 - Subroutine Logic - Pump", "TIMER");
    ASSERT_EQ(usages.size(), 2u);
    EXPECT_EQ(usages[0]->m_item, "Timer - Rung :4, Row:2, Column: C-Preset");
    EXPECT_EQ(usages[0]->m_kind, 2u);
    EXPECT_EQ(usages[0]->m_imageKey, 31);
    EXPECT_EQ(usages[0]->m_sourceId, 1);
    EXPECT_EQ(usages[0]->m_location, "Main Logic");
    EXPECT_EQ(usages[1]->m_item, "Timer - Rung :4, Row:2, Column: C");
    EXPECT_EQ(usages[1]->m_sourceId, 3);
    EXPECT_EQ(usages[1]->m_location, "Subroutine Logic - Pump");

    // An element outside any rung stores only the field text, with kind 0 and the PID loop source,
    // and keeps its own kind -1 as the image key.
    TestElement loose(-1);
    loose.AddTagCrossRefEntry(usages, 14, "PID Loop", "Setpoint");
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[2]->m_item, "Setpoint");
    EXPECT_EQ(usages[2]->m_kind, 0u);
    EXPECT_EQ(usages[2]->m_imageKey, -1);
    EXPECT_EQ(usages[2]->m_sourceId, TAG_USAGE_SOURCE_PID_LOOP);
}

TEST_F(ElementBaseTest, OperandMenuAndCrossReference)
{
    // Only ids of known tags get menu items, so 0 and 99 are skipped. Command ids follow the
    // operand's index, so the fourth operand's id is three above the first's. A null menu or a
    // null id array is refused.
    AddTag(3, "PUMP");
    AddTag(4, "SPEED", "");
    const uint32_t ids[] = {3, 0, 99, 4};
    CLadderMenu menu;
    EXPECT_FALSE(AppendTagMenuItems(nullptr, ids, 4));
    EXPECT_FALSE(AppendTagMenuItems(&menu, nullptr, 4));
    EXPECT_TRUE(AppendTagMenuItems(&menu, ids, 4));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 4024u);
    EXPECT_EQ(menu[0].text, "PUMP...");
    EXPECT_EQ(menu[1].commandId, 4027u);
    EXPECT_EQ(menu[1].text, "SPEED...");

    std::vector<std::string> shown;
    CLadderModelServices services;
    services.showTagCrossReference = [&](const std::string& name) { shown.push_back(name); };
    const CLadderModelServices previous = SetLadderModelServices(services);
    TestElement element(21);
    // The cross reference is shown only for an index inside the count whose tag has an address,
    // and the name goes out through the installed service.
    EXPECT_FALSE(element.ShowOperandCrossReference(4, ids, 4));   // index equal to the count
    EXPECT_FALSE(element.ShowOperandCrossReference(-1, ids, 4));
    EXPECT_FALSE(element.ShowOperandCrossReference(3, ids, 4));   // tag without an address
    EXPECT_FALSE(element.ShowOperandCrossReference(0, nullptr, 4));
    EXPECT_TRUE(element.ShowOperandCrossReference(0, ids, 4));
    EXPECT_EQ(shown, std::vector<std::string>{"PUMP"});
    SetLadderModelServices(previous);
}

TEST_F(ElementBaseTest, TagTypeChange)
{
    // An operand kind that takes no strings, and one access it refuses.
    int kind = 1;
    // Finds the first operand kind up to 115 that refuses ASCII strings, so the check below meets
    // a refusal whatever the allowance table holds.
    while (kind <= 115 && CTagDialogUtilities::IsDataTypeAllowed(kind, ASCII_STRING))
        ++kind;
    ASSERT_LE(kind, 115);

    TestElement element(31);
    CTagTypeChange change;
    change.values[0] = 5;
    change.values[2] = ASCII_STRING;
    change.values[6] = 1;
    // Operands 0 and 6 pass quietly. Operand 5 is refused with one information message naming the
    // element, the field and the screen.
    EXPECT_TRUE(element.CheckTagTypeChange(0, kind, "Source", change, "1 - Main Logic"));
    EXPECT_TRUE(element.CheckTagTypeChange(6, kind, "Source", change, "1 - Main Logic"));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(element.CheckTagTypeChange(5, kind, "Source", change, "1 - Main Logic"));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The loader rewrites the product word.
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Error J17_1: Timer, for the Source in screen 1 - Main Logic. So Lumbrel is unable to change the "
              "data type. Please try with some other data type.");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);

    // An access change asks the operand kind, silently.
    change.values[6] = 0;
    // With values[6] at 0, the result follows the operand kind's rule for the access in values[4],
    // and no further message appears.
    for (int32_t access = 0; access <= 2; ++access) {
        change.values[4] = access;
        EXPECT_EQ(element.CheckTagTypeChange(5, 3, "Tag", change, "x"),
                  CTagDialogUtilities::IsTagAccessAllowed(static_cast<uint32_t>(access), 3));
    }
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(ElementBaseTest, PlcLimitWithoutDriver)
{
    // Without a driver list, tag 1 on the first PLC I/O type passes for a count of 1 but is
    // refused for 10, with one message. Id 0, the second PLC type and internal tags all pass.
    CTagDialogUtilities access;
    auto add = [&](uint32_t id, const std::string& address, int32_t ioType) {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strAddress = address;
        tag->m_nIoType = ioType;
        access.LocalTags().Add(std::move(tag));
    };
    add(1, "R1", TAG_IO_PLC1);
    add(2, "R2", TAG_IO_PLC2);
    add(3, "", TAG_IO_INTERNAL);
    EXPECT_TRUE(IsTagWithinPlcLimit(access, 0, 10));
    EXPECT_TRUE(IsTagWithinPlcLimit(access, 1, 1));
    EXPECT_TRUE(IsTagWithinPlcLimit(access, 2, 10));
    EXPECT_TRUE(IsTagWithinPlcLimit(access, 3, 10));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(IsTagWithinPlcLimit(access, 1, 10));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Function IsWithinLimit is not found in embedded Zorvath_Embedded_Galdoro.dll");
}

TEST_F(ElementBaseTest, PlcLimitAskedOfTheDriver)
{
    // With the driver loaded, a tag at 16382 leaves room for two registers. A count of 2 fits and
    // 3 does not, and neither case shows a message.
    CPlcDetailsList drivers(LADDER_DRIVER_FOLDER);
    ASSERT_TRUE(drivers.LoadDriversByCode(20, 5, 0, 0));
    CPlcDetailsList* previous = SetPlcDetailsList(&drivers);
    CTagDialogUtilities access;
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 1;
    tag->m_strAddress = "R16383";
    SetAddress(*tag, 5, 16382);  // the last two registers of R
    access.LocalTags().Add(std::move(tag));
    EXPECT_TRUE(IsTagWithinPlcLimit(access, 1, 2));
    EXPECT_FALSE(IsTagWithinPlcLimit(access, 1, 3));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    SetPlcDetailsList(previous);
}

TEST_F(ElementBaseTest, HelpMonitoringAndDebugText)
{
    std::vector<uint32_t> helps, monitored;
    CLadderModelServices services;
    services.showContextHelp = [&](uint32_t id) { helps.push_back(id); };
    services.addMonitoredTag = [&](uint32_t id) { monitored.push_back(id); };
    const CLadderModelServices previous = SetLadderModelServices(services);

    // The contact's help id reaches the help service. Kind 39 has no help id, so an error message
    // is shown instead, though the call still returns true.
    TestElement contact(0), screen(39);
    EXPECT_TRUE(contact.ShowInstructionHelp());
    EXPECT_TRUE(screen.ShowInstructionHelp());
    EXPECT_EQ(helps, std::vector<uint32_t>{15101});
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Map id for this instruction undefined!");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);

    // Tag id 0 is never passed to the monitoring service.
    contact.AddMonitoredTag(0);
    contact.AddMonitoredTag(6);
    EXPECT_EQ(monitored, std::vector<uint32_t>{6});
    SetLadderModelServices(previous);

    // Column 21 is written as the 21st letter, U.
    contact.m_nRow = 3;
    contact.m_nColumn = 21;
    EXPECT_EQ(contact.GetDebugText(), "Normally Open Contact: row= 3, col=U");
}

TEST_F(ElementBaseTest, RowOwnershipAndRegistry)
{
    CRowRung row;
    // AddElement gives the row ownership and links the element back to it. RemoveFromRow hands
    // ownership back, and a second call, with no row left, returns null.
    CDrawObjLad* element = row.AddElement(std::make_unique<TestElement>(0));
    EXPECT_EQ(element->m_pRowObject, &row);
    std::unique_ptr<CDrawObjLad> taken = element->RemoveFromRow();
    EXPECT_EQ(taken.get(), element);
    EXPECT_TRUE(row.Elements().empty());
    EXPECT_EQ(taken->RemoveFromRow(), nullptr);

    CInstructionIdRegistry& registry = GetInstructionIdRegistry();
    // Clearing empties every list and zeroes the counter of the shared registry.
    registry.dataLogIds = {1, 2};
    registry.logToFileCount = 3;
    registry.publishTopicIds = {7, 7};
    ClearInstructionIdRegistry();
    EXPECT_TRUE(registry.dataLogIds.empty());
    EXPECT_EQ(registry.logToFileCount, 0u);
    EXPECT_TRUE(registry.publishTopicIds.empty());
}

}  // namespace
