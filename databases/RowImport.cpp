/*
 * Turns one row of cell texts into an alarm, a message table or a tag, or returns an error text
 * when the row cannot be taken. Alarms and messages are checked and then inserted into their
 * lists, which are kept sorted by number. A tag row either updates the address of an existing tag
 * or makes a new one. Plain and internal tags go straight to the project tag list, while
 * expression tags wait in m_pending under ids reserved past the highest used id. After the rows,
 * FinishImport runs the closing steps in a fixed order, and m_takenOver carries the moved tags
 * through the last three.
 */
#include "databases/RowImport.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <set>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "imagelib/QvMetaUtility.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionParser.h"

namespace {

// Cell returns a reference, so a missing column needs an empty string that outlives the call; a
// temporary would dangle.
const std::string kEmpty;

// Columns past the end of a short row read as empty, so rows whose trailing empty cells were
// dropped still import with defaults.
const std::string& Cell(const std::vector<std::string>& cells, size_t index)
{
    return index < cells.size() ? cells[index] : kEmpty;
}

// Only the whole word YES counts, in any case: "yes" gives true, while "Y" and "YES " give false.
bool IsYes(const std::string& text) { return app_text::EqualNoCase(text, "YES"); }

/// "not below YES" without regard to case, as the message flags were read.
bool IsNotBelowYes(const std::string& text) { return strcasecmp(text.c_str(), "YES") >= 0; }

/// The leading decimal number of the text (0 when none), as the files were read.
int64_t DecimalOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

/// 0..9 of a size name, or -1.
int CharSizeIndex(const std::string& text)
{
    // Tries the ten size names in order, so the first name that matches gives the index.
    for (int index = 0; index < 10; ++index)
        if (app_text::EqualNoCase(text, AlarmCharSizeName(index)))
            return index;
    return -1;
}

uint32_t PaletteColour(const std::string& text)
{
    // Any text is accepted: "200" clamps to 127, "-5" to 0, and a non-number reads as 0, so the
    // palette lookup is only ever given 0..127.
    return CQvMetaUtility::getPGIColor(static_cast<int>(std::clamp<int64_t>(DecimalOf(text), 0, 127)));
}

/// The number of the last non-empty text; 1 when all are empty.
template <typename Texts>
int32_t LanguageCountOf(const Texts& texts)
{
    // Starting at 1 keeps a row with no texts at one language.
    int32_t count = 1;
    // Scans every slot and keeps the last filled one, so gaps count: texts "a", "", "c", "" give
    // 3.
    for (size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            count = static_cast<int32_t>(i + 1);
    return count;
}

// The number is passed as int to match the %d in each alarm format.
std::string AlarmError(const char* format, uint32_t shownNumber)
{
    return FormatString(format, static_cast<int>(shownNumber));
}

constexpr const char* kHeadAdd = "Unable to add to TagData Base.";
constexpr const char* kHeadConvert = "Unable to convert Address";
constexpr const char* kHeadImport = "Unable to import";
constexpr const char* kMadeInternal = "Made as Internal Tag.";
constexpr const char* kRestored = "Restored the old one.";
constexpr const char* kLineEnd = "\r\n";

// Example: name PUMP, word "and Address", address D100 and kHeadAdd give "Tag with TagName PUMP
// and Address D100  -- Unable to add to TagData Base." followed by CRLF and "Reason: ...". A
// non-null tail is appended after ". ".
std::string TagRowError(const std::string& name, const char* addressWord, const std::string& address,
                        const char* headline, const std::string& reason, const char* tail)
{
    std::string text = "Tag with TagName " + name + " " + addressWord + " " + address + "  -- " + headline + kLineEnd +
                       "Reason: " + reason;
    if (tail != nullptr)
        text += std::string(". ") + tail;
    return text;
}

std::string AddressError(const std::string& name, const std::string& address, const char* headline,
                         const std::string& reason, const char* tail = nullptr)
{
    return TagRowError(name, "and Address", address, headline, reason, tail);
}

std::string ExpressionError(const std::string& name, const std::string& expression, const std::string& reason,
                            const char* tail = nullptr)
{
    return TagRowError(name, "Expression", expression, kHeadImport, reason, tail);
}

/// The data type a cell names by code or display name (codes 0..10 and 12):
/// -1 for an empty cell, -2 when none matches.
int DataTypeOfCell(const std::string& cell)
{
    // The cell is trimmed and upper-cased the same way as the names it is compared with, so " int
    // " matches an upper-case code name.
    const std::string text = UpperTagName(app_text::Trim(cell));
    if (text.empty())
        return -1;
    for (int type = 0; type < kDataTypeCount; ++type) {
        // NOTHING is never a valid choice for an imported tag, so it is skipped even when its name
        // matches.
        if (type == NOTHING)
            continue;
        if (text == GetDataTypeCodeName(type) || text == UpperTagName(GetDataTypeDisplayName(type)))
            return type;
    }
    return -2;
}

// Turns DataTypeOfCell's two failure codes into report text; -2 and any other value read as not
// found.
const char* DataTypeCellReason(int result)
{
    return result == -1 ? "Given DataType is Empty" : "Given Data Type is not found";
}

// Drops every link to a PLC address, an expression or a write tag, so a tag that failed its own
// kind is still imported as a plain internal tag.
void MakeInternal(CTagList& tag)
{
    tag.m_nIoType = TAG_IO_INTERNAL;
    tag.m_strAddress.clear();
    tag.m_strExpression.clear();
    tag.m_strBaseTagName.clear();
    tag.m_bNoBaseTag = 1;
    tag.FreeAddressBytes();
}

std::string ClosingEntry(uint32_t errorNumber, const CTagList& tag, const std::string& reason)
{
    // The entry starts with the error number and two spaces, for example "7  Tag with TagName X
    // and expression ...", and ends with CRLF so entries stack in the log.
    return FormatString("%u  ", errorNumber) + "Tag with TagName " + tag.m_strName + " and expression " +
           tag.m_strExpression + "  -- Unable to evaluate expression" + kLineEnd + "Reason: " + reason + kLineEnd;
}

}  // namespace

// ---- alarms ------------------------------------------------------------------------------

std::string ImportAlarmRow(const std::vector<std::string>& cells, CAlarmDatabaseListArray& alarms)
{
    // The entry is filled before any check, and alarms is changed only by the final insert, so an
    // early return leaves the list untouched.
    CAlarmDatabaseList entry;
    entry.Reset();
    // Only "left" and "Center" are named; any other text, including an empty cell, gives 2. The
    // vertical cell works the same way with "TOP".
    const std::string& horizontal = Cell(cells, 24);
    entry.horizontalAlignment = app_text::EqualNoCase(horizontal, "left") ? 0
                                : app_text::EqualNoCase(horizontal, "Center") ? 1 : 2;
    const std::string& vertical = Cell(cells, 25);
    entry.verticalAlignment = app_text::EqualNoCase(vertical, "TOP") ? 0 : app_text::EqualNoCase(vertical, "Center") ? 1 : 2;
    // An unknown or empty size name keeps the size set by Reset.
    if (const int size = CharSizeIndex(Cell(cells, 21)); size >= 0)
        entry.charSize = size;
    if (!Cell(cells, 22).empty())
        entry.textColour = PaletteColour(Cell(cells, 22));
    if (!Cell(cells, 23).empty())
        entry.backgroundColour = PaletteColour(Cell(cells, 23));

    // A non-numeric cell reads as 0 and is therefore rejected here.
    const int64_t shown = DecimalOf(Cell(cells, 0));
    // Shown numbers outside 1..999 have no place among the alarm screens.
    if (shown < 1 || shown > static_cast<int64_t>(kMaxAlarmCount))
        return FormatString("Alarm id [%d] is not valid.", static_cast<int>(shown));
    const auto shownNumber = static_cast<uint32_t>(shown);
    // Stored alarm numbers are the shown number plus 1000, so shown 5 is kept as 1005; the
    // duplicate check and the sort both use the stored value.
    entry.number = shownNumber + 1000;
    entry.display = IsYes(Cell(cells, 5)) ? 1 : 0;
    entry.log = IsYes(Cell(cells, 6)) ? 1 : 0;
    entry.print = IsYes(Cell(cells, 7)) ? 1 : 0;
    entry.sendMessage = IsYes(Cell(cells, 8)) ? 1 : 0;
    for (size_t i = 0; i < entry.texts.size(); ++i)
        entry.texts[i] = Cell(cells, 12 + i);
    entry.languageCount = LanguageCountOf(entry.texts);

    for (const auto& alarm : alarms)
        if (alarm->number == entry.number)
            return AlarmError("Alarm id [%d] already present.", shownNumber);

    const CTagDialogUtilities access;
    const std::string& tagCell = Cell(cells, 1);
    // The lookup uses the trimmed, upper-cased name, but the error texts quote the cell as
    // written.
    const CTagList* tag = access.FindTagByName(UpperTagName(app_text::Trim(tagCell)), false);
    if (tag == nullptr)
        return FormatString("Tag [%s] does not exist.", tagCell.c_str());
    if (!CTagDialogUtilities::IsDataTypeAllowed(kAlarmOperandKind, tag->m_nDataType))
        return FormatString("Tag [%s] with datatype [%s] does not support alarms.", tagCell.c_str(),
                            GetDataTypeCodeName(tag->m_nDataType).c_str());
    entry.tagId = tag->m_nTagId;

    // A discrete tag takes its state from column 2 (YES gives 1); other types read a range option
    // from that column instead.
    if (tag->m_nDataType == DISCRETE) {
        entry.state = IsYes(Cell(cells, 2)) ? 1 : 0;
    } else {
        static constexpr const char* kRangeTexts[] = {"In Range",  "Out of Range", "Equal",
                                                      "Not Equal", "Greater Than", "Less Than"};
        const auto option = std::find_if(std::begin(kRangeTexts), std::end(kRangeTexts), [&](const char* text) {
            return app_text::EqualNoCase(Cell(cells, 2), text);
        });
        if (option == std::end(kRangeTexts))
            return AlarmError("Alarm id [%d]'s Range Option is not valid.", shownNumber);
        // The option's position in kRangeTexts is stored, so "Equal" gives 2 and "Less Than" gives
        // 5.
        entry.rangeOption = static_cast<int32_t>(option - std::begin(kRangeTexts));
        const CValueTypeUtilities values(tag->m_nDataType);
        const std::string& low = Cell(cells, 3);
        // A limit must pass both the text check and the conversion in the tag's own value type;
        // either failure rejects the row.
        if (!values.IsValidValueText(low) || !values.TextToBytes(low, entry.lowLimit))
            return AlarmError("Alarm id [%d]'s Low Limit is out of range.", shownNumber);
        // Only the two range options use a high limit, and low must not exceed high: low 10 with
        // high 10 passes, low 11 with high 10 fails.
        if (entry.rangeOption == ALARM_IN_RANGE || entry.rangeOption == ALARM_OUT_OF_RANGE) {
            const std::string& high = Cell(cells, 4);
            if (!values.IsValidValueText(high) || !values.TextToBytes(high, entry.highLimit))
                return AlarmError("Alarm id [%d]'s High Limit is out of range.", shownNumber);
            if (values.CompareValueTexts(low, high) > 0)
                return AlarmError("Alarm id [%d]'s High Limit should be greater than Low Limit.", shownNumber);
        }
    }
    // Unit and group are read only when sending is on; otherwise they stay as Reset left them,
    // whatever the cells hold.
    if (entry.sendMessage != 0) {
        const int64_t unit = DecimalOf(Cell(cells, 10));
        if (unit < 0 || unit > 4095)
            return AlarmError("Alarm id [%d]'s Unit Number is out of range.", shownNumber);
        const int64_t group = DecimalOf(Cell(cells, 9));
        if (group < 0 || group > 15)
            return AlarmError("Alarm id [%d]'s Group Number is out of range.", shownNumber);
        entry.unit = static_cast<uint16_t>(unit);
        entry.group = static_cast<uint16_t>(group);
    }
    // Inserting before the first larger number keeps the list sorted: with 1001 and 1005 present,
    // 1003 goes between them. The duplicate check above means no equal number is ever present.
    const auto place = std::find_if(alarms.begin(), alarms.end(),
                                    [&](const auto& alarm) { return alarm->number > entry.number; });
    alarms.insert(place, std::make_unique<CAlarmDatabaseList>(entry));
    return {};
}

// ---- messages ----------------------------------------------------------------------------

std::string ImportMessageRow(const std::vector<std::string>& cells, int32_t& replaceChoice,
                             const CMessageReplacePrompt& prompt, CMessageDatabaseListArray& messages)
{
    auto message = std::make_unique<CMessageDatabaseList>(false);
    // Column 0 is not range-checked; a non-numeric cell reads as 0 and gives
    // kFirstPanelMessageNumber itself.
    message->messageNumber = static_cast<uint32_t>(DecimalOf(Cell(cells, 0)) + kFirstPanelMessageNumber);
    // The three flags compare case-insensitively against YES and count anything that sorts at or
    // after it, so "Yes" gives 1 and "NO" gives 0.
    message->printMessage = IsNotBelowYes(Cell(cells, 1)) ? 1 : 0;
    if (const int size = CharSizeIndex(Cell(cells, 2)); size >= 0)
        message->charSize = size;
    message->textColour = PaletteColour(Cell(cells, 3));
    message->textBlink = IsNotBelowYes(Cell(cells, 4)) ? 1 : 0;
    message->backgroundColour = PaletteColour(Cell(cells, 5));
    message->backgroundBlink = IsNotBelowYes(Cell(cells, 6)) ? 1 : 0;
    // The texts are kept in a separate array as well, so LanguageCountOf can count them.
    std::array<std::string, kMessageLanguageCount> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i] = Cell(cells, 8 + i);
        message->languages[i].text = texts[i];
    }
    message->languageCount = LanguageCountOf(texts);

    // The list is kept sorted, so the scan stops at the first equal or larger number.
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        CMessageDatabaseList& existing = **it;
        if (existing.messageNumber == message->messageNumber) {
            // The prompt is shown only while the held choice is a single-message answer.
            // REPLACE_ALL, DO_NOT_REPLACE_ANY and CANCEL are kept for the rest of the import
            // without asking again.
            if (replaceChoice == MESSAGE_REPLACE || replaceChoice == MESSAGE_DO_NOT_REPLACE)
                replaceChoice = prompt ? prompt(message->messageNumber - kFirstPanelMessageNumber,
                                                existing.languages[0].text, message->languages[0].text)
                                       : MESSAGE_DO_NOT_REPLACE;
            // Only REPLACE and REPLACE_ALL copy the new row into the existing table; after any
            // other choice the old table stays, and the new one is freed on return.
            if (replaceChoice == MESSAGE_REPLACE || replaceChoice == MESSAGE_REPLACE_ALL)
                (void)existing.Copy(*message);
            return {};
        }
        // Inserting before the first larger number keeps the order: 3 goes between 2 and 5.
        if (existing.messageNumber > message->messageNumber) {
            messages.insert(it, std::move(message));
            return {};
        }
    }
    // Reached only when every number is smaller, or the list is empty.
    messages.push_back(std::move(message));
    return {};
}

// ---- tags --------------------------------------------------------------------------------

int32_t GetIoTypeFromText(const std::string& text)
{
    // "1", "PLC1", an empty cell and any unknown text all fall through to PLC1.
    const std::string trimmed = app_text::Trim(text);
    if (app_text::EqualNoCase(trimmed, "2") || app_text::EqualNoCase(trimmed, "PLC2"))
        return TAG_IO_PLC2;
    if (app_text::EqualNoCase(trimmed, "INTERNAL"))
        return TAG_IO_INTERNAL;
    if (app_text::EqualNoCase(trimmed, "EXPRESSION"))
        return TAG_IO_EXPRESSION;
    return TAG_IO_PLC1;
}

void ApplyInitialValue(CTagList& tag, const std::string& initialText, const std::string& retentiveText)
{
    // Clearing first means a re-import with empty cells removes an earlier initial value.
    tag.ClearInitialValue();
    const std::string initial = app_text::Trim(initialText);
    const std::string retentive = app_text::Trim(retentiveText);
    if (initial.empty() && retentive.empty())
        return;
    if (tag.m_nDataType != ASCII_STRING) {
        const CValueTypeUtilities values(tag.m_nDataType);
        // The value is kept only when the text is valid for the type and converts; otherwise the
        // tag simply has no initial value, and no error is reported.
        if (values.IsValidValueText(initial) && values.TextToBytes(initial, tag.m_initialValue))
            tag.m_bHasInitialValue = 1;
    } else if (initial.size() <= static_cast<size_t>(std::max(tag.m_nCharCount, 0))) {
        tag.m_strInitialText = initial;
        tag.m_bHasInitialValue = 1;
    }
    // Retentive is set only together with an initial value; an empty retentive cell leaves the
    // flag as ClearInitialValue left it.
    if (!retentive.empty() && tag.m_bHasInitialValue != 0)
        tag.m_bRetentive = IsNotBelowYes(retentive) ? 1 : 0;
}

int CTagRowImport::ValidateRowAddress(std::string& address, uint8_t dataType, int32_t& ioType, uint8_t* parsed,
                                      uint8_t& access, std::string& reason)
{
    // With only one driver there is no second PLC, so a PLC2 row is folded onto PLC1.
    const CPlcDetailsList* drivers = m_access.GetDrivers();
    if (drivers != nullptr && drivers->GetCount() == 1 && ioType == TAG_IO_PLC2)
        ioType = TAG_IO_PLC1;
    // NormalizePort maps the row's IO type to a port; 0 means there is none, and the address then
    // stays invalid.
    const int32_t port = drivers != nullptr ? drivers->NormalizePort(ioType) : 0;
    int status = PLC_ADDRESS_INVALID;
    if (port != 0) {
        // The validator works on a copy, so a failed attempt cannot alter the row's address before
        // the retry.
        std::string checked = address;
        status = m_access.ValidatePlcAddress(checked, dataType, parsed, access, 1, 2, port, false);
        // When the normalized port differs from the row's type, the address is tried once more
        // under the type as given.
        if (status != PLC_ADDRESS_VALID && port != ioType) {
            checked = address;
            status = m_access.ValidatePlcAddress(checked, dataType, parsed, access, 1, 2, ioType, false);
        }
        // On success the possibly rewritten address is handed back, and ioType becomes the
        // normalized port even when only the retry passed.
        if (status == PLC_ADDRESS_VALID) {
            address = checked;
            ioType = port;
        }
    }
    // A reason is chosen on every path; callers read it only when the status is not valid.
    reason = status == PLC_ADDRESS_WRONG_DATA_TYPE  ? "DataType Mismatch"
             : status == PLC_ADDRESS_WRONG_ACCESS ? "IO Type Mismatch"
                                                  : "Address is not valid or Unable to load Dll";
    return status;
}

std::string CTagRowImport::ImportTagRow(const std::vector<std::string>& cells, bool onlyAddresses)
{
    const std::string name = UpperTagName(app_text::Trim(Cell(cells, 0)));
    std::string address = Cell(cells, 2);
    // An unnamed row reports its address only, with no name to quote.
    if (name.empty())
        return "Tag Name is Empty" + std::string(kLineEnd) + address;
    if (name.size() > kMaxTagNameLength)
        return AddressError(name, address, kHeadAdd,
                            FormatString("Tag name exceeds maximum %d character limit.", static_cast<int>(kMaxTagNameLength)));
    // A '.' is refused in names.
    if (name.find('.') != std::string::npos)
        return AddressError(name, address, kHeadAdd, "TagName Can not contain '.'.");
    if (app_text::Trim(address).empty())
        return "Tag Address is Empty" + std::string(kLineEnd);

    int32_t ioType = GetIoTypeFromText(Cell(cells, 6));
    const int typeCell = DataTypeOfCell(Cell(cells, 1));
    // With onlyAddresses set, a row naming an existing tag re-points that tag's address. Without
    // it, an existing name is an error and the tag is not touched.
    if (CTagList* existing = m_access.FindTagByName(name, false); existing != nullptr) {
        if (!onlyAddresses)
            return AddressError(name, address, kHeadAdd, "Tag is already there in existing Tag DataBase.");
        if (typeCell < 0)
            return AddressError(name, address, kHeadConvert, DataTypeCellReason(typeCell), kRestored);
        // The address update needs the same data type, so the parsed address bytes fit the tag as
        // it is.
        if (typeCell != existing->m_nDataType)
            return AddressError(name, address, kHeadConvert,
                                "Given DataType does not match with existing one..Restored the old one.");
        // An existing tag cannot be turned into an expression tag here; every expression row for
        // it ends in an error.
        if (ioType == TAG_IO_EXPRESSION) {
            if (typeCell == ASCII_STRING)
                return ExpressionError(name, address, "Expression can not be of ASCII data type");
            return TagRowError(name, "and expression", address, kHeadAdd,
                               "Tag is already there in existing Tag DataBase.", nullptr);
        }
        if (ioType != TAG_IO_INTERNAL) {
            std::array<uint8_t, kAddressByteCount> parsed{};
            uint8_t access = existing->m_nAccess;
            std::string reason;
            // The existing access is passed in as a starting value. On failure the function
            // returns before any field of the tag is changed.
            if (ValidateRowAddress(address, existing->m_nDataType, ioType, parsed.data(), access, reason) !=
                PLC_ADDRESS_VALID)
                return AddressError(name, address, kHeadConvert, reason, kMadeInternal);
            existing->SetAddressBytes(kAddressByteCount, parsed.data());
            existing->m_nAccess = access;
        } else {
            // Internal tags keep no parsed address bytes.
            existing->FreeAddressBytes();
        }
        existing->m_strAddress = address;
        existing->m_nIoType = ioType;
        // The initial value is re-read from the row for the updated tag too.
        ApplyInitialValue(*existing, Cell(cells, 4), Cell(cells, 5));
        return {};
    }

    const uint32_t maxId = m_access.GetMaxTagId(false);
    // Ids after the highest one belong to the pending expression tags first, so each new tag skips
    // past them: highest 10 with 2 pending gives 13.
    const uint32_t tagId = maxId + 1 + static_cast<uint32_t>(m_pending.size());
    // Both the first free id and this tag's id must fit under kMaxTagId.
    if (maxId + 1 > kMaxTagId || tagId > kMaxTagId)
        return name + "  with address " + address + "  -- " + kHeadAdd + kLineEnd + "Reason: Maximum limit reached.";

    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = tagId;
    tag->m_strName = name;
    tag->m_strAddress = address;
    std::string error;
    // A row with a bad type is still imported, as a discrete internal tag, and the error text is
    // returned alongside it.
    if (typeCell < 0) {
        error = AddressError(name, address, kHeadConvert, DataTypeCellReason(typeCell), kMadeInternal);
        tag->m_nDataType = DISCRETE;
        MakeInternal(*tag);
    } else {
        tag->m_nDataType = static_cast<uint8_t>(typeCell);
        if (ioType == TAG_IO_EXPRESSION) {
            // Column 7 optionally names the tag that receives the expression's value.
            std::string writeTag = app_text::Trim(Cell(cells, 7));
            if (typeCell == ASCII_STRING) {
                error = ExpressionError(name, address, "Expression can not be of ASCII data type", kMadeInternal);
                MakeInternal(*tag);
            } else if (!writeTag.empty() && (writeTag.size() <= 4 || writeTag.compare(0, 2, "[[") != 0 ||
                                             writeTag.compare(writeTag.size() - 2, 2, "]]") != 0)) {
                error = ExpressionError(name, address, "Incorrect destination tag format", kMadeInternal);
                MakeInternal(*tag);
            } else {
                tag->m_nIoType = TAG_IO_EXPRESSION;
                // The address cell holds the expression text for these rows, so the address field
                // is emptied.
                tag->m_strExpression = address;
                tag->m_strAddress.clear();
                tag->m_strBaseTagName =
                    writeTag.empty() ? std::string() : UpperTagName(app_text::Trim(writeTag.substr(2, writeTag.size() - 4)));
                tag->m_bNoBaseTag = tag->m_strBaseTagName.empty() ? 1 : 0;
                ApplyInitialValue(*tag, Cell(cells, 4), Cell(cells, 5));
                // Expression tags are parsed and checked only in the closing steps, once every
                // row's tags exist, so they wait here and skip the project add below.
                m_pending.Add(std::move(tag));
                return {};
            }
        } else if (ioType == TAG_IO_INTERNAL) {
            tag->m_nIoType = TAG_IO_INTERNAL;
        } else {
            std::array<uint8_t, kAddressByteCount> parsed{};
            // New tags start as read-write; the validator may narrow the access.
            uint8_t access = TAG_ACCESS_READ_WRITE;
            std::string reason;
            if (ValidateRowAddress(address, tag->m_nDataType, ioType, parsed.data(), access, reason) ==
                PLC_ADDRESS_VALID) {
                tag->m_strAddress = address;
                tag->m_nIoType = ioType;
                tag->m_nAccess = access;
                tag->SetAddressBytes(kAddressByteCount, parsed.data());
            } else {
                error = AddressError(name, address, kHeadConvert, reason, kMadeInternal);
                MakeInternal(*tag);
            }
        }
    }
    // The character count must be set before ApplyInitialValue, which checks the initial text's
    // length against it.
    if (tag->m_nDataType == ASCII_STRING) {
        const std::string& count = Cell(cells, 3);
        // An empty cell gives 2; other text is clamped to 2..126 (a non-number reads as 0 and
        // gives 2) and then rounded up to even, so 7 becomes 8.
        int32_t characters = count.empty() ? 2 : static_cast<int32_t>(std::clamp<int64_t>(DecimalOf(count), 2, 126));
        characters += characters % 2;
        tag->m_nCharCount = characters;
    }
    ApplyInitialValue(*tag, Cell(cells, 4), Cell(cells, 5));
    // Non-expression tags join the project list at once, even when they carry a warning.
    GetProjectTagList().Add(std::move(tag));
    return error;
}

void CTagRowImport::ClearPending()
{
    m_pending.DeleteAll();
    // m_takenOver is cleared with the pending list, so no pointers from an earlier run are left
    // for the last two steps.
    m_takenOver.clear();
}

void CTagRowImport::DiscardPending(size_t index, uint32_t& errorNumber, std::string& log, const std::string& reason)
{
    // The log entry is written first, while the tag and its expression still exist. The
    // post-increment gives this entry the current number.
    log += ClosingEntry(errorNumber++, *m_pending[index], reason);
    (void)m_pending.Remove(index);
}

void CTagRowImport::CheckPendingExpressions(uint32_t& errorNumber, std::string& log)
{
    // The index advances only when a tag passes; after a removal the next tag has moved into the
    // same index.
    for (size_t i = 0; i < m_pending.size();) {
        CTagList& tag = *m_pending[i];
        // Old tokens are deleted first, so each tag is parsed from its text afresh.
        DeleteExpressionTokens(tag.m_expressionTokens);
        std::string reason;
        const int result = ParseImportedExpression(tag.m_expressionTokens, tag.m_strExpression, &reason);
        if (result == EXPR_IMPORT_PARSED) {
            ++i;
            continue;
        }
        // An empty expression gets a fixed reason; any other failure uses the parser's reason.
        DiscardPending(i, errorNumber, log, result == EXPR_IMPORT_EMPTY ? "Expression can not be empty" : reason);
    }
}

void CTagRowImport::CheckPendingEmbeddedTags(uint32_t& errorNumber, std::string& log)
{
    const CTagListArray& project = GetProjectTagList();
    for (size_t i = 0; i < m_pending.size();) {
        CTagList& tag = *m_pending[i];
        std::string missing;
        for (const COpratOprand& token : tag.m_expressionTokens)
            if (token.m_nCode == EXPR_TAG && FindTagIdInLists(token.m_strTagName, m_pending, project) < 0) {
                missing = token.m_strTagName;
                break;
            }
        // A write tag that exists nowhere could never receive the value either.
        if (missing.empty() && !tag.m_strBaseTagName.empty() &&
            FindTagIdInLists(tag.m_strBaseTagName, m_pending, project) < 0)
            missing = tag.m_strBaseTagName;
        // The by-name resolve runs only after every name was found, and it can still fail and fill
        // in the missing name itself.
        if (missing.empty() && tag.ResolveExpressionTagsByName(&missing, m_pending, project)) {
            ++i;
            continue;
        }
        DiscardPending(i, errorNumber, log, FormatString("The embedded tag %s does not exist.", missing.c_str()));
    }
}

void CTagRowImport::CheckPendingExpressionSyntax(uint32_t& errorNumber, std::string& log)
{
    // Both the operand count and the operator count are limited to 40 each.
    constexpr int kMaxCount = 40;
    for (size_t i = 0; i < m_pending.size();) {
        CTagList& tag = *m_pending[i];
        int operators = 0;
        int operands = 0;
        std::string reason;
        if (!CountExpressionTokens(tag.m_expressionTokens, &operators, &operands)) {
            reason = "Expression syntax is incorrect";
        } else if (operands > kMaxCount) {
            reason = FormatString("Maximum operand can not be more that %d", kMaxCount);
        } else if (operators > kMaxCount) {
            reason = FormatString("Maximum operators can not be more that %d", kMaxCount);
        } else {
            // Only the checker's outcome is used; every unlisted outcome is reported as a syntax
            // error.
            CExpressionChecker checker(nullptr, tag.m_nTagId);
            switch (checker.ValidateExpression(tag.m_expressionTokens)) {
            case EXPR_VALID: break;
            case EXPR_UNBALANCED_IF: reason = "Unbalanced IF-clause"; break;
            case EXPR_UNBALANCED_PARENTHESES: reason = "Unbalanced parentheses"; break;
            case EXPR_EMPTY: reason = "Expression can not be empty"; break;
            case EXPR_SYNTAX_ERROR:
            case EXPR_TOO_LONG:
            default: reason = "Expression syntax is incorrect"; break;
            }
        }
        if (reason.empty()) {
            ++i;
            continue;
        }
        DiscardPending(i, errorNumber, log, reason);
    }
}

void CTagRowImport::TakeOverPendingTags()
{
    CTagListArray& project = GetProjectTagList();
    m_takenOver.clear();
    // Names are resolved while every pending tag is still in m_pending, so references between
    // pending tags and to project tags are both found.
    for (CTagList* tag : m_pending)
        (void)tag->ResolveExpressionTagsByName(nullptr, m_pending, project);
    while (!m_pending.empty()) {
        // Taking from the front keeps the pending order in the project list and in m_takenOver.
        std::unique_ptr<CTagList> tag = m_pending.Remove(0);
        tag->m_strExpression.clear();
        // The pointer Add returns is kept, since the last two steps work on the tags where they
        // now live.
        m_takenOver.push_back(project.Add(std::move(tag)));
    }
    // Runs only after all tags have moved, so each refresh sees every taken-over tag in the
    // project.
    for (CTagList* tag : m_takenOver)
        tag->RefreshExpressionTexts(project);
}

void CTagRowImport::CheckRecursiveExpressions(uint32_t& errorNumber, std::string& log)
{
    CTagListArray& project = GetProjectTagList();
    // Whether the expression of tag leads back to target through expression tags.
    std::function<bool(const CTagList&, uint32_t, std::set<uint32_t>&)> refersTo =
        [&](const CTagList& tag, uint32_t target, std::set<uint32_t>& seen) {
            for (const COpratOprand& token : tag.m_expressionTokens) {
                if (token.m_nCode != EXPR_TAG)
                    continue;
                if (token.m_nTagId == target)
                    return true;
                // The seen set lets a cycle that does not pass through the target end the search
                // instead of looping, as in A to B to C to B.
                if (!seen.insert(token.m_nTagId).second)
                    continue;
                const CTagList* inner = project.FindById(token.m_nTagId);
                // Only expression tags are followed further; other tags have no tokens that could
                // lead back.
                if (inner != nullptr && inner->m_nIoType == TAG_IO_EXPRESSION && refersTo(*inner, target, seen))
                    return true;
            }
            return false;
        };
    for (auto it = m_takenOver.begin(); it != m_takenOver.end();) {
        CTagList* tag = *it;
        std::set<uint32_t> seen;
        // For example, A's expression uses B and B's expression uses A: searching from A reaches B
        // and then A, so A is removed.
        if (!refersTo(*tag, tag->m_nTagId, seen)) {
            ++it;
            continue;
        }
        log += FormatString("%u  ", errorNumber++) + "Tag with TagName " + tag->m_strName + " and expression " +
               tag->m_strExpression + "  -- Unable to evaluate expression" + kLineEnd +
               "Expression is recursive; Please make sure that write tag does not appear in expression or expression "
               "does not include tag name for which it is being defined." +
               kLineEnd;
        // Its uses are counted only after this check, so there is nothing to release.
        for (size_t i = 0; i < project.size(); ++i)
            if (project[i] == tag) {
                (void)project.Remove(i);
                break;
            }
        // erase returns the next position, so the loop carries on without skipping a tag.
        it = m_takenOver.erase(it);
    }
}

void CTagRowImport::CountImportedExpressionUses()
{
    for (CTagList* tag : m_takenOver) {
        // Tags already in use are skipped, so each one is counted at most once.
        if (tag->m_nIoType != TAG_IO_EXPRESSION || tag->m_nUseCount != 0)
            continue;
        UpdateExpressionTagUseCounts(m_access, true, false, tag->m_expressionTokens);
        // The write tag gains one use when the expression has one.
        if (tag->m_bNoBaseTag == 0)
            if (CTagList* writeTag = m_access.GetTagById(tag->m_nBaseTagId, false); writeTag != nullptr)
                ++writeTag->m_nUseCount;
    }
    // The pointers are dropped after counting, so this must be the last step to use them.
    m_takenOver.clear();
}

void CTagRowImport::FinishImport(uint32_t& errorNumber, std::string& log)
{
    // Each check needs the one before it: tokens exist, then names resolve, then syntax is checked
    // on resolved tokens. Recursion can be found only once the ids are in the project, and
    // counting comes last so removed tags are never counted.
    CheckPendingExpressions(errorNumber, log);
    CheckPendingEmbeddedTags(errorNumber, log);
    CheckPendingExpressionSyntax(errorNumber, log);
    TakeOverPendingTags();
    CheckRecursiveExpressions(errorNumber, log);
    CountImportedExpressionUses();
}
