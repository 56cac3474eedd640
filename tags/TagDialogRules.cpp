/*
 * Checks and converts what the small tag dialogs take in, away from their windows. The name and
 * initial-value checks read the local tag list through CTagDialogUtilities and return 0 or a
 * message string id for the caller to show. The default data types live in g_nDefaultDataType and
 * TagProgramState(), which GetDefaultDataType and the data type combo read back. The import column
 * check is a plain pairwise comparison.
 */
#include "tags/TagDialogRules.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "app/Globals.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"

namespace {

constexpr uint32_t kTagNameEmptyId = 2371;
constexpr uint32_t kTagNameExistsId = 2369;
constexpr uint32_t kCharacterCountId = 2373;
constexpr uint32_t kInitialValueInvalidId = 2374;
constexpr uint32_t kInitialValuesFullId = 2375;

}  // namespace

uint32_t CheckNewTagName(const CTagDialogUtilities& access, const std::string& typed, std::string& name)
{
    // name is filled even when the name is refused, so the caller can show the trimmed, upper-case
    // form.
    name = app_text::Trim(typed);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    if (name.empty())
        return kTagNameEmptyId;
    // Only the local list is searched. The comparison ignores case, so "Pump" is refused when
    // "PUMP" exists.
    for (const CTagList* tag : access.List(true))
        if (strcasecmp(tag->m_strName.c_str(), name.c_str()) == 0)
            return kTagNameExistsId;
    return 0;
}

uint32_t CheckStringCharacterCount(int32_t count)
{
    // For example, 10 passes, while 11 (odd), 0 and 128 (out of range) get kCharacterCountId.
    return (count >= 2 && count <= 126 && count % 2 == 0) ? 0 : kCharacterCountId;
}

uint32_t CheckNewTagInitialValue(const CTagDialogUtilities& access, uint8_t dataType, int32_t charCount,
                                 const std::string& text)
{
    const std::string value = app_text::Trim(text);
    // The record is the value plus 3 bytes. A 10-character string needs 13 bytes, and a negative
    // count counts as 0.
    const uint32_t recordSize =
        (dataType == ASCII_STRING ? static_cast<uint32_t>(std::max(charCount, 0)) : GetDataTypeValueSize(dataType)) + 3;
    // The memory limit is checked before the text, so a full initial-value area is reported even
    // when the text is also invalid.
    if (!access.CheckTagMemoryLimit(recordSize, true))
        return kInitialValuesFullId;
    if (dataType == ASCII_STRING)
        return value.size() <= static_cast<size_t>(std::max(charCount, 0)) ? 0 : kInitialValueInvalidId;
    return CValueTypeUtilities(dataType).IsValidValueText(value) ? 0 : kInitialValueInvalidId;
}

ValueImage InitialValueImage(uint8_t dataType, const std::string& text)
{
    ValueImage image{};
    if (dataType == ASCII_STRING)
        return image;
    int32_t value = 0;
    // The conversion result is not checked; the text is expected to have passed
    // CheckNewTagInitialValue already.
    CValueTypeUtilities(dataType).TextToValue(app_text::Trim(text), &value);
    const auto bits = static_cast<uint32_t>(value);
    // The value is stored low byte first. For 300 (0x12C), image[0] is 0x2C and image[1] is 0x01.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(bits >> (8 * i));
    return image;
}

void SetDefaultTagDataType(uint8_t dataType)
{
    g_nDefaultDataType = dataType;
    // DISCRETE and ASCII_STRING change only the first default, so the second keeps a general type
    // that GetDefaultDataType can fall back on.
    if (dataType != DISCRETE && dataType != ASCII_STRING)
        TagProgramState().nSecondDefaultDataType = dataType;
}

bool DefaultDataTypeNeedsConfirmation(uint8_t dataType)
{
    return dataType == DISCRETE || dataType == FLOATING_PT_32 || dataType == ASCII_STRING;
}

bool HasRepeatedColumn(std::span<const int32_t> columns)
{
    // Every pair is compared once. An empty or one-column choice gives false.
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = i + 1; j < columns.size(); ++j)
            if (columns[i] == columns[j])
                return true;
    return false;
}
