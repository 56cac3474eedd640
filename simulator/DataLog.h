#pragma once
// The data-log instruction: a CSV line of logged values appended to a file
// in the user's documents folder whenever the instruction's trigger fires.
//
//   element:  [2-3] flags: bit 0 date, bit 1 time, bits 4-7 trigger mode,
//                   bit 8 month-name, bit 9 day, bit 10 hour suffix of the name
//             [4] interval unit (ms, 10 ms, 100 ms, s, min, h)  [5] columns N
//             [7] interval kind (0xFF constant)  [8-9] interval or its word
//             [10-11, 12-13] trigger type, index  [14-15, 16-17] status type, index
//             [22-23] name: byte 22 = 0 and byte 23 bit 7 set: P = byte 23 AND 0x7F
//                     characters inline from 24; else type 22-23, index 24-25 of text words
//             from 24 + P (inline) or 26: N columns of 10 bytes:
//                     [0-1] type, [2-3] index, [4] format 0-6, [7] option, [8-9] tag ID
//   An operand type with bit 15 set is a bit: type = low byte, bit number = bits 8-12.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

struct InstructionContext;

inline constexpr size_t kDataLogTriggerRecords = 8;
/// Bytes the fields of one line may fill.
inline constexpr size_t kDataLogLineBytes = 496;
inline constexpr const char* kDataLogFolder = "Halvexa";

namespace datalog {
inline constexpr uint16_t StatusBadName = 0x0001;
inline constexpr uint16_t StatusNoRecord = 0x0008;
inline constexpr int Appended = 0;
inline constexpr int CannotOpen = 16;
}  // namespace datalog

/// One instruction's trigger state, found by the instruction's identity.
struct DataLogTriggerRecord {
    uint32_t identity = 0;  ///< 0: free
    uint16_t headerPending = 0;
    uint16_t previous = 0;
    uint32_t accumulator = 0;
};

class DataLog {
public:
    /// Where the files go; empty: the user's documents folder.
    explicit DataLog(std::string documentsFolder = {}) : m_documents(std::move(documentsFolder)) {}

    /// The instruction on its power flow; returns the power flow, which it leaves as it is.
    uint32_t RunDataLog(InstructionContext& x);
    /// Appends one line to "<documents>/Halvexa/<name>.csv"; the name must be valid.
    [[nodiscard]] int AppendCsvLine(std::string_view line, std::string_view fileName) const;
    /// The name rules of the log files, shared with the editor's page.
    [[nodiscard]] static bool IsValidFileName(std::string_view name);

    [[nodiscard]] const std::array<DataLogTriggerRecord, kDataLogTriggerRecords>& DataLogTriggerTable() const
    {
        return m_records;
    }
    void SetDocumentsFolder(std::string folder) { m_documents = std::move(folder); }

private:
    bool CheckTrigger(DataLogTriggerRecord& record, const InstructionContext& x);
    bool AccumulateInterval(DataLogTriggerRecord& record, const InstructionContext& x);

    std::string m_documents;
    std::array<DataLogTriggerRecord, kDataLogTriggerRecords> m_records{};
};

}  // namespace sim
