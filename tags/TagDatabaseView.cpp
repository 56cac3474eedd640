/*
 * Keeps a filtered, ordered list of row pointers (m_view) over the records of Working() for the
 * tag database grid, with running counts per IO type, and carries out the grid's edits on both.
 * Rows index m_view, not the list. AddTagToView, RemoveTagFromView and RowOf keep the two in step,
 * and a removal erases the row before the list deletes the record. Deletion, renaming and
 * duplication go through m_tagAccess for member tags, use counts and name lookups, and they set
 * m_bModified. Other modules supply a tag's outside uses through SetTagUsesLister.
 */
#include "tags/TagDatabaseView.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_set>
#include <strings.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagsStrings.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Stays empty until SetTagUsesLister is called; until then CollectTagUses lists only expression
// tags.
std::function<std::vector<std::string>(uint32_t)>& TagDatabaseUsesLister()
{
    static std::function<std::vector<std::string>(uint32_t)> lister;
    return lister;
}

// Find and replace compare names trimmed and in upper case.
std::string TagDatabaseUpperTrim(const std::string& text) { return UpperTagName(app_text::Trim(text)); }

// A missing id gives an empty text rather than failing.
std::string TagDatabaseText(uint32_t id) { return plat::StringTable::Instance().Find(id).value_or(std::string()); }

// Only expression tags refer to other tags, through their base ID or through any tag token, e.g. a
// token EXPR_TAG with ID 12 means the tag refers to tag 12.
bool TagDatabaseRefersTo(const CTagList& expression, uint32_t tagId)
{
    if (expression.m_nIoType != TAG_IO_EXPRESSION)
        return false;
    if (expression.m_nBaseTagId == tagId)
        return true;
    return std::any_of(expression.m_expressionTokens.begin(), expression.m_expressionTokens.end(),
                       [tagId](const COpratOprand& token) { return token.m_nCode == EXPR_TAG && token.m_nTagId == tagId; });
}

// Digits at the end of an address text, as the duplicate's advancing address.
size_t TagDatabaseDigitsStart(const std::string& address)
{
    // Walks back over trailing digits: "D100" gives 1, and an address without trailing digits
    // gives its own length, leaving an empty number part.
    size_t start = address.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(address[start - 1])))
        --start;
    return start;
}

}  // namespace

bool& TagDatabaseChangedFlag()
{
    static bool changed = false;
    return changed;
}

void SetTagUsesLister(std::function<std::vector<std::string>(uint32_t tagId)> lister)
{
    TagDatabaseUsesLister() = std::move(lister);
}

std::vector<std::string> CollectTagUses(const CTagListArray& list, const CTagList& tag)
{
    std::vector<std::string> uses;
    // Outside uses come first, then one entry "Expression tag <name>" for each other expression
    // tag that refers to this one.
    if (TagDatabaseUsesLister())
        uses = TagDatabaseUsesLister()(tag.m_nTagId);
    for (const CTagList* other : list)
        if (other != &tag && TagDatabaseRefersTo(*other, tag.m_nTagId))
            uses.push_back("Expression tag " + other->m_strName);
    return uses;
}

bool CTagDatabaseFilter::Any() const
{
    // With no option set, the filter is off and PassesFilter shows every tag that has address
    // bytes.
    return bFloats || bStrings || std::find(memoryTypes.begin(), memoryTypes.end(), true) != memoryTypes.end();
}

CTagDatabaseView::CTagDatabaseView() = default;

void CTagDatabaseView::CountTag(const CTagList& tag, int step)
{
    // The step goes through int64_t so that -1 lowers an unsigned counter; every tag also changes
    // m_nAllTags, whatever its IO type.
    const auto add = [step](uint32_t& counter) { counter = static_cast<uint32_t>(static_cast<int64_t>(counter) + step); };
    switch (tag.m_nIoType) {
    case TAG_IO_PLC1: add(m_nPlc1Tags); break;
    case TAG_IO_PLC2: add(m_nPlc2Tags); break;
    case TAG_IO_INTERNAL: add(m_nInternalTags); break;
    case TAG_IO_EXPRESSION: add(m_nExpressionTags); break;
    default: break;
    }
    add(m_nAllTags);
}

long CTagDatabaseView::RowOf(const CTagList* tag) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), tag);
    return it == m_view.end() ? -1 : static_cast<long>(it - m_view.begin());
}

void CTagDatabaseView::LoadView()
{
    // Each tag is added as new (row -1), and the grid receives the size and the counts once at the
    // end rather than once per tag.
    m_view.clear();
    m_view.reserve(Working().size());
    for (CTagList* tag : Working())
        AddTagToView(tag, -1, false);
    Grid().SetItemCount(m_view.size());
    Grid().UpdateTagCounts();
}

void CTagDatabaseView::RebuildView()
{
    // Re-applies the filter without touching the counts, which do not depend on it.
    m_view.clear();
    for (CTagList* tag : Working())
        if (PassesFilter(*tag))
            m_view.push_back(tag);
    Grid().SetItemCount(m_view.size());
}

void CTagDatabaseView::AddTagToView(CTagList* tag, long row, bool refresh)
{
    // A negative row means a tag new to the list: it is counted, and it is appended only if it
    // passes the filter.
    if (row < 0) {
        CountTag(*tag, +1);
        if (refresh)
            Grid().UpdateTagCounts();
    }
    // An existing row is replaced, or erased when the changed tag no longer passes; a row out of
    // range is ignored.
    if (PassesFilter(*tag)) {
        if (row < 0)
            m_view.push_back(tag);
        else if (static_cast<size_t>(row) < m_view.size()) {
            m_view[static_cast<size_t>(row)] = tag;
            Grid().RefreshRow(row);
        }
    } else if (row >= 0 && static_cast<size_t>(row) < m_view.size()) {
        m_view.erase(m_view.begin() + row);
    }
    if (refresh)
        Grid().SetItemCount(m_view.size());
}

void CTagDatabaseView::RemoveTagFromView(CTagList* tag, long row)
{
    // A tag removed without its row (a member going with its base) must not
    // stay in the view either: the row would point at a deleted record.
    if (row < 0 || static_cast<size_t>(row) >= m_view.size() || m_view[static_cast<size_t>(row)] != tag)
        row = RowOf(tag);
    if (row >= 0)
        m_view.erase(m_view.begin() + row);
    CountTag(*tag, -1);
    // The pointer is recorded before the record is deleted; m_removed is only compared against,
    // never followed, so a deletion pass can skip tags that are already gone.
    m_removed.insert(tag);
    CTagListArray& list = Working();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == tag) {
            list.Remove(i);  // deletes the record
            break;
        }
    Grid().SetItemCount(m_view.size());
    Grid().UpdateTagCounts();
    m_bTagsDeleted = true;
    m_bModified = true;
}

bool CTagDatabaseView::PassesFilter(const CTagList& tag) const
{
    // A tag without address bytes is never shown. With the filter on, a tag shows when the memory
    // type in its first address byte is ticked, or when it is a floating-point or string tag and
    // that option is on.
    const uint8_t* address = tag.GetAddressBytes();
    if (address == nullptr)
        return false;
    if (!m_filter.Any())
        return true;
    if (address[0] < m_filter.memoryTypes.size() && m_filter.memoryTypes[address[0]])
        return true;
    return (m_filter.bFloats && tag.m_nDataType == FLOATING_PT_32) ||
           (m_filter.bStrings && tag.m_nDataType == ASCII_STRING);
}

std::string CTagDatabaseView::UpdateMemberTags(const CTagList& before, const CTagList& changed)
{
    std::vector<CTagSlot> members;
    // Members of the base are brought in line with the changed tag, and their visible rows are
    // redrawn in place; the returned text is an error message, empty on success.
    std::string message = m_tagAccess.UpdateMembersOfBase(before, &changed, &members, true);
    for (const CTagSlot& member : members) {
        if (member.pTag == nullptr)
            continue;
        const long row = RowOf(member.pTag);
        if (row >= 0)
            AddTagToView(member.pTag, row, false);
    }
    Grid().SetItemCount(m_view.size());
    return message;
}

void CTagDatabaseView::UpdateExpressionsForNewName(const std::string& oldName, const std::string& newName)
{
    std::vector<size_t> indexes;
    indexes.reserve(Working().size());
    int count = 0;
    // Collects the indexes of expression tags using the old name and redraws each of their visible
    // rows.
    CountExpressionTagsUsing(&indexes, count, Working(), oldName, newName);
    for (size_t index : indexes) {
        const long row = RowOf(Working()[index]);
        if (row >= 0)
            AddTagToView(Working()[index], row, false);
    }
}

CTagList* CTagDatabaseView::GetFirstSelectedTag() const
{
    const std::vector<long> rows = Grid().GetSelectedRows();
    if (rows.empty() || rows.front() < 0 || static_cast<size_t>(rows.front()) >= m_view.size())
        return nullptr;
    return m_view[static_cast<size_t>(rows.front())];
}

std::vector<uint32_t> CTagDatabaseView::GetBitTagNumbers() const
{
    // Free bits are offered only when exactly one row is selected.
    if (Grid().GetSelectedRows().size() != 1)
        return {};
    const CTagList* tag = GetFirstSelectedTag();
    if (tag == nullptr)
        return {};
    const std::vector<uint8_t> bits = m_tagAccess.GetFreeBits(*tag, true);
    return {bits.begin(), bits.end()};
}

bool CTagDatabaseView::CanDuplicateSelection() const
{
    if (Grid().GetSelectedRows().size() != 1)
        return false;
    const CTagList* tag = GetFirstSelectedTag();
    // Only a single plain tag that is not an expression tag can be duplicated.
    return tag != nullptr && tag->m_nIoType != TAG_IO_EXPRESSION && m_tagAccess.IsPlainTag(*tag);
}

void CTagDatabaseView::SortByKey(const std::string& key)
{
    if (m_view.size() < 2)
        return;
    // Each key keeps its own direction, flipped after every sort, so sorting by a column twice
    // reverses it; any other key shares the address flag.
    bool* direction = key == "TagName" ? &m_bSortByName : key == "TagDataType" ? &m_bSortByDataType : &m_bSortByAddress;
    CTagDialogUtilities sorter(true);
    // The sort works on a view list holding the same pointers, and m_view then takes the new
    // order.
    for (CTagList* tag : m_view)
        sorter.LocalTags().AddView(tag);
    sorter.SortTagList(key, true, *direction);
    *direction = !*direction;
    // Rows have moved, so the selection is restored by name, ignoring case.
    const CTagList* selected = GetFirstSelectedTag();
    const std::string selectedName = selected != nullptr ? selected->m_strName : std::string();
    m_view.assign(sorter.LocalTags().begin(), sorter.LocalTags().end());
    Grid().SetItemCount(m_view.size());
    long found = -1;
    for (size_t i = 0; i < m_view.size() && !selectedName.empty(); ++i)
        if (strcasecmp(m_view[i]->m_strName.c_str(), selectedName.c_str()) == 0) {
            found = static_cast<long>(i);
            break;
        }
    Grid().SelectOnly(found, found >= 0);
}

long CTagDatabaseView::FindNext(const std::string& text)
{
    const std::string wanted = TagDatabaseUpperTrim(text);
    if (wanted.empty())
        return -1;
    // After a pass finds nothing, the user may restart: the selection is cleared so the next pass
    // begins at row 0, and a pass that already began at 0 stops instead of asking again forever.
    for (;;) {
        const std::vector<long> rows = Grid().GetSelectedRows();
        const size_t start = rows.empty() ? 0 : static_cast<size_t>(rows.front() + 1);
        for (size_t i = start; i < m_view.size(); ++i)
            if (TagDatabaseUpperTrim(m_view[i]->m_strName).find(wanted) != std::string::npos) {
                m_nFindPosition = static_cast<int32_t>(i);
                Grid().SelectOnly(static_cast<long>(i), true);
                return static_cast<long>(i);
            }
        if (m_view.size() <= 1 ||
            theApp().AppMessageBoxById(IDS_TAG_NOT_FOUND_RESTART, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
            return -1;
        Grid().SelectOnly(-1, false);
        if (start == 0)
            return -1;  // searched from the top already
    }
}

std::string CTagDatabaseView::FormatReplaceLogEntry(int counter, const std::string& reason, const std::string& find,
                                                    const CTagList* tag)
{
    const std::string entry = LoadFormattedString(IDS_REPLACE_LOG_ENTRY, find.c_str(),
                                                  tag != nullptr ? tag->m_strName.c_str() : "") +
                              "\r\n" + TagDatabaseText(IDS_REASON) + ": " + reason + "\r\n\r\n";
    // A counter of 3 gives "3.  " followed by the entry, its reason line and a blank line.
    return FormatString("%d.  %s", counter, entry.c_str());
}

std::string CTagDatabaseView::ReplaceInTagName(int& counter, const std::string& find, const std::string& replace,
                                               long row)
{
    // Row -1 means the first selected row.
    if (row < 0) {
        const std::vector<long> rows = Grid().GetSelectedRows();
        row = rows.empty() ? -1 : rows.front();
    }
    if (row < 0 || static_cast<size_t>(row) >= m_view.size())
        return {};
    CTagList* tag = m_view[static_cast<size_t>(row)];
    const std::string name = TagDatabaseUpperTrim(tag->m_strName);
    // The match runs on the upper-cased, trimmed name, so the find text must be upper case to hit;
    // an empty find returns here because it would never advance the loop below.
    if (find.empty() || name.find(find) == std::string::npos)
        return {};
    // Only logged refusals use up a counter number.
    const auto log = [&](const std::string& reason) { return FormatReplaceLogEntry(counter++, reason, find, tag); };
    if (replace.find('.') != std::string::npos)
        return log("Can not use '.' in Replace with text.");
    if (!m_tagAccess.IsPlainTag(*tag))
        return log("Can not update reserved tags / system tags / IO tags");
    std::string newName;
    // Replaces every occurrence from left to right, e.g. "PUMP_A_PUMP" with "PUMP" → "FAN" gives
    // "FAN_A_FAN"; the new name is built from the upper-cased text.
    for (size_t pos = 0;;) {
        const size_t hit = name.find(find, pos);
        newName += name.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (hit == std::string::npos)
            break;
        newName += replace;
        pos = hit + find.size();
    }
    if (newName.size() > kMaxTagNameLength)
        return log(LoadFormattedString(IDS_TAG_NAME_TOO_LONG, static_cast<int>(kMaxTagNameLength)));
    // A name held by a tag with another ID is refused with a message box, not a log entry; the
    // tag's own ID may keep it.
    const CTagList* other = m_tagAccess.FindTagByName(newName, true);
    if (other != nullptr && other->m_nTagId != tag->m_nTagId) {
        theApp().AppMessageBoxById(IDS_TAG_NAME_ALREADY_EXISTS, plat::MB_ICONINFORMATION);
        return {};
    }
    // The copy taken before the change lets the member update compare the old and new tag.
    const CTagList before(*tag);
    const std::string oldName = tag->m_strName;
    tag->m_strName = newName;
    m_bModified = true;
    const std::string error = UpdateMemberTags(before, *tag);
    if (!error.empty())
        return log(error);
    // Afterwards, the expressions using the old name and the selection follow the renamed tag.
    AddTagToView(tag, row, false);
    UpdateExpressionsForNewName(oldName, newName);
    Grid().SelectOnly(RowOf(tag), true);
    return {};
}

std::string CTagDatabaseView::ReplaceAll(const std::string& find, const std::string& replace,
                                         const std::function<void(long row)>& progress)
{
    Grid().SelectOnly(-1, false);
    std::string log;
    int counter = 1;
    for (size_t row = 0; row < m_view.size(); ++row) {
        if (progress)
            progress(static_cast<long>(row));
        // Every row is tried with the same counter, so log entries are numbered 1, 2, 3 across the
        // whole run.
        log += ReplaceInTagName(counter, find, replace, static_cast<long>(row));
    }
    Grid().SetItemCount(m_view.size());
    return log;
}

bool CTagDatabaseView::ReportUsedTag(const CTagList& tag, bool multi)
{
    std::string text = LoadFormattedString(multi ? IDS_TAG_IN_USE_CONTINUE : IDS_TAG_IN_USE, tag.m_strName.c_str());
    const std::vector<std::string> uses = CollectTagUses(Working(), tag);
    text += "\n\nUsed in:";
    for (const std::string& use : uses)
        text += "\n    " + use;
    // When nobody reports a use, the stored use count is shown instead.
    if (uses.empty())
        text += FormatString("\n    %u place(s)", tag.m_nUseCount);
    plat::MessageBoxRequest request;
    request.text = text;
    request.stringId = multi ? IDS_TAG_IN_USE_CONTINUE : IDS_TAG_IN_USE;
    request.type = multi ? plat::MB_YESNO | plat::MB_ICONQUESTION : plat::MB_ICONINFORMATION;
    const int answer = plat::ShowMessageBox(request);
    // True only when several tags are being deleted and the user chose to go on.
    return multi && answer == plat::IDYES;
}

bool CTagDatabaseView::RemoveExpressionTag(CTagList* tag)
{
    // An expression tag still in use is kept; otherwise the usages of its tokens and its base are
    // released before the record goes.
    if (tag->m_nUseCount > 0)
        return false;
    UpdateExpressionTagUseCounts(m_tagAccess, false, true, tag->m_expressionTokens);
    if (tag->m_nBaseTagId != 0)
        m_tagAccess.ReleaseTag(tag->m_nBaseTagId, true);
    RemoveTagFromView(tag, RowOf(tag));
    return true;
}

bool CTagDatabaseView::RemoveTagWithMembers(CTagList* tag)
{
    std::vector<CTagSlot> members;
    if (!m_tagAccess.CanDeleteTag(*tag, members, true))
        return false;
    // CanDeleteTag lists the members that go with the base; they are removed first and the base
    // last.
    for (const CTagSlot& member : members)
        if (member.pTag != nullptr && member.pTag != tag)
            RemoveTagFromView(member.pTag, RowOf(member.pTag));
    RemoveTagFromView(tag, RowOf(tag));
    return true;
}

bool CTagDatabaseView::DeleteSelectedTags()
{
    const std::vector<long> rows = Grid().GetSelectedRows();
    if (rows.empty())
        return false;
    const bool multi = rows.size() > 1;
    std::vector<CTagList*> selected;
    for (long row : rows)
        if (row >= 0 && static_cast<size_t>(row) < m_view.size())
            selected.push_back(m_view[static_cast<size_t>(row)]);
    // Members go with their base: a selected member may be gone already.
    m_removed.clear();
    // Expression tags are removed in the first pass and the others in the second, skipping any tag
    // already removed as a member; a refusal the user does not continue past ends the deletion and
    // returns whether anything was removed.
    bool removed = false;
    for (const bool expressions : {true, false}) {
        for (CTagList* tag : selected) {
            if (m_removed.count(tag) != 0 || (tag->m_nIoType == TAG_IO_EXPRESSION) != expressions)
                continue;
            if (expressions ? RemoveExpressionTag(tag) : RemoveTagWithMembers(tag)) {
                removed = true;
                continue;
            }
            if (!ReportUsedTag(*tag, multi))
                return removed;
        }
    }
    return removed;
}

bool CTagDatabaseView::DeleteUnusedTags()
{
    if (m_view.empty()) {
        theApp().AppMessageBoxById(IDS_TAG_LIST_EMPTY, plat::MB_ICONINFORMATION);
        return false;
    }
    if (theApp().AppMessageBoxById(IDS_DELETE_UNUSED_TAGS, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return false;
    bool removed = false;
    // Candidates are gathered before any removal, because each removal changes Working().
    std::vector<CTagList*> candidates;
    for (CTagList* tag : Working())
        if (tag->m_nUseCount == 0 && tag->m_nIoType == TAG_IO_EXPRESSION)
            candidates.push_back(tag);
    m_removed.clear();
    for (CTagList* tag : candidates)
        removed |= RemoveExpressionTag(tag);
    // After the expressions: the tags only they used are unused now too.
    std::vector<CTagList*> others;
    for (CTagList* tag : Working())
        if (tag->m_nUseCount == 0 && tag->m_nIoType != TAG_IO_EXPRESSION)
            others.push_back(tag);
    // A base takes its members along: those are skipped when their turn comes.
    for (CTagList* tag : others)
        if (m_removed.count(tag) == 0 && tag->m_nUseCount == 0)
            removed |= RemoveTagWithMembers(tag);
    // The message appears only when neither pass removed anything.
    if (!removed)
        theApp().AppMessageBoxById(IDS_NO_UNUSED_TAGS, plat::MB_ICONINFORMATION);
    return removed;
}

bool CTagDatabaseView::DuplicateTag(const CDuplicateTagsChoice& choice)
{
    if (!CanDuplicateSelection() || choice.nTotalTags < 1)
        return false;
    const CTagList* source = GetFirstSelectedTag();
    // The octal and hex choices pick that display format; any other choice gives unsigned decimal.
    const uint32_t format = choice.nFormat == DUPLICATE_FORMAT_OCTAL ? DISPLAY_OCTAL
                            : choice.nFormat == DUPLICATE_FORMAT_HEX  ? DISPLAY_HEX
                                                                      : DISPLAY_UNSIGNED_DECIMAL;
    uint32_t displayFormat = format;
    const CValueTypeUtilities number(UNSIGNED_INT_32, displayFormat);
    // Internal tags keep their address; other tags advance the trailing number, e.g. "D100" with
    // an increment of 2 gives "D102", then "D104" in decimal.
    const bool changeAddress = choice.bChangeAddress && source->m_nIoType != TAG_IO_INTERNAL;
    std::string prefix;
    int64_t start = 0;
    if (changeAddress) {
        const size_t digits = TagDatabaseDigitsStart(source->m_strAddress);
        prefix = source->m_strAddress.substr(0, digits);
        int32_t value = 0;
        number.TextToValue(source->m_strAddress.substr(digits), &value);
        // The parsed number goes through uint32_t into int64_t, so start + n * increment is formed
        // in 64 bits.
        start = static_cast<uint32_t>(value);
    }
    bool failed = false;
    bool made = false;
    for (uint32_t n = 1; n <= choice.nTotalTags; ++n) {
        // Copies are named <name>_1, <name>_2 and so on; a name that is too long or already taken
        // is skipped and reported once at the end.
        const std::string name = FormatString("%s_%u", source->m_strName.c_str(), n);
        if (name.size() > kMaxTagNameLength || m_tagAccess.FindTagByName(name, true) != nullptr) {
            failed = true;
            continue;
        }
        // Each copy takes one above the current highest ID; reaching kMaxTagId shows its own
        // message and stops the remaining copies.
        const uint32_t id = m_tagAccess.GetMaxTagId(true) + 1;
        if (id > kMaxTagId) {
            theApp().AppMessageBoxById(IDS_MAXIMUM_LIMIT_REACHED, plat::MB_ICONINFORMATION);
            break;
        }
        auto copy = std::make_unique<CTagList>(*source);
        if (changeAddress) {
            std::string address = prefix + number.ValueToText(static_cast<int32_t>(start + int64_t(n) * choice.nIncrement));
            std::array<uint8_t, kAddressByteCount> parsed{};
            uint8_t access = copy->m_nAccess;
            // An address the validation rejects skips that copy, which counts toward the message
            // at the end.
            if (m_tagAccess.ValidatePlcAddress(address, copy->m_nDataType, parsed.data(), access, 1, 2,
                                               copy->m_nIoType, false) != PLC_ADDRESS_VALID) {
                failed = true;
                continue;
            }
            copy->SetAddressBytes(4, parsed.data());
            copy->m_nAccess = access;
            copy->m_strAddress = address;
        }
        // The copy starts unused, with its own name and ID, and an expression copy registers the
        // usages of its tokens.
        copy->m_nUseCount = 0;
        copy->m_nUsageClass = 0;
        copy->m_strName = name;
        copy->m_nTagId = id;
        if (copy->m_nIoType == TAG_IO_EXPRESSION)
            RegisterExpressionTagUsages(copy->m_expressionTokens, m_tagAccess, true);
        // Added to the list and then counted and shown as a new row.
        AddTagToView(Working().Add(std::move(copy)), -1, true);
        m_bModified = made = true;
    }
    if (failed)
        theApp().AppMessageBoxFormat(IDS_DUPLICATE_NOT_ALL_ADDED, plat::MB_ICONINFORMATION,
                                     static_cast<int>(kMaxTagNameLength));
    return made;
}

std::string CTagDatabaseView::GetCellText(long row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_view.size())
        return {};
    const CTagList& tag = *m_view[static_cast<size_t>(row)];
    switch (column) {
    // Column 0 is the 1-based row number.
    case 0: return std::to_string(row + 1);
    case 1: return tag.m_strName;
    case 2: return tag.m_nIoType == TAG_IO_EXPRESSION ? std::string("Expression") : GetDataTypeCodeName(tag.m_nDataType);
    // Expression tags show their expression in the address column.
    case 3: return tag.m_nIoType == TAG_IO_EXPRESSION ? tag.m_strExpression : tag.m_strAddress;
    case 4:
        if (tag.m_bHasInitialValue == 0)
            return {};
        if (tag.m_nDataType == ASCII_STRING)
            return tag.m_strInitialText;
        return CValueTypeUtilities(tag.m_nDataType).BytesToText(tag.m_initialValue);
    default: return {};
    }
}

CTagRowColours CTagDatabaseView::GetRowColours(long row) const
{
    CTagRowColours colours;
    // Without either highlight option, a row keeps the default colours.
    if (row < 0 || static_cast<size_t>(row) >= m_view.size() || !(m_bHighlightUnused || m_bHighlightIntExp))
        return colours;
    const CTagList& tag = *m_view[static_cast<size_t>(row)];
    if (m_bHighlightIntExp && tag.m_nIoType == TAG_IO_INTERNAL) {
        colours.bText = true;
        colours.text = 0xFF0000;  // RGB 0, 0, 255
    }
    if (m_bHighlightUnused && tag.m_nUseCount == 0) {
        std::string baseName;
        bool usedBase = false;
        // An unused member of a used base is not marked as unused.
        if (m_tagAccess.GetMemberKindOfTag(tag, &baseName) != TAG_MEMBER_NONE) {
            const CTagList* base = m_tagAccess.FindTagByName(baseName, true);
            usedBase = base != nullptr && base->m_nUseCount > 0;
        }
        if (!usedBase) {
            colours.bBackground = true;
            colours.background = 0x00FFFF;  // RGB 255, 255, 0
        }
    }
    if (m_bHighlightIntExp && tag.m_nIoType == TAG_IO_EXPRESSION) {
        colours.bText = true;
        colours.text = 0x0000FF;  // RGB 255, 0, 0
    }
    return colours;
}
