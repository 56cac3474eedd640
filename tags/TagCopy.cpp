/*
 * Drives the tag mapping of a screen copy: each CTagPair names a source tag and, once mapped, a
 * destination tag ID. The constructor copies the context, maps pairs whose source has an identical
 * destination tag, then points at the first unmapped pair. The dialog calls ShowCurrent for a
 * pair, ChooseName as the combo changes and SetCurrentType for the radio buttons. UpdateCurrent
 * commits a pair: ValidateDestination checks the address and ApplyMapping records the mapping.
 * ApplyExpressionRenames runs at the end. m_nDoneCount counts mapped pairs and gates OK.
 */
#include "tags/TagCopy.h"

#include <strings.h>

#include <cstdlib>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"

namespace {

/// The text of the length-prefixed field at the position, and where the next begins.
std::string CopyNameField(const std::string& names, size_t& position)
{
    // Each field is a two-digit decimal length followed by that many characters; with fewer than
    // two characters left the field is empty and position stays put.
    if (position + 2 > names.size())
        return {};
    const size_t length = static_cast<size_t>(std::atoi(names.substr(position, 2).c_str()));
    // substr clamps at the string's end and position advances by the characters actually taken, so
    // an overlong length stops at the end.
    const std::string field = names.substr(position + 2, length);
    position += 2 + field.size();
    return field;
}

// Case-insensitive comparison through strcasecmp, used where names collide and where renames are
// detected.
bool CopySameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// ---- pairs and the context ----------------------------------------------------------

std::string CTagPair::MakeNames(const std::string& source, const std::string& destination)
{
    // For example, source "A1" and destination "TANK" give "02A1" + "04TANK" = "02A104TANK".
    return FormatString("%02d%s", static_cast<int>(source.size()), source.c_str()) +
           FormatString("%02d%s", static_cast<int>(destination.size()), destination.c_str());
}

std::string CTagPair::GetSourceName() const
{
    size_t position = 0;
    return CopyNameField(strNames, position);
}

std::string CTagPair::GetDestinationName() const
{
    size_t position = 0;
    // Reads and discards the source field to reach the second.
    CopyNameField(strNames, position);
    return CopyNameField(strNames, position);
}

// The whole string is rebuilt from the decoded source name, because a destination of a different
// length shifts the field boundaries.
void CTagPair::SetDestinationName(const std::string& name) { strNames = MakeNames(GetSourceName(), name); }

// Copying goes through operator= so both tag lists pass through CopyTagList exactly as in
// assignment.
CTagCopyContext::CTagCopyContext(const CTagCopyContext& other) { *this = other; }

CTagCopyContext& CTagCopyContext::operator=(const CTagCopyContext& other)
{
    // Self-assignment is skipped so CopyTagList never copies a list onto itself.
    if (this != &other) {
        pairs = other.pairs;
        CopyTagList(other.sourceTags, sourceTags);
        CopyTagList(other.destinationTags, destinationTags);
    }
    return *this;
}

// ---- the model -------------------------------------------------------------------------------

CTagCopyModel::CTagCopyModel(const CTagCopyContext& context, int portOfPlc1Tags, int portOfPlc2Tags, bool hasPlc2,
                             const CPlcDetailsList* destinationDrivers, std::string destinationProjectPath)
    : m_context(context), m_nPortOfPlc1(portOfPlc1Tags), m_nPortOfPlc2(portOfPlc2Tags), m_bHasPlc2(hasPlc2)
{
    // Addresses are later validated against the destination's drivers and project path.
    m_access.SetDriverContext(CTagDriverContext{destinationDrivers, std::move(destinationProjectPath)});
    for (CTagPair& pair : m_context.pairs) {
        // Pairs that arrive already mapped are kept as they are.
        if (pair.nDestinationTagId != 0)
            continue;
        CTagList* source = m_context.sourceTags.FindById(pair.nSourceTagId);
        if (source == nullptr)
            continue;
        // A PLC1 or PLC2 source is compared under the port its tags use in the destination, while
        // other IO types compare as they are; with portOfPlc1Tags 2, a PLC1 source matches only
        // destinations whose IO type is 2.
        const int32_t expected = source->m_nIoType == TAG_IO_PLC1   ? m_nPortOfPlc1
                                 : source->m_nIoType == TAG_IO_PLC2 ? m_nPortOfPlc2
                                                                    : source->m_nIoType;
        for (CTagList* destination : m_context.destinationTags) {
            // A match needs equal name, access, data type, address and translated IO type, plus
            // the same expression text for expression tags; the first match wins.
            if (destination->m_strName != source->m_strName || destination->m_nAccess != source->m_nAccess ||
                destination->m_nDataType != source->m_nDataType || destination->m_strAddress != source->m_strAddress ||
                destination->m_nIoType != expected ||
                (expected == TAG_IO_EXPRESSION && destination->m_strExpression != source->m_strExpression))
                continue;
            pair.nDestinationTagId = destination->m_nTagId;
            // The destination inherits the source's use count, and the source's IO type is
            // rewritten to the destination's.
            destination->m_nUseCount += source->m_nUseCount;
            source->m_nIoType = destination->m_nIoType;
            pair.SetDestinationName(destination->m_strName);
            break;
        }
    }
    // The first unmapped pair is current, the last when all are mapped.
    m_nCurrent = m_context.pairs.empty() ? 0 : m_context.pairs.size() - 1;
    bool currentFound = false;
    for (size_t i = 0; i < m_context.pairs.size(); ++i) {
        if (m_context.pairs[i].nDestinationTagId != 0) {
            // For example, mapped flags 1, 0, 1, 0 give a done count of 2 and current index 1.
            ++m_nDoneCount;
        } else if (!currentFound) {
            m_nCurrent = i;
            currentFound = true;
        }
    }
}

std::string CTagCopyModel::GetCaption() const
{
    return FormatString("%s : %d of %d", "Copying Tags", static_cast<int>(GetCurrentIndex()),
                        static_cast<int>(GetPairCount()));
}

std::string CTagCopyModel::GetProgressText() const
{
    return FormatString("%s : %d of %d", "Completed Tags", static_cast<int>(m_nDoneCount),
                        static_cast<int>(GetPairCount()));
}

CTagCopySourceView CTagCopyModel::DescribeSource(const CTagList& tag)
{
    CTagCopySourceView view;
    view.strName = tag.m_strName;
    view.strAddress = tag.m_strAddress;
    // A character count shows only for string tags with a nonzero ID.
    if (tag.m_nDataType == ASCII_STRING && tag.m_nTagId > 0)
        view.strCharCount = FormatString("%d", tag.m_nCharCount);
    // Without an address the tag shows as Internal whatever its IO type; otherwise the raw IO type
    // number is shown.
    view.strIoType = tag.m_strAddress.empty() ? "Internal" : FormatString("%d", tag.m_nIoType);
    return view;
}

// Every IO type except PLC2 maps to the PLC1 port.
int CTagCopyModel::MapPort(int32_t ioType) const { return ioType == TAG_IO_PLC2 ? m_nPortOfPlc2 : m_nPortOfPlc1; }

CTagList* CTagCopyModel::FindCandidate(const std::string& name) const
{
    // Exact, case-sensitive match, limited to the current pair's candidates.
    for (CTagList* candidate : m_candidates)
        if (candidate->m_strName == name)
            return candidate;
    return nullptr;
}

void CTagCopyModel::ShowCurrent(size_t index)
{
    // An out-of-range index changes nothing, not even the current pair.
    if (index >= m_context.pairs.size())
        return;
    m_nCurrent = index;
    const CTagPair& pair = m_context.pairs[index];
    // The previous pair's state is cleared before the source lookup, so a missing source leaves an
    // empty combo and a reset template.
    m_candidates.clear();
    m_strComboText.clear();
    m_nComboSelection = -1;
    m_template.Reset();
    const CTagList* source = m_context.sourceTags.FindById(pair.nSourceTagId);
    if (source == nullptr)
        return;
    m_template.CopyFrom(*source);
    const bool mapped = pair.nDestinationTagId != 0;
    uint32_t highest = 0;
    // Candidates share the template's data type and access; an unmapped pair also needs a matching
    // IO type, while a mapped pair accepts any IO type so its current destination can appear.
    for (CTagList* tag : m_context.destinationTags) {
        highest = std::max(highest, tag->m_nTagId);
        if (tag->m_nDataType == m_template.m_nDataType && tag->m_nAccess == m_template.m_nAccess &&
            (mapped || tag->m_nIoType == m_template.m_nIoType))
            m_candidates.push_back(tag);
    }
    // The highest destination ID is captured on the first ShowCurrent only; ChooseName fixes the
    // type of tags at or below it, while tags created in this session stay editable.
    if (!m_bStartingIdTaken) {
        m_nHighestStartingId = highest;
        m_bStartingIdTaken = true;
    }
    const auto select = [&](const std::string& name) {
        for (size_t i = 0; i < m_candidates.size(); ++i)
            if (m_candidates[i]->m_strName == name) {
                m_nComboSelection = static_cast<int>(i);
                m_strComboText = name;
                return true;
            }
        return false;
    };
    // A mapped pair shows its destination selected when that tag is among the candidates;
    // otherwise the combo stays empty.
    if (mapped) {
        if (const CTagList* destination = m_context.destinationTags.FindById(pair.nDestinationTagId))
            select(destination->m_strName);
        return;
    }
    // An unmapped pair prefers a candidate with the source's own name; if that name belongs to an
    // incompatible destination tag and candidates exist, the first candidate is preselected;
    // otherwise the source name is offered with no selection.
    if (select(m_template.m_strName))
        return;
    const bool nameTaken = std::any_of(m_context.destinationTags.begin(), m_context.destinationTags.end(),
                                       [&](const CTagList* tag) { return tag->m_strName == m_template.m_strName; });
    if (nameTaken && !m_candidates.empty()) {
        m_nComboSelection = 0;
        m_strComboText = m_candidates.front()->m_strName;
        return;
    }
    m_strComboText = m_template.m_strName;
}

CTagCopyDestinationView CTagCopyModel::ShowDestination(CTagList& tag, bool typeFixed)
{
    CTagCopyDestinationView view;
    view.bTypeFixed = typeFixed;
    // A PLC tag's address is checked under the mapped port; if it is valid or empty the view shows
    // it and the tag's IO type becomes the port number, which the switch below then reads, while
    // an invalid address shows no address text.
    if (tag.m_nIoType == TAG_IO_PLC1 || tag.m_nIoType == TAG_IO_PLC2) {
        const int port = MapPort(tag.m_nIoType);
        std::string address = tag.m_strAddress;
        uint8_t parsed[kAddressByteCount] = {};
        uint8_t access = tag.m_nAccess;
        const int status = m_access.ValidatePlcAddress(address, tag.m_nDataType, parsed, access, 1, 1, port, false);
        if (status == PLC_ADDRESS_VALID || status == PLC_ADDRESS_EMPTY) {
            view.strAddress = tag.m_strAddress;
            tag.m_nIoType = port;
        }
    }
    switch (tag.m_nIoType) {
    case TAG_IO_INTERNAL:
        view.strIoType = "INTERNAL";
        // Internal tags never show an address.
        view.strAddress.clear();
        view.nType = TAG_COPY_INTERNAL;
        break;
    case TAG_IO_EXPRESSION:
        view.strIoType = "EXPRESSION";
        view.strAddress = tag.m_strExpression;
        view.nType = TAG_COPY_EXPRESSION;
        break;
    case TAG_IO_PLC2:
        view.strIoType = "PLC2";
        view.nType = TAG_COPY_PLC2;
        break;
    // Any IO type not listed above is presented as PLC1.
    default:
        view.strIoType = "PLC1";
        view.nType = TAG_COPY_PLC1;
        break;
    }
    // Without a second PLC the PLC 2 type is never offered.
    if (view.nType == TAG_COPY_PLC2 && !m_bHasPlc2)
        view.nType = TAG_COPY_PLC1;
    // The shown type becomes current, so ValidateDestination applies it next.
    m_nCurrentType = view.nType;
    return view;
}

CTagCopyDestinationView CTagCopyModel::ChooseName(const std::string& name)
{
    if (!name.empty()) {
        // An existing candidate's type is fixed only if the tag existed before the session
        // started.
        if (CTagList* candidate = FindCandidate(name))
            return ShowDestination(*candidate, candidate->m_nTagId <= m_nHighestStartingId);
        // The source's own name edits the template itself; any other name, or none, works on a
        // nameless copy so the template keeps its name.
        if (name == m_template.m_strName)
            return ShowDestination(m_template, false);
    }
    CTagList blank(m_template);
    blank.m_strName.clear();
    return ShowDestination(blank, false);
}

void CTagCopyModel::SetCurrentType(int type)
{
    // Without a second PLC a PLC2 choice falls back to PLC1; the PLC types leave the template's IO
    // type for ValidateDestination to set.
    if (type == TAG_COPY_PLC2 && !m_bHasPlc2)
        type = TAG_COPY_PLC1;
    m_nCurrentType = type;
    if (type == TAG_COPY_INTERNAL)
        m_template.m_nIoType = TAG_IO_INTERNAL;
    else if (type == TAG_COPY_EXPRESSION)
        m_template.m_nIoType = TAG_IO_EXPRESSION;
}

bool CTagCopyModel::ValidateDestination(CTagList& tag, const std::string& addressText)
{
    const std::string text = app_text::Trim(addressText);
    // The internal and expression types ignore the address text.
    switch (m_nCurrentType) {
    case TAG_COPY_INTERNAL:
        tag.m_strAddress.clear();
        tag.m_expressionTokens.clear();
        tag.m_nIoType = TAG_IO_INTERNAL;
        return true;
    case TAG_COPY_EXPRESSION:
        // An expression is accepted only if the tag already holds tokens, and the refusal message
        // is shown here.
        if (tag.m_expressionTokens.empty()) {
            theApp().AppMessageBox("Expression can not be empty", plat::MB_ICONINFORMATION);
            return false;
        }
        tag.m_nIoType = TAG_IO_EXPRESSION;
        tag.m_strAddress.clear();
        return true;
    default: break;
    }
    std::string checked = text;
    // Empty text skips validation and makes the tag internal below; otherwise the text as left by
    // the validator is what gets stored.
    if (!checked.empty()) {
        uint8_t parsed[kAddressByteCount] = {};
        uint8_t access = tag.m_nAccess;
        const int port = m_nCurrentType == TAG_COPY_PLC2 ? 2 : 1;
        const int status = m_access.ValidatePlcAddress(checked, tag.m_nDataType, parsed, access, 1, 1, port, true);
        // A refused address returns false with the tag unchanged.
        if (status != PLC_ADDRESS_VALID && status != PLC_ADDRESS_EMPTY)
            return false;
        tag.SetAddressBytes(kAddressByteCount, parsed);
    }
    tag.m_strAddress = checked;
    tag.m_expressionTokens.clear();
    // A nonblank valid address gives PLC2 or PLC1 by the current type, and empty text gives
    // internal even with a PLC type selected.
    tag.m_nIoType = checked.empty() ? TAG_IO_INTERNAL : m_nCurrentType == TAG_COPY_PLC2 ? TAG_IO_PLC2 : TAG_IO_PLC1;
    return true;
}

bool CTagCopyModel::UpdateCurrent(const std::string& name, const std::string& addressText)
{
    if (name.empty()) {
        theApp().AppMessageBox("Select tag Name.", plat::MB_ICONINFORMATION);
        return false;
    }
    // A compatible existing tag is reused, with its address and IO type rewritten by
    // ValidateDestination.
    if (CTagList* candidate = FindCandidate(name)) {
        if (!ValidateDestination(*candidate, addressText))
            return false;
        ApplyMapping(candidate, false);
        return true;
    }
    const CTagListArray& destination = m_context.destinationTags;
    // A name held by any non-candidate destination tag is refused, and since the comparison
    // ignores case, "pump" collides with "PUMP".
    if (std::any_of(destination.begin(), destination.end(),
                    [&](const CTagList* tag) { return CopySameName(tag->m_strName, name); })) {
        theApp().AppMessageBox("Select different tag Name.", plat::MB_ICONINFORMATION);
        return false;
    }
    uint32_t highest = 0;
    for (const CTagList* tag : destination)
        highest = std::max(highest, tag->m_nTagId);
    // New IDs are highest plus one; once the highest ID has reached kMaxTagId, no tag is created
    // and no message is shown.
    if (highest >= kMaxTagId)
        return false;
    // The tag is built from the template and validated before it is added, so a refused address
    // adds nothing.
    auto tag = std::make_unique<CTagList>(m_template);
    if (!ValidateDestination(*tag, addressText))
        return false;
    tag->m_strName = name;
    tag->m_nTagId = highest + 1;
    CTagList* added = m_context.destinationTags.Add(std::move(tag));
    ApplyMapping(added, true);
    return true;
}

void CTagCopyModel::ApplyMapping(CTagList* tag, bool add)
{
    // Works on the current pair; the done count rises only when the pair was unmapped, so a remap
    // is not counted twice.
    CTagPair& pair = m_context.pairs[m_nCurrent];
    if (pair.nDestinationTagId == 0)
        ++m_nDoneCount;
    if (add) {
        tag->m_bReferenceFlag = 1;
        // A new tag joins the candidates at once so FindCandidate finds it for this pair.
        m_candidates.push_back(tag);
    }
    if (pair.nDestinationTagId != 0) {
        // The previous destination, when found among the candidates, loses one use, and at zero
        // its usage class is cleared.
        for (CTagList* old : m_candidates)
            if (old->m_nTagId == pair.nDestinationTagId) {
                if (old->m_nUseCount > 0)
                    --old->m_nUseCount;
                if (old->m_nUseCount == 0)
                    old->m_nUsageClass = 0;
                break;
            }
    }
    pair.nDestinationTagId = tag->m_nTagId;
    ++tag->m_nUseCount;
    pair.SetDestinationName(tag->m_strName);
}

void CTagCopyModel::ApplyExpressionRenames()
{
    // For each mapped pair whose names differ ignoring case, CountExpressionTagsUsing is given the
    // source and destination names over the destination tags.
    for (const CTagPair& pair : m_context.pairs) {
        const CTagList* source = m_context.sourceTags.FindById(pair.nSourceTagId);
        const CTagList* destination = m_context.destinationTags.FindById(pair.nDestinationTagId);
        if (source == nullptr || destination == nullptr || CopySameName(source->m_strName, destination->m_strName))
            continue;
        int count = 0;
        CountExpressionTagsUsing(nullptr, count, m_context.destinationTags, source->m_strName, destination->m_strName);
    }
}
