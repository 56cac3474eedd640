/*
 * Keeps one program-wide list of compile error records in a function-local static vector and
 * answers queries against it. Adding appends a fixed-size record whose message is cut to fit.
 * Removing, by screen or all at once, keeps the remaining records in order. Row queries match the
 * screen, rung and row exactly and give a mark and the joined messages. CollectAllCompileErrors
 * turns the records into owned CCompileErrorItem lists grouped under the screens given, and
 * FormatCompileErrorLine builds the text shown for one item.
 */
#include "ladder/model/CompileErrors.h"

#include <algorithm>
#include <cstring>

#include "app/AppMessages.h"
#include "app/TextUtil.h"

CCompileErrorItem::CCompileErrorItem(int32_t rungNumber, int32_t row, int32_t column, std::string message,
                                     int32_t kind)
    : m_nRow(row), m_nColumn(column), m_nRungNumber(rungNumber), m_strMessage(std::move(message)), m_nKind(kind)
{
}

namespace {

// The static is created on first use and lives for the whole program; every function here shares
// it.
std::vector<CompileErrorRecord>& Records()
{
    static std::vector<CompileErrorRecord> records;
    return records;
}

// The column is not compared, so every column of a row counts as the same place.
bool AtPlace(const CompileErrorRecord& record, uint8_t screenNumber, uint32_t rungNumber, uint8_t row)
{
    return record.screenNumber == screenNumber && record.rungNumber == rungNumber && record.row == row;
}

// Bytes of the text that fit the field, cut at a character boundary.
size_t FittingBytes(const std::string& text)
{
    // Keeps at most 299 bytes so that the zero-filled array stays terminated.
    size_t length = std::min(text.size(), CompileErrorRecord::kMessageSize - 1);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split. Example:
    // with a two-byte character at 298 and 299 of a 305-byte text, text[299] is a continuation
    // byte, so the length becomes 298 and the whole character is left out. Text that fits whole is
    // never trimmed.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

}  // namespace

const std::vector<CompileErrorRecord>& GetCompileErrorRecords() { return Records(); }

void AddCompileErrorRecord(uint8_t screenNumber, uint32_t rungNumber, uint8_t row, uint8_t column, uint8_t kind,
                           const std::string& message)
{
    CompileErrorRecord record;
    record.screenNumber = screenNumber;
    record.rungNumber = rungNumber;
    record.row = row;
    record.column = column;
    record.kind = kind;
    // Only the fitting bytes are copied; the rest of the array keeps its zeros, which end the
    // string.
    std::memcpy(record.message, message.data(), FittingBytes(message));
    Records().push_back(record);
}

void RemoveScreenCompileErrors(uint8_t screenNumber)
{
    std::erase_if(Records(), [screenNumber](const CompileErrorRecord& r) { return r.screenNumber == screenNumber; });
}

void ClearCompileErrors() { Records().clear(); }

int GetRowMark(uint8_t screenNumber, uint32_t rungNumber, uint8_t row)
{
    int mark = ROW_MARK_NONE;
    // The first error found returns at once. A warning is only remembered, since an error later in
    // the list outranks it.
    for (const CompileErrorRecord& record : Records()) {
        if (!AtPlace(record, screenNumber, rungNumber, row))
            continue;
        if (record.kind != COMPILE_WARNING)
            return ROW_MARK_ERROR;
        mark = ROW_MARK_WARNING;
    }
    return mark;
}

std::string GetRowMessages(std::string& text, uint8_t screenNumber, uint32_t rungNumber, uint8_t row, int* mark)
{
    text.clear();
    // Messages are joined in insertion order, each ended by a line feed. An empty place gives
    // empty text.
    for (const CompileErrorRecord& record : Records())
        if (AtPlace(record, screenNumber, rungNumber, row)) {
            text += record.message;
            text += '\n';
        }
    if (mark != nullptr)
        *mark = GetRowMark(screenNumber, rungNumber, row);
    // Returns a copy of the filled text, so callers can use either.
    return text;
}

std::vector<CScreenCompileErrors> CollectAllCompileErrors(const std::vector<std::pair<uint8_t, std::string>>& screens)
{
    std::vector<CScreenCompileErrors> result;
    // Result lists follow the order of the screens given. With a repeated screen number, find_if
    // always picks the first, so the later list stays empty.
    for (const auto& [number, title] : screens) {
        CScreenCompileErrors screen;
        screen.screenNumber = number;
        screen.title = title;
        result.push_back(std::move(screen));
    }
    for (const CompileErrorRecord& record : Records()) {
        auto screen = std::find_if(result.begin(), result.end(), [&](const CScreenCompileErrors& s) {
            return s.screenNumber == record.screenNumber;
        });
        // A record of a screen not given is dropped.
        if (screen == result.end())
            continue;
        // The message array converts up to its terminator, and the unsigned row, column and rung
        // are widened to the item's int32 fields.
        screen->items.push_back(std::make_unique<CCompileErrorItem>(
            static_cast<int32_t>(record.rungNumber), record.row, record.column, record.message, record.kind));
    }
    return result;
}

std::string FormatCompileErrorLine(const std::string& screenTitle, const CCompileErrorItem& item)
{
    if (!item.HasPlace())
        return item.m_strMessage;
    return FormatString("%s - %s", screenTitle.c_str(), item.m_strMessage.c_str());
}
