// The find min max, flasher, format conversion and for loop pages.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/RateElements.h"
#include "ladder/pages/SmallPages.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Fixture tags: register tags of mixed data types, one 8-character ASCII string and two discrete
// project tags; the first number passed to each is the tag id that the read-back checks below
// expect.
class SmallPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "S32IN", SIGNED_INT_32, 10);
        AddRegisterTag(11, "S32MIN", SIGNED_INT_32, 20);
        AddRegisterTag(12, "S32MAX", SIGNED_INT_32, 30);
        AddRegisterTag(13, "U16A", UNSIGNED_INT_16, 40);
        AddRegisterTag(14, "U16B", UNSIGNED_INT_16, 41);
        AddRegisterTag(15, "BCD", BCD_INT_16, 42);
        AddRegisterTag(16, "FLBASE", UNSIGNED_INT_16, 60);
        AddRegisterTag(17, "F32IN", FLOATING_PT_32, 70);
        // TEXT8's character count of 8 is what bounds the conversion digits and becomes the stored
        // result string length in the last test.
        AddRegisterTag(18, "TEXT8", ASCII_STRING, 80)->m_nCharCount = 8;
        AddProjectTag(20, "RESET", DISCRETE);
        AddProjectTag(21, "LAMP", DISCRETE);
    }
    // Round-trips an element through its stored record. A fresh element of the same kind reads the
    // bytes Record produced, minus the first three, so each test checks what persists and not just
    // the in-memory fields.
    template <class Element>
    static std::unique_ptr<Element> ReadBack(Element& element)
    {
        auto read = std::make_unique<Element>(element.m_nKind);
        const Bytes record = Record(element);
        plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
        EXPECT_TRUE(read->ReadRecord(file, nullptr, nullptr, nullptr));
        return read;
    }
};

TEST_F(SmallPagesTest, FindMinMaxTakesTheInputTypeAndChecksTheResults)
{
    using Page = CLadFindMinMaxPage;
    CLadDrawFindMinMax minMax;
    // The minimum is an unsigned 16-bit tag while the input is signed 32-bit, so the page refuses.
    // The type check is made against the input even though the minimum was picked first.
    EXPECT_EQ(Refusal<Page>(minMax, [&](Page& page) {
                  PickTag(page, Page::kIdMinimum, "U16A");
                  PickTag(page, Page::kIdInput, "S32IN");
                  PickTag(page, Page::kIdMaximum, "S32MAX");
                  PickTag(page, Page::kIdReset, "RESET");
              }),
              "Minimum's tag data type doesn't match with Input Tag data type");
    // Counted before the accepted run because acceptance adds exactly one project tag.
    const size_t tags = ProjectTagCount();
    EXPECT_EQ(Refusal<Page>(minMax, [&](Page& page) {
                  PickTag(page, Page::kIdInput, "S32IN");
                  PickTag(page, Page::kIdMinimum, "S32MIN");
                  PickTag(page, Page::kIdMaximum, "S32MAX");
                  PickTag(page, Page::kIdReset, "RESET");
              }),
              "accepted");
    EXPECT_EQ(ProjectTagCount(), tags + 1);
    const auto read = ReadBack(minMax);
    EXPECT_EQ(read->m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(read->m_nDisplayFormat, 1);
    // Ids come back in input, minimum, maximum, reset order, whatever order they were picked in.
    EXPECT_EQ(read->m_nTagId, (std::array<uint32_t, 4>{10, 11, 12, 20}));
}

TEST_F(SmallPagesTest, FlasherRateConstantIsAU16AndDropsTheRateTag)
{
    using Page = CLadFlasherPage;
    // Builds a page filler for a given rate text. The rate tag U16B is picked before the constant
    // radio is chosen, so the test also shows that choosing a constant discards that pick.
    auto fill = [](const char* rate) {
        return [rate](Page& page) {
            PickTag(page, Page::kIdBase, "FLBASE");
            PickTag(page, Page::kIdRateTag + 2, "U16B");
            page.CheckRadioButton(Page::kIdRateTag, Page::kIdRateTag + 1, Page::kIdRateTag + 1);
            page.ApplyRateRule();
            SetText(page, Page::kIdRateTag + 3, rate);
            PickTag(page, Page::kIdOutput, "LAMP");
            page.SetDlgItemSel(Page::kIdTimeBase, 3);
        };
    };
    CLadDrawFlasher flasher;
    // 70000 is above 65535, the largest unsigned 16-bit value, so it is refused, while 500 is
    // accepted.
    EXPECT_EQ(Refusal<Page>(flasher, fill("70000")), "Flasher Rate Value is not Valid.");
    EXPECT_EQ(Refusal<Page>(flasher, fill("500")), "accepted");
    const auto read = ReadBack(flasher);
    EXPECT_EQ(read->m_nTimeBase, 3);
    // Rate source 0, rate tag id 0 and no remaining use of U16B (id 14) confirm that the constant
    // choice dropped the tag.
    EXPECT_EQ(read->m_nRateSource, 0);
    EXPECT_EQ(read->m_nRateTagId, 0u);
    // The constant is kept as a four-byte value image rather than as text.
    EXPECT_EQ(read->m_rateConstant, (ValueImage{0xF4, 0x01, 0, 0}));
    EXPECT_EQ(read->m_nOperand1TagId, 16u);
    EXPECT_EQ(read->m_nOutputTagId, 21u);
    EXPECT_EQ(UseCount(14), 0);
}

TEST_F(SmallPagesTest, FormatConversionNeedsTagsOfOneType)
{
    using Page = CLadFormatConversionPage;
    CLadDrawFormatConversion conversion;
    // BCD and unsigned 16-bit differ, so the pair is refused.
    EXPECT_EQ(Refusal<Page>(conversion, [&](Page& page) {
                  PickTag(page, Page::kIdTo, "BCD");
                  PickTag(page, Page::kIdFrom, "U16A");
              }),
              "Convert TO tag data type doesn't match with Convert FROM tag data type");
    EXPECT_EQ(Refusal<Page>(conversion, [&](Page& page) {
                  PickTag(page, Page::kIdFrom, "U16A");
                  // Once the source is chosen, activating the page filters the target combo so it
                  // offers only unsigned 16-bit tags.
                  page.OnSetActive();
                  auto* to = page.FindCtrl<CTagComboBox>(Page::kIdTo);
                  for (unsigned i = 0; i < to->GetCount(); ++i)
                      EXPECT_EQ(to->GetItemTag(static_cast<int>(i))->m_nDataType, UNSIGNED_INT_16);
                  PickTag(page, Page::kIdTo, "U16B");
                  // The third of four conversion radios is chosen; it is stored as conversion code
                  // 2.
                  page.CheckRadioButton(Page::kIdConversionFirst, Page::kIdConversionFirst + 3,
                                        Page::kIdConversionFirst + 2);
              }),
              "accepted");
    const auto read = ReadBack(conversion);
    EXPECT_EQ(read->m_nConversionCode, 2);
    EXPECT_EQ(read->m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(read->m_nSourceTagId, 13u);
    EXPECT_EQ(read->m_nResultTagId, 14u);
}

TEST_F(SmallPagesTest, ForLoopCountChecks)
{
    using Page = CLadForPage;
    CLadDrawForElement loop;
    // An untouched page has neither a tag nor a constant, so it is refused.
    EXPECT_EQ(Refusal<Page>(loop, [](Page&) {}), "Please specify tag!");
    // Switches the source to a constant and runs OnSourceClicked so the edit field is set up
    // before the text goes in.
    auto constant = [](const char* text) {
        return [text](Page& page) {
            page.CheckRadioButton(Page::kIdTag, Page::kIdConstant, Page::kIdConstant);
            page.OnSourceClicked();
            SetText(page, Page::kIdEdit, text);
        };
    };
    // 99999 is refused as out of range; 12 is accepted.
    EXPECT_EQ(Refusal<Page>(loop, constant("99999")), "Value out of range!");
    EXPECT_EQ(Refusal<Page>(loop, constant("12")), "accepted");
    // Checked on the element itself rather than a read-back: constant source, no tag id, and the
    // word holds 12.
    EXPECT_EQ(loop.m_nIsTag, 0);
    EXPECT_EQ(loop.m_nTagId, 0u);
    EXPECT_EQ(loop.GetConstantWord(), 12);
}

TEST_F(SmallPagesTest, ConversionTypesDigitsAndTheAsciiLength)
{
    using Page = CLadConversionPage;
    auto convert = [](const char* source, const char* result, const char* digits, const char* decimal) {
        return [=](Page& page) {
            PickTag(page, Page::kIdResult, result);
            PickTag(page, Page::kIdSource, source);
            SetText(page, Page::kIdDigits, digits);
            SetText(page, Page::kIdDecimal, decimal);
        };
    };
    CLadDrawConversion conversion;
    // Two unsigned 16-bit tags share a type and are refused before any digit check.
    EXPECT_EQ(Refusal<Page>(conversion, convert("U16A", "U16B", "5", "0")), "Both tags can not have the same data type");
    EXPECT_EQ(Refusal<Page>(conversion, convert("U16A", "F32IN", "256", "0")), "Total digits can not be more than 255");
    EXPECT_EQ(Refusal<Page>(conversion, convert("U16A", "F32IN", "4", "5")),
              "Decimal position value can not be more than number of digits");
    // Ten digits do not fit in the 8 characters of TEXT8.
    EXPECT_EQ(Refusal<Page>(conversion, convert("F32IN", "TEXT8", "10", "0")),
              "Number of digits should be less than or equal to number of characters defined in result tag");
    // Round and digits stay enabled for a float-to-string conversion; truncate is chosen with
    // justify index 2.
    EXPECT_EQ(Refusal<Page>(conversion, [&](Page& page) {
                  convert("F32IN", "TEXT8", "8", "2")(page);
                  EXPECT_TRUE(page.GetDlgItem(Page::kIdRound)->IsEnabled());
                  EXPECT_TRUE(page.GetDlgItem(Page::kIdDigits)->IsEnabled());
                  page.CheckRadioButton(Page::kIdRound, Page::kIdTruncate, Page::kIdTruncate);
                  page.SetDlgItemSel(Page::kIdJustify, 2);
              }),
              "accepted");
    const auto read = ReadBack(conversion);
    EXPECT_EQ(read->m_nSourceDataType, FLOATING_PT_32);
    EXPECT_EQ(read->m_nResultDataType, ASCII_STRING);
    EXPECT_EQ(read->m_nDigits, 8);
    EXPECT_EQ(read->m_nDecimalPosition, 2);
    EXPECT_EQ(read->m_nJustification, 2);
    // Truncate stores m_bRound as 0. The result string length 8 comes from TEXT8's character
    // count, not from the digit field.
    EXPECT_EQ(read->m_bRound, 0);
    EXPECT_EQ(read->m_nResultStringLength, 8);
    EXPECT_EQ(read->m_nSourceTagId, 17u);
    EXPECT_EQ(read->m_nResultTagId, 18u);
}

}  // namespace
