// The screen object base: archive form, record rectangle, group markers,
// copies, removal, the tracker, tag checks and remapping.

#include <array>

#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/tests/ScreenModelTestFixture.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Adds no members; the tests use the fixture's document m_doc, its message recorder m_dialogs and
// helpers such as MakeObject and PanelRect.
class DrawObjTest : public ScreenModelTest {};

// A new base object has no document, kind 0 and no group markers, and counts as made in the
// editor. Its record fields read the low byte first.
TEST_F(DrawObjTest, ConstructorsSetTheBaseDefaults)
{
    const CDrawObj object(plat::Rect(1, 2, 3, 4));
    EXPECT_EQ(object.m_position, plat::Rect(1, 2, 3, 4));
    EXPECT_EQ(object.m_pDocument, nullptr);
    EXPECT_EQ(object.m_nKind, 0);
    EXPECT_EQ(object.m_bCreatedInEditor, 1);
    EXPECT_EQ(object.m_bGroupStart, 0);
    EXPECT_EQ(object.m_bGroupEnd, 0);
    EXPECT_EQ(object.m_bPicturePrinted, 0);
    EXPECT_EQ(object.m_pPrintContext, nullptr);
    EXPECT_TRUE(object.m_printLines.empty());
    EXPECT_TRUE(object.m_recordLeft.IsLowByteFirst());
    EXPECT_TRUE(object.m_strObjectName.empty() && object.m_strObjectDescription.empty());
}

// Serialize stores or loads depending on the archive's second argument. Storing writes the
// position only, left, top, right and bottom in that order, four bytes each with the low byte
// first.
TEST_F(DrawObjTest, ArchiveHoldsThePositionAsFourLittleEndianIntegers)
{
    CDrawObj object(plat::Rect(-425, 550, 214, -2));
    plat::MemoryFile file;
    CScreenArchive storing{file, true, nullptr};
    ASSERT_TRUE(object.Serialize(storing));
    EXPECT_EQ(file.Bytes(), ExpectedBytes({0x57, 0xFE, 0xFF, 0xFF, 0x26, 0x02, 0, 0, 0xD6, 0, 0, 0, 0xFE, 0xFF,
                                          0xFF, 0xFF}));

    CDrawObj loaded;
    ASSERT_TRUE(file.Seek(0));
    // A loading archive also hands its document to the object, so loaded.m_pDocument becomes
    // &m_doc.
    CScreenArchive loading{file, false, &m_doc};
    ASSERT_TRUE(loaded.Serialize(loading));
    EXPECT_EQ(loaded.m_position, object.m_position);
    EXPECT_EQ(loaded.m_pDocument, &m_doc);

    // Seven bytes cannot hold the second coordinate in full, so the read fails and Serialize
    // returns false.
    plat::MemoryFile shortFile(ExpectedBytes({1, 0, 0, 0, 2, 0, 0}));
    CScreenArchive shortLoad{shortFile, false, &m_doc};
    EXPECT_FALSE(loaded.Serialize(shortLoad));
}

// FindDrawObjClass looks a class up by its name. The entry gives its schema number and a create
// function returning a new object in a unique_ptr, and an unknown name gives nullptr.
TEST_F(DrawObjTest, TheBaseClassIsCreatableByName)
{
    const CDrawObjRuntimeClass* runtimeClass = FindDrawObjClass("CDrawObj");
    ASSERT_NE(runtimeClass, nullptr);
    EXPECT_EQ(runtimeClass->schema, 0u);
    const std::unique_ptr<CDrawObj> made = runtimeClass->create();
    EXPECT_STREQ(made->GetRuntimeClass().className, "CDrawObj");
    EXPECT_EQ(FindDrawObjClass("CDrawNothing"), nullptr);
}

TEST_F(DrawObjTest, RecordRectIsWrittenNormalisedInPanelPixelsAndReadBack)
{
    // PanelRect converts panel pixels to logical units, so the object holds a reversed logical
    // rectangle.
    CDrawObj object(PanelRect(100, 230, 0, 0));  // drawn from lower right to upper left
    plat::MemoryFile file;
    // WriteRecordRect converts the position to panel pixels against the origin it is given and
    // writes it normalised, eight bytes in all. GetRecordRect then returns that same normalised
    // rectangle.
    ASSERT_TRUE(object.WriteRecordRect(file, GetScreenLeft(), GetScreenTop()));
    EXPECT_EQ(file.Bytes(), ExpectedBytes({0, 0, 0, 0, 100, 0, 230, 0}));
    EXPECT_EQ(object.GetRecordRect(), plat::Rect(0, 0, 100, 230));

    CDrawObj read;
    ASSERT_TRUE(file.Seek(0));
    // Reading converts back against the same origin, so the rectangle returns in logical units
    // with its corner at (-425, 550), now in normalised order rather than the reversed order first
    // given.
    ASSERT_TRUE(read.ReadRecordRect(file, GetScreenLeft(), GetScreenTop()));
    EXPECT_EQ(read.m_position, PanelRect(0, 0, 100, 230));
    EXPECT_EQ(read.m_position.left, -425);
    EXPECT_EQ(read.m_position.top, 550);

    // Another origin, as the copy of screens passes.
    plat::MemoryFile copied;
    // Writing and reading against another origin gives back the same position, so the origin only
    // has to match between the write and the read.
    ASSERT_TRUE(read.WriteRecordRect(copied, -1000, 1000));
    CDrawObj again;
    ASSERT_TRUE(copied.Seek(0));
    ASSERT_TRUE(again.ReadRecordRect(copied, -1000, 1000));
    EXPECT_EQ(again.m_position, read.m_position);

    // Five bytes hold only part of the rectangle, so the read fails.
    plat::MemoryFile shortFile(ExpectedBytes({1, 0, 2, 0, 3}));
    EXPECT_FALSE(again.ReadRecordRect(shortFile, GetScreenLeft(), GetScreenTop()));
}

// The record fields are panel pixels. The rectangle counts as outside when any edge is negative,
// past 319 across or past 239 down, whichever order its edges are in.
TEST_F(DrawObjTest, RecordRectOutsideTheSmallScreen)
{
    struct Case {
        int32_t left, top, right, bottom;
        bool outside;
    };
    const Case cases[] = {
        {0, 0, 319, 239, false}, {319, 239, 0, 0, false}, {0, 0, 320, 239, true},
        {0, 0, 319, 240, true},  {-1, 0, 10, 10, true},   {400, 10, 410, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        CDrawObj object;
        object.m_recordLeft.SetValue(c.left);
        object.m_recordTop.SetValue(c.top);
        object.m_recordRight.SetValue(c.right);
        object.m_recordBottom.SetValue(c.bottom);
        EXPECT_EQ(object.IsRecordRectOutsideSmallScreen(), c.outside);
    }
}

TEST_F(DrawObjTest, GroupMarkerRecordsAreThreeBytes)
{
    plat::MemoryFile file;
    ASSERT_TRUE(WriteGroupStartRecord(file));
    ASSERT_TRUE(WriteGroupEndRecord(file));
    // The start record is written first and the end record after it, three bytes each, compared
    // exactly as written.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({3, 0, 1, 3, 0, 2}));
}

TEST_F(DrawObjTest, CloneCopiesThePositionAndTheDocumentTakesIt)
{
    CDrawObj& object = MakeObject(SCREEN_KIND_PUSH_BUTTON, PanelRect(10, 10, 50, 50));
    // Clone(nullptr) gives a copy owned by the caller, with no document.
    const std::unique_ptr<CDrawObj> loose = object.Clone(nullptr);
    EXPECT_EQ(loose->m_position, object.m_position);
    EXPECT_EQ(loose->m_pDocument, nullptr);

    // CloneIntoDocument appends the copy at the end of the document's list, which owns it, and
    // returns a plain pointer into that list.
    CDrawObj* added = object.CloneIntoDocument(m_doc);
    ASSERT_EQ(m_doc.Objects().size(), 2u);
    EXPECT_EQ(m_doc.Objects().back().get(), added);
    EXPECT_EQ(added->m_pDocument, &m_doc);
    EXPECT_EQ(added->m_position, object.m_position);
    // Kinds override CopyTo, as CopyingObject below does.
    EXPECT_EQ(object.CopyTo(nullptr, false), nullptr) << "the base has no class to copy into";
}

// Counts RefreshLanguage calls, so the test can see the document calling it when an object is
// added.
class LanguageCountingObject : public CDrawObj {
public:
    void RefreshLanguage() override { ++m_nRefreshes; }
    int m_nRefreshes = 0;
};

TEST_F(DrawObjTest, TheDocumentTakesObjectsInTheCurrentLanguageAndInOrder)
{
    auto made = std::make_unique<LanguageCountingObject>();
    LanguageCountingObject* object = made.get();
    // Add takes ownership, refreshes the object's language once, sets its document, marks the
    // document modified and returns the plain pointer. Later objects go to the back of the list.
    EXPECT_EQ(m_doc.Add(std::move(made)), object);
    EXPECT_EQ(object->m_nRefreshes, 1);
    EXPECT_EQ(object->m_pDocument, &m_doc);
    EXPECT_TRUE(m_doc.IsModified());
    CDrawObj* second = m_doc.Add(std::make_unique<CDrawObj>());
    EXPECT_EQ(m_doc.Objects().front().get(), object);
    EXPECT_EQ(m_doc.Objects().back().get(), second);

    RecordingScreenView view;
    // A fresh view hands out object ids counting up from 0, one per call.
    EXPECT_EQ(view.TakeObjectId(), 0);
    EXPECT_EQ(view.TakeObjectId(), 1);
}

// A kind's copy as the kinds build theirs: the base fields, then its own.
class CopyingObject : public CDrawObj {
public:
    // With a destination, the base fields are copied into it and nullptr is returned. Without one,
    // a new CopyingObject is filled the same way and handed to the caller.
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool) override
    {
        if (destination != nullptr) {
            CopyBaseFieldsTo(*destination);
            return nullptr;
        }
        auto copy = std::make_unique<CopyingObject>();
        CopyBaseFieldsTo(*copy);
        return copy;
    }
};

// Every base field is set away from its default, then copied once into a new object and once from
// that copy into an existing object. A field that CopyBaseFieldsTo leaves out shows up in both
// results.
TEST_F(DrawObjTest, CopiesCarryEveryBaseField)
{
    CopyingObject source;
    source.m_position = {1, 2, 3, 4};
    source.m_pDocument = &m_doc;
    source.m_nKind = SCREEN_KIND_NUMERIC_ENTRY;
    source.m_nObjectId = 17;
    source.m_bCreatedInEditor = 0;
    source.m_bGroupStart = 1;
    source.m_bGroupEnd = 1;
    source.m_bVisibilityTagUsed = 1;
    source.m_nVisibilityTagId = 300;
    source.m_nVisibleWhen = 0;
    source.m_strObjectName = "Setpoint";
    source.m_strObjectDescription = "Tank level setpoint";
    source.m_recordLeft.SetValue(5);
    source.m_recordBottom.SetValue(9);
    source.m_nSourceScreenNumber = 4;
    source.m_groupRect = {-5, 6, 7, -8};
    source.m_bPlaced = 1;

    const std::unique_ptr<CDrawObj> copy = source.CopyTo(nullptr, false);
    CopyingObject restored;
    EXPECT_EQ(copy->CopyTo(&restored, true), nullptr);
    for (const CDrawObj* object : std::array<const CDrawObj*, 2>{copy.get(), &restored}) {
        EXPECT_EQ(object->m_position, source.m_position);
        EXPECT_EQ(object->m_pDocument, &m_doc);
        EXPECT_EQ(object->m_nKind, SCREEN_KIND_NUMERIC_ENTRY);
        EXPECT_EQ(object->m_nObjectId, 17);
        EXPECT_EQ(object->m_bCreatedInEditor, 0);
        EXPECT_EQ(object->m_bGroupStart, 1);
        EXPECT_EQ(object->m_bGroupEnd, 1);
        EXPECT_EQ(object->m_bVisibilityTagUsed, 1);
        EXPECT_EQ(object->m_nVisibilityTagId, 300u);
        EXPECT_EQ(object->m_nVisibleWhen, 0);
        EXPECT_EQ(object->m_strObjectName, "Setpoint");
        EXPECT_EQ(object->m_strObjectDescription, "Tank level setpoint");
        // Only the left and bottom record fields were set, so the record rectangle reads (5, 0, 0,
        // 9) as stored, without normalising.
        EXPECT_EQ(object->GetRecordRect(), plat::Rect(5, 0, 0, 9));
        EXPECT_EQ(object->m_nSourceScreenNumber, 4u);
        EXPECT_EQ(object->m_groupRect, source.m_groupRect);
        EXPECT_EQ(object->m_bPlaced, 1);
    }
}

TEST_F(DrawObjTest, RemoveDestroysTheObjectInItsDocument)
{
    CDrawObj& first = MakeObject(SCREEN_KIND_RECTANGLE, PanelRect(0, 0, 20, 20));
    CDrawObj& second = MakeObject(SCREEN_KIND_RECTANGLE, PanelRect(30, 30, 50, 50));
    // Remove takes the object out of its document's list, and the list owned it, so first must not
    // be touched after this call.
    first.Remove();
    ASSERT_EQ(m_doc.Objects().size(), 1u);
    EXPECT_EQ(m_doc.Objects().front().get(), &second);

    CDrawObj alone;
    // An object on the stack with no document has to survive Remove, since its destructor still
    // runs when the scope ends.
    alone.Remove();  // nothing holds it but the caller
}

TEST_F(DrawObjTest, ColourChangesRepaintAndModifyTheDocument)
{
    CDrawObj& object = MakeObject(SCREEN_KIND_RECTANGLE, PanelRect(0, 0, 20, 20));
    object.SetLineColor(plat::RGB(255, 0, 0));
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.SetModified(false);
    object.SetFillColor(plat::RGB(0, 255, 0));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.m_updated, (std::vector<CDrawObj*>{&object, &object}));
    // The base OnOpen returns true even with no view given.
    EXPECT_TRUE(object.OnOpen(nullptr));
}

// DrawTracker inverts a square around each of the eight handles, and only in the selected and
// active states, so on white the squares turn black. Points 3 units off a handle in either
// direction lie inside a square, while (14, 14), 4 units in from handle 1, and the centre stay
// white.
TEST_F(DrawObjTest, TrackerInvertsASquareOnEveryHandleWhenSelected)
{
    CDrawObj object(plat::Rect(10, 10, 40, 30));
    for (const int32_t state : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        plat::ImageCanvas canvas(60, 60);
        canvas.FillSolidRect(plat::Rect(0, 0, 60, 60), plat::RGB(255, 255, 255));
        object.DrawTracker(canvas, state);
        const bool drawn = state == SCREEN_TRACKER_SELECTED || state == SCREEN_TRACKER_ACTIVE;
        const plat::Color mark = drawn ? plat::RGB(0, 0, 0) : plat::RGB(255, 255, 255);
        for (int handle = 1; handle <= 8; ++handle) {
            const plat::Point p = object.GetHandle(handle);
            EXPECT_EQ(canvas.GetDevicePixel(p.x, p.y), mark) << handle;
            EXPECT_EQ(canvas.GetDevicePixel(p.x - 3, p.y - 3), mark) << handle;
            EXPECT_EQ(canvas.GetDevicePixel(p.x + 3, p.y + 3), mark) << handle;
        }
        EXPECT_EQ(canvas.GetDevicePixel(25, 20), plat::RGB(255, 255, 255)) << "the inside stays";
        EXPECT_EQ(canvas.GetDevicePixel(10 + 4, 10 + 4), plat::RGB(255, 255, 255));
    }
}

// Name and description are copied to the sheet and back. The description keeps its line break, and
// an empty description copies back empty.
TEST_F(DrawObjTest, AnnotationGoesToTheSheetAndBack)
{
    CDrawObj object;
    object.m_strObjectName = "Pump 1";
    object.m_strObjectDescription = "Starts the pump\r\nwhen pressed";
    CObjectAnnotation sheet;
    object.CopyAnnotationToSheet(sheet);
    EXPECT_EQ(sheet.name, "Pump 1");
    EXPECT_EQ(sheet.description, object.m_strObjectDescription);
    sheet.name = "Pump 2";
    sheet.description.clear();
    object.CopyAnnotationFromSheet(sheet);
    EXPECT_EQ(object.m_strObjectName, "Pump 2");
    EXPECT_TRUE(object.m_strObjectDescription.empty());
}

TEST_F(DrawObjTest, DefaultAttributeSourceIsSetOnceAttributesAreSaved)
{
    // The fixture starts with no default attribute source. SetSource records the kind whose
    // attributes were saved, and IsFromKind is true only for that kind.
    EXPECT_FALSE(HasDefaultAttributeSource());
    ObjectAttribs().SetSource(SCREEN_KIND_PUSH_BUTTON, CObjectAttribs::kFrame);
    EXPECT_TRUE(HasDefaultAttributeSource());
    EXPECT_TRUE(ObjectAttribs().IsFromKind(SCREEN_KIND_PUSH_BUTTON));
    EXPECT_FALSE(ObjectAttribs().IsFromKind(SCREEN_KIND_RECTANGLE));
}

// An id is replaced only while remap.active is set. Then the first pair with a matching old id
// wins, so 5 becomes 50 and the later pair (5, 51) is never reached. Ids with no pair, 9 and 0,
// stay.
TEST_F(DrawObjTest, RemapForCopyReplacesOnlyWhileTheListIsActive)
{
    CTagIdRemapList& remap = GetTagIdRemapList();
    remap.pairs = {{5, 50}, {7, 70}, {5, 51}};
    uint32_t id = 5;
    RemapTagIdForCopy(id);
    EXPECT_EQ(id, 5u) << "no active list: unchanged";

    remap.active = true;
    const std::pair<uint32_t, uint32_t> cases[] = {{5, 50}, {7, 70}, {9, 9}, {0, 0}};
    for (const auto& [before, after] : cases) {
        uint32_t tagId = before;
        RemapTagIdForCopy(tagId);
        EXPECT_EQ(tagId, after) << before;
    }
}

// An operand kind and two data types of which it takes the first and refuses
// the second; and an access code it refuses.
struct DrawObjTagRule {
    int32_t operandKind = -1;
    int32_t allowedType = -1;
    int32_t refusedType = -1;
    int32_t refusedAccess = -1;
};

// Scans kinds 0 to 199 for one that allows one of the data types 0 to 12, refuses another, and
// refuses one of the access codes 0 to 2. For that kind it keeps the last allowed type, the last
// refused type and the last refused access. Every field stays -1 when no kind qualifies.
DrawObjTagRule FindDrawObjTagRule()
{
    DrawObjTagRule rule;
    // The loop ends once rule.operandKind is set, so the first qualifying kind is kept.
    for (int32_t kind = 0; kind < 200 && rule.operandKind < 0; ++kind) {
        int32_t allowed = -1, refused = -1, access = -1;
        for (int32_t type = 0; type <= 12; ++type)
            (CTagDialogUtilities::IsDataTypeAllowed(kind, type) ? allowed : refused) = type;
        for (uint32_t a = 0; a <= 2; ++a)
            if (!CTagDialogUtilities::IsTagAccessAllowed(a, kind))
                access = static_cast<int32_t>(a);
        if (allowed >= 0 && refused >= 0 && access >= 0)
            rule = {kind, allowed, refused, access};
    }
    return rule;
}

// CheckTagTypeChangeById checks only a field whose tag id equals change.checkedTagId, and returns
// false when the change is refused. Mode 1 checks the new data type against the operand kind and
// shows a message on refusal.
TEST_F(DrawObjTest, TagTypeChangeIsCheckedOnlyForTheFieldsOwnTag)
{
    const DrawObjTagRule rule = FindDrawObjTagRule();
    ASSERT_GE(rule.operandKind, 0) << "an operand kind that refuses a data type and an access";
    // The string id 60001 supplies the field's name in the message, so it is registered before any
    // check.
    plat::StringTable::Instance().Register("test", std::vector<plat::StringEntry>{{60001, "Pump Tag"}});
    CDrawObj object;
    object.m_nKind = SCREEN_KIND_PUSH_BUTTON;

    CTagCheckRequest change;
    change.checkedTagId = 12;
    change.newDataType = rule.refusedType;
    change.mode = 1;
    change.screenName = "3 - Pumps";

    // The field's tag 13 differs from the checked tag 12, so the change passes unchecked.
    EXPECT_TRUE(object.CheckTagTypeChangeById(13, rule.operandKind, 60001, change)) << "another tag's field";
    EXPECT_TRUE(m_dialogs->Messages().empty());

    EXPECT_FALSE(object.CheckTagTypeChangeById(12, rule.operandKind, 60001, change));
    // The product word is rewritten as every message's is.
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error J17_1: Pump Tag, for the Buttons in screen 3 - Pumps. So Lumbrel "
                                              "is unable to change the data type. Please try with some other data "
                                              "type.");
    // Only the icon bits of the message type, masked by 0xF0, are compared.
    EXPECT_EQ(m_dialogs->Messages()[0].type & 0xF0, plat::MB_ICONINFORMATION);

    change.newDataType = rule.allowedType;
    EXPECT_TRUE(object.CheckTagTypeChangeById(12, rule.operandKind, 60001, change));

    // Mode 0 checks the access, silently.
    m_dialogs->Clear();
    change.mode = 0;
    // A refused access with the refused data type cleared from the check: mode 0 looks at the
    // access only.
    change.access = static_cast<uint32_t>(rule.refusedAccess);
    EXPECT_FALSE(object.CheckTagTypeChangeById(12, rule.operandKind, 60001, change));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_TRUE(object.CanChangeTagType(change)) << "the base has no tag fields";
}

TEST_F(DrawObjTest, BlockedTagTypeChangeIsReported)
{
    plat::StringTable::Instance().Register("test", std::vector<plat::StringEntry>{{60002, "Level Tag"}});
    CDrawObj object;
    object.m_nKind = SCREEN_KIND_BAR_GRAPH;
    // ReportTagTypeChangeBlocked shows one message naming the text of the string id, the kind's
    // name and the screen, then returns false.
    EXPECT_FALSE(object.ReportTagTypeChangeBlocked(60002, "1 - Main"));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("Level Tag, for the Bar Graph in screen 1 - Main."),
              std::string::npos);
}

}  // namespace
