#pragma once
// Compile errors and warnings: the item one of them is, the list a ladder
// screen keeps of its last compilation, and the program-wide list from which
// every ladder window marks its rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Item kinds; producers use 1 for errors, any value but 0 is one.
enum COMPILE_ERROR_KIND : int32_t {
    COMPILE_WARNING = 0,
    COMPILE_ERROR = 1,
};

class CCompileErrorItem {
public:
    CCompileErrorItem(int32_t rungNumber, int32_t row, int32_t column, std::string message, int32_t kind);

    /// An item with row, column and rung number all 0 has no place in the program.
    [[nodiscard]] bool HasPlace() const { return m_nRow != 0 || m_nColumn != 0 || m_nRungNumber != 0; }
    [[nodiscard]] bool IsError() const { return m_nKind != COMPILE_WARNING; }

    int32_t m_nRow;
    int32_t m_nColumn;
    int32_t m_nRungNumber;
    std::string m_strMessage;
    int32_t m_nKind;
};

/// A screen's error list; it owns its items.
using CCompileErrorList = std::vector<std::unique_ptr<CCompileErrorItem>>;

/// One entry of the program-wide list.
struct CompileErrorRecord {
    static constexpr size_t kMessageSize = 300;  ///< zero-terminated: at most 299 characters
    uint8_t screenNumber = 0;
    uint8_t row = 0;
    uint8_t column = 0;
    uint32_t rungNumber = 0;
    uint8_t kind = 0;
    char message[kMessageSize] = {};
};

/// Row marks of GetRowMark.
enum COMPILE_ROW_MARK : int {
    ROW_MARK_NONE = 0,
    ROW_MARK_ERROR = 1,
    ROW_MARK_WARNING = 2,
};

/// The program-wide list, in order of insertion.
[[nodiscard]] const std::vector<CompileErrorRecord>& GetCompileErrorRecords();
/// Appends an entry; a message longer than 299 bytes keeps its first 299
/// (never a partial character).
void AddCompileErrorRecord(uint8_t screenNumber, uint32_t rungNumber, uint8_t row, uint8_t column, uint8_t kind,
                           const std::string& message);
/// Removes the entries of a screen, keeping the others in order.
void RemoveScreenCompileErrors(uint8_t screenNumber);
void ClearCompileErrors();
/// 1 when an entry at that place is an error, else 2 when one is a warning, else 0.
[[nodiscard]] int GetRowMark(uint8_t screenNumber, uint32_t rungNumber, uint8_t row);
/// The messages at that place, each followed by a line feed; mark as GetRowMark.
std::string GetRowMessages(std::string& text, uint8_t screenNumber, uint32_t rungNumber, uint8_t row, int* mark);

/// The errors of one screen as the list of all compile errors shows them.
struct CScreenCompileErrors {
    uint8_t screenNumber = 0;
    std::string title;
    CCompileErrorList items;
};
/// Sorts the program-wide entries into one list per screen, in the order of
/// the screens given (main, interrupt, then the subroutines); entries of a
/// screen not given are left out.
[[nodiscard]] std::vector<CScreenCompileErrors> CollectAllCompileErrors(
    const std::vector<std::pair<uint8_t, std::string>>& screens);
/// The line the list shows for an item of a screen: the message alone for an
/// item without a place, else "<title> - <message>".
[[nodiscard]] std::string FormatCompileErrorLine(const std::string& screenTitle, const CCompileErrorItem& item);
