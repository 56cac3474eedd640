#pragma once
// The EtherNet/IP identity a PLC reports in its status id reply.

#include <string>
#include <vector>

#include "comm/StatusIdRecord.h"

struct CEipStatusLine {
    std::string label;
    std::string text;
};

/// Vendor ID, product type, version, serial number, product code and
/// product name, in that order; numbers high byte first from byte 40 on.
[[nodiscard]] std::vector<CEipStatusLine> EipDeviceDetailsLines(const StatusIdRecord& record);
