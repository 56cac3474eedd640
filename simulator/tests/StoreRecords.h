/*
 * Builds the byte records fed to the store in the simulator tests: program records framed with a
 * length, a type and a byte sum, rung and network records on that frame, and tag database files
 * wrapped as a project data region. SummedRecord is the common frame that Rung and Network fill.
 * AppendTagRecord writes one tag at a time, and ProjectData puts internal tags before PLC tags and
 * adds the region header.
 */
#pragma once
// Program records for the store tests: whole, aligned and summed.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

// The layout is a 2-byte length high byte first, the type at byte 2, the body, zero padding until
// the length is a multiple of 4, then a 2-byte sum. Example: a 4-byte rung body gives 7 bytes,
// padded to 10, plus the sum makes 12.
inline std::vector<uint8_t> SummedRecord(uint8_t type, std::vector<uint8_t> body)
{
    std::vector<uint8_t> r(3 + body.size());
    r[2] = type;
    std::copy(body.begin(), body.end(), r.begin() + 3);
    while ((r.size() + 2) % 4 != 0)
        r.push_back(0);
    r.push_back(0);
    r.push_back(0);
    // The length counts the sum bytes too and is written before summing, so the sum includes it.
    r[0] = static_cast<uint8_t>(r.size() >> 8);
    r[1] = static_cast<uint8_t>(r.size());
    uint32_t sum = 0;
    // The sum adds every byte but the last two, keeps its low 16 bits and is stored high byte
    // first.
    for (size_t k = 0; k + 2 < r.size(); ++k)
        sum += r[k];
    r[r.size() - 2] = static_cast<uint8_t>(sum >> 8);
    r[r.size() - 1] = static_cast<uint8_t>(sum);
    return r;
}

inline std::vector<uint8_t> Rung(uint8_t marker, size_t extra = 0)
{
    // The marker takes the body's first byte; extra appends that many 0x5A bytes, lengthening the
    // record.
    std::vector<uint8_t> body = {marker, 0, 0, 0};
    body.insert(body.end(), extra, 0x5A);
    return SummedRecord(1, body);
}

inline std::vector<uint8_t> Network(const std::string& name)
{
    std::vector<uint8_t> body = {0, 0, 0, 0, 0};  // bytes 3-7
    body.insert(body.end(), name.begin(), name.end());
    // The name ends with a NUL, so "MAIN" gives a 10-byte body and a 16-byte record.
    body.push_back(0);
    return SummedRecord(2, body);
}

/// One tag of a tag database file in the project data region.
struct Tag {
    uint16_t id;
    uint8_t dataType;
    uint8_t valueSize;
    uint8_t memType;
    uint16_t index;
    std::string name;
    std::vector<uint8_t> value;  ///< empty: no initial value
    // This is written into the PLC record's bit byte, so every tag that gives no bit carries 255.
    uint8_t bit = 255;
};

inline void AppendTagRecord(std::vector<uint8_t>& out, const Tag& t, bool plc)
{
    // The head is six zero bytes, the kind (1 for a PLC tag, 3 for an internal one), the id low
    // byte first, a zero, the data type and the value size.
    const std::vector<uint8_t> head = {0, 0, 0, 0, 0, 0, static_cast<uint8_t>(plc ? 1 : 3),
                                       static_cast<uint8_t>(t.id), static_cast<uint8_t>(t.id >> 8), 0,
                                       t.dataType, t.valueSize};
    out.insert(out.end(), head.begin(), head.end());
    // Only PLC tags carry an address: the memory type, the index high byte first, then the bit.
    if (plc)
        out.insert(out.end(), {t.memType, static_cast<uint8_t>(t.index >> 8), static_cast<uint8_t>(t.index), t.bit});
    out.insert(out.end(), t.name.begin(), t.name.end());
    out.push_back(0);
    // A flag byte says whether a value follows; when one does, a retentive byte of 1 precedes the
    // value bytes.
    out.push_back(t.value.empty() ? 0 : 1);
    if (!t.value.empty()) {
        out.push_back(1);  // retentive
        out.insert(out.end(), t.value.begin(), t.value.end());
    }
}

/// Region 3: the total, the tag file's length, a version-2 tag database file.
inline std::vector<uint8_t> ProjectData(const std::vector<Tag>& internal, const std::vector<Tag>& plc)
{
    // The file header is 17 bytes; the internal and PLC tag counts take one byte each, at offsets
    // 7 and 9, so each count must stay under 256.
    std::vector<uint8_t> file = {0x29, 1, 2, 0, 0, 0, 0,
                                 static_cast<uint8_t>(internal.size()), 0, static_cast<uint8_t>(plc.size()), 0,
                                 4, 0, 0, 0, 0, 0};
    for (const auto& t : internal)
        AppendTagRecord(file, t, false);
    for (const auto& t : plc)
        AppendTagRecord(file, t, true);
    // Eight header bytes precede the file: the region total at 0 to 3 and the file length at 4 to
    // 7, both high byte first.
    std::vector<uint8_t> region(8 + file.size(), 0);
    std::copy(file.begin(), file.end(), region.begin() + 8);
    const uint32_t total = static_cast<uint32_t>(region.size());
    for (int k = 0; k < 4; ++k) {
        region[static_cast<size_t>(k)] = static_cast<uint8_t>(total >> (24 - 8 * k));
        region[4 + static_cast<size_t>(k)] = static_cast<uint8_t>(file.size() >> (24 - 8 * k));
    }
    return region;
}

}  // namespace simtest
