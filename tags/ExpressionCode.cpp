/*
 * Converts expressions between token lists, infix code words, postfix programs and PLC byte order.
 * InfixToPostfix orders operators by precedence with a stack and writes parentheses out as marker
 * words. It lays a conditional out as the IF code, three offset words and its three parts, each
 * converted recursively up to its terminator. PostfixToInfix rebuilds infix by stacking
 * subexpressions. Both bound nesting depth and output size, and the readers turn stream words back
 * into programs or tokens through TokenFromGroup.
 */
#include "tags/ExpressionCode.h"

#include <algorithm>

#include "app/TarvoApp.h"
#include "platform/base/File.h"
#include "tags/Expression.h"
#include "tags/LsbMsb.h"
#include "tags/TagsStrings.h"

namespace {

// Offsets of a conditional are 16-bit words, and nesting recurses.
constexpr size_t kMaxProgramWords = 0xFFFF;
// Each part of a conditional is converted one level deeper; past this depth the conversion fails
// as malformed instead of recursing further.
constexpr int kMaxNesting = 64;

// 0 ends a whole expression; THEN, ELSE and ENDIF end the condition and the two branches of a
// conditional.
bool IsTerminator(uint16_t word)
{
    return word == EXPR_END || word == EXPR_THEN || word == EXPR_ELSE || word == EXPR_ENDIF;
}

/// Value words that follow a code in the infix code and the postfix program.
size_t ValueWordCount(uint16_t code)
{
    // Relies on code order: EXPR_TAG through the 16-bit constants carry one word, and the 32-bit
    // and floating constants carry two. The callers count IF's three offset words separately.
    if (code >= EXPR_TAG && code <= EXPR_CONST_U16_OCT)
        return 1;
    if (code >= EXPR_CONST_S32 && code <= EXPR_CONST_FLOAT)
        return 2;
    return 0;
}

// Exchanges the two bytes, so 0x1234 becomes 0x3412.
uint16_t Swap(uint16_t word) { return static_cast<uint16_t>((word >> 8) | (word << 8)); }

void ShowUnknownToken() { theApp().AppMessageBoxById(IDS_UNKNOWN_TOKEN, plat::MB_ICONINFORMATION); }

/// Output that refuses to grow past its bound.
class BoundedOutput {
public:
    // The cap counts the whole vector, including words present before, and never exceeds
    // kMaxProgramWords, so every offset taken from Size() fits in 16 bits.
    BoundedOutput(ExpressionWords& words, size_t maxWords)
        : m_words(words), m_max(std::min(maxWords, kMaxProgramWords)) {}
    // Refuses once the cap is reached; callers turn a refusal into EXPR_CODE_MALFORMED.
    [[nodiscard]] bool Put(uint16_t word)
    {
        if (m_words.size() >= m_max)
            return false;
        m_words.push_back(word);
        return true;
    }
    [[nodiscard]] size_t Size() const { return m_words.size(); }
    ExpressionWords& Words() { return m_words; }
    [[nodiscard]] size_t Max() const { return m_max; }

private:
    ExpressionWords& m_words;
    size_t m_max;
};

int InfixToPostfix(std::span<const uint16_t> input, size_t& pos, BoundedOutput& out, int depth);

// InfixToPostfix stops at whichever terminator it meets, so the part must end with the one
// expected: a condition closed by ELSE instead of THEN is malformed. An OK result means a
// terminator was just written, so back() has a word.
int ConvertBranch(std::span<const uint16_t> input, size_t& pos, BoundedOutput& out, int depth, uint16_t terminator)
{
    const int result = InfixToPostfix(input, pos, out, depth + 1);
    if (result != EXPR_CODE_OK)
        return result;
    return out.Words().back() == terminator ? EXPR_CODE_OK : EXPR_CODE_MALFORMED;
}

// Operands go straight out, and operators wait on the stack until a weaker operator or a
// terminator arrives. Parentheses are written out too, so PostfixToInfix can restore them. With +
// at 10 and * at 11, A + B * C 0 gives A B C * + 0, and ( A + B ) * C 0 gives ( A B + ) C * 0.
int InfixToPostfix(std::span<const uint16_t> input, size_t& pos, BoundedOutput& out, int depth)
{
    if (depth > kMaxNesting)
        return EXPR_CODE_MALFORMED;
    std::vector<uint16_t> stack;
    while (pos < input.size()) {
        const uint16_t word = input[pos++];
        if (word > kExprMaxCode)
            return EXPR_CODE_UNKNOWN;
        if (IsTerminator(word)) {
            while (!stack.empty()) {
                // A "(" left open would reach the program as an operator.
                if (stack.back() == EXPR_LEFT_PAREN || !out.Put(stack.back()))
                    return EXPR_CODE_MALFORMED;
                stack.pop_back();
            }
            return out.Put(word) ? EXPR_CODE_OK : EXPR_CODE_MALFORMED;
        }
        if (word == EXPR_LEFT_PAREN) {
            if (!out.Put(word))
                return EXPR_CODE_MALFORMED;
            stack.push_back(word);
        } else if (word == EXPR_RIGHT_PAREN) {
            while (!stack.empty() && stack.back() != EXPR_LEFT_PAREN) {
                if (!out.Put(stack.back()))
                    return EXPR_CODE_MALFORMED;
                stack.pop_back();
            }
            if (stack.empty() || !out.Put(word))
                return EXPR_CODE_MALFORMED;
            stack.pop_back();
        } else if (IsExprUnary(word) || word == EXPR_ASSIGN || IsExprBinary(word)) {
            // Unary operators and the assignment bind to the right.
            const bool rightAssociative = word == EXPR_ASSIGN || IsExprUnary(word);
            const int precedence = GetExprPrecedence(word);
            // Left-associative operators also pop an equal precedence, so A - B - C gives A B - C
            // -, while a second unary minus waits above the first. A "(" on the stack has
            // precedence 0, so an operator with positive precedence stops at it.
            while (!stack.empty() && (rightAssociative ? GetExprPrecedence(stack.back()) > precedence
                                                       : GetExprPrecedence(stack.back()) >= precedence)) {
                if (!out.Put(stack.back()))
                    return EXPR_CODE_MALFORMED;
                stack.pop_back();
            }
            stack.push_back(word);
        } else if (IsExprOperand(word)) {
            // The operand code and its value words are copied unchanged; a group cut short by the
            // end of input is malformed.
            const size_t values = ValueWordCount(word);
            if (input.size() - pos < values || !out.Put(word))
                return EXPR_CODE_MALFORMED;
            for (size_t i = 0; i < values; ++i)
                if (!out.Put(input[pos++]))
                    return EXPR_CODE_MALFORMED;
        } else {  // EXPR_IF
            // The IF code and three zero placeholders are written first. After each part is
            // converted, its slot gets the distance from the IF word to just past that part's
            // terminator. Example: a condition of one tag (code and ID) closed by THEN gives 4 + 2
            // + 1 = 7.
            const size_t ifPos = out.Size();
            for (int i = 0; i < 4; ++i)
                if (!out.Put(i == 0 ? EXPR_IF : 0))
                    return EXPR_CODE_MALFORMED;
            const uint16_t terminators[3] = {EXPR_THEN, EXPR_ELSE, EXPR_ENDIF};
            for (int part = 0; part < 3; ++part) {
                const int result = ConvertBranch(input, pos, out, depth, terminators[part]);
                if (result != EXPR_CODE_OK)
                    return result;
                out.Words()[ifPos + 1 + part] = static_cast<uint16_t>(out.Size() - ifPos);
            }
        }
    }
    return EXPR_CODE_MALFORMED;  // no terminator
}

// One stacked operand in infix form; openParen marks a bare "(" still waiting for its ")".
struct SubExpression {
    ExpressionWords words;
    bool openParen = false;
};

// Replays the program on a stack of infix pieces. An operand pushes its group, a unary operator
// prefixes the top piece, and a binary one joins the two top pieces around itself. ")" wraps the
// top piece once the "(" marker sits just below it. Example: ( A B + ) C * 0 becomes ( A + B ) * C
// 0.
int PostfixToInfix(std::span<const uint16_t> input, size_t& pos, ExpressionWords& out, size_t maxWords, int depth)
{
    if (depth > kMaxNesting)
        return EXPR_CODE_MALFORMED;
    std::vector<SubExpression> subs;
    // True when the top count entries exist and none of them is an open "(" marker, so no operator
    // or terminator consumes an unclosed parenthesis.
    const auto closed = [&](size_t count) {
        if (subs.size() < count)
            return false;
        return std::none_of(subs.end() - static_cast<std::ptrdiff_t>(count), subs.end(),
                            [](const SubExpression& s) { return s.openParen; });
    };
    while (pos < input.size()) {
        const uint16_t word = input[pos++];
        if (word > kExprMaxCode)
            return EXPR_CODE_UNKNOWN;
        if (IsTerminator(word)) {
            // At a terminator at most one finished piece may remain; an empty stack yields the
            // terminator alone.
            if (subs.size() > 1 || !closed(subs.size()))
                return EXPR_CODE_MALFORMED;
            ExpressionWords result = subs.empty() ? ExpressionWords{} : std::move(subs.back().words);
            result.push_back(word);
            if (result.size() > maxWords)
                return EXPR_CODE_MALFORMED;
            out.insert(out.end(), result.begin(), result.end());
            // out may already hold words, because a conditional's parts are appended to the same
            // vector, so the total is checked as well.
            return out.size() > maxWords ? EXPR_CODE_MALFORMED : EXPR_CODE_OK;
        }
        SubExpression sub;
        if (word == EXPR_LEFT_PAREN) {
            sub.words = {word};
            sub.openParen = true;
        } else if (word == EXPR_RIGHT_PAREN) {
            if (!closed(1) || subs.size() < 2 || !subs[subs.size() - 2].openParen)
                return EXPR_CODE_MALFORMED;
            sub.words = {EXPR_LEFT_PAREN};
            sub.words.insert(sub.words.end(), subs.back().words.begin(), subs.back().words.end());
            sub.words.push_back(EXPR_RIGHT_PAREN);
            subs.resize(subs.size() - 2);
        } else if (IsExprUnary(word)) {
            if (!closed(1))
                return EXPR_CODE_MALFORMED;
            sub.words = {word};
            sub.words.insert(sub.words.end(), subs.back().words.begin(), subs.back().words.end());
            subs.pop_back();
        } else if (IsExprBinary(word)) {
            if (!closed(2))
                return EXPR_CODE_MALFORMED;
            // The lower entry is the left operand, so it comes first, then the operator, then the
            // right operand.
            sub.words = std::move(subs[subs.size() - 2].words);
            sub.words.push_back(word);
            sub.words.insert(sub.words.end(), subs.back().words.begin(), subs.back().words.end());
            subs.resize(subs.size() - 2);
        } else if (IsExprOperand(word)) {
            const size_t values = ValueWordCount(word);
            if (input.size() - pos < values)
                return EXPR_CODE_MALFORMED;
            sub.words.assign(input.begin() + static_cast<std::ptrdiff_t>(pos - 1),
                             input.begin() + static_cast<std::ptrdiff_t>(pos + values));
            pos += values;
        } else {  // EXPR_IF: the offsets are implied by the branches
            // The three offset words are skipped: each part is rebuilt by recursing to its
            // terminator, and the finished conditional then stacks as one operand.
            if (input.size() - pos < 3)
                return EXPR_CODE_MALFORMED;
            pos += 3;
            sub.words = {EXPR_IF};
            const uint16_t terminators[3] = {EXPR_THEN, EXPR_ELSE, EXPR_ENDIF};
            for (uint16_t terminator : terminators) {
                const int result = PostfixToInfix(input, pos, sub.words, maxWords, depth + 1);
                if (result != EXPR_CODE_OK)
                    return result;
                if (sub.words.back() != terminator)
                    return EXPR_CODE_MALFORMED;
            }
        }
        if (sub.words.size() > maxWords)
            return EXPR_CODE_MALFORMED;
        subs.push_back(std::move(sub));
    }
    return EXPR_CODE_MALFORMED;
}

/// One token from a code and its value words.
COpratOprand TokenFromGroup(uint16_t code, const uint16_t* values)
{
    // values must hold as many words as ValueWordCount gives for code. Constant bytes are stored
    // low first, so a 32-bit constant with words 0x5678 then 0x1234 becomes bytes 78 56 34 12, and
    // its text is formatted from them.
    COpratOprand token(code);
    if (code == EXPR_TAG) {
        token.m_nTagId = values[0];
    } else if (const CExprConstantKind* kind = GetExprConstantKind(code)) {
        token.m_nDataType = kind->dataType;
        token.m_value[0] = static_cast<uint8_t>(values[0] & 0xFF);
        token.m_value[1] = static_cast<uint8_t>(values[0] >> 8);
        if (kind->byteSize == 4) {
            token.m_value[2] = static_cast<uint8_t>(values[1] & 0xFF);
            token.m_value[3] = static_cast<uint8_t>(values[1] >> 8);
        }
        token.FormatConstantText();
    }
    return token;
}

}  // namespace

// Appends to words without clearing. Codes below EXPR_LEFT_PAREN are refused, so no 0 is written
// mid-expression. A tag ID keeps only its low 16 bits, and constant bytes pack low byte first, the
// low word before the high one.
bool ExpressionTokensToCode(const CExpressionTokenList& tokens, ExpressionWords& words)
{
    for (const COpratOprand& token : tokens) {
        if (token.m_nCode < EXPR_LEFT_PAREN || token.m_nCode > kExprMaxCode) {
            ShowUnknownToken();
            return false;
        }
        words.push_back(static_cast<uint16_t>(token.m_nCode));
        if (token.m_nCode == EXPR_TAG) {
            words.push_back(static_cast<uint16_t>(token.m_nTagId & 0xFFFF));
        } else if (IsExprConstant(token.m_nCode)) {
            words.push_back(static_cast<uint16_t>(token.m_value[0] | (token.m_value[1] << 8)));
            if (ValueWordCount(static_cast<uint16_t>(token.m_nCode)) == 2)
                words.push_back(static_cast<uint16_t>(token.m_value[2] | (token.m_value[3] << 8)));
        }
    }
    return true;
}

// The cap is start + maxWords because BoundedOutput counts the whole vector, so earlier contents
// are kept. On failure the words already appended stay in output, and written counts them.
int InfixToPostfixCode(std::span<const uint16_t> input, ExpressionWords& output, size_t maxWords, size_t* consumed,
                       size_t* written)
{
    const size_t start = output.size();
    size_t pos = 0;
    BoundedOutput out(output, start + maxWords);
    const int result = InfixToPostfix(input, pos, out, 0);
    if (consumed != nullptr)
        *consumed = pos;
    if (written != nullptr)
        *written = output.size() - start;
    return result;
}

// Converts into a separate vector and appends only on success, so a failure leaves output as it
// was and written is 0. Here maxWords bounds the converted words alone.
int PostfixToInfixCode(std::span<const uint16_t> input, ExpressionWords& output, size_t maxWords, size_t* consumed,
                       size_t* written)
{
    const size_t start = output.size();
    size_t pos = 0;
    ExpressionWords converted;
    const int result = PostfixToInfix(input, pos, converted, std::min(maxWords, kMaxProgramWords), 0);
    if (result == EXPR_CODE_OK)
        output.insert(output.end(), converted.begin(), converted.end());
    if (consumed != nullptr)
        *consumed = pos;
    if (written != nullptr)
        *written = output.size() - start;
    return result;
}

// Clears output, then copies each group with its bytes exchanged, up to and including the 0. A
// 32-bit constant's value words change places: code, 0x5678, 0x1234 yields the swapped code,
// 0x3412, 0x7856. IF's three offsets keep their order.
bool ExpressionCodeToPlcOrder(std::span<const uint16_t> input, ExpressionWords& output, size_t maxWords)
{
    output.clear();
    size_t pos = 0;
    while (pos < input.size()) {
        const uint16_t code = input[pos++];
        if (code > kExprMaxCode) {
            ShowUnknownToken();
            return false;
        }
        const size_t values = code == EXPR_IF ? 3 : ValueWordCount(code);
        // The room check comes before any push, so output never exceeds maxWords.
        if (input.size() - pos < values || output.size() + 1 + values > maxWords)
            return false;
        output.push_back(Swap(code));
        if (code == EXPR_END)
            return true;
        if (values == 2 && code != EXPR_IF) {
            output.push_back(Swap(input[pos + 1]));
            output.push_back(Swap(input[pos]));
        } else {
            for (size_t i = 0; i < values; ++i)
                output.push_back(Swap(input[pos + i]));
        }
        pos += values;
    }
    return false;
}

// Example: the word 0x3412, made from 0x1234 by ExpressionCodeToPlcOrder, goes out as bytes 12 34.
std::vector<uint8_t> PlcOrderBytes(std::span<const uint16_t> plcWords)
{
    // Each word already holds its bytes exchanged: low byte first gives the
    // device's high-byte-first order.
    std::vector<uint8_t> bytes;
    bytes.reserve(plcWords.size() * 2);
    for (uint16_t word : plcWords) {
        uint8_t pair[2];
        CLsbMsb(CLsbMsb::LowByteFirst, word).StoreTo(pair);
        bytes.insert(bytes.end(), pair, pair + 2);
    }
    return bytes;
}

// Reading high byte first undoes the byte exchange. The two value words of a 32-bit constant are
// put back as low word then high word, while IF's three offsets stay in order. Example: bytes 12
// 34 read as 0x1234.
bool ReadPlcExpressionCode(plat::ByteStream& file, ExpressionWords& words, size_t maxWords)
{
    words.clear();
    const auto read = [&](uint16_t& value) { return CLsbMsb::ReadValue(file, value, CLsbMsb::HighByteFirst); };
    for (;;) {
        uint16_t code = 0;
        if (words.size() >= maxWords || !read(code))
            return false;
        if (code > kExprMaxCode) {
            ShowUnknownToken();
            return false;
        }
        words.push_back(code);
        if (code == EXPR_END)
            return true;
        const size_t values = code == EXPR_IF ? 3 : ValueWordCount(code);
        if (words.size() + values > maxWords)
            return false;
        // Three slots cover the IF offsets, the longest group.
        uint16_t value[3] = {};
        for (size_t i = 0; i < values; ++i)
            if (!read(value[i]))
                return false;
        if (values == 2 && code != EXPR_IF) {
            words.push_back(value[1]);  // the low word travels second
            words.push_back(value[0]);
        } else {
            words.insert(words.end(), value, value + values);
        }
    }
}

// Expects infix code, where IF carries no offset words. Words that run out without a 0 still
// return true.
bool ExpressionCodeToTokens(CExpressionTokenList& tokens, std::span<const uint16_t> words)
{
    DeleteExpressionTokens(tokens);
    size_t pos = 0;
    while (pos < words.size()) {
        const uint16_t code = words[pos++];
        if (code == EXPR_END)
            return true;
        if (code > kExprMaxCode)
            return false;
        const size_t values = ValueWordCount(code);
        if (words.size() - pos < values)
            return false;
        tokens.push_back(TokenFromGroup(code, words.data() + pos));
        pos += values;
    }
    return true;
}

// Each code and value word is read low byte first; the two value slots cover the largest constant.
bool ReadExpressionTokens(plat::ByteStream& file, CExpressionTokenList& tokens)
{
    DeleteExpressionTokens(tokens);
    for (;;) {
        uint16_t code = 0;
        if (!CLsbMsb::ReadValue(file, code))
            return false;
        if (code == EXPR_END)
            return true;
        if (code > kExprMaxCode)
            return false;
        uint16_t values[2] = {};
        for (size_t i = 0; i < ValueWordCount(code); ++i)
            if (!CLsbMsb::ReadValue(file, values[i]))
                return false;
        tokens.push_back(TokenFromGroup(code, values));
    }
}
