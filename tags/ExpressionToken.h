#pragma once
// One token of the expression language of expression tags, and the token
// list an expression tag record owns, in source (infix) order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tags/ValueTypeUtilities.h"

/// Token codes. Classes by range: parentheses 1-2, unary operators 3-6,
/// binary operators 7-24 and the assignment 25, operands 26-36, keywords
/// 37-40. 0 ends a code sequence. ORDER EXPR_TOKEN
enum EXPR_TOKEN : int32_t {
    EXPR_END = 0,
    EXPR_LEFT_PAREN = 1,    ///< "("
    EXPR_RIGHT_PAREN = 2,   ///< ")"
    EXPR_BIT_NOT = 3,       ///< "~"
    EXPR_LOGICAL_NOT = 4,   ///< "!"
    EXPR_NEGATE = 5,        ///< unary "-"
    EXPR_POSITIVE = 6,      ///< unary "+"
    EXPR_MODULUS = 7,       ///< "%"
    EXPR_MULTIPLY = 8,      ///< "*"
    EXPR_DIVIDE = 9,        ///< "/"
    EXPR_ADD = 10,          ///< "+"
    EXPR_SUBTRACT = 11,     ///< "-"
    EXPR_SHIFT_LEFT = 12,   ///< "<<"
    EXPR_SHIFT_RIGHT = 13,  ///< ">>"
    EXPR_LESS = 14,         ///< "<"
    EXPR_LESS_EQUAL = 15,   ///< "<="
    EXPR_GREATER = 16,      ///< ">"
    EXPR_GREATER_EQUAL = 17,///< ">="
    EXPR_EQUAL = 18,        ///< "="
    EXPR_NOT_EQUAL = 19,    ///< "<>"
    EXPR_BIT_AND = 20,      ///< "&"
    EXPR_BIT_XOR = 21,      ///< "^"
    EXPR_BIT_OR = 22,       ///< "|"
    EXPR_LOGICAL_AND = 23,  ///< "&&"
    EXPR_LOGICAL_OR = 24,   ///< "||"
    EXPR_ASSIGN = 25,       ///< the expression into its base tag; renders as nothing
    EXPR_TAG = 26,          ///< tag reference
    EXPR_CONST_S16 = 27,    ///< SIGNED_INT_16, decimal
    EXPR_CONST_U16 = 28,    ///< UNSIGNED_INT_16, decimal
    EXPR_CONST_U16_HEX = 29,///< UNSIGNED_INT_16, "$" + digits
    EXPR_CONST_U16_OCT = 30,///< UNSIGNED_INT_16, "#" + digits
    EXPR_CONST_S32 = 31,    ///< SIGNED_INT_32, decimal
    EXPR_CONST_U32 = 32,    ///< UNSIGNED_INT_32, decimal
    EXPR_CONST_U32_HEX = 33,///< UNSIGNED_INT_32, "$" prefix
    EXPR_CONST_U32_OCT = 34,///< UNSIGNED_INT_32, "#" prefix
    EXPR_CONST_FLOAT = 35,  ///< FLOATING_PT_32
    EXPR_ACCUMULATOR = 36,  ///< "?": the current value of the write tag
    EXPR_IF = 37,
    EXPR_THEN = 38,
    EXPR_ELSE = 39,
    EXPR_ENDIF = 40,
};

inline constexpr int32_t kExprMaxCode = EXPR_ENDIF;

[[nodiscard]] constexpr bool IsExprParenthesis(int32_t code) { return code == EXPR_LEFT_PAREN || code == EXPR_RIGHT_PAREN; }
[[nodiscard]] constexpr bool IsExprUnary(int32_t code) { return code >= EXPR_BIT_NOT && code <= EXPR_POSITIVE; }
/// Binary operators 7-24 and the assignment 25.
[[nodiscard]] constexpr bool IsExprBinary(int32_t code) { return code >= EXPR_MODULUS && code <= EXPR_ASSIGN; }
[[nodiscard]] constexpr bool IsExprOperand(int32_t code) { return code >= EXPR_TAG && code <= EXPR_ACCUMULATOR; }
[[nodiscard]] constexpr bool IsExprConstant(int32_t code) { return code >= EXPR_CONST_S16 && code <= EXPR_CONST_FLOAT; }
[[nodiscard]] constexpr bool IsExprKeyword(int32_t code) { return code >= EXPR_IF && code <= EXPR_ENDIF; }
[[nodiscard]] constexpr bool IsExprValidCode(int32_t code) { return code >= EXPR_END && code <= kExprMaxCode; }

/// Binding strength for the conversion to postfix order; higher binds tighter.
/// Parentheses 0; operands and keywords have none (0).
[[nodiscard]] int GetExprPrecedence(int32_t code);
/// The display text of an operator, parenthesis, accumulator or keyword
/// ("THEN" and "ELSE" with CR LF); empty for operands, 25 and unknown codes.
[[nodiscard]] const char* GetExprDisplayText(int32_t code);
/// The plain (exchange) text of the same tokens: keywords without line breaks.
[[nodiscard]] const char* GetExprPlainText(int32_t code);
/// The entry of the editor's operator list, e.g. "( [ Left Parenthesis ]";
/// empty for tokens it does not list.
[[nodiscard]] const char* GetExprOperatorListText(int32_t code);

/// How a constant token stores and shows its value.
struct CExprConstantKind {
    uint8_t dataType;
    uint32_t byteSize;
    uint32_t displayFormat;
    const char* prefix;
};
/// For codes 27-35; null for every other code.
[[nodiscard]] const CExprConstantKind* GetExprConstantKind(int32_t code);

/// One token.
class COpratOprand {
public:
    COpratOprand() = default;
    explicit COpratOprand(int32_t code) : m_nCode(code) {}

    /// Fills the display text from the raw value by the constant's kind
    /// (with its "$" or "#" prefix). Constants only.
    void FormatConstantText();

    int32_t m_nCode = 0;
    uint32_t m_nTagId = 0;      ///< tag references: 0 while unresolved
    std::string m_strTagName;   ///< tag references: the name as written
    int32_t m_nDataType = 0;
    ValueImage m_value{};       ///< constants: raw image, low byte first
    std::string m_strText;      ///< constants: the text shown, with prefix

    bool operator==(const COpratOprand&) const = default;
};

/// The token list of an expression, in source order; it owns its tokens.
using CExpressionTokenList = std::vector<COpratOprand>;
