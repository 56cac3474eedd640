#pragma once
// The rules of the expression editor dialog without its window: which tags
// its two lists offer, and the checks of its OK (parse, counts, structure,
// write tag, recursion).

#include <cstdint>
#include <string>
#include <vector>

#include "tags/ExpressionToken.h"

class CTagDialogUtilities;
class CTagListArray;

/// Most operator tokens, and most operand tokens, of one expression.
inline constexpr int kMaxExpressionOperators = 40;
inline constexpr int kMaxExpressionOperands = 40;

/// The names the tag list offers: every tag but strings, write-only tags
/// and the tag being defined, in list order.
[[nodiscard]] std::vector<std::string> GetExpressionReadTagNames(const CTagListArray& tags, uint32_t definedTagId);
/// The names the write tag combo offers: read/write and write-only tags.
[[nodiscard]] std::vector<std::string> GetExpressionWriteTagNames(const CTagListArray& tags);

/// Whether the expression refers to the tag, itself or through the
/// expression tags it refers to (each looked at once; missing tags skipped).
[[nodiscard]] bool IsExpressionRecursive(const CExpressionTokenList& tokens, uint32_t protectedTagId,
                                         const CTagListArray& tags);

/// What the OK of the expression editor reads.
struct CExpressionEditorInput {
    std::string strText;
    std::vector<uint32_t> colours;  ///< colour of each byte of the text
    bool bDisplayMode = true;
    bool bAccumulatorMode = false;
    uint32_t nDefinedTagId = 0;
    std::string strWriteTagText;  ///< the write tag combo's text
    bool bWriteTagSelected = false;
};

/// Where the OK leaves the focus; ACCEPTED closes the dialog.
enum EXPR_EDITOR_OUTCOME : int {
    EXPR_EDITOR_ACCEPTED = 0,
    EXPR_EDITOR_FOCUS_EXPRESSION = 1,
    EXPR_EDITOR_FOCUS_WRITE_TAG = 2,
};

struct CExpressionEditorResult {
    int nOutcome = EXPR_EDITOR_FOCUS_EXPRESSION;
    CExpressionTokenList tokens;  ///< as parsed so far
    std::string strText;
    uint32_t nWriteTagId = 0;
    std::string strWriteTagName;
};

/// The OK checks in their order, each failure shown in its message.
/// writeTagId is the write tag the dialog was opened with.
[[nodiscard]] CExpressionEditorResult CheckExpressionEditorOk(CTagDialogUtilities& tags,
                                                              const CExpressionEditorInput& input,
                                                              uint32_t writeTagId);
