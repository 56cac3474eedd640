/*
 * Checks the byte conventions that ladder elements share: how a constant's four-byte value image,
 * low byte first, is written into PLC code as a four-byte big-endian field and read back, the
 * operand type byte, the byte sum, and the shared text tables. It also checks how OpenElementSheet
 * backs up an element, runs its property page and restores it on cancel. The sheet test swaps in
 * lambdas through SetLadderElementServices, so no real page or view is involved.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"

namespace {

class ConventionsTest : public ElementsTest {};

TEST_F(ConventionsTest, ConstantEncodingGoldenVectors)
{
    // One golden vector: a data type, the value image as held in memory (low byte first), and the
    // four bytes the encoder must write for it.
    struct Case {
        const char* name;
        int dataType;
        ValueImage image;
        Bytes field;
    };
    // Traced: S16 -1 (image FF FF) is sign-extended to FF FF FF FF, S16 32767 (FF 7F) becomes 00
    // 00 7F FF, and U16 65535 is zero-extended to 00 00 FF FF. The junk case shows that the upper
    // two image bytes of a 16-bit type play no part. The 32-bit types only reverse the byte order.
    const Case cases[] = {
        {"S16 -1", SIGNED_INT_16, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"S16 -32768", SIGNED_INT_16, {0x00, 0x80, 0, 0}, {0xFF, 0xFF, 0x80, 0x00}},
        {"S16 -1 with junk above", SIGNED_INT_16, {0xFF, 0xFF, 0x12, 0x34}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"S16 32767", SIGNED_INT_16, {0xFF, 0x7F, 0, 0}, {0x00, 0x00, 0x7F, 0xFF}},
        {"U16 65535", UNSIGNED_INT_16, {0xFF, 0xFF, 0, 0}, {0x00, 0x00, 0xFF, 0xFF}},
        {"F32 1.0", FLOATING_PT_32, {0x00, 0x00, 0x80, 0x3F}, {0x3F, 0x80, 0x00, 0x00}},
        {"S32 -2", SIGNED_INT_32, {0xFE, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard bytes 0xAA and 0xBB must end up on either side of the field. This shows the
        // encoder inserts four bytes at position, rather than overwriting, and moves position from
        // 1 to 5.
        LadderCode code{0xAA, 0xBB};
        size_t position = 1;
        EncodeConstantForPlc(code, c.dataType, position, c.image);
        EXPECT_EQ(position, 5u);
        EXPECT_EQ(code, (Bytes{0xAA, c.field[0], c.field[1], c.field[2], c.field[3], 0xBB}));
    }
}

TEST_F(ConventionsTest, ConstantDecodingKeepsSixteenBitValues)
{
    // An uploaded S16 -32768 is the 16-bit value, not a 32-bit negative number.
    EXPECT_EQ(DecodeConstantFromPlc(Bytes{0xFF, 0xFF, 0x80, 0x00}, SIGNED_INT_16), (ValueImage{0x00, 0x80, 0, 0}));
    // For a 16-bit type only the low two field bytes return, and the upper image bytes are zero,
    // so a sign-extended field does not come back as a 32-bit value.
    EXPECT_EQ(DecodeConstantFromPlc(Bytes{0x00, 0x00, 0x7F, 0xFF}, SIGNED_INT_16), (ValueImage{0xFF, 0x7F, 0, 0}));
    EXPECT_EQ(DecodeConstantFromPlc(Bytes{0xFF, 0xFF, 0xFF, 0xFE}, SIGNED_INT_32),
              (ValueImage{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(DecodeConstantFromPlc(Bytes{0x3F, 0x80, 0x00, 0x00}, FLOATING_PT_32),
              (ValueImage{0x00, 0x00, 0x80, 0x3F}));
    // A field shorter than four bytes decodes to a default-constructed image rather than to a
    // partial value.
    EXPECT_EQ(DecodeConstantFromPlc(Bytes{0x01, 0x02}, UNSIGNED_INT_32), (ValueImage{}));
}

TEST_F(ConventionsTest, OperandTypeByte)
{
    // The expected bytes are pinned per pair of data type and second argument. Any change to the
    // mapping fails here.
    EXPECT_EQ(OperandTypeByte(SIGNED_INT_16, 1), 0x03);
    EXPECT_EQ(OperandTypeByte(UNSIGNED_INT_16, 3), 0x11);
    EXPECT_EQ(OperandTypeByte(UNSIGNED_INT_32, 2), 0x22);
    EXPECT_EQ(OperandTypeByte(FLOATING_PT_32, 4), 0x05);
    EXPECT_EQ(OperandTypeByte(ASCII_STRING, 5), 0x17);
}

TEST_F(ConventionsTest, ByteSum)
{
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t sum;
    };
    // 600 bytes of 0xFF split into 300 at even positions and 300 at odd ones.
    Bytes wrapping(2 * 300, 0xFF);  // each 16-bit sum wraps: 300 * 255 = 76500
    // The expected sums fit a sum kept as two 16-bit halves, one for the first and one for the
    // second byte of each pair, each wrapping at 65536 and then added. For 600 bytes of 0xFF that
    // gives 2 * 10964 = 21928. A trailing odd byte just adds in, so 10 + 200 = 210.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", {0x7B}, 0x7B},
        {"pairs", {1, 2, 3, 4}, 10},
        {"odd length adds the last byte", {1, 2, 3, 4, 200}, 210},
        {"wrapping sums", wrapping, 2 * (76500 % 65536)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeByteSum(c.bytes), c.sum);
        // The container overload and the pointer-and-length overload must agree on every case,
        // including the empty one.
        EXPECT_EQ(ComputeByteSum(c.bytes.data(), c.bytes.size()), c.sum);
    }
}

TEST_F(ConventionsTest, TextsRegisterWithoutClashesAmongTheTables)
{
    // Registering texts into the one shared StringTable must not report a clash when a table is
    // registered twice with identical texts.
    RegisterPlcDriverStrings();
    RegisterLadderElementsStrings();  // again: the same texts are no clash
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
    EXPECT_EQ(LoadLadderElementText(IDS_LAD_CAPTION_ELEMENT), "Element");
    // The loaded text is the raw format string, with its printf placeholders left unfilled for the
    // caller.
    EXPECT_EQ(LoadLadderElementText(IDS_LAD_NETWORK_NOT_DEFINED),
              "Rung %d: Error %d : Network \" is not defined in element \"%s\" present at row: %d and column: \"%c\"!");
}

TEST_F(ConventionsTest, SheetBackupRestoresOnCancel)
{
    // This fake gives OpenElementSheet something to back up and restore. CopyInto casts its target
    // to Fake, so it may only be copied into Fake objects, as CopyTo does.
    struct Fake : CDrawObjLad {
        int value = 1;
        std::unique_ptr<CDrawObjLad> CopyTo() const override
        {
            auto copy = std::make_unique<Fake>();
            CopyInto(*copy);
            return copy;
        }
        void CopyInto(CDrawObjLad& d) const override
        {
            CopyBaseFieldsTo(d);
            static_cast<Fake&>(d).value = value;
        }
    } element;
    bool answer = false;
    int invalidated = 0;
    CLadderSheetRequest seen;
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        // The fake page records the request, changes the element to 7 and answers with answer,
        // just like a user editing and then pressing OK or Cancel.
        s.runPropertySheet = [&](CLadderSheetRequest& request) {
            seen = request;
            static_cast<Fake*>(request.element)->value = 7;
            return answer;
        };
        s.invalidateView = [&](CLadderViewBase*) {
            ++invalidated;
        };
    }));
    // With a backup and a cancelled page, the change to 7 is undone and the view is not
    // invalidated. The sheet kind and caption reach the page unchanged.
    EXPECT_FALSE(OpenElementSheet(element, 75, "FOR Instruction", nullptr, true));
    EXPECT_EQ(element.value, 1);
    EXPECT_EQ(seen.sheetKind, 75);
    EXPECT_EQ(seen.caption, "FOR Instruction");
    EXPECT_EQ(invalidated, 0);
    answer = true;
    // An accepted page keeps the change and invalidates the view exactly once.
    EXPECT_TRUE(OpenElementSheet(element, 75, "FOR Instruction", nullptr, true));
    EXPECT_EQ(element.value, 7);
    EXPECT_EQ(invalidated, 1);
    // Without a backup the page's change stays.
    element.value = 1;
    answer = false;
    // With the last argument false no copy is taken, so the page's 7 survives the cancel.
    EXPECT_FALSE(OpenElementSheet(element, 58, "x", nullptr, false));
    EXPECT_EQ(element.value, 7);
}

}  // namespace
