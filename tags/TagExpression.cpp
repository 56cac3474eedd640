// The expression side of the tag record and of plain tag lists.
#include <algorithm>

#include "tags/Expression.h"
#include "tags/ExpressionCode.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

// When m_bNoBaseTag is zero the base tag and an assignment operator go in front of a copy of the
// tokens, so the list reads as "base = expression"; otherwise the copy is the expression alone.
CExpressionTokenList CTagList::GetAssignmentTokens() const
{
    CExpressionTokenList tokens = m_expressionTokens;
    if (m_bNoBaseTag == 0) {
        COpratOprand base(EXPR_TAG);
        base.m_nTagId = m_nBaseTagId;
        tokens.insert(tokens.begin(), {base, COpratOprand(EXPR_ASSIGN)});
    }
    return tokens;
}

bool CTagList::CompileExpression()
{
    ExpressionWords code;
    if (!ExpressionTokensToCode(GetAssignmentTokens(), code))
        return false;
    // EXPR_END closes the token code before the infix-to-postfix pass, which is given
    // kCompiledExpressionWords as its limit.
    code.push_back(EXPR_END);
    ExpressionWords program;
    if (InfixToPostfixCode(code, program, kCompiledExpressionWords) != EXPR_CODE_OK)
        return false;
    ExpressionWords plc;
    if (!ExpressionCodeToPlcOrder(program, plc, kCompiledExpressionWords))
        return false;
    // The stored program is always kCompiledExpressionWords long, zero-filled behind the words
    // produced, and is only touched after all three passes succeed, so a failed compile keeps the
    // previous program.
    m_compiledExpression.assign(kCompiledExpressionWords, 0);
    std::copy(plc.begin(), plc.end(), m_compiledExpression.begin());
    // The length counts bytes at two per word: 12 words give 24.
    m_nCompiledLength = static_cast<uint16_t>(plc.size() * 2);
    return true;
}

void CTagList::RefreshExpressionTexts() { RefreshExpressionTexts(GetProjectTagList()); }

void CTagList::RefreshExpressionTexts(const CTagListArray& tags)
{
    if (m_nIoType != TAG_IO_EXPRESSION)
        return;
    RefreshExpressionTagNames(m_expressionTokens, tags);
    // The text is rebuilt from the tokens only when it is empty; an existing text is kept as it
    // is.
    if (m_strExpression.empty())
        ExpressionToText(m_expressionTokens, nullptr, &m_strExpression);
    // A base ID of zero means no base tag; an ID not found in the list leaves the old base name in
    // place.
    if (m_nBaseTagId == 0)
        return;
    if (const CTagList* base = tags.FindById(m_nBaseTagId))
        m_strBaseTagName = base->m_strName;
}

bool CTagList::ResolveExpressionTagsByName(std::string* missingName, const CTagListArray& first,
                                           const CTagListArray& second)
{
    if (m_nIoType != TAG_IO_EXPRESSION)
        return true;
    // The first name found in neither list stops the resolution, and that name is written to
    // missingName when one is given; IDs resolved before it keep their new values.
    const auto resolve = [&](const std::string& name, uint32_t& id) {
        const int64_t found = FindTagIdInLists(name, first, second);
        if (found < 0) {
            if (missingName != nullptr)
                *missingName = name;
            return false;
        }
        id = static_cast<uint32_t>(found);
        return true;
    };
    for (COpratOprand& token : m_expressionTokens)
        if (token.m_nCode == EXPR_TAG && !resolve(token.m_strTagName, token.m_nTagId))
            return false;
    // An empty base name needs no lookup and counts as resolved.
    return m_strBaseTagName.empty() || resolve(m_strBaseTagName, m_nBaseTagId);
}

void CountExpressionTagsUsing(std::vector<size_t>* indexes, int& count, CTagListArray& list,
                              const std::string& oldName, const std::string& newName)
{
    for (size_t i = 0; i < list.size(); ++i) {
        CTagList* tag = list[i];
        // Only expression tags where RenameTagInExpression succeeds are counted; count is added
        // to, not reset, and indexes receives positions in this list.
        if (tag->m_nIoType != TAG_IO_EXPRESSION || !RenameTagInExpression(tag, oldName, newName))
            continue;
        ++count;
        if (indexes != nullptr)
            indexes->push_back(i);
    }
}

void RenumberExpressionTagIds(CTagListArray& list)
{
    for (CTagList* tag : list) {
        // Only expression tags with the reference flag set get their tag IDs remapped; a base ID
        // of zero stays zero, meaning no base tag.
        if (tag->m_nIoType != TAG_IO_EXPRESSION || tag->m_bReferenceFlag == 0)
            continue;
        for (COpratOprand& token : tag->m_expressionTokens)
            if (token.m_nCode == EXPR_TAG)
                RemapTagIdForCopy(&token.m_nTagId);
        if (tag->m_nBaseTagId != 0)
            RemapTagIdForCopy(&tag->m_nBaseTagId);
    }
}

void RefreshAllExpressionTexts(CTagListArray& list)
{
    // Each tag resolves its names against the same list that holds it.
    for (CTagList* tag : list)
        tag->RefreshExpressionTexts(list);
}
