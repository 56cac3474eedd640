/*
 * Reads the first worksheet of a workbook package and writes a workbook that holds a single sheet.
 * Reading opens the archive with minizip, finds the first sheet's relation id in xl/workbook.xml,
 * resolves it through xl/_rels/workbook.xml.rels to an entry name, loads the optional
 * xl/sharedStrings.xml and then streams the sheet's XML into an XlsxSheet. Each XML part goes
 * through ParseXml with its own handler struct: its Start, End and Text members receive expat's
 * callbacks, and its error field carries a content problem back out. Writing builds the workbook
 * with libxlsxwriter in a temporary file and then replaces the target with its bytes.
 */
#include "databases/XlsxWorkbook.h"

#include <expat.h>
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

namespace {

// The sheet limits of the format; a reference beyond them marks a damaged file.
constexpr uint32_t kMaxRows = 1048576;
// Both limits bound ParseCellReference and the row numbers SheetHandler accepts. WriteXlsxSheet
// refuses more than kMaxRows rows, and it fails when a non-empty cell has a 0-based column index
// of kMaxColumns or more.
constexpr uint32_t kMaxColumns = 16384;
/// Larger entries are refused rather than unpacked (a packed bomb stays packed).
constexpr uint64_t kMaxEntryBytes = 256u * 1024u * 1024u;

// Hands the archive handle to unique_ptr, so every return path of ReadXlsxFirstSheet closes it.
struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};
using UnzipFile = std::unique_ptr<void, UnzipCloser>;

/// The entry's bytes; false when missing (found false) or unreadable.
bool ReadEntry(unzFile zip, const std::string& name, std::string& bytes, bool& found, std::string& error)
{
    // Locating also makes the entry the current one, and the info, open, read and close calls
    // below all act on it. A missing entry sets found false with no error text, so callers can
    // treat optional parts as absent rather than damaged.
    found = unzLocateFile(zip, name.c_str(), 0) == UNZ_OK;
    if (!found)
        return false;
    unz_file_info info{};
    // An entry whose header declares more than kMaxEntryBytes is reported like an unreadable one
    // before any byte is unpacked. found stays true, so the caller reports this reason.
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxEntryBytes) {
        error = "the entry " + name + " cannot be read";
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        error = "the entry " + name + " cannot be opened";
        return false;
    }
    // The buffer is sized from the header's uncompressed size, so a read that returns fewer bytes
    // leaves read below bytes.size() and counts as damage.
    bytes.assign(info.uncompressed_size, '\0');
    // An empty entry is not read at all; read 0 then equals the size 0 and passes the check below.
    const int read = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    const int closed = unzCloseCurrentFile(zip);  // UNZ_CRCERROR when the data is damaged
    // Both results are checked: a short read shows a truncated entry, while a bad checksum is only
    // reported when the entry is closed.
    if (read != static_cast<int>(bytes.size()) || closed != UNZ_OK) {
        error = "the entry " + name + " is damaged";
        return false;
    }
    return true;
}

/// One expat run with a handler object whose Start, End and Text members it calls.
template <typename Handler>
bool ParseXml(const std::string& bytes, Handler& handler, const std::string& name, std::string& error)
{
    // The parser is created without namespace processing, so element and attribute names arrive
    // with their prefixes (such as r:id). The unique_ptr frees it on every return.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser) {
        error = "out of memory";
        return false;
    }
    // The handler's address is the user data. The capture-free lambdas convert to the C callback
    // pointers expat needs and cast that address back to Handler.
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            static_cast<Handler*>(data)->Start(element, attributes);
        },
        [](void* data, const XML_Char* element) { static_cast<Handler*>(data)->End(element); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<Handler*>(data)->Text(text, length);
    });
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR) {
        error = FormatString("%s: %s at line %lu", name.c_str(), XML_ErrorString(XML_GetErrorCode(parser.get())),
                             static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())));
        return false;
    }
    // Handlers record content problems without stopping expat, so their error is only looked at
    // after the whole entry has been parsed.
    if (!handler.error.empty()) {
        error = name + ": " + handler.error;
        return false;
    }
    return true;
}

// expat passes attributes as a null-terminated array of alternating names and values. This returns
// the value of the first exact name match, or null when there is none.
const char* Attribute(const XML_Char** attributes, const char* name)
{
    for (size_t i = 0; attributes[i] != nullptr; i += 2)
        if (std::string_view(attributes[i]) == name)
            return attributes[i + 1];
    return nullptr;
}

/// The local name of an element (namespace prefix dropped).
std::string_view Local(const XML_Char* element)
{
    // "x:sheet" gives "sheet", and a name without a colon is returned unchanged.
    std::string_view name(element);
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Keeps the r:id of the first sheet element that has one; later sheets are ignored because the
// field is only set while it is empty. The attribute is matched by its literal prefixed name.
struct WorkbookHandler {
    std::string firstSheetRelation;
    std::string error;
    void Start(const XML_Char* element, const XML_Char** attributes)
    {
        if (Local(element) == "sheet" && firstSheetRelation.empty())
            if (const char* id = Attribute(attributes, "r:id"))
                firstSheetRelation = id;
    }
    void End(const XML_Char*) {}
    void Text(const XML_Char*, int) {}
};

// Takes the Target of a Relationship whose Id equals wanted; when several match, the last one
// wins. ReadXlsxFirstSheet only runs it when wanted is not empty.
struct RelationsHandler {
    std::string wanted;
    std::string target;
    std::string error;
    void Start(const XML_Char* element, const XML_Char** attributes)
    {
        if (Local(element) != "Relationship")
            return;
        const char* id = Attribute(attributes, "Id");
        const char* where = Attribute(attributes, "Target");
        if (id != nullptr && where != nullptr && wanted == id)
            target = where;
    }
    void End(const XML_Char*) {}
    void Text(const XML_Char*, int) {}
};

/// The shared strings: each <si>'s text runs, phonetic runs left out.
struct SharedStringsHandler {
    std::vector<std::string> strings;
    std::string error;
    // Depth of open rPh elements; the text of any t inside one of them is skipped.
    int phonetic = 0;
    bool inText = false;
    // Each si starts a new string, and every t run inside it appends to that string, so rich text
    // split into runs joins up: runs "Ab" and "c" give "Abc". A t before any si is ignored because
    // strings is still empty.
    void Start(const XML_Char* element, const XML_Char**)
    {
        const std::string_view name = Local(element);
        if (name == "si")
            strings.emplace_back();
        else if (name == "rPh")
            ++phonetic;
        else if (name == "t")
            inText = phonetic == 0 && !strings.empty();
    }
    void End(const XML_Char* element)
    {
        const std::string_view name = Local(element);
        if (name == "rPh")
            --phonetic;
        else if (name == "t")
            inText = false;
    }
    void Text(const XML_Char* text, int length)
    {
        if (inText)
            strings.back().append(text, static_cast<size_t>(length));
    }
};

/// "B12" into column 2, row 12; false when the reference is no cell reference.
bool ParseCellReference(std::string_view reference, uint32_t& row, uint32_t& column)
{
    // Letters are read as base 26 with A as 1 and no zero digit, capped at four letters and eight
    // digits. "XFD1" gives 24 * 26 * 26 + 6 * 26 + 4 = 16384, the last allowed column, while
    // "XFE1" gives 16385 and is refused. Lowercase letters stop the letter loop and so fail the
    // end check.
    size_t i = 0;
    uint64_t col = 0;
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 4)
        col = col * 26 + static_cast<uint64_t>(reference[i++] - 'A' + 1);
    uint64_t number = 0;
    const size_t digits = i;
    while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && i - digits < 8)
        number = number * 10 + static_cast<uint64_t>(reference[i++] - '0');
    // The reference fails when characters remain (including a fifth letter or a ninth digit), when
    // no letter or no digit was read, or when the column or row lies outside the sheet limits. row
    // and column are then left unchanged.
    if (i != reference.size() || digits == 0 || i == digits || col > kMaxColumns || number == 0 || number > kMaxRows)
        return false;
    row = static_cast<uint32_t>(number);
    column = static_cast<uint32_t>(col);
    return true;
}

// Streams one worksheet into sheet. row and column track the position of the current cell, type
// and value collect its t attribute and its text, and the flags say which element's text is being
// read. A cell is stored when its c element closes.
struct SheetHandler {
    const std::vector<std::string>* shared = nullptr;
    XlsxSheet* sheet = nullptr;
    std::string error;
    uint32_t row = 0;
    uint32_t column = 0;
    std::string type;
    std::string value;
    bool inCell = false, inValue = false, inInline = false, hasValue = false;

    void Start(const XML_Char* element, const XML_Char** attributes)
    {
        const std::string_view name = Local(element);
        if (name == "row") {
            const char* number = Attribute(attributes, "r");
            // A row without r follows the previous one; an r that is not a number parses as 0 and
            // is refused. An out-of-range row only records the error: parsing goes on, but End
            // stores no further cell once error is set.
            const uint64_t next = number != nullptr ? std::strtoull(number, nullptr, 10) : uint64_t{row} + 1;
            if (next == 0 || next > kMaxRows)
                error = "a row number lies outside the sheet";
            row = static_cast<uint32_t>(next);
            // Cells without a reference count their column from 1 again in each row.
            column = 0;
        } else if (name == "c") {
            inCell = true;
            hasValue = false;
            value.clear();
            const char* t = Attribute(attributes, "t");
            // A cell without a t attribute is read as a number.
            type = t != nullptr ? t : "n";
            if (const char* reference = Attribute(attributes, "r")) {
                uint32_t cellRow = 0;
                // A valid reference sets the column and also the row, overriding the row element's
                // number. An invalid one records the error and leaves the position as it was.
                if (!ParseCellReference(reference, cellRow, column))
                    error = std::string("the cell reference \"") + reference + "\" is not valid";
                else
                    row = cellRow;
            } else {
                ++column;
            }
            // A cell that comes before any row element is placed in row 1.
            if (row == 0)
                row = 1;
        } else if (inCell && name == "v") {
            // Only a v or is element marks the cell as holding a value, so a c with neither, such
            // as one carrying only a style, is not stored.
            inValue = true;
            hasValue = true;
        } else if (inCell && name == "is") {
            inInline = true;
            hasValue = true;
        } else if (inInline && name == "t") {
            inValue = true;
        }
    }

    void End(const XML_Char* element)
    {
        const std::string_view name = Local(element);
        if (name == "v" || name == "t") {
            inValue = false;
        } else if (name == "is") {
            inInline = false;
        } else if (name == "c") {
            inCell = false;
            // The cell is stored only when it has a value, no error has been recorded and its
            // column lies within 1..kMaxColumns. A second cell at the same position replaces the
            // first.
            if (hasValue && error.empty() && column >= 1 && column <= kMaxColumns)
                sheet->Put(row, column, MakeCell());
        }
    }

    void Text(const XML_Char* text, int length)
    {
        if (inValue)
            value.append(text, static_cast<size_t>(length));
    }

    // Turns the collected type and text into a cell. "s" looks up the shared string by index,
    // "str" and "inlineStr" take the text as it is, "n" parses a number, and every other type
    // becomes Other with no value.
    XlsxCell MakeCell()
    {
        XlsxCell cell;
        if (type == "s") {
            char* end = nullptr;
            const unsigned long index = std::strtoul(value.c_str(), &end, 10);
            // With two shared strings, "1" is the last valid index and "2" records the error,
            // which then makes ParseXml fail. Text that does not start with a number is refused
            // the same way.
            if (end == value.c_str() || index >= shared->size()) {
                error = "a shared string index lies outside the shared strings";
                return cell;
            }
            cell.kind = XlsxCell::Text;
            cell.text = (*shared)[index];
        } else if (type == "str" || type == "inlineStr") {
            cell.kind = XlsxCell::Text;
            cell.text = value;
        } else if (type == "n") {
            char* end = nullptr;
            cell.number = std::strtod(value.c_str(), &end);
            // An empty or non-numeric v gives Empty rather than the number 0.
            cell.kind = end != value.c_str() ? XlsxCell::Number : XlsxCell::Empty;
        } else {
            cell.kind = XlsxCell::Other;  // Boolean, error, date
        }
        return cell;
    }
};

// Relationship targets are relative to the xl folder unless they start with a slash.
// "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both give "xl/worksheets/sheet2.xml".
// Without a target, the usual first-sheet name is tried.
std::string SheetEntryName(const std::string& target)
{
    if (target.empty())
        return "xl/worksheets/sheet1.xml";
    if (target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

}  // namespace

const XlsxCell* XlsxSheet::At(uint32_t row, uint32_t column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

// The used area grows with each cell: Put(3, 2) and then Put(1, 5) give rows 1..3 and columns
// 2..5, so RowCount is 3 and ColumnCount is 4. Putting the same position again replaces the cell
// and leaves the area as it is.
void XlsxSheet::Put(uint32_t row, uint32_t column, XlsxCell cell)
{
    if (m_cells.empty()) {
        m_firstRow = m_lastRow = row;
        m_firstColumn = m_lastColumn = column;
    } else {
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        m_firstColumn = std::min(m_firstColumn, column);
        m_lastColumn = std::max(m_lastColumn, column);
    }
    m_cells[{row, column}] = std::move(cell);
}

// The target file is only touched by the final AtomicReplace, so any earlier failure leaves it as
// it was.
bool WriteXlsxSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows, std::string* error)
{
    const auto fail = [&](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    if (rows.size() > kMaxRows)
        return fail("too many rows for one sheet");
    const std::string folder = plat::RunTempFolder();
    if (folder.empty())
        return fail("no temporary folder");
    // The counter gives each call in the process its own temporary name: sheet1.xlsx, sheet2.xlsx
    // and so on.
    static int serial = 0;
    const std::string temporary = folder + FormatString("sheet%d.xlsx", ++serial);
    // Removes the temporary file on every return, after a success as well as after a failure.
    struct Remover {
        std::string path;
        ~Remover() { std::filesystem::remove(path); }
    } remover{temporary};

    // libxlsxwriter only writes the file when the workbook is closed.
    lxw_workbook* workbook = workbook_new(temporary.c_str());
    if (workbook == nullptr)
        return fail("the workbook cannot be made");
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    bool written = worksheet != nullptr;
    // Row and column indexes are 0-based, so rows[0][0] lands in A1. The loops stop at the first
    // failed write, and empty texts are not written, leaving those cells blank.
    for (size_t r = 0; written && r < rows.size(); ++r)
        for (size_t c = 0; written && c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                written = c < kMaxColumns && worksheet_write_string(worksheet, static_cast<lxw_row_t>(r),
                                                                    static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                                                                    nullptr) == LXW_NO_ERROR;
    // Close runs even after a failed write so the workbook is freed. A write failure is then
    // reported in preference to any close error.
    const lxw_error closed = workbook_close(workbook);
    if (!written)
        return fail("a cell cannot be written");
    if (closed != LXW_NO_ERROR)
        return fail(lxw_strerror(closed));
    std::vector<uint8_t> bytes;
    std::string reason;
    // The temporary file's bytes are read whole and handed to AtomicReplace, which puts them at
    // path.
    if (!plat::ReadWholeFile(temporary, bytes, &reason) || !plat::AtomicReplace(path, bytes, &reason))
        return fail(reason);
    return true;
}

// Everything is read into a local sheet that is moved into sheet only at the end, so sheet keeps
// its old contents on every failure. Only the workbook part and the worksheet itself are required.
bool ReadXlsxFirstSheet(const std::string& path, XlsxSheet& sheet, std::string* error)
{
    std::string reason;
    const auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    // An archive minizip cannot open, such as a plain text file, is reported as no workbook.
    UnzipFile zip(unzOpen64(path.c_str()));
    if (!zip)
        return fail("the file is no workbook");
    bool found = false;
    std::string bytes;
    WorkbookHandler workbook;
    if (!ReadEntry(zip.get(), "xl/workbook.xml", bytes, found, reason))
        return fail(found ? reason : "the workbook part is missing");
    if (!ParseXml(bytes, workbook, "xl/workbook.xml", reason))
        return fail(reason);
    RelationsHandler relations;
    relations.wanted = workbook.firstSheetRelation;
    // Without a relation id, the relations are not read and target stays empty. A missing
    // relations part is allowed, but one that exists and cannot be read fails the whole read.
    if (!relations.wanted.empty()) {
        if (ReadEntry(zip.get(), "xl/_rels/workbook.xml.rels", bytes, found, reason)) {
            if (!ParseXml(bytes, relations, "xl/_rels/workbook.xml.rels", reason))
                return fail(reason);
        } else if (found) {
            return fail(reason);
        }
    }
    SharedStringsHandler shared;
    // Shared strings are optional. Without them the list stays empty, and any cell of type "s"
    // then fails its index check.
    if (ReadEntry(zip.get(), "xl/sharedStrings.xml", bytes, found, reason)) {
        if (!ParseXml(bytes, shared, "xl/sharedStrings.xml", reason))
            return fail(reason);
    } else if (found) {
        return fail(reason);
    }
    const std::string sheetName = SheetEntryName(relations.target);
    if (!ReadEntry(zip.get(), sheetName, bytes, found, reason))
        return fail(found ? reason : "the first worksheet is missing");
    XlsxSheet read;
    SheetHandler cells;
    cells.shared = &shared.strings;
    cells.sheet = &read;
    if (!ParseXml(bytes, cells, sheetName, reason))
        return fail(reason);
    sheet = std::move(read);
    return true;
}

// Columns become letters in base 26 with no zero digit. For 28, (28 - 1) % 26 = 1 gives "B", then
// (28 - 1) / 26 = 1 gives "A", so the result is "AB". 26 gives "Z", and 0 gives an empty string.
std::string ExcelColumnLetters(uint32_t column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::string GetExcelCellText(const XlsxSheet& sheet, uint32_t row, uint32_t column, bool asName)
{
    std::string text;
    if (const XlsxCell* cell = sheet.At(row, column); cell != nullptr) {
        if (cell->kind == XlsxCell::Number)
            text = FormatString("%1.0f", cell->number);
        else if (cell->kind == XlsxCell::Text)
            text = cell->text;
    }
    text = app_text::Trim(text);
    if (text.empty() && asName)
        text = ExcelColumnLetters(column) + std::to_string(row);
    return text;
}
