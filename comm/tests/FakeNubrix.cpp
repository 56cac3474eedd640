// Stands in for the maker's Ethernet library: answers every request frame
// with the device's status record, as a panel behind it would.
#include "TestDevice.h"

#include <algorithm>
#include <cstring>

extern "C" __attribute__((visibility("default"))) uint8_t QvSendPacketWithResp(const uint8_t* request, uint8_t* reply,
                                                                              uint32_t timeoutMs, uint8_t* work)
{
    static testdev::TestDevice device;
    const auto answer = device.Handle(std::span(request, request[1] + 1u));
    if (answer.empty() || work == nullptr || timeoutMs == 0)
        return 0;
    std::copy(answer.begin(), answer.end(), reply);
    return 1;
}
