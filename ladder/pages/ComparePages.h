#pragma once
// The pages of the instructions whose operands are values of one data type,
// each a tag or a constant: compare, compare values and limit. They share
// the rows of tag-or-constant operands, the data type and display format
// combos and the rule that the other operands follow the input's type.

#include <array>
#include <string>
#include <vector>

#include "ladder/elements/ValueOperand.h"
#include "ladder/pages/LadInstructionPage.h"

class CLadValueOperandsPage : public CLadInstructionPage {
public:
    static constexpr int kIdDataType = 3100;
    static constexpr int kIdFormat = 3101;
    /// Per value operand from kIdValueFirst + 10 * row: "Tag Name", "Constant", combo, edit, caption.
    static constexpr int kIdValueFirst = 3110;
    static constexpr int kOffTag = 0, kOffConstant = 1, kOffCombo = 2, kOffEdit = 3, kOffCaption = 4;
    static constexpr int kIdResultFirst = 3180;
    static constexpr int kIdFormula = 3190;

    [[nodiscard]] static int ValueId(size_t row, int offset) { return kIdValueFirst + 10 * static_cast<int>(row) + offset; }

    /// A source radio of a row was clicked.
    void ApplyRadioRule();
    /// The data type follows the input tag when asked, then the format, captions and restrictions follow it.
    void ApplyDataTypeRule(bool followInput);
    void UpdateCaptions();

protected:
    struct ValueRow {
        std::string label;        ///< shown beside the row
        std::string tagCaption;   ///< the tag control's caption
        bool hidden = false;      ///< the input, always a tag, shows only its combo
    };
    struct ResultRow {
        std::string label;
        std::string caption;
        int operandKind = 114;
        bool followsType = false;  ///< offers only tags of the selected data type
    };
    CLadValueOperandsPage(wxWindow* book, int dialogId, const std::string& text, std::vector<ValueRow> rows,
                          std::vector<ResultRow> results, size_t inputRow);

    /// The element's fields the rows edit; set by InitPage of the page before InitValueRows.
    int32_t* m_pDataType = nullptr;
    int32_t* m_pDisplayFormat = nullptr;
    std::vector<CValueOperand*> m_operands;
    std::vector<uint32_t*> m_resultTags;
    /// The operand kind of the value rows.
    int m_nValueKind = 90;

    void InitValueRows();
    void OnTagChanged(CTagControl& control, int index) override;

    /// Stores the combos' data type and format in the element.
    void StoreTypeAndFormat();
    /// A constant row's text parsed into its operand; false after the message.
    bool CheckConstant(size_t row, const std::string& message, uint32_t icon);
    /// A tag row's tag has the element's data type; false after the message.
    bool CheckTagType(size_t row, const std::string& message);
    [[nodiscard]] bool CheckTag(size_t row) { return m_pTagControl->ValidateTag(static_cast<int>(row), true); }
    [[nodiscard]] bool CheckResult(size_t index)
    {
        return m_pTagControl->ValidateTag(static_cast<int>(m_rows.size() + index), true);
    }

    std::vector<ValueRow> m_rows;
    std::vector<ResultRow> m_results;
    size_t m_nInputRow;
    CTagControl* m_pTagControl = nullptr;
};

class CLadCompPage : public CLadValueOperandsPage {
public:
    static constexpr int kDialogId = 514;
    explicit CLadCompPage(wxWindow* book);
    bool OnApply() override;
    /// The formula text of a compare kind (14 to 19).
    [[nodiscard]] static std::string FormulaText(int32_t kind);

protected:
    void InitPage() override;
};

class CLadCompareValuesPage : public CLadValueOperandsPage {
public:
    static constexpr int kDialogId = 852;
    explicit CLadCompareValuesPage(wxWindow* book);
    bool OnApply() override;

protected:
    void InitPage() override;
};

class CLadMathBitwisePage : public CLadValueOperandsPage {
public:
    static constexpr int kDialogId = 518;
    explicit CLadMathBitwisePage(wxWindow* book);
    bool OnApply() override;
    /// The description text of a math or bitwise kind.
    [[nodiscard]] static std::string DescriptionText(int32_t kind);

protected:
    void InitPage() override;
};

class CLadLimitPage : public CLadValueOperandsPage {
public:
    static constexpr int kDialogId = 542;
    /// Rows in the element's operand order: Low Limit, Input, High Limit.
    explicit CLadLimitPage(wxWindow* book);
    bool OnApply() override;

protected:
    void InitPage() override;
};
