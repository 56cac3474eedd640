#pragma once
// Worksheets in the workbook format of the office suites: one sheet written
// with libxlsxwriter, and the first sheet of a workbook read with minizip and
// expat (its cell values, shared and inline strings, the used area).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// One cell as read: its kind decides its text (GetExcelCellText).
struct XlsxCell {
    enum Kind : uint8_t { Empty, Number, Text, Other };
    Kind kind = Empty;
    double number = 0.0;
    std::string text;
};

/// The cells of a sheet by 1-based row and column, and the area they use.
class XlsxSheet {
public:
    /// 1-based; 0 while the sheet holds no cell.
    [[nodiscard]] uint32_t FirstRow() const { return m_firstRow; }
    [[nodiscard]] uint32_t FirstColumn() const { return m_firstColumn; }
    [[nodiscard]] uint32_t RowCount() const { return m_cells.empty() ? 0 : m_lastRow - m_firstRow + 1; }
    [[nodiscard]] uint32_t ColumnCount() const { return m_cells.empty() ? 0 : m_lastColumn - m_firstColumn + 1; }
    /// Null for a cell the sheet does not hold.
    [[nodiscard]] const XlsxCell* At(uint32_t row, uint32_t column) const;
    void Put(uint32_t row, uint32_t column, XlsxCell cell);
    [[nodiscard]] bool Empty() const { return m_cells.empty(); }

private:
    std::map<std::pair<uint32_t, uint32_t>, XlsxCell> m_cells;
    uint32_t m_firstRow = 0, m_firstColumn = 0, m_lastRow = 0, m_lastColumn = 0;
};

/// Writes the rows (each a row of cell texts from A1 on, empty texts left
/// blank) as the only sheet of a new workbook, replacing the file atomically.
/// False, the old file kept, with the reason in error.
[[nodiscard]] bool WriteXlsxSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                                  std::string* error = nullptr);
/// Reads the first worksheet. False, with the reason, when the file is no
/// workbook or is damaged; nothing past an entry's end is read.
[[nodiscard]] bool ReadXlsxFirstSheet(const std::string& path, XlsxSheet& sheet, std::string* error = nullptr);

/// "A" .. "Z", "AA" .. for a 1-based column.
[[nodiscard]] std::string ExcelColumnLetters(uint32_t column);
/// A cell as text: a number rounded to an integer, a string as it is, any
/// other kind empty; trimmed. asName: an empty text gives the cell's address.
[[nodiscard]] std::string GetExcelCellText(const XlsxSheet& sheet, uint32_t row, uint32_t column, bool asName);
