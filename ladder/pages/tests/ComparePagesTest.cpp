// The compare, compare values and limit pages.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/MathElements.h"
#include "ladder/pages/ComparePages.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

using ValuesPage = CLadValueOperandsPage;

// There are two register tags for each of SIGNED_INT_16, UNSIGNED_INT_16 and SIGNED_INT_32, so a
// type-filtered combo can be counted. Discrete tags OUT20 to OUT22 serve the three compare values
// results.
class ComparePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "S16A", SIGNED_INT_16, 10);
        AddRegisterTag(11, "S16B", SIGNED_INT_16, 11);
        AddRegisterTag(12, "U16A", UNSIGNED_INT_16, 12);
        AddRegisterTag(13, "U16B", UNSIGNED_INT_16, 13);
        AddRegisterTag(14, "S32A", SIGNED_INT_32, 20);
        AddRegisterTag(15, "S32B", SIGNED_INT_32, 22);
        for (uint32_t id = 20; id < 23; ++id)
            AddProjectTag(id, "OUT" + std::to_string(id), DISCRETE);
    }
    // Switches one operand row to a constant and types the text into it. Row 0 is Input 1, and on
    // the limit page rows 0 and 2 are the low and high limits.
    static void SetConstant(ValuesPage& page, size_t row, const std::string& text)
    {
        page.CheckRadioButton(ValuesPage::ValueId(row, 0), ValuesPage::ValueId(row, 1),
                              ValuesPage::ValueId(row, ValuesPage::kOffConstant));
        page.ApplyRadioRule();
        SetText(page, ValuesPage::ValueId(row, ValuesPage::kOffEdit), text);
    }
    // Builds a fresh element of the same kind and reads the record into it. Because EXPECT_TRUE is
    // used rather than an assertion, the element is returned even when reading fails.
    template <class Element>
    static std::unique_ptr<Element> ReadBack(Element& element)
    {
        auto read = std::make_unique<Element>(element.m_nKind);
        const Bytes record = Record(element);
        plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
        EXPECT_TRUE(read->ReadRecord(file, nullptr, nullptr, nullptr));
        return read;
    }
    // Opens the element, lets the script edit the page, presses OK; the
    // message shown last when the sheet stayed open, else empty.
    template <class Page>
    std::string Refusal(CDrawObjLad& element, const std::function<void(Page&)>& edit)
    {
        // Cleared first, so a message left over from an earlier call cannot be taken as this
        // refusal.
        m_dialogs->Clear();
        std::string message;
        Open(element, [&](CCircleSheet& sheet) {
            edit(*sheet.FindPage<Page>());
            sheet.PressOK();
            // A message is captured only when the sheet stayed open. An accepted OK therefore
            // returns an empty string even if a message box appeared along the way.
            if (!sheet.GetResult().has_value() && !m_dialogs->Messages().empty())
                message = m_dialogs->Messages().back().text;
        });
        return message;
    }
};

// The element is built with kind 17, whose formula text reads "Input 1 < Input 2".
TEST_F(ComparePagesTest, CompareStoresTheInputTypeAndConstant)
{
    CLadDrawCompElements compare(17);
    ASSERT_TRUE(Open(compare, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadCompPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDlgItemText(ValuesPage::kIdFormula),
                  "Compares 2 Inputs and power flows out when Input 1 < Input 2.");
        // On the compare page Input 1 cannot be a constant, so its constant button starts
        // disabled.
        EXPECT_FALSE(page->GetDlgItem(ValuesPage::ValueId(0, ValuesPage::kOffConstant))->IsEnabled());
        PickTag(*page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "S16A");
        // "-5" as SIGNED_INT_16 is 0xFFFB, stored low byte first as {0xFB, 0xFF, 0, 0}.
        SetConstant(*page, 1, "-5");
        Shot(sheet, "ladder-compare-page");
        sheet.PressOK();
    }));
    const auto stored = ReadBack(compare);
    const CLadDrawCompElements& read = *stored;
    EXPECT_EQ(read.m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(read.m_nDisplayFormat, 1);
    EXPECT_EQ(read.m_inputs[0].source, 1);
    EXPECT_EQ(read.m_inputs[0].tagId, 10u);
    EXPECT_EQ(read.m_inputs[1].source, 0);
    EXPECT_EQ(read.m_inputs[1].constant, (ValueImage{0xFB, 0xFF, 0, 0}));
}

// Refusals on a compare element of kind 14. The same element is reopened for each script.
TEST_F(ComparePagesTest, CompareRefusals)
{
    CLadDrawCompElements compare(14);
    // Input 2 chosen while the type was U16, Input 1 then S16.
    EXPECT_EQ(Refusal<CLadCompPage>(compare, [&](CLadCompPage& page) {
                  // The order matters. Input 2 is bound while the type is still UNSIGNED_INT_16,
                  // and picking the SIGNED_INT_16 Input 1 then changes the type, leaving Input 2
                  // mismatched.
                  PickTag(page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "U16A");
                  PickTag(page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "S16A");
              }),
              "Input 2's tag data type doesn't match with selected data type for element");
    EXPECT_EQ(Refusal<CLadCompPage>(compare, [&](CLadCompPage& page) {
                  PickTag(page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "U16A");
                  SetConstant(page, 1, "abc");
              }),
              "Input 2 value is not valid.");
    // Validation refusals are shown with the information icon.
    EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);
}

// Compare values refuses an out-of-range constant and missing result tags. With all tags given it
// stores three result ids.
TEST_F(ComparePagesTest, CompareValuesChecksInputsAndResults)
{
    CLadDrawCompareValues values;
    EXPECT_EQ(Refusal<CLadCompareValuesPage>(values, [&](CLadCompareValuesPage& page) {
                  PickTag(page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "U16A");
                  // 70000 does not fit the UNSIGNED_INT_16 type set by U16A. This page's message
                  // capitalizes "Value is not Valid", unlike the compare page.
                  SetConstant(page, 1, "70000");
              }),
              "Input 2 Value is not Valid.");
    EXPECT_EQ(Refusal<CLadCompareValuesPage>(values, [&](CLadCompareValuesPage& page) {
                  PickTag(page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "U16A");
                  SetConstant(page, 1, "7");
                  // Only the first of the three result tags is picked, so the refusal names the
                  // second result, Equal To.
                  PickTag(page, ValuesPage::kIdResultFirst, "OUT20");
              }),
              "Error T01_1:  Define a valid tag for  Equal To");
    ASSERT_TRUE(Open(values, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadCompareValuesPage>();
        PickTag(*page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "U16A");
        PickTag(*page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "U16B");
        for (int i = 0; i < 3; ++i)
            PickTag(*page, ValuesPage::kIdResultFirst + i, "OUT" + std::to_string(20 + i));
        sheet.PressOK();
    }));
    const auto stored = ReadBack(values);
    const CLadDrawCompareValues& read = *stored;
    EXPECT_EQ(read.m_inputs[1].tagId, 13u);
    // When Input 2 comes from a tag, its constant image stays all zero.
    EXPECT_EQ(read.m_inputs[1].constant, ValueImage{});
    EXPECT_EQ(read.m_nOutputTagId, (std::array<uint32_t, 3>{20, 21, 22}));
}

TEST_F(ComparePagesTest, LimitOrdersConstantLimitsAndMatchesTagTypes)
{
    // Returns a script that makes row 1 the U16A input and sets rows 0 and 2 as the low and high
    // constants.
    auto limits = [&](const char* low, const char* high) {
        return [low, high](CLadLimitPage& page) {
            PickTag(page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "U16A");
            SetConstant(page, 0, low);
            SetConstant(page, 2, high);
        };
    };
    CLadDrawLimit limit;
    // A low limit above the high limit is refused, and so is a constant that is not a number.
    EXPECT_EQ(Refusal<CLadLimitPage>(limit, limits("10", "5")), "Low Limit Constant is greater than High Limit Constant!");
    EXPECT_EQ(Refusal<CLadLimitPage>(limit, limits("x", "5")), "Low Limit Constant Value is not valid");
    // Hex constants compare as values: 0x9 is below 0x10.
    EXPECT_EQ(Refusal<CLadLimitPage>(limit, [&](CLadLimitPage& page) {
                  // Format selection 1 makes "9" and "10" hexadecimal, 9 and 16. The pair is then
                  // in order and accepted, and the display format is stored as 3.
                  limits("9", "10")(page);
                  page.SetDlgItemSel(ValuesPage::kIdFormat, 1);
              }),
              "");
    EXPECT_EQ(limit.m_nDisplayFormat, 3);
    EXPECT_EQ(limit.m_operands[0].constant, (ValueImage{9, 0, 0, 0}));
    EXPECT_EQ(limit.m_operands[2].constant, (ValueImage{0x10, 0, 0, 0}));
    CLadDrawLimit equal;
    // Equal limits pass, so the order check only refuses low greater than high.
    EXPECT_EQ(Refusal<CLadLimitPage>(equal, limits("5", "5")), "");
    // The high limit chosen while the type was U16, the input then S16.
    CLadDrawLimit typed;
    EXPECT_EQ(Refusal<CLadLimitPage>(typed, [&](CLadLimitPage& page) {
                  // The high limit is bound while the type is still UNSIGNED_INT_16. The
                  // SIGNED_INT_16 input picked afterwards makes it mismatch.
                  PickTag(page, ValuesPage::ValueId(2, ValuesPage::kOffCombo), "U16B");
                  SetConstant(page, 0, "1");
                  PickTag(page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "S16A");
              }),
              "High Limit's tag data type doesn't match with selected data type for element");
}

TEST_F(ComparePagesTest, MathFollowsInput1AndKeepsHexConstants)
{
    // Kind 21, whose formula text begins "Result = Input 1  +  Input 2", does not allow a constant
    // Input 1.
    CLadDrawMathBitwiseElements add(21);
    ASSERT_TRUE(Open(add, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadMathBitwisePage>();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->GetDlgItem(ValuesPage::ValueId(0, ValuesPage::kOffConstant))->IsEnabled());
        EXPECT_EQ(page->GetDlgItemText(ValuesPage::kIdFormula).rfind("Result = Input 1  +  Input 2", 0), 0u);
        PickTag(*page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "S32A");
        EXPECT_EQ(page->GetDlgItemText(ValuesPage::kIdDataType), "SIGNED_INT_32");
        // After OnSetActive the result combo lists only the two SIGNED_INT_32 tags.
        page->OnSetActive();
        auto* result = page->FindCtrl<CTagComboBox>(ValuesPage::kIdResultFirst);
        EXPECT_EQ(result->GetCount(), 2u);  // S32A and S32B
        // -70000 is accepted because the type is SIGNED_INT_32. It would not fit either 16-bit
        // type.
        SetConstant(*page, 1, "-70000");
        PickTag(*page, ValuesPage::kIdResultFirst, "S32B");
        Shot(sheet, "ladder-math-page");
        sheet.PressOK();
    }));
    // The data type follows Input 1 (S32A), and the result id is 15 (S32B).
    EXPECT_EQ(add.m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(add.m_nResultTagId, 15u);

    CLadDrawMathBitwiseElements subtract(22);
    ASSERT_TRUE(Open(subtract, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadMathBitwisePage>();
        // Kind 22, unlike kind 21, allows Input 1 to be a constant.
        EXPECT_TRUE(page->GetDlgItem(ValuesPage::ValueId(0, ValuesPage::kOffConstant))->IsEnabled());
        // The hex format is chosen before the constant is typed, so "FF" is read as 255 and stored
        // as {0xFF, 0, 0, 0} with display format 3.
        page->SetDlgItemSel(ValuesPage::kIdFormat, 1);
        SetConstant(*page, 0, "FF");
        // With a constant Input 1 no tag fixes the type, so the data type choice stays enabled.
        EXPECT_TRUE(page->GetDlgItem(ValuesPage::kIdDataType)->IsEnabled());
        PickTag(*page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "U16A");
        PickTag(*page, ValuesPage::kIdResultFirst, "U16B");
        sheet.PressOK();
    }));
    const auto stored = ReadBack(subtract);
    EXPECT_EQ(stored->m_nDisplayFormat, 3);
    EXPECT_EQ(stored->m_inputs[0].source, 0);
    EXPECT_EQ(stored->m_inputs[0].constant, (ValueImage{0xFF, 0, 0, 0}));
    EXPECT_EQ(stored->m_inputs[1].tagId, 12u);
    // Reopening the read-back element shows the constant as "FF" again, so the stored format also
    // governs how the edit text is restored.
    Open(*stored, [&](CCircleSheet& sheet) {
        EXPECT_EQ(sheet.FindPage<CLadMathBitwisePage>()->GetDlgItemText(ValuesPage::ValueId(0, ValuesPage::kOffEdit)), "FF");
    });
}

TEST_F(ComparePagesTest, MathRefusesAResultOfAnotherTypeAndModuloHasNoFloat)
{
    CLadDrawMathBitwiseElements add(21);
    EXPECT_EQ(Refusal<CLadMathBitwisePage>(add, [&](CLadMathBitwisePage& page) {
                  // The result is picked while the type is still UNSIGNED_INT_16. The
                  // SIGNED_INT_32 Input 1 then makes it mismatch even though Input 2 is a valid
                  // constant.
                  PickTag(page, ValuesPage::kIdResultFirst, "U16B");
                  PickTag(page, ValuesPage::ValueId(0, ValuesPage::kOffCombo), "S32A");
                  SetConstant(page, 1, "1");
              }),
              "Result tag data type doesn't match with selected data type for element");
    // For kind 25 the data type choice has four entries, and stepping through every one shows that
    // none is FLOATING_PT_32.
    CLadDrawMathBitwiseElements modulo(25);
    Open(modulo, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadMathBitwisePage>();
        const int count = page->GetDlgItemCount(ValuesPage::kIdDataType);
        EXPECT_EQ(count, 4);
        for (int i = 0; i < count; ++i) {
            page->SetDlgItemSel(ValuesPage::kIdDataType, i);
            EXPECT_NE(page->GetDlgItemText(ValuesPage::kIdDataType), "FLOATING_PT_32");
        }
    });
}

}  // namespace
