#pragma once
// The expression language of expression tags: operations on token lists,
// their display and plain texts, and the tag references they hold.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tags/ExpressionToken.h"

class CTagDialogUtilities;
class CTagList;
class CTagListArray;

/// One coloured run of the display form, for the expression edit control.
struct CExpressionTextRun {
    std::string text;
    uint32_t colour = 0;  ///< Windows colour value, red in the low byte
};

inline constexpr uint32_t kExprTagColour = 0x0000FF;      ///< RGB 255, 0, 0
inline constexpr uint32_t kExprKeywordColour = 0xFF0000;  ///< RGB 0, 0, 255
inline constexpr uint32_t kExprOtherColour = 0x000000;

void DeleteExpressionTokens(CExpressionTokenList& tokens);
void CopyExpressionTokens(const CExpressionTokenList& source, CExpressionTokenList& destination);

/// The display form into text; when runs is given, also the coloured
/// non-empty pieces in order (the edit control shows them as they stand).
void ExpressionToText(const CExpressionTokenList& tokens, std::vector<CExpressionTextRun>* runs, std::string* text);
/// The plain (exchange) form: tags as "[[" name "]]", keywords without line breaks.
[[nodiscard]] std::string ExpressionToPlainText(const CExpressionTokenList& tokens);
/// Same count, equal texts (case-sensitive) and the same codes in order.
[[nodiscard]] bool ExpressionsEqual(const CExpressionTokenList& a, const std::string& textA,
                                    const CExpressionTokenList& b, const std::string& textB);
[[nodiscard]] bool ExpressionUsesAccumulator(const CExpressionTokenList& tokens);
/// Adds to the counters (the caller zeroes them): codes 1-25 operators, 26-40
/// operands. False after message 3549 at an unknown code.
bool CountExpressionTokens(const CExpressionTokenList& tokens, int* operators, int* operands);

/// Raises (or lowers) the use count of every tag referred to, once per occurrence.
void UpdateExpressionTagUseCounts(CTagDialogUtilities& tags, bool increment, bool bLocal,
                                  const CExpressionTokenList& tokens);
/// AddTagReference (operand kind 1) for every tag reference, in order; may
/// rewrite an ID when a missing tag is created.
void RegisterExpressionTagUsages(CExpressionTokenList& tokens, CTagDialogUtilities& tags, bool bLocal);
/// The IDs referred to in one list but not the other, one entry per occurrence.
void DiffExpressionTagReferences(const CExpressionTokenList& oldTokens, const CExpressionTokenList& newTokens,
                                 std::vector<uint32_t>& added, std::vector<uint32_t>& removed);
/// Tag names and data types from the project tag list.
void RefreshExpressionTagNames(CExpressionTokenList& tokens);
/// The same from the given list.
void RefreshExpressionTagNames(CExpressionTokenList& tokens, const CTagListArray& tags);
/// Renames matching references (case ignored) and rebuilds the expression text.
bool RenameTagInExpression(CTagList* expressionTag, const std::string& oldName, const std::string& newName);

/// The tag-ID remapping used while tags are copied or imported (the copy
/// code registers it); without it IDs stay as they are.
void SetTagIdCopyRemap(std::function<void(uint32_t* tagId)> remap);
void RemapTagIdForCopy(uint32_t* tagId);
