// The operand tag check that produces compile errors, and the operand tooltips.

#include <string_view>

#include "app/AppMessages.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderModelStrings.h"
#include "platform/base/StringTable.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ValueTypeUtilities.h"

namespace {

constexpr int kReservedMemberKind = TAG_MEMBER_RESERVED;

}  // namespace

// Loads the caption text from the string table and leaves every check to AddCompileError.
bool CDrawObjLad::ReportError(uint32_t captionStringId, uint32_t tagId, int& errorCounter, CCompileErrorList& errors)
{
    return AddCompileError(plat::StringTable::Instance().Load(captionStringId), tagId, errorCounter, errors);
}

bool CDrawObjLad::AddCompileError(const std::string& caption, uint32_t tagId, int& errorCounter,
                                  CCompileErrorList& errors) const
{
    const int32_t rung = GetRungNumber();
    const std::string name = GetName();
    const char column = GetColumnLetter();
    // The message argument is built before the lambda body runs, so it shows the counter before
    // the increment. For example, with errorCounter 2 the text reads "Error 2" and the counter
    // becomes 3. Only the first failing check below is reported.
    const auto fail = [&](std::string message) {
        ++errorCounter;
        errors.push_back(std::make_unique<CCompileErrorItem>(rung, m_nRow, m_nColumn, std::move(message), COMPILE_ERROR));
        return false;
    };

    // Id 0 is an operand with no tag assigned, so the tag table is never searched for it.
    if (tagId == 0)
        return fail(LoadFormattedString(IDS_LAD_TAG_NOT_DEFINED, rung, errorCounter, caption.c_str(), name.c_str(),
                                        m_nRow, column));
    CTagDialogUtilities access;
    const CTagList* tag = access.GetTagById(tagId, false);
    if (tag == nullptr)
        return fail(LoadFormattedString(IDS_LAD_TAG_NOT_FOUND, rung, errorCounter, name.c_str(), m_nRow, column));
    const char* tagName = tag->m_strName.c_str();
    // A tag with no address is reported as internal and cannot be used as an operand here.
    if (tag->m_strAddress.empty())
        return fail(LoadFormattedString(IDS_LAD_TAG_INTERNAL, rung, errorCounter, tagName, name.c_str(), m_nRow,
                                        column));
    if (tag->m_nIoType != TAG_IO_PLC1)
        return fail(LoadFormattedString(IDS_LAD_TAG_PLC2, rung, errorCounter, tagName, name.c_str(), m_nRow,
                                        column));
    // IO tags pass only when a module is tied to their address; other tags skip this check.
    if (CTagAutoUtil::IsIoTag(*tag) && !CTagAutoUtil::IsModuleIoTag(*tag))
        return fail(FormatString("Rung %d: Error %d : Tag \"%s\" in element \"%s\" present at row: %d and column: "
                                 "\"%c\", can not use IO Tag, as no IO module is associated with the address \"%s\" !",
                                 rung, errorCounter, tagName, name.c_str(), m_nRow, column,
                                 tag->m_strAddress.c_str()));
    if (access.GetMemberKindOfTag(*tag) == kReservedMemberKind)
        return fail(FormatString("Rung %d: Error %d : Tag \"%s\" in element \"%s\" present at row: %d and column: "
                                 "\"%c\" can not use Reserved Tags!",
                                 rung, errorCounter, tagName, name.c_str(), m_nRow, column));
    return true;
}

std::string g_strPseudoCodeListing;

namespace {
int g_nPseudoCodeListingDepth = 0;
}  // namespace

CPseudoCodeListingScope::CPseudoCodeListingScope()
{
    // Only the outermost scope clears the listing, so nested scopes append to the same text. The
    // destructor does not clear it, which keeps the listing readable after the scope ends.
    if (g_nPseudoCodeListingDepth++ == 0)
        g_strPseudoCodeListing.clear();
}

CPseudoCodeListingScope::~CPseudoCodeListingScope() { --g_nPseudoCodeListingDepth; }

void CDrawObjLad::AppendPseudoCodeLine(const std::string& mnemonic, uint32_t tagId1, uint32_t tagId2,
                                       uint32_t tagId3) const
{
    std::string shown = mnemonic;
    // Every occurrence is removed by searching again from the start after each erase. For example,
    // "INST_LD_SUB" becomes "LD_SUB" and then "LD".
    for (const std::string_view part : {"INST_", "_SUB", "_INST"})
        for (size_t at = shown.find(part); at != std::string::npos; at = shown.find(part))
            shown.erase(at, part.size());
    // The position prefix appears only when both row and column are positive. For example, row 3
    // and column 12 give "(03,12) LD".
    std::string line = m_nRow > 0 && m_nColumn > 0 ? FormatString("(%02d,%02d) %s", m_nRow, m_nColumn, shown.c_str())
                                                   : shown;
    CTagDialogUtilities access;
    // Ids that GetTagById does not find add nothing to the line.
    for (const uint32_t tagId : {tagId1, tagId2, tagId3})
        if (const CTagList* tag = access.GetTagById(tagId, false))
            line += " " + tag->m_strName;
    g_strPseudoCodeListing += line + "\r\n";
}

std::string FormatOperandTooltipLine(uint32_t tagId, const std::string& caption)
{
    // With no tag or an unknown id, the line is empty, so it adds nothing to a tooltip.
    if (tagId == 0)
        return {};
    CTagDialogUtilities access;
    const CTagList* tag = access.GetTagById(tagId, false);
    if (tag == nullptr)
        return {};
    // The online value is shown in the default format of the tag's data type and is bracketed only
    // when it is not empty. For example, caption "In", tag "Start" and value "1" give a newline,
    // then "In: Start [1]".
    const std::string value =
        tag->GetOnlineValueText(CValueTypeUtilities(tag->m_nDataType).GetDefaultDisplayFormat());
    return FormatString("\n%s: %s%s", caption.c_str(), tag->m_strName.c_str(),
                        value.empty() ? "" : (" [" + value + "]").c_str());
}

std::string CDrawObjLad::BuildTooltipText(std::string& text, const uint32_t* tagIds, const std::string* captions,
                                          int count, const std::string& title) const
{
    // Clearing first means null arrays return an empty text.
    text.clear();
    if (tagIds == nullptr || captions == nullptr)
        return text;
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += FormatOperandTooltipLine(tagIds[i], captions[i]);
    // A given title wins. Otherwise the element's name heads the text only when some line was
    // produced, so no title and no found tags leave the text empty.
    if (!title.empty())
        text = title;
    else if (!lines.empty())
        text = GetName();
    text += lines;
    return text;
}
