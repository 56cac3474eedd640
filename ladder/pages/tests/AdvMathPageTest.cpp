// The advanced math page.

#include <gtest/gtest.h>

#include <cstring>

#include "PagesTestFixture.h"
#include "ladder/elements/MathElements.h"
#include "ladder/pages/AdvMathPage.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

class AdvMathPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Four register tags with ids 10 to 13. The tests name them by tag name; the assertions
        // check ids 0 and 12 (RES).
        AddRegisterTag(10, "U16IN", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "S32IN", SIGNED_INT_32, 20);
        AddRegisterTag(12, "RES", FLOATING_PT_32, 30);
        AddRegisterTag(13, "S16", SIGNED_INT_16, 40);
    }
};

TEST_F(AdvMathPageTest, TheInputTypeCodeFollowsTheInput)
{
    struct Case {
        const char* input;  // null: the constant 1.5
        uint8_t code;
    };
    // The expected operand type code is 1 for the U16 input, 4 for the S32 input and 5 for the
    // constant.
    for (const Case& c : {Case{"U16IN", 1}, Case{"S32IN", 4}, Case{nullptr, 5}}) {
        SCOPED_TRACE(c.input != nullptr ? c.input : "constant");
        CLadDrawAdvMathElement math;
        // The element starts with input tag 10, so the constant case also proves that the old
        // input tag is cleared to 0.
        math.m_nInputTagId = 10;
        ASSERT_TRUE(Open(math, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<CAdvMathPage>();
            ASSERT_NE(page, nullptr);
            page->SetDlgItemSel(CAdvMathPage::kIdOperation, 4);
            if (c.input != nullptr) {
                PickTag(*page, CAdvMathPage::kIdInput, c.input);
            } else {
                page->CheckRadioButton(CAdvMathPage::kIdAddress, CAdvMathPage::kIdConstant, CAdvMathPage::kIdConstant);
                page->OnSourceClicked();
                SetText(*page, CAdvMathPage::kIdConstantEdit, "1.5");
            }
            auto* result = page->FindCtrl<CTagComboBox>(CAdvMathPage::kIdResult);
            // The result combo must not offer the signed 16-bit tag for this operation.
            for (unsigned i = 0; i < result->GetCount(); ++i)
                EXPECT_NE(result->GetItemTag(static_cast<int>(i))->m_strName, "S16");
            PickTag(*page, CAdvMathPage::kIdResult, "RES");
            sheet.PressOK();
        }));
        CLadDrawAdvMathElement read;
        // The first three bytes of the saved record are skipped before ReadRecord reads the rest
        // back into a fresh element.
        const Bytes record = Record(math);
        plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
        ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
        EXPECT_EQ(read.m_nFunctionCode, 4);
        EXPECT_EQ(read.m_nOperandType, c.code);
        EXPECT_EQ(read.m_nResultTagId, 12u);
        if (c.input == nullptr) {
            const float expected = 1.5F;
            ValueImage image{};
            // The expected image holds the four bytes of the float 1.5 in its first bytes and
            // zeros after them.
            std::memcpy(image.data(), &expected, 4);
            EXPECT_EQ(read.m_nInputSource, 0);
            EXPECT_EQ(read.m_nInputTagId, 0u);
            EXPECT_EQ(read.m_inputConstant, image);
        } else {
            EXPECT_EQ(read.m_nInputSource, 1);
            // A tag input leaves the constant image all zero.
            EXPECT_EQ(read.m_inputConstant, ValueImage{});
        }
    }
}

TEST_F(AdvMathPageTest, RefusalsInTheirOrder)
{
    struct Case {
        const char* name;
        const char* input;
        const char* constant;
        bool result;
        std::string message;
    };
    // Each case leaves out one more item than the checks before it need. The expected message
    // therefore shows which refusal comes first: input, then constant, then its format, then
    // result.
    const std::vector<Case> cases{
        {"no input", nullptr, nullptr, true, "Input Tag not specified!"},
        {"no constant", nullptr, "", true, "Constant value not specified!"},
        {"bad constant", nullptr, "1.2.3", true, "Operator value is invalid!"},
        {"no result", "U16IN", nullptr, false, "Result Tag not specified!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        CLadDrawAdvMathElement math;
        Open(math, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<CAdvMathPage>();
            if (c.input != nullptr)
                PickTag(*page, CAdvMathPage::kIdInput, c.input);
            if (c.constant != nullptr) {
                page->CheckRadioButton(CAdvMathPage::kIdAddress, CAdvMathPage::kIdConstant, CAdvMathPage::kIdConstant);
                SetText(*page, CAdvMathPage::kIdConstantEdit, c.constant);
            }
            if (c.result)
                PickTag(*page, CAdvMathPage::kIdResult, "RES");
            sheet.PressOK();
            // The sheet must still have no result after OK, meaning it refused to close.
            EXPECT_FALSE(sheet.GetResult().has_value());
        });
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
        // Every refusal uses the exclamation icon, compared after masking the icon bits.
        EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONEXCLAMATION);
    }
}

}  // namespace
