/*
 * Looks up per-code precedence and texts in tables indexed by token code, and formats constant
 * tokens. It renders token lists as coloured display text or bracketed plain text. It also keeps
 * tag references in step with the tag lists: use counts, registration, old-versus-new diffs, name
 * refresh and rename by name. One process-wide remap function, stored by SetTagIdCopyRemap, is
 * applied by RemapTagIdForCopy.
 */
#include "tags/Expression.h"

#include <strings.h>

#include <algorithm>

#include "app/TarvoApp.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/TagsStrings.h"

namespace {

// One row per token code: precedence (higher binds tighter, 0 for codes that are not operators),
// the text shown in the edit control (THEN and ELSE end a line there), the plain exchange text,
// and the operator-list entry, empty where a code has none.
struct TokenText {
    int precedence;
    const char* display;
    const char* plain;
    const char* operatorList;
};

// ORDER EXPR_TOKEN
constexpr TokenText kTokenTexts[] = {
    {0, "", "", ""},
    {0, "(", "(", "( [ Left Parenthesis ]"},
    {0, ")", ")", ") [ Right Parenthesis ]"},
    {12, "~", "~", "~ [ Bitwise NOT ]"},
    {12, "!", "!", "! [ Logical NOT ]"},
    {12, "-", "-", ""},
    {12, "+", "+", ""},
    {11, "%", "%", "% [ Modulus ]"},
    {11, "*", "*", "* [ Multiply ]"},
    {11, "/", "/", "/ [ Divide ]"},
    {10, "+", "+", ""},
    {10, "-", "-", ""},
    {9, "<<", "<<", "<< [ Shift Left ]"},
    {9, ">>", ">>", ">> [ Shift Right ]"},
    {8, "<", "<", "< [ Less than ]"},
    {8, "<=", "<=", "<= [ Less than or equal ]"},
    {8, ">", ">", "> [ Greater than ]"},
    {8, ">=", ">=", ">= [ Greater than or equal ]"},
    {7, "=", "=", "= [ Equal to condition]"},
    {7, "<>", "<>", "<> [ Not equal ]"},
    {6, "&", "&", "& [ Bitwise AND ]"},
    {5, "^", "^", "^ [ Bitwise XOR ]"},
    {4, "|", "|", "| [ Bitwise OR ]"},
    {3, "&&", "&&", "&& [ Logical AND ]"},
    {2, "||", "||", "|| [ Logical OR ]"},
    {1, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "", "", ""},
    {0, "?", "?", "? [ Accumulator]"},
    {0, "IF", "IF", ""},
    {0, "THEN\r\n", "THEN", ""},
    {0, "ELSE\r\n", "ELSE", ""},
    {0, "ENDIF", "ENDIF", ""},
};
// Row indexes this table by code after checking only IsExprValidCode, so it must keep exactly one
// row for every code from 0 through kExprMaxCode.
static_assert(std::size(kTokenTexts) == kExprMaxCode + 1, "one row per token code");

// ORDER EXPR_TOKEN (codes 27-35)
constexpr CExprConstantKind kConstantKinds[] = {
    {SIGNED_INT_16, 2, DISPLAY_SIGNED_DECIMAL, ""},
    {UNSIGNED_INT_16, 2, DISPLAY_UNSIGNED_DECIMAL, ""},
    {UNSIGNED_INT_16, 2, DISPLAY_HEX, "$"},
    {UNSIGNED_INT_16, 2, DISPLAY_OCTAL, "#"},
    {SIGNED_INT_32, 4, DISPLAY_SIGNED_DECIMAL, ""},
    {UNSIGNED_INT_32, 4, DISPLAY_UNSIGNED_DECIMAL, ""},
    {UNSIGNED_INT_32, 4, DISPLAY_HEX, "$"},
    {UNSIGNED_INT_32, 4, DISPLAY_OCTAL, "#"},
    {FLOATING_PT_32, 4, DISPLAY_FLOATING_POINT, ""},
};
// GetExprConstantKind indexes by code minus EXPR_CONST_S16, so the constant codes must stay
// contiguous and in this row order.
static_assert(std::size(kConstantKinds) == EXPR_CONST_FLOAT - EXPR_CONST_S16 + 1, "one row per constant code");

// Null for codes IsExprValidCode rejects, which makes the getters below return 0 or an empty
// string instead of reading outside the table.
const TokenText* Row(int32_t code) { return IsExprValidCode(code) ? &kTokenTexts[code] : nullptr; }

// A function-local static, built on first use and shared by SetTagIdCopyRemap and
// RemapTagIdForCopy; it stays empty until something is registered.
std::function<void(uint32_t*)>& CopyRemap()
{
    static std::function<void(uint32_t*)> remap;
    return remap;
}

}  // namespace

int GetExprPrecedence(int32_t code) { return Row(code) ? Row(code)->precedence : 0; }
const char* GetExprDisplayText(int32_t code) { return Row(code) ? Row(code)->display : ""; }
const char* GetExprPlainText(int32_t code) { return Row(code) ? Row(code)->plain : ""; }
const char* GetExprOperatorListText(int32_t code) { return Row(code) ? Row(code)->operatorList : ""; }

// For example, the code two past EXPR_CONST_S16 maps to the unsigned 16-bit hexadecimal row with
// prefix "$"; codes that are not constants give null.
const CExprConstantKind* GetExprConstantKind(int32_t code)
{
    return IsExprConstant(code) ? &kConstantKinds[code - EXPR_CONST_S16] : nullptr;
}

// Rebuilds m_strText as the kind's prefix followed by the value bytes shown in the kind's type and
// format, so a 16-bit octal constant reads "#" and its octal digits. Other codes keep their text.
void COpratOprand::FormatConstantText()
{
    const CExprConstantKind* kind = GetExprConstantKind(m_nCode);
    if (kind == nullptr)
        return;
    uint32_t format = kind->displayFormat;
    const CValueTypeUtilities value(kind->dataType, format);
    m_strText = std::string(kind->prefix) + value.BytesToText(m_value);
}

void DeleteExpressionTokens(CExpressionTokenList& tokens) { tokens.clear(); }

void CopyExpressionTokens(const CExpressionTokenList& source, CExpressionTokenList& destination)
{
    // Assigning a list to itself is skipped; otherwise the destination becomes a copy of the
    // source.
    if (&source != &destination)
        destination = source;
}

// Tags contribute their names in the tag colour, constants their stored text, and other codes
// their display text, with keywords in the keyword colour. Either output may be null, and each one
// given is cleared first.
void ExpressionToText(const CExpressionTokenList& tokens, std::vector<CExpressionTextRun>* runs, std::string* text)
{
    if (text != nullptr)
        text->clear();
    if (runs != nullptr)
        runs->clear();
    for (const COpratOprand& token : tokens) {
        std::string piece;
        uint32_t colour = kExprOtherColour;
        if (token.m_nCode == EXPR_TAG) {
            piece = token.m_strTagName;
            colour = kExprTagColour;
        } else if (IsExprConstant(token.m_nCode)) {
            piece = token.m_strText;
        } else {
            piece = GetExprDisplayText(token.m_nCode);
            if (IsExprKeyword(token.m_nCode))
                colour = kExprKeywordColour;
        }
        // Codes whose row text is empty, such as code 0, add neither text nor an empty run.
        if (piece.empty())
            continue;
        if (runs != nullptr)
            runs->push_back({piece, colour});
        if (text != nullptr)
            *text += piece;
    }
}

// Unlike the display form, tags are wrapped as [[name]] so a name stays delimited, and no colours
// are produced.
std::string ExpressionToPlainText(const CExpressionTokenList& tokens)
{
    std::string text;
    for (const COpratOprand& token : tokens) {
        if (token.m_nCode == EXPR_TAG)
            text += "[[" + token.m_strTagName + "]]";
        else if (IsExprConstant(token.m_nCode))
            text += token.m_strText;
        else
            text += GetExprPlainText(token.m_nCode);
    }
    return text;
}

bool ExpressionsEqual(const CExpressionTokenList& a, const std::string& textA, const CExpressionTokenList& b,
                      const std::string& textB)
{
    // Length and texts are compared first. The pairwise pass then checks codes only, so tag IDs
    // and constant values count only through the texts.
    if (a.size() != b.size() || textA != textB)
        return false;
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const COpratOprand& x, const COpratOprand& y) { return x.m_nCode == y.m_nCode; });
}

bool ExpressionUsesAccumulator(const CExpressionTokenList& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const COpratOprand& t) { return t.m_nCode == EXPR_ACCUMULATOR; });
}

// Stops at the first code outside EXPR_END to kExprMaxCode after the unknown-token message,
// leaving counts already added in place. EXPR_LEFT_PAREN through EXPR_ASSIGN count as operators,
// EXPR_TAG and above as operands, and EXPR_END as neither; a null counter is skipped.
bool CountExpressionTokens(const CExpressionTokenList& tokens, int* operators, int* operands)
{
    for (const COpratOprand& token : tokens) {
        if (token.m_nCode > kExprMaxCode || token.m_nCode < EXPR_END) {
            theApp().AppMessageBoxById(IDS_UNKNOWN_TOKEN, plat::MB_ICONINFORMATION);
            return false;
        }
        if (token.m_nCode >= EXPR_LEFT_PAREN && token.m_nCode <= EXPR_ASSIGN) {
            if (operators != nullptr)
                ++*operators;
        } else if (token.m_nCode >= EXPR_TAG && operands != nullptr) {
            ++*operands;
        }
    }
    return true;
}

// A tag referred to twice changes by two. ID 0 and tags that are not found are skipped, and
// lowering stops at zero.
void UpdateExpressionTagUseCounts(CTagDialogUtilities& tags, bool increment, bool bLocal,
                                  const CExpressionTokenList& tokens)
{
    for (const COpratOprand& token : tokens) {
        if (token.m_nCode != EXPR_TAG || token.m_nTagId == 0)
            continue;
        CTagList* tag = tags.GetTagById(token.m_nTagId, bLocal);
        if (tag == nullptr)
            continue;
        if (increment)
            ++tag->m_nUseCount;
        else if (tag->m_nUseCount > 0)
            --tag->m_nUseCount;
    }
}

// The ID is passed by address so AddTagReference can write back the ID of a tag it creates.
void RegisterExpressionTagUsages(CExpressionTokenList& tokens, CTagDialogUtilities& tags, bool bLocal)
{
    for (COpratOprand& token : tokens)
        if (token.m_nCode == EXPR_TAG)
            tags.AddTagReference(&token.m_nTagId, 1, bLocal);
}

// Appends without clearing the outputs. Example: old IDs 5, 5, 7 and new IDs 7, 9 add 5, 5 to
// removed and 9 to added.
void DiffExpressionTagReferences(const CExpressionTokenList& oldTokens, const CExpressionTokenList& newTokens,
                                 std::vector<uint32_t>& added, std::vector<uint32_t>& removed)
{
    const auto refers = [](const CExpressionTokenList& tokens, uint32_t id) {
        return std::any_of(tokens.begin(), tokens.end(),
                           [id](const COpratOprand& t) { return t.m_nCode == EXPR_TAG && t.m_nTagId == id; });
    };
    for (const COpratOprand& token : oldTokens)
        if (token.m_nCode == EXPR_TAG && !refers(newTokens, token.m_nTagId))
            removed.push_back(token.m_nTagId);
    for (const COpratOprand& token : newTokens)
        if (token.m_nCode == EXPR_TAG && !refers(oldTokens, token.m_nTagId))
            added.push_back(token.m_nTagId);
}

// Tokens with ID 0, or with an ID not in the list, keep their current name and data type.
void RefreshExpressionTagNames(CExpressionTokenList& tokens, const CTagListArray& tags)
{
    for (COpratOprand& token : tokens) {
        if (token.m_nCode != EXPR_TAG || token.m_nTagId == 0)
            continue;
        const CTagList* tag = tags.FindById(token.m_nTagId);
        if (tag == nullptr)
            continue;
        token.m_strTagName = tag->m_strName;
        token.m_nDataType = tag->m_nDataType;
    }
}

void RefreshExpressionTagNames(CExpressionTokenList& tokens) { RefreshExpressionTagNames(tokens, GetProjectTagList()); }

// Matches by name with case ignored, not by ID. The expression text is rebuilt only when some
// reference changed, and the return value tells whether one did.
bool RenameTagInExpression(CTagList* expressionTag, const std::string& oldName, const std::string& newName)
{
    if (expressionTag == nullptr)
        return false;
    bool changed = false;
    for (COpratOprand& token : expressionTag->m_expressionTokens) {
        if (token.m_nCode == EXPR_TAG && strcasecmp(token.m_strTagName.c_str(), oldName.c_str()) == 0) {
            token.m_strTagName = newName;
            changed = true;
        }
    }
    if (changed)
        ExpressionToText(expressionTag->m_expressionTokens, nullptr, &expressionTag->m_strExpression);
    return changed;
}

// Replaces any earlier function; registering an empty one turns remapping off.
void SetTagIdCopyRemap(std::function<void(uint32_t*)> remap) { CopyRemap() = std::move(remap); }

// Does nothing for a null pointer or while no function is registered; otherwise the function
// rewrites the ID in place.
void RemapTagIdForCopy(uint32_t* tagId)
{
    if (tagId != nullptr && CopyRemap())
        CopyRemap()(tagId);
}
