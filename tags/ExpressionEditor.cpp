/*
 * Decides which tags the expression editor offers and whether its OK may close the dialog, without
 * needing a window. The two name functions filter the tag array for the tag list and for the write
 * tag combo. CheckExpressionEditorOk runs its checks in a fixed order: non-empty text, coloured
 * parse, operator and operand counts, structural validation, the write tag, and finally recursion
 * through IsExpressionRecursive. The first failing check shows its message and returns the field
 * that should take focus. Only a run that passes every check returns ACCEPTED.
 */
#include "tags/ExpressionEditor.h"

#include <set>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionParser.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDialogUtilities.h"

// A definedTagId of 0 excludes no tag, because the id comparison is made only for a non-zero id.
// String tags and write-only tags are left out in every case.
std::vector<std::string> GetExpressionReadTagNames(const CTagListArray& tags, uint32_t definedTagId)
{
    std::vector<std::string> names;
    for (const CTagList* tag : tags)
        if (tag->m_nDataType != ASCII_STRING && tag->m_nAccess != TAG_ACCESS_WRITE_ONLY &&
            (definedTagId == 0 || tag->m_nTagId != definedTagId))
            names.push_back(tag->m_strName);
    return names;
}

std::vector<std::string> GetExpressionWriteTagNames(const CTagListArray& tags)
{
    std::vector<std::string> names;
    for (const CTagList* tag : tags)
        if (tag->m_nAccess == TAG_ACCESS_READ_WRITE || tag->m_nAccess == TAG_ACCESS_WRITE_ONLY)
            names.push_back(tag->m_strName);
    return names;
}

// Walks the references depth-first with an explicit stack instead of recursion. The protected id
// is tested before the examined set, so any reference to it counts, even a repeated one. The set
// only stops each other tag's expression from being expanded twice, which ends the walk on cycles
// that never reach the protected tag. Example: protecting X with tokens [B], where B is an
// expression tag [C] and C is [X], returns true while scanning C's list.
bool IsExpressionRecursive(const CExpressionTokenList& tokens, uint32_t protectedTagId, const CTagListArray& tags)
{
    std::set<uint32_t> examined;
    std::vector<const CExpressionTokenList*> pending{&tokens};
    while (!pending.empty()) {
        const CExpressionTokenList* list = pending.back();
        pending.pop_back();
        for (const COpratOprand& token : *list) {
            if (token.m_nCode != EXPR_TAG)
                continue;
            if (token.m_nTagId == protectedTagId)
                return true;
            if (!examined.insert(token.m_nTagId).second)
                continue;
            // A tag that is not found, or whose I/O type is not expression, ends the chain there.
            const CTagList* referred = tags.FindById(token.m_nTagId);
            if (referred != nullptr && referred->m_nIoType == TAG_IO_EXPRESSION)
                pending.push_back(&referred->m_expressionTokens);
        }
    }
    return false;
}

CExpressionEditorResult CheckExpressionEditorOk(CTagDialogUtilities& tags, const CExpressionEditorInput& input,
                                                uint32_t writeTagId)
{
    CExpressionEditorResult result;
    result.nWriteTagId = writeTagId;
    CTarvoApp& app = theApp();
    // Returns a copy of result with the outcome set. Early returns therefore carry the tokens
    // parsed so far, while strText stays empty until validation has passed.
    const auto stay = [&result](int focus) {
        result.nOutcome = focus;
        return result;
    };
    if (app_text::Trim(input.strText).empty()) {
        app.AppMessageBoxById(IDS_EXPRESSION_EMPTY, plat::MB_ICONINFORMATION);
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    }
    if (!ParseColouredExpression(result.tokens, input.strText, input.colours, tags))
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    int operators = 0;
    int operands = 0;
    if (!CountExpressionTokens(result.tokens, &operators, &operands))
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    if (operators > kMaxExpressionOperators) {
        app.AppMessageBoxFormat(IDS_MAX_OPERATORS, plat::MB_ICONINFORMATION, kMaxExpressionOperators);
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    }
    if (operands > kMaxExpressionOperands) {
        app.AppMessageBoxFormat(IDS_MAX_OPERANDS, plat::MB_ICONINFORMATION, kMaxExpressionOperands);
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    }
    CExpressionChecker checker(&tags, input.nDefinedTagId);
    const uint32_t message = GetExpressionValidationMessage(checker.ValidateExpression(result.tokens));
    if (message != 0) {
        app.AppMessageBoxById(message, plat::MB_ICONINFORMATION);
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    }
    result.strText = input.strText;

    // In non-display mode the combo's tag replaces the writeTagId the dialog was opened with, even
    // when the combo names nothing (0). Accumulator mode allows that 0.
    const uint32_t named = tags.GetTagIdFromCombo(input.strWriteTagText);
    if (!input.bDisplayMode) {
        result.nWriteTagId = named;
        if (named == 0 && !input.bAccumulatorMode) {
            app.AppMessageBoxById(IDS_SELECT_WRITE_TAG, plat::MB_ICONEXCLAMATION);
            return stay(EXPR_EDITOR_FOCUS_WRITE_TAG);
        }
        if (named != 0)
            result.strWriteTagName = app_text::Trim(input.strWriteTagText);
    }
    if (input.bAccumulatorMode) {
        // Each true condition, '?' used in the expression or a write tag being selected, demands a
        // named write tag. Both conditions make the same assignment, so the loop only changes the
        // result when it fails.
        for (const bool needed : {ExpressionUsesAccumulator(result.tokens), input.bWriteTagSelected}) {
            if (!needed)
                continue;
            if (named == 0) {
                app.AppMessageBoxById(IDS_SELECT_WRITE_TAG_ACCUMULATOR, plat::MB_ICONEXCLAMATION);
                return stay(EXPR_EDITOR_FOCUS_WRITE_TAG);
            }
            result.nWriteTagId = named;
            result.strWriteTagName = app_text::Trim(input.strWriteTagText);
        }
    }
    // Display mode protects the tag being defined, and other modes protect the write tag. In
    // display mode with no defined tag there is nothing to protect, so the recursion check is
    // skipped.
    const uint32_t protectedTag = input.bDisplayMode ? input.nDefinedTagId : result.nWriteTagId;
    if (input.bDisplayMode && protectedTag == 0)
        return stay(EXPR_EDITOR_ACCEPTED);
    if (IsExpressionRecursive(result.tokens, protectedTag, tags.List(true))) {
        app.AppMessageBoxById(IDS_EXPRESSION_RECURSIVE, plat::MB_ICONEXCLAMATION);
        return stay(EXPR_EDITOR_FOCUS_EXPRESSION);
    }
    return stay(EXPR_EDITOR_ACCEPTED);
}
