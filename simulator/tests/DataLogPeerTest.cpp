// A standard CSV reader (Python's csv module) reads the data-log file back
// field for field.

#include "simulator/tests/DataLogRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

using namespace sim;
using namespace simtest;

constexpr int R = mem::R;

namespace {

// The padding counts the doubled quote, as the device does.
/// The rows of a CSV file as Python's csv module reads them: fields joined by 0x1F, rows by newlines.
std::string ReadWithPython(const std::filesystem::path& file)
{
    const std::string command = "python3 -c \"import csv,sys\n"
                                "with open(sys.argv[1], newline='') as f:\n"
                                "    for row in csv.reader(f): print('\\x1f'.join(row))\" '" +
                                file.string() + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0);
    }
    return out;
}

TEST(DataLogPeerTest, PythonsCsvReaderReadsTheFileFieldForField)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    const Bytes e = DataLogRecord(0x0023, "Peer", {{R, 100, 3}, {R, 101, 5}, {R, 103, 6, 8}, {R, 110, 1, 2}});
    bench.Set(100, 0xFFF6);
    const uint32_t f = std::bit_cast<uint32_t>(-2.25f);
    bench.Set(101, static_cast<uint16_t>(f >> 16));
    bench.Set(102, static_cast<uint16_t>(f));
    bench.Set(103, 0x612C);  // a,
    bench.Set(104, 0x2262);  // "b
    bench.Set(110, 0xBEEF);
    for (const uint16_t t : {0, 1, 0}) {
        bench.Set(0, t);
        bench.Run(e);
    }
    const std::string row = "3/5/2026\x1f" "14:07:09\x1f-10\x1f-2.25000\x1f" "a,\"b   \x1f" "0xbeef\n";
    EXPECT_EQ(ReadWithPython(docs.File("Peer")), "Date\x1fTime\x1fUnknown\x1fUnknown\x1fUnknown\x1fUnknown\n" + row + row);
}

}  // namespace
