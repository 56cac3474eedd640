/*
 * Turns expression text into token lists and judges whether a token list is an acceptable
 * expression. Two front ends share the number lexer and the operator lexer.
 * ParseImportedExpression reads the plain exchange form and reports errors as text.
 * ParseColouredExpression reads the editor text, takes tag names and keywords from the per-byte
 * colours, and reports errors through message boxes. CExpressionChecker then checks parentheses,
 * IF nesting, neighbour rules and compiled size, and GetExpressionValidationMessage maps its
 * result to a message id.
 */
#include "tags/ExpressionParser.h"

#include <strings.h>

#include <cstdlib>
#include <functional>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionCode.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// A tab is none of these characters, so the import reports it as an unknown character and the
// editor parse skips it.
bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

/// A failed number: the message id and the number text it names.
struct NumberError {
    uint32_t messageId = 0;
    std::string numberText;
};

// Resets the token to the constant's code, then lets the value utilities write the digits into the
// raw image, using the kind's type and display format. Returns false when they reject the text.
// code must be one of 27-35, because the kind is null for any other code and is dereferenced here.
bool FillConstant(COpratOprand& token, int32_t code, const std::string& digits)
{
    const CExprConstantKind* kind = GetExprConstantKind(code);
    uint32_t format = kind->displayFormat;
    const CValueTypeUtilities value(kind->dataType, format);
    token = COpratOprand(code);
    token.m_nDataType = kind->dataType;
    return value.TextToBytes(digits, token.m_value);
}

/// Reads a number starting at pos; stop says where the editor ends a number
/// early (at a coloured character).
bool LexNumber(const std::string& text, size_t& pos, const std::function<bool(size_t)>& stop, COpratOprand& token,
               NumberError& error)
{
    // The first character is kept only for decimals. '$' and '#' are prefixes, so they are dropped
    // here and added back to the token text later.
    const bool hex = text[pos] == '$';
    const bool octal = text[pos] == '#';
    std::string digits;
    if (!hex && !octal)
        digits += text[pos];
    ++pos;
    // Hex letters are collected for every base, so that a decimal such as 12AB can be rejected as
    // a whole. stop lets the editor end a number where a tag or keyword run begins.
    while (pos < text.size() && (IsDigit(text[pos]) || text[pos] == '.' || IsHexLetter(text[pos])) && !stop(pos))
        digits += text[pos++];

    const auto fail = [&](uint32_t id) {
        error = {id, digits};
        return false;
    };
    if (!hex && std::any_of(digits.begin(), digits.end(), IsHexLetter))
        return fail(IDS_EXPR_ILLEGAL_TOKEN);
    // Any '.' makes the number a float constant, and it keeps its text as typed.
    if (digits.find('.') != std::string::npos) {
        if (!FillConstant(token, EXPR_CONST_FLOAT, digits))
            return fail(IDS_EXPR_ILLEGAL_TOKEN);
        token.m_strText = digits;
        return true;
    }
    if (octal || hex) {
        // Width is chosen by digit count, and more than 4 digits parses as 32-bit: '$FFFF' becomes
        // a 16-bit constant and '$0FFFF' a 32-bit one. Octal then picks its code by value instead.
        // For example, '#177777' has 6 digits and is parsed as 32-bit, but its value is 0xFFFF, so
        // it is stored as a 16-bit octal constant.
        const bool wide = digits.size() > 4;
        const uint8_t type = wide ? UNSIGNED_INT_32 : UNSIGNED_INT_16;
        uint32_t format = octal ? DISPLAY_OCTAL : DISPLAY_HEX;
        const CValueTypeUtilities check(type, format);
        int32_t number = 0;
        if (check.ParseValueText(digits, &number) != VALUE_VALID)
            return fail(IDS_EXPR_VALUE_TOO_LARGE);
        int32_t code = 0;
        if (octal)
            code = static_cast<uint32_t>(number) <= 0xFFFF ? EXPR_CONST_U16_OCT : EXPR_CONST_U32_OCT;
        else
            code = wide ? EXPR_CONST_U32_HEX : EXPR_CONST_U16_HEX;
        if (!FillConstant(token, code, digits))
            return fail(IDS_EXPR_VALUE_TOO_LARGE);
        token.m_strText = (octal ? "#" : "$") + digits;
        return true;
    }
    // Decimals are classed by value: 30000 becomes S16, 40000 becomes U16, 100000 becomes S32 and
    // 3000000000 becomes U32. Anything above 4294967295 is reported as too large.
    const double real = std::strtod(digits.c_str(), nullptr);
    if (real > 4294967295.0)
        return fail(IDS_EXPR_VALUE_TOO_LARGE);
    const auto v = static_cast<uint32_t>(real);
    const int32_t code = v <= 32767 ? EXPR_CONST_S16 : v <= 65535 ? EXPR_CONST_U16
                         : v <= 2147483647u ? EXPR_CONST_S32 : EXPR_CONST_U32;
    if (!FillConstant(token, code, digits))
        return fail(IDS_EXPR_VALUE_TOO_LARGE);
    token.m_strText = digits;
    return true;
}

/// Operators merge with the token appended last. False when the character
/// is not an operator.
bool LexOperator(char c, CExpressionTokenList& tokens)
{
    // Merging looks only at the last token's code, and separators produce no tokens. So '< ='
    // still becomes LESS_EQUAL and '<>' becomes NOT_EQUAL, while a third '&' after '&&' starts a
    // new BIT_AND.
    const int32_t last = tokens.empty() ? -1 : tokens.back().m_nCode;
    const auto merge = [&](int32_t code) { tokens.back() = COpratOprand(code); };
    const auto add = [&](int32_t code) { tokens.emplace_back(code); };
    switch (c) {
    case '<': last == EXPR_LESS ? merge(EXPR_SHIFT_LEFT) : add(EXPR_LESS); break;
    case '>':
        if (last == EXPR_GREATER) merge(EXPR_SHIFT_RIGHT);
        else if (last == EXPR_LESS) merge(EXPR_NOT_EQUAL);
        else add(EXPR_GREATER);
        break;
    case '=':
        if (last == EXPR_LESS) merge(EXPR_LESS_EQUAL);
        else if (last == EXPR_GREATER) merge(EXPR_GREATER_EQUAL);
        else add(EXPR_EQUAL);
        break;
    case '&': last == EXPR_BIT_AND ? merge(EXPR_LOGICAL_AND) : add(EXPR_BIT_AND); break;
    case '|': last == EXPR_BIT_OR ? merge(EXPR_LOGICAL_OR) : add(EXPR_BIT_OR); break;
    // Minus and plus are unary only at the start or right after '('. After any other token,
    // including an operator, they are binary, so '2*-3' yields MULTIPLY then SUBTRACT, which the
    // syntax check rejects.
    case '-': add(last == -1 || last == EXPR_LEFT_PAREN ? EXPR_NEGATE : EXPR_SUBTRACT); break;
    case '+': add(last == -1 || last == EXPR_LEFT_PAREN ? EXPR_POSITIVE : EXPR_ADD); break;
    case '(': add(EXPR_LEFT_PAREN); break;
    case ')': add(EXPR_RIGHT_PAREN); break;
    case '~': add(EXPR_BIT_NOT); break;
    case '!': add(EXPR_LOGICAL_NOT); break;
    case '%': add(EXPR_MODULUS); break;
    case '*': add(EXPR_MULTIPLY); break;
    case '/': add(EXPR_DIVIDE); break;
    case '^': add(EXPR_BIT_XOR); break;
    case '?': add(EXPR_ACCUMULATOR); break;
    default: return false;
    }
    return true;
}

// Hex letters also start a number, so a bare word such as 'BAD' is lexed as a number and fails as
// an illegal token. In the import, I, T and E are caught first as keyword starts.
bool StartsNumber(char c) { return IsDigit(c) || IsHexLetter(c) || c == '.' || c == '$' || c == '#'; }

std::string FormatText(uint32_t id, const std::string& argument)
{
    // Loads the string table entry for id and formats it with the single argument.
    return FormatString(plat::StringTable::Instance().Load(id).c_str(), argument.c_str());
}

int ImportError(std::string* errorText, std::string text)
{
    if (errorText != nullptr)
        *errorText = std::move(text);
    return EXPR_IMPORT_ERROR;
}

// Relies on IF, THEN, ELSE and ENDIF being consecutive codes in the same order as this array. The
// match is case-sensitive, and 0 means the word is not a keyword.
int32_t KeywordCode(const std::string& word)
{
    static const char* const kWords[] = {"IF", "THEN", "ELSE", "ENDIF"};
    for (int i = 0; i < 4; ++i)
        if (word == kWords[i])
            return EXPR_IF + i;
    return 0;
}

// Covers codes 3-24, the unary and binary operators, but not the assignment 25.
bool IsOperatorCode(int32_t code) { return code >= EXPR_BIT_NOT && code <= EXPR_LOGICAL_OR; }

}  // namespace

int ParseImportedExpression(CExpressionTokenList& tokens, const std::string& text, std::string* errorText)
{
    // Tokens from an earlier parse are dropped first. On an error, the tokens read so far stay in
    // the list.
    DeleteExpressionTokens(tokens);
    if (app_text::Trim(text).empty())
        return EXPR_IMPORT_EMPTY;
    const auto noStop = [](size_t) { return false; };
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsSeparator(c)) {
            ++pos;
            continue;
        }
        // Any I, T or E starts a keyword, and separators between its letters are skipped, so 'E N
        // D I F' reads as ENDIF. IF and THEN take their target from the first letter, while E
        // waits for its second letter to choose between ELSE and ENDIF. The letters are then
        // compared without regard to case, so 'Then' passes and 'TEHN' fails. Running out of text
        // reports the partial word.
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (upper == 'I' || upper == 'T' || upper == 'E') {
            std::string word(1, c);
            std::string target = upper == 'I' ? "IF" : upper == 'T' ? "THEN" : "";
            ++pos;
            while (target.empty() || word.size() < target.size()) {
                while (pos < text.size() && IsSeparator(text[pos]))
                    ++pos;
                if (pos >= text.size())
                    return ImportError(errorText, word);
                word += text[pos++];
                if (target.empty()) {
                    const char second = word[1];
                    if (second == 'L' || second == 'l')
                        target = "ELSE";
                    else if (second == 'N' || second == 'n')
                        target = "ENDIF";
                    else
                        return ImportError(errorText, word);
                }
            }
            if (strcasecmp(word.c_str(), target.c_str()) != 0)
                return ImportError(errorText, word);
            tokens.emplace_back(KeywordCode(target));
            continue;
        }
        // A lone '[' is passed over together with the character after it. '[[' starts a tag name
        // that runs up to ']' or a line break and must be closed by ']]'. The name is kept
        // unresolved.
        if (c == '[') {
            if (pos + 1 >= text.size() || text[pos + 1] != '[') {
                pos += 2;
                continue;
            }
            pos += 2;
            std::string name;
            while (pos < text.size() && text[pos] != ']' && text[pos] != '\r' && text[pos] != '\n')
                name += text[pos++];
            if (pos + 1 >= text.size() || text[pos] != ']' || text[pos + 1] != ']')
                return ImportError(errorText, "[[" + name);
            pos += 2;
            COpratOprand token(EXPR_TAG);
            token.m_strTagName = name;
            tokens.push_back(std::move(token));
            continue;
        }
        if (StartsNumber(c)) {
            COpratOprand token;
            NumberError error;
            // Only the too-large error is formatted with its message text; an illegal token
            // reports the bare number text.
            if (!LexNumber(text, pos, noStop, token, error))
                return ImportError(errorText, error.messageId == IDS_EXPR_VALUE_TOO_LARGE
                                                  ? FormatText(error.messageId, error.numberText)
                                                  : error.numberText);
            tokens.push_back(std::move(token));
            continue;
        }
        if (!LexOperator(c, tokens))
            return ImportError(errorText, FormatString("Unknown character \"%c\" at position %zu", c, pos + 1));
        ++pos;
    }
    return EXPR_IMPORT_PARSED;
}

bool ParseColouredExpression(CExpressionTokenList& tokens, const std::string& text,
                             const std::vector<uint32_t>& colours, CTagDialogUtilities& tags, bool bLocal)
{
    DeleteExpressionTokens(tokens);
    if (app_text::Trim(text).empty())
        return false;
    // Bytes beyond the end of the colour vector count as other-coloured, so a short vector turns
    // the tail into plain text. Coloured here means a tag or keyword run, and such a run ends a
    // number early.
    const auto colour = [&](size_t i) { return i < colours.size() ? colours[i] : kExprOtherColour; };
    const auto coloured = [&](size_t i) {
        return colour(i) == kExprTagColour || colour(i) == kExprKeywordColour;
    };
    const auto info = [](uint32_t id, const std::string& argument) {
        theApp().AppMessageBoxFormat(id, plat::MB_ICONINFORMATION, argument.c_str());
        return false;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsSeparator(c)) {
            ++pos;
            continue;
        }
        if (colour(pos) == kExprTagColour) {
            std::string name;
            // A tag run stops at a line break. The name is looked up trimmed but stored exactly as
            // written.
            while (pos < text.size() && colour(pos) == kExprTagColour && text[pos] != '\r' && text[pos] != '\n')
                name += text[pos++];
            CTagList found;
            if (!tags.GetTagCopyByName(app_text::Trim(name), found, bLocal))
                return info(IDS_EXPR_TAG_NOT_FOUND, name);
            COpratOprand token(EXPR_TAG);
            token.m_nTagId = found.m_nTagId;
            token.m_nDataType = found.m_nDataType;
            token.m_strTagName = name;
            tokens.push_back(std::move(token));
            continue;
        }
        if (colour(pos) == kExprKeywordColour) {
            std::string word;
            // Line breaks inside a keyword run are dropped rather than ending the run. The word
            // must match in upper case exactly, and anything else is reported through the
            // tag-not-found message.
            for (; pos < text.size() && colour(pos) == kExprKeywordColour; ++pos)
                if (text[pos] != '\r' && text[pos] != '\n')
                    word += text[pos];
            const int32_t code = KeywordCode(word);
            if (code == 0)
                return info(IDS_EXPR_TAG_NOT_FOUND, word);
            tokens.emplace_back(code);
            continue;
        }
        if (StartsNumber(c)) {
            COpratOprand token;
            NumberError error;
            if (!LexNumber(text, pos, coloured, token, error))
                return info(error.messageId, error.numberText);
            tokens.push_back(std::move(token));
            continue;
        }
        // Unlike in the import, an unknown character here is not an error.
        LexOperator(c, tokens);  // other letters and characters are skipped
        ++pos;
    }
    return true;
}

uint32_t GetExpressionValidationMessage(int result)
{
    // EXPR_VALID and EXPR_EMPTY both map to 0.
    switch (result) {
    case EXPR_UNBALANCED_PARENTHESES: return IDS_EXPR_UNBALANCED_PARENTHESES;
    case EXPR_UNBALANCED_IF: return IDS_EXPR_UNBALANCED_IF;
    case EXPR_SYNTAX_ERROR: return IDS_EXPR_SYNTAX;
    case EXPR_TOO_LONG: return IDS_EXPR_TOO_LONG;
    default: return 0;
    }
}

bool CExpressionChecker::CheckSyntax(const CExpressionTokenList& tokens)
{
    // leadsOperand lists the tokens after which an operand or '(' may stand. followsOperand lists
    // the tokens that may stand after an operand or ')'.
    const auto leadsOperand = [](int32_t code) {
        return IsOperatorCode(code) || code == EXPR_IF || code == EXPR_THEN || code == EXPR_ELSE ||
               code == EXPR_LEFT_PAREN;
    };
    const auto followsOperand = [](int32_t code) {
        return IsExprBinary(code) || code == EXPR_THEN || code == EXPR_ELSE || code == EXPR_ENDIF ||
               code == EXPR_RIGHT_PAREN;
    };
    // m_bOperatorPending is set by each unary or binary operator and cleared by parentheses,
    // operands and keywords. As a result two operators in a row fail: '1 + !x' fails at '!', and
    // so does '~-x'.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const int32_t code = tokens[i].m_nCode;
        const int32_t prev = i > 0 ? tokens[i - 1].m_nCode : -1;
        const int32_t next = i + 1 < tokens.size() ? tokens[i + 1].m_nCode : -1;
        if (code == EXPR_LEFT_PAREN) {
            m_bOperatorPending = 0;
            if (prev != -1 && !leadsOperand(prev))
                return false;
            if (next != -1 && !(next == EXPR_IF || next == EXPR_LEFT_PAREN || IsExprUnary(next) || IsExprOperand(next)))
                return false;
        } else if (code == EXPR_RIGHT_PAREN) {
            m_bOperatorPending = 0;
            if (next != -1 && !followsOperand(next))
                return false;
            if (prev != -1 && !(prev == EXPR_RIGHT_PAREN || IsExprOperand(prev) || prev == EXPR_ENDIF))
                return false;
        } else if (IsExprUnary(code)) {
            if (m_bOperatorPending != 0 || next == -1)
                return false;
            m_bOperatorPending = 1;
        } else if (IsExprBinary(code)) {
            // A binary operator needs a token on both sides and must not stand directly before
            // THEN, ELSE or ENDIF.
            if (m_bOperatorPending != 0 || prev == -1 || next == -1)
                return false;
            m_bOperatorPending = 1;
            if (next == EXPR_THEN || next == EXPR_ELSE || next == EXPR_ENDIF)
                return false;
        } else if (IsExprOperand(code)) {
            m_bOperatorPending = 0;
            if (prev != -1 && !leadsOperand(prev))
                return false;
            if (next != -1 && !followsOperand(next))
                return false;
        } else if (IsExprKeyword(code)) {
            m_bOperatorPending = 0;
        } else {
            // Any code outside 1-40 rejects the whole list.
            return false;
        }
    }
    return true;
}

int CExpressionChecker::ValidateExpression(const CExpressionTokenList& tokens)
{
    if (tokens.empty())
        return EXPR_EMPTY;
    // Running counts catch a ')' that comes before its '(': ')(' fails at the first token even
    // though the totals match.
    int open = 0;
    int close = 0;
    for (const COpratOprand& token : tokens) {
        open += token.m_nCode == EXPR_LEFT_PAREN;
        close += token.m_nCode == EXPR_RIGHT_PAREN;
        if (close > open)
            return EXPR_UNBALANCED_PARENTHESES;
    }
    if (open != close)
        return EXPR_UNBALANCED_PARENTHESES;
    // The running counts must keep IF at least THEN, THEN at least ELSE and ELSE at least ENDIF,
    // and at the end all four must be equal. So every IF needs its own ELSE, and 'IF a THEN b
    // ENDIF' fails at ENDIF as unbalanced.
    int counts[4] = {};  // IF, THEN, ELSE, ENDIF
    for (const COpratOprand& token : tokens) {
        if (!IsExprKeyword(token.m_nCode))
            continue;
        ++counts[token.m_nCode - EXPR_IF];
        if (counts[1] > counts[0] || counts[2] > counts[1] || counts[3] > counts[2])
            return EXPR_UNBALANCED_IF;
    }
    if (counts[0] != counts[1] || counts[1] != counts[2] || counts[2] != counts[3])
        return EXPR_UNBALANCED_IF;
    // Cleared here because CheckSyntax leaves the flag as its last token set it and expects the
    // caller to reset it.
    m_bOperatorPending = 0;
    if (!CheckSyntax(tokens))
        return EXPR_SYNTAX_ERROR;

    ExpressionWords code;
    if (!ExpressionTokensToCode(tokens, code))
        return EXPR_VALID;  // unknown codes skip the size check
    // EXPR_END terminates the code sequence for the postfix conversion.
    code.push_back(EXPR_END);
    ExpressionWords program;
    const int converted = InfixToPostfixCode(code, program, kMaxExpressionBytes);
    if (converted == EXPR_CODE_UNKNOWN)
        return EXPR_VALID;
    size_t nameLength = 0;
    if (m_pTags != nullptr)
        if (const CTagList* tag = m_pTags->GetTagById(m_nTagId, true))
            nameLength = tag->m_strName.size();
    // Each postfix word counts as two bytes, plus the length of the defined tag's name, plus 6
    // bytes. With a 10-character name, 92 words give 184 + 10 + 6 = 200 and pass, while 93 words
    // give 202 and fail. A conversion that does not end with EXPR_CODE_OK is also reported as too
    // long.
    if (converted != EXPR_CODE_OK || program.size() * 2 + nameLength + 6 > kMaxExpressionBytes)
        return EXPR_TOO_LONG;
    return EXPR_VALID;
}
