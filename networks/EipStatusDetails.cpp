/*
 * Turns a status id record into labelled text lines for the EtherNet/IP identity. It reads six
 * 32-bit numbers high byte first, from offset 40 in steps of four, and takes the product name as
 * the zero-ended bytes from offset 64.
 */
#include "networks/EipStatusDetails.h"

#include <algorithm>

#include "app/AppMessages.h"

namespace {

// Joins four bytes high first: 00 00 01 02 at the offset give 258. The record must hold offset +
// 3.
uint32_t HighFirst32(const StatusIdRecord& record, size_t offset)
{
    const auto& b = record.bytes;
    return (static_cast<uint32_t>(b[offset]) << 24) | (static_cast<uint32_t>(b[offset + 1]) << 16) |
           (static_cast<uint32_t>(b[offset + 2]) << 8) | b[offset + 3];
}

}  // namespace

std::vector<CEipStatusLine> EipDeviceDetailsLines(const StatusIdRecord& record)
{
    constexpr size_t kNameAt = 64;
    const auto nameBegin = record.bytes.begin() + kNameAt;
    // The name ends at its zero or at the end of the record.
    const std::string name(nameBegin, std::find(nameBegin, record.bytes.end(), uint8_t{0}));
    return {
        {"Vendor ID :", FormatString("%u", HighFirst32(record, 40))},
        {"Product Type :", FormatString("%u", HighFirst32(record, 44))},
        {"Version Number :", FormatString("%d.%d", static_cast<int>(HighFirst32(record, 48)),
                                          static_cast<int>(HighFirst32(record, 52)))},
        {"Serial Number :", FormatString("%u", HighFirst32(record, 56))},
        {"Product Code :", FormatString("%u", HighFirst32(record, 60))},
        {"Product Name :", name},
    };
}
