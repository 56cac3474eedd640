// Runs every benchmark case and prints one table.

#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "bench/BenchProject.h"

int main(int argc, char** argv)
{
    // The allocator moves its thresholds with what was freed last, so that one
    // run of a case finds its memory at hand and the next must fault it in
    // afresh from the system (on a virtual machine, 10 ms for a ladder file's
    // 2 MB of records). Fixed thresholds keep the runs alike: freed memory
    // stays with the process, as in an editor that has been at work a while.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // A case family may be named to run only it: compile, files, scan, protocol, modbus.
    const auto wanted = [argc, argv](const char* family) {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], family) == 0)
                return true;
        return false;
    };
    std::vector<bench::Row> rows;
    {
        bench::Project project;
        if (wanted("compile"))
            bench::CompileCases(project, rows);
        if (wanted("files"))
            bench::FileCases(project, rows);
        if (wanted("scan"))
            bench::ScanCases(project, rows);
    }
    if (wanted("protocol"))
        bench::ProtocolCases(rows);
    if (wanted("modbus"))
        bench::ModbusCases(rows);

    size_t width = 4;
    for (const bench::Row& row : rows)
        width = std::max(width, row.what.size());
    std::printf("| %-*s | %12s | %-6s | %s\n", static_cast<int>(width), "case", "value", "unit", "beside");
    std::printf("|-%s-|-%s-|-%s-|-%s\n", std::string(width, '-').c_str(), std::string(12, '-').c_str(),
                std::string(6, '-').c_str(), std::string(30, '-').c_str());
    for (const bench::Row& row : rows)
        std::printf("| %-*s | %12.3f | %-6s | %s\n", static_cast<int>(width), row.what.c_str(), row.value,
                    row.unit.c_str(), row.beside.c_str());
    return 0;
}
