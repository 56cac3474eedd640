/*
 * Tests the data conversion and number format conversion elements in each of their forms. These
 * are the PLC code image built by EncodeForPlc and read by CreateElementForPlcRecord, the stored
 * record built by Write and read by ReadRow, and the texts shown by Verify, tooltips and combos.
 * Address bytes in an image stay empty until ResolveCode fills them from the tags added to the
 * fixture's tag list. Records cut short by one byte must be refused rather than partly decoded.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"

namespace {

class ConversionElementsTest : public ElementsTest {};

// Every "not defined" error for an element placed at row 1, column 2 ends this way, with the
// column shown as a letter.
const std::string kConversionAt = "present at row: 1 and column: \"B\"!";

// ---- data conversion ------------------------------------------------------------------

TEST_F(ConversionElementsTest, DataConversionImagesAndDecoding)
{
    // Each case sets the element's types, string length and round flag, encodes it, and checks the
    // exact image and a decode of it. The image starts with its own length, 24, and ends with the
    // two tag ids in big-endian order (00 05 00 06).
    struct Case {
        const char* name;
        int32_t sourceType, resultType;
        uint8_t stringLength, round;
        Bytes record;
    };
    const Case cases[] = {
        {"defaults: U16 into U32", UNSIGNED_INT_16, UNSIGNED_INT_32, 0, 1,
         {24, 37, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 1, 2, 3, 0x00, 0x05, 0x00, 0x06}},
        {"float into a ten-character string, truncated", FLOATING_PT_32, ASCII_STRING, 10, 0,
         {24, 37, 0x05, 0x07, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 2, 3, 0x00, 0x05, 0x00, 0x06}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawConversion>(kConversionKind, 2, 3);
        element->m_nSourceDataType = c.sourceType;
        element->m_nResultDataType = c.resultType;
        element->m_nResultStringLength = c.stringLength;
        element->m_bRound = c.round;
        element->m_nSourceTagId = 5;
        element->m_nResultTagId = 6;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Encoding must leave the global pseudo-code listing untouched.
        EXPECT_TRUE(g_strPseudoCodeListing.empty());
        // The second argument is added to the row taken from the image: placed at row 2, decoded
        // with 3, the element comes back at row 5. The column stays 3.
        const auto decoded = CreateElementForPlcRecord(code, 3);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawConversion&>(*decoded);
        EXPECT_EQ(back.m_nSourceDataType, c.sourceType);
        EXPECT_EQ(back.m_nResultDataType, c.resultType);
        EXPECT_EQ(back.m_nResultStringLength, c.stringLength);
        EXPECT_EQ(back.m_bRound, c.round);
        EXPECT_EQ(back.m_nDigits, 5);
        EXPECT_EQ(back.m_nSourceTagId, 5u);
        EXPECT_EQ(back.m_nResultTagId, 6u);
        EXPECT_EQ(back.m_nRow, 5);
        EXPECT_EQ(back.m_nColumn, 3);
        // Dropping the last byte and setting the length byte to match gives a record too short for
        // this kind, and the decoder must return null.
        code.pop_back();
        code[0] = static_cast<uint8_t>(code.size());
        EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
    }
    // An uploaded image names its types by PLC code: 4 is a signed 32-bit source.
    const Bytes uploaded{24, 37, 0x04, 0x07, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 6, 2, 1, 0, 1, 1, 0x00, 0x05, 0x00, 0x06};
    // Digits, decimal position and justification are read from image bytes 14 to 16 (6, 2, 1). The
    // type bytes are mapped back to the editor's data type constants.
    const auto& back = dynamic_cast<const CLadDrawConversion&>(*CreateElementForPlcRecord(uploaded, 0));
    EXPECT_EQ(back.m_nSourceDataType, SIGNED_INT_32);
    EXPECT_EQ(back.m_nResultDataType, ASCII_STRING);
    EXPECT_EQ(back.m_nDigits, 6);
    EXPECT_EQ(back.m_nDecimalPosition, 2);
    EXPECT_EQ(back.m_nJustification, 1);
    EXPECT_EQ(back.m_bRound, 0);
}

TEST_F(ConversionElementsTest, DataConversionResolvesTheResultStringLength)
{
    // The result tag is a 12-character string. The image's string length is filled from the tag's
    // character count during resolution, not from the element.
    SetAddress(*AddTag(5, "VALUE", "R10", TAG_IO_PLC1, FLOATING_PT_32), 5, 0x0009);
    CTagList* text = AddTag(6, "TEXT", "R20", TAG_IO_PLC1, ASCII_STRING);
    SetAddress(*text, 5, 0x0013);
    text->m_nCharCount = 12;
    auto element = MakePlaced<CLadDrawConversion>(kConversionKind, 1, 1);
    element->m_nSourceTagId = 5;
    element->m_nResultTagId = 6;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    ASSERT_EQ(resolved.size(), 24u);
    // Bytes 4 to 13 after resolution carry the source address set to 0x0009, the count 12, and the
    // result address set to 0x0013.
    EXPECT_EQ(Bytes(resolved.begin() + 4, resolved.begin() + 14),
              (Bytes{0x00, 0x00, 0x00, 0x09, 0x05, 0x00, 12, 0x05, 0x00, 0x13}));
}

TEST_F(ConversionElementsTest, DataConversionStoredRecord)
{
    // The stored record is the 23-byte common header followed by 11 element bytes.
    auto element = MakePlaced<CLadDrawConversion>(kConversionKind, 2, 5);
    element->m_nDigits = 8;
    element->m_nDecimalPosition = 3;
    element->m_nJustification = 2;
    element->m_bRound = 0;
    element->m_nResultStringLength = 20;
    element->m_nSourceDataType = FLOATING_PT_32;
    element->m_nSourceTagId = 0x0102;
    element->m_nResultDataType = ASCII_STRING;
    element->m_nResultTagId = 0x0304;
    Bytes bytes = Write(*element);
    EXPECT_EQ(bytes[0], 27);  // the length field says less than the 11 bytes that follow
    // In the stored record the tag ids are low byte first (0x0102 as 02 01), unlike the big-endian
    // PLC image.
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), (Bytes{8, 3, 2, 0, 20, 0x02, 0x01, 0x04, 0x03, 10, 12}));
    const Bytes one = bytes;
    // Two copies back to back both decode, so the reader steps past all 34 bytes of the first
    // record even though its length byte says 27.
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawConversion&>(*row[1]);
    EXPECT_EQ(back.m_nDigits, 8);
    EXPECT_EQ(back.m_nDecimalPosition, 3);
    EXPECT_EQ(back.m_nJustification, 2);
    EXPECT_EQ(back.m_bRound, 0);
    EXPECT_EQ(back.m_nResultStringLength, 20);
    EXPECT_EQ(back.m_nSourceDataType, FLOATING_PT_32);
    EXPECT_EQ(back.m_nSourceTagId, 0x0102u);
    EXPECT_EQ(back.m_nResultDataType, ASCII_STRING);
    EXPECT_EQ(back.m_nResultTagId, 0x0304u);
    bool refused = false;
    // A record one byte short yields no elements and sets the refused flag.
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);

    element->m_nDisplayFormat = 3;
    // The copy keeps the conversion fields but not the display format, which comes back as 0.
    const auto copy = element->CopyTo();
    const auto& copied = dynamic_cast<const CLadDrawConversion&>(*copy);
    EXPECT_EQ(copied.m_nDisplayFormat, 0);
    EXPECT_EQ(copied.m_nDigits, 8);
    EXPECT_EQ(copied.m_nResultTagId, 0x0304u);
}

TEST_F(ConversionElementsTest, DataConversionVerificationAndTooltip)
{
    AddTag(1, "A", "R1");
    AddTag(2, "B", "R2");
    auto element = MakePlaced<CLadDrawConversion>(kConversionKind, 1, 2);
    int counter = 4;
    CCompileErrorList errors;
    // Each missing tag takes the next error number from counter, so 4 and 5 are used here.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 4 : Tag \"Source\" is not defined in element \"Data Conversion\" " + kConversionAt,
                  "Rung 1: Error 5 : Tag \"Result\" is not defined in element \"Data Conversion\" " + kConversionAt}));
    // The tooltip is empty until a tag is set, then has one line per tag set: result only, then
    // source and result.
    EXPECT_EQ(element->GetTooltipText(), "");
    element->m_nResultTagId = 2;
    EXPECT_EQ(element->GetTooltipText(), "Data Conversion\nRes Tag: B");
    element->m_nSourceTagId = 1;
    EXPECT_EQ(element->GetTooltipText(), "Data Conversion\nOpr Tag: A\nRes Tag: B");
    errors.clear();
    EXPECT_TRUE(element->Verify(counter, errors));
    CLadderComboContent types;
    element->FillTagTypeCombo(types);
    EXPECT_EQ(types.items,
              (std::vector<std::string>{"Numeric Entry", "Numeric Display", "Dynamic Text", "Text Entry"}));
    // The index-to-type results are pinned values for the combo order above.
    EXPECT_EQ(element->GetTagTypeForIndex(2), 24);
    EXPECT_EQ(element->GetTagTypeForIndex(7), 34);
}

// ---- number format conversion ---------------------------------------------------------

TEST_F(ConversionElementsTest, FormatConversionImageAndDecoding)
{
    // The format conversion image is 16 bytes long and holds the conversion code, zeroed address
    // slots, the row and column, and the tag ids in big-endian order. The data type is not part of
    // it.
    auto element = MakePlaced<CLadDrawFormatConversion>(kFormatConversionKind, 2, 4);
    element->m_nConversionCode = 3;
    element->m_nDataType = BCD_INT_16;
    element->m_nSourceTagId = 5;
    element->m_nResultTagId = 6;
    LadderCode code;
    element->EncodeForPlc(code);
    EXPECT_EQ(code, (Bytes{16, 54, 3, 0, 0, 0, 0, 0, 0, 2, 4, 0x00, 0x05, 0x00, 0x06, 0x00}));
    const auto decoded = CreateElementForPlcRecord(code, 1);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawFormatConversion&>(*decoded);
    EXPECT_EQ(back.m_nConversionCode, 3);
    EXPECT_EQ(back.m_nSourceTagId, 5u);
    EXPECT_EQ(back.m_nResultTagId, 6u);
    EXPECT_EQ(back.m_nRow, 3);
    EXPECT_EQ(back.m_nColumn, 4);
    // Decoded with 1, the row is 2 + 1 = 3.
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_16);  // not sent: the default
    // With a byte removed and the length set to 15, the record is too short and must be refused.
    code.pop_back();
    code[0] = 15;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);

    SetAddress(*AddTag(5, "GRAY", "R3"), 5, 0x0002);
    SetAddress(*AddTag(6, "BIN", "R4"), 5, 0x0003);
    code.clear();
    element->EncodeForPlc(code);
    // Once both tags have addresses, resolution fills the zeroed slots with 5, 0x0002, 0x0003 and
    // a further 5, and leaves the rest as encoded.
    EXPECT_EQ(ResolveCode(code), (Bytes{16, 54, 3, 5, 0x00, 0x02, 0x00, 0x03, 5, 2, 4, 0x00, 0x05, 0x00, 0x06, 0x00}));
}

TEST_F(ConversionElementsTest, FormatConversionStoredRecordAndTexts)
{
    auto element = MakePlaced<CLadDrawFormatConversion>(kFormatConversionKind, 1, 2);
    element->m_nConversionCode = 1;
    element->m_nDataType = SIGNED_INT_16;
    element->m_nSourceTagId = 0x0102;
    element->m_nResultTagId = 0x0304;
    Bytes bytes = Write(*element);
    // The length byte 30 is the 23-byte header plus 7 element bytes, ids again low byte first.
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), (Bytes{1, 0x02, 0x01, 0x04, 0x03, 2, 2}));
    bytes[29] = 9;  // the second data type byte is not read
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 1u);
    const auto& back = dynamic_cast<const CLadDrawFormatConversion&>(*row[0]);
    EXPECT_EQ(back.m_nConversionCode, 1);
    EXPECT_EQ(back.m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(back.m_nSourceTagId, 0x0102u);
    EXPECT_EQ(back.m_nResultTagId, 0x0304u);

    const std::tuple<uint8_t, const char*, const char*> texts[] = {
        {0, "BIN", "GRY"}, {1, "GRY", "BIN"}, {2, "BIN", "BCD"}, {3, "BCD", "BIN"}, {9, "BIN", "BCD"}};
    // Codes 0 to 3 each pick a direction. Code 9, outside that range, gives the same texts as code
    // 2.
    for (const auto& [code, from, to] : texts) {
        element->m_nConversionCode = code;
        EXPECT_STREQ(element->FromText(), from) << int(code);
        EXPECT_STREQ(element->ToText(), to) << int(code);
    }

    AddTag(0x0102, "RAW", "R1");
    AddTag(0x0304, "CODED", "R2");
    element->m_nConversionCode = 0;
    // The tooltip names each tag under the text of its side. With the source cleared, only the
    // result line stays.
    EXPECT_EQ(element->GetTooltipText(), "Number Format Conversion\nBIN tag:RAW\nGRY tag:CODED");
    element->m_nSourceTagId = 0;
    EXPECT_EQ(element->GetTooltipText(), "Number Format Conversion\nGRY tag:CODED");
    EXPECT_EQ(element->GetDebugText(), "Open Contact: row= 1, col=B");
    int counter = 1;
    CCompileErrorList errors;
    // The result tag exists, so only the source is reported, numbered from counter 1.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"Rung 1: Error 1 : Tag \"Source\" is not defined in element "
                                                          "\"Number Format Conversion\" " + kConversionAt}));
}

}  // namespace
