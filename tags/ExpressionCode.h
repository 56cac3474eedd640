#pragma once
// The code forms of an expression: the infix code (16-bit words in source
// order, closed by 0) that the tag database file keeps, the postfix program
// the panel and PLC evaluate, and its PLC order (high byte first).
//
// Postfix program layout of a conditional, offsets counted from the IF word:
//   37 | THEN offset | ELSE offset | end offset | condition.. 38 | then.. 39 | else.. 40

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tags/ExpressionToken.h"

namespace plat {
class ByteStream;
}

using ExpressionWords = std::vector<uint16_t>;

/// Results of the code conversions.
enum EXPR_CODE_RESULT : int {
    EXPR_CODE_OK = 0,
    EXPR_CODE_UNKNOWN = 1,    ///< a code above 40
    EXPR_CODE_MALFORMED = 2,  ///< unbalanced, cut short, or past the output bound
};

/// Words the compiled expression of a tag record holds.
inline constexpr size_t kCompiledExpressionWords = 300;

/// Appends the infix code of each token (not the closing 0). False after
/// message 3549 at a code outside 1-40.
bool ExpressionTokensToCode(const CExpressionTokenList& tokens, ExpressionWords& words);

/// Converts infix code, from its start through its first terminator (0, 38,
/// 39 or 40), into postfix order appended to output, which never grows past
/// maxWords words. consumed and written (when given) count the words read and
/// appended, terminator included.
[[nodiscard]] int InfixToPostfixCode(std::span<const uint16_t> input, ExpressionWords& output, size_t maxWords,
                                     size_t* consumed = nullptr, size_t* written = nullptr);
/// The inverse: a postfix program back to infix code, parentheses in place.
[[nodiscard]] int PostfixToInfixCode(std::span<const uint16_t> input, ExpressionWords& output, size_t maxWords,
                                     size_t* consumed = nullptr, size_t* written = nullptr);

/// A postfix program, through its 0, in PLC order: each output word holds
/// the input word with its bytes exchanged, and a 32-bit constant's two value
/// words change places. False after message 3549 at an unknown code, and
/// (without a message) when the program is cut short or exceeds maxWords.
bool ExpressionCodeToPlcOrder(std::span<const uint16_t> input, ExpressionWords& output,
                              size_t maxWords = kCompiledExpressionWords);
/// The bytes of words in PLC order as they go to the device.
[[nodiscard]] std::vector<uint8_t> PlcOrderBytes(std::span<const uint16_t> plcWords);

/// Reads a program stored in PLC order from the stream into native words
/// (32-bit constants as low word, high word), through its 0 (stored too).
/// False after message 3549 at an unknown code; false without a message when
/// the stream ends first or the program exceeds maxWords.
bool ReadPlcExpressionCode(plat::ByteStream& file, ExpressionWords& words,
                           size_t maxWords = kCompiledExpressionWords);

/// Rebuilds the list from infix code (up to its 0 or the end of the words).
/// False at an unknown code or a group cut short; tokens before it stay.
bool ExpressionCodeToTokens(CExpressionTokenList& tokens, std::span<const uint16_t> words);
/// The same, read word by word (low byte first) from the stream through the
/// closing 0. False, without a message, at an unknown code or a short read.
bool ReadExpressionTokens(plat::ByteStream& file, CExpressionTokenList& tokens);
