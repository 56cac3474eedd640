#pragma once
// Program records for the store tests: whole, aligned and summed.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

inline std::vector<uint8_t> SummedRecord(uint8_t type, std::vector<uint8_t> body)
{
    std::vector<uint8_t> r(3 + body.size());
    r[2] = type;
    std::copy(body.begin(), body.end(), r.begin() + 3);
    while ((r.size() + 2) % 4 != 0)
        r.push_back(0);
    r.push_back(0);
    r.push_back(0);
    r[0] = static_cast<uint8_t>(r.size() >> 8);
    r[1] = static_cast<uint8_t>(r.size());
    uint32_t sum = 0;
    for (size_t k = 0; k + 2 < r.size(); ++k)
        sum += r[k];
    r[r.size() - 2] = static_cast<uint8_t>(sum >> 8);
    r[r.size() - 1] = static_cast<uint8_t>(sum);
    return r;
}

inline std::vector<uint8_t> Rung(uint8_t marker, size_t extra = 0)
{
    std::vector<uint8_t> body = {marker, 0, 0, 0};
    body.insert(body.end(), extra, 0x5A);
    return SummedRecord(1, body);
}

inline std::vector<uint8_t> Network(const std::string& name)
{
    std::vector<uint8_t> body = {0, 0, 0, 0, 0};  // bytes 3-7
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return SummedRecord(2, body);
}

}  // namespace simtest
