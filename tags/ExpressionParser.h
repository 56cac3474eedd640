#pragma once
// Parsing expression text into tokens, and the checks that decide whether a
// token list is an acceptable expression.

#include <cstdint>
#include <string>
#include <vector>

#include "tags/ExpressionToken.h"

class CTagDialogUtilities;

/// Results of ParseImportedExpression.
enum EXPR_IMPORT_RESULT : int {
    EXPR_IMPORT_PARSED = 0,
    EXPR_IMPORT_EMPTY = 1,
    EXPR_IMPORT_ERROR = 2,
};

/// Results of CExpressionChecker::ValidateExpression.
enum EXPR_VALIDATION : int {
    EXPR_VALID = 0,
    EXPR_EMPTY = 1,
    EXPR_UNBALANCED_PARENTHESES = 2,  ///< message 3539
    EXPR_UNBALANCED_IF = 3,           ///< message 3540
    EXPR_SYNTAX_ERROR = 4,            ///< message 3541
    EXPR_TOO_LONG = 5,                ///< message 61753
};

/// Bytes a validated expression may take: postfix program, the defined tag's
/// name and 6 bytes of frame.
inline constexpr size_t kMaxExpressionBytes = 200;

/// The plain exchange form (tags as "[[" name "]]", keywords in any case).
/// Tag references stay unresolved (ID 0, the name as written). On an error
/// the text names the offending token, or an unknown character and its
/// position (1 for the first); the tokens before it stay in the list.
int ParseImportedExpression(CExpressionTokenList& tokens, const std::string& text, std::string* errorText);

/// The editor's parse: tag names are the red runs of the text and keywords
/// the blue ones (colours[i] is the colour of text[i]). Tags are looked up in
/// the tag access object. False after an information message, or without
/// one when the trimmed text is empty.
bool ParseColouredExpression(CExpressionTokenList& tokens, const std::string& text,
                             const std::vector<uint32_t>& colours, CTagDialogUtilities& tags, bool bLocal = true);

/// The message id of a validation result, 0 for none.
[[nodiscard]] uint32_t GetExpressionValidationMessage(int result);

/// The validation state of the expression editor, without a window, so that
/// the import job checks alike.
class CExpressionChecker {
public:
    /// tags may be null; definedTagId names the tag whose expression is checked.
    CExpressionChecker(CTagDialogUtilities* tags, uint32_t definedTagId) : m_pTags(tags), m_nTagId(definedTagId) {}

    /// Neighbour rules; the caller clears the operator-pending flag first.
    [[nodiscard]] bool CheckSyntax(const CExpressionTokenList& tokens);
    /// One of EXPR_VALIDATION.
    [[nodiscard]] int ValidateExpression(const CExpressionTokenList& tokens);

    uint8_t m_bOperatorPending = 0;

private:
    CTagDialogUtilities* m_pTags;
    uint32_t m_nTagId;
};
