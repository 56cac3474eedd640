/*
 * Lookup tables map each operand kind to a class code with the data types it accepts, and to the
 * access modes it allows. Each row holds an inclusive range first..last; the rows are in ascending
 * order and do not overlap. Each finder returns the row whose range contains the kind, or the
 * header's default row for kinds outside every row, such as 61-64. The types mask sets bit n for
 * data type n, e.g. 0x07FE sets bits 1 to 10 and 0x17FF sets bits 0 to 10 and 12, as each row's
 * trailing comment spells out.
 */
#include "tags/OperandKinds.h"

// The rows in ascending kind order; one grep tag for both: ORDER OPERAND KIND.
const std::array<OperandTypeRow, 65> g_OperandTypeRows = {{
    // first, last, class, accepted data types
    {1, 15, 1, 0x0001},  // 0
    {16, 16, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {17, 17, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {18, 18, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {19, 21, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {22, 22, 3, 0x007E},  // 1 2 3 4 5 6
    {23, 23, 8, 0x01B0},  // 4 5 7 8
    {24, 24, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {25, 25, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {26, 29, 5, 0x1000},  // 12
    {30, 30, 7, 0x17FF},  // 0 1 2 3 4 5 6 7 8 9 10 12
    {31, 31, 7, 0x17FF},  // 0 1 2 3 4 5 6 7 8 9 10 12
    {32, 32, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {33, 33, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {34, 34, 1, 0x0001},  // 0
    {35, 41, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {42, 42, 1, 0x0001},  // 0
    {43, 48, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {49, 49, 1, 0x0001},  // 0
    {50, 55, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {56, 56, 1, 0x0001},  // 0
    {57, 60, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {65, 69, 1, 0x0001},  // 0
    {70, 70, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {71, 75, 1, 0x0001},  // 0
    {76, 76, 6, 0x07FF},  // 0 1 2 3 4 5 6 7 8 9 10
    {77, 77, 2, 0x03FE},  // 1 2 3 4 5 6 7 8 9
    {78, 78, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {79, 79, 6, 0x07FF},  // 0 1 2 3 4 5 6 7 8 9 10
    {80, 80, 6, 0x07FF},  // 0 1 2 3 4 5 6 7 8 9 10
    {81, 81, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {82, 82, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {83, 83, 1, 0x0001},  // 0
    {84, 84, 4, 0x07FE},  // 1 2 3 4 5 6 7 8 9 10
    {85, 85, 8, 0x01B0},  // 4 5 7 8
    {86, 86, 9, 0x17FE},  // 1 2 3 4 5 6 7 8 9 10 12
    {87, 87, 8, 0x01B0},  // 4 5 7 8
    {88, 88, 1, 0x0001},  // 0
    {89, 89, 1, 0x0001},  // 0
    {90, 90, 10, 0x046C},  // 2 3 5 6 10
    {91, 91, 10, 0x046C},  // 2 3 5 6 10
    {92, 92, 11, 0x040C},  // 2 3 10
    {93, 93, 11, 0x040C},  // 2 3 10
    {94, 94, 12, 0x0060},  // 5 6
    {95, 95, 12, 0x0060},  // 5 6
    {96, 96, 13, 0x0020},  // 5
    {97, 97, 13, 0x0020},  // 5
    {98, 98, 20, 0x0040},  // 6
    {99, 99, 3, 0x007E},  // 1 2 3 4 5 6
    {100, 100, 3, 0x007E},  // 1 2 3 4 5 6
    {101, 101, 15, 0x147E},  // 1 2 3 4 5 6 10 12
    {102, 102, 15, 0x147E},  // 1 2 3 4 5 6 10 12
    {103, 103, 21, 0x147F},  // 0 1 2 3 4 5 6 10 12
    {104, 104, 16, 0x0360},  // 5 6 8 9
    {105, 105, 6, 0x07FF},  // 0 1 2 3 4 5 6 7 8 9 10
    {106, 106, 6, 0x07FF},  // 0 1 2 3 4 5 6 7 8 9 10
    {107, 107, 13, 0x0020},  // 5
    {108, 108, 18, 0x047E},  // 1 2 3 4 5 6 10
    {109, 109, 18, 0x047E},  // 1 2 3 4 5 6 10
    {110, 110, 19, 0x0124},  // 2 5 8
    {111, 111, 19, 0x0124},  // 2 5 8
    {112, 112, 20, 0x0400},  // 10
    {113, 113, 20, 0x0400},  // 10
    {114, 114, 1, 0x0001},  // 0
    {115, 115, 5, 0x1000},  // 12
}};

// Every row allows R/W, and no row sets both readOnly and writeOnly, so the text takes one of
// three forms. Each std::array size must equal its row count: missing initializers would leave
// zeroed rows whose range 0..0 matches kind 0 before the default.
const std::array<OperandAccessRow, 50> g_OperandAccessRows = {{
    // first, last, R/W, ROnly, WOnly, access text
    {1, 1, true, false, false, "R/W"},
    {2, 2, true, false, true, "R/W or WOnly"},
    {3, 3, true, false, true, "R/W or WOnly"},
    {4, 4, true, true, false, "R/W or ROnly"},
    {5, 5, true, true, false, "R/W or ROnly"},
    {6, 8, true, false, false, "R/W"},
    {9, 21, true, true, false, "R/W or ROnly"},
    {22, 24, true, false, false, "R/W"},
    {25, 25, true, true, false, "R/W or ROnly"},
    {26, 26, true, true, false, "R/W or ROnly"},
    {27, 27, true, false, true, "R/W or WOnly"},
    {28, 28, true, true, false, "R/W or ROnly"},
    {29, 29, true, false, false, "R/W"},
    {30, 30, true, false, true, "R/W or WOnly"},
    {31, 31, true, true, false, "R/W or ROnly"},
    {32, 32, true, true, false, "R/W or ROnly"},
    {33, 35, true, false, false, "R/W"},
    {36, 42, true, true, false, "R/W or ROnly"},
    {43, 49, true, false, false, "R/W"},
    {50, 56, true, true, false, "R/W or ROnly"},
    {57, 60, true, false, false, "R/W"},
    {65, 71, true, true, false, "R/W or ROnly"},
    {72, 75, true, false, false, "R/W"},
    {76, 79, true, true, false, "R/W or ROnly"},
    {80, 80, true, false, true, "R/W or WOnly"},
    {81, 81, true, true, false, "R/W or ROnly"},
    {82, 82, true, false, true, "R/W or WOnly"},
    {83, 85, true, true, false, "R/W or ROnly"},
    {86, 86, true, false, false, "R/W"},
    {87, 90, true, true, false, "R/W or ROnly"},
    {91, 91, true, false, true, "R/W or WOnly"},
    {92, 92, true, true, false, "R/W or ROnly"},
    {93, 93, true, false, true, "R/W or WOnly"},
    {94, 94, true, true, false, "R/W or ROnly"},
    {95, 95, true, false, true, "R/W or WOnly"},
    {96, 96, true, true, false, "R/W or ROnly"},
    {97, 97, true, false, true, "R/W or WOnly"},
    {98, 98, true, false, true, "R/W or WOnly"},
    {99, 99, true, true, false, "R/W or ROnly"},
    {100, 100, true, false, true, "R/W or WOnly"},
    {101, 101, true, true, false, "R/W or ROnly"},
    {102, 102, true, false, true, "R/W or WOnly"},
    {103, 103, true, false, true, "R/W or WOnly"},
    {104, 109, true, true, false, "R/W or ROnly"},
    {110, 110, true, false, false, "R/W"},
    {111, 111, true, true, false, "R/W or ROnly"},
    {112, 112, true, true, false, "R/W or ROnly"},
    {113, 113, true, false, true, "R/W or WOnly"},
    {114, 114, true, false, false, "R/W"},
    {115, 115, true, false, false, "R/W"},
}};

// The scan is linear, and with non-overlapping ranges the first match is the only one. Example:
// kind 20 falls in the row 19..21, giving class 4 and mask 0x07FE; kind 62 matches nothing and
// gets class 0 and mask 0x17FF.
const OperandTypeRow& FindOperandTypeRow(int operandKind)
{
    // operandKind is compared as an int, so negative kinds and kinds above 255 match no row.
    for (const OperandTypeRow& row : g_OperandTypeRows)
        if (operandKind >= row.first && operandKind <= row.last)
            return row;
    return kDefaultOperandTypeRow;
}

// The same scan runs over the access rows. Kind 10 lies in 9..21 and allows R/W or ROnly; kind 0
// or 116 gets the default with all three flags false.
const OperandAccessRow& FindOperandAccessRow(int operandKind)
{
    for (const OperandAccessRow& row : g_OperandAccessRows)
        if (operandKind >= row.first && operandKind <= row.last)
            return row;
    // The defaults are constants with static storage, so the returned reference stays valid for
    // the whole run.
    return kDefaultOperandAccessRow;
}
