// The panel's copy of the tag database: internal tags, then the PLC tags of
// both panel ports, then expression tags, packed into code-97 packets.

#include "comm/CommInterface.h"

#include "comm/CommBytes.h"
#include "comm/CommEnvironment.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/UserDialogs.h"

#include <algorithm>

namespace {

// A packet is sent before a new record would bring its request to 204 bytes or more.
constexpr size_t kPanelTagPacketLimit = 204;
constexpr size_t kPanelTagHeaderBytes = 26;
constexpr uint8_t kPanelTagIoPlc1 = 1;
constexpr uint8_t kPanelTagIoPlc2 = 2;
constexpr uint8_t kPanelTagIoInternal = 3;
// A tag with any other IO type is counted in no group and packed in no pass, which leaves packed
// short of total.
constexpr uint8_t kPanelTagIoExpression = 4;

}  // namespace

bool CCommInterface::WriteTagDatabase(std::span<const PanelTagEntry> tags, uint8_t plc1AddressLength,
                                      uint8_t plc2AddressLength,
                                      const std::vector<std::vector<uint8_t>>& initialValueRecords)
{
    // An empty tag list sends nothing at all, not even the initial values, and succeeds.
    if (tags.empty())
        return true;
    if (m_pProgressCtrl) {
        m_pProgressCtrl->SetShowText(true);
        m_pProgressCtrl->SetRange(0, 100);
        m_pProgressCtrl->SetPos(0);
    }

    TagBlockFields fields;
    fields.plc1AddressLength = plc1AddressLength;
    fields.plc2AddressLength = plc2AddressLength;
    for (const auto& tag : tags) {
        // Every tag's data type is checked before anything is sent: 11 and anything above 12 are
        // refused.
        if (tag.dataType == 11 || tag.dataType > 12) {
            CommMessageBox("Error T03_1:  Unable to get the datatype.", plat::MB_OK | plat::MB_ICONINFORMATION, 2376);
            return false;
        }
        fields.highestTagId = std::max(fields.highestTagId, tag.id);
        switch (tag.ioType) {
        case kPanelTagIoInternal: ++fields.internalCount; break;
        case kPanelTagIoPlc1: ++fields.plc1Count; break;
        case kPanelTagIoPlc2: ++fields.plc2Count; break;
        case kPanelTagIoExpression:
            ++fields.expressionCount;
            // The expression byte total is 16 bits and wraps past 65535.
            fields.expressionBytes = static_cast<uint16_t>(fields.expressionBytes + tag.addressOrExpression.size());
            break;
        default: break;
        }
        fields.valueBytes += tag.valueSize;
        // Name bytes include each name's terminating zero.
        fields.nameBytes += static_cast<uint32_t>(tag.name.size() + 1);
    }

    std::vector<uint8_t> packet;
    uint8_t recordsInPacket = 0;
    uint8_t lastValueSize = 0;
    bool firstSent = false;
    uint32_t packed = 0;
    const auto total = static_cast<uint32_t>(tags.size());
    const auto headerFields = [&] {
        // Each header copies the totals taken over all tags and adds the value size of the last
        // tag packed so far.
        TagBlockFields header = fields;
        header.valueBytes += lastValueSize;
        return header;
    };
    // What the request of the packet holds so far: the header or the count byte, then the records.
    const auto requestBytes = [&] { return (firstSent ? 1 : kPanelTagHeaderBytes) + packet.size(); };
    const auto flush = [&](uint8_t lastBit) {
        // Bit 0 marks only the first packet sent and bit 2 marks the last one. A database that
        // fits in one packet is sent with kind 3.
        const uint8_t kind = static_cast<uint8_t>((firstSent ? 0 : 1) | lastBit);
        const bool ok = WriteTagBlock(headerFields(), recordsInPacket, packet, kind, packed, total);
        firstSent = true;
        packet.clear();
        recordsInPacket = 0;
        return ok;
    };
    const auto pack = [&](const PanelTagEntry& tag, size_t addressLength, bool carriesAddress) {
        // A record is id (2) + access + type + size (3) + address + name + zero byte. Example:
        // name "TEMP" with a 4-byte address gives 14 bytes. In the first packet, 26 + packet size
        // + 14 >= 204 forces a flush once the packet holds 164 bytes.
        const size_t record = tag.name.size() + addressLength + 6;
        // A record is never flushed into an empty packet, so an oversized record still goes out,
        // alone.
        if (recordsInPacket > 0 && requestBytes() + record >= kPanelTagPacketLimit) {
            if (!flush(0)) {
                CommMessageBox("Error C02_4:  Tags could not be written to the PLC.",
                               plat::MB_OK | plat::MB_ICONINFORMATION, 2136);
                return false;
            }
        }
        commbytes::PutLe16(packet, tag.id);
        packet.push_back(tag.access);
        packet.push_back(tag.dataType);
        packet.push_back(tag.valueSize);
        if (carriesAddress) {
            // Exactly the port's address length: cut or padded with zeros.
            std::vector<uint8_t> address = tag.addressOrExpression;
            address.resize(addressLength, 0);
            packet.insert(packet.end(), address.begin(), address.end());
        }
        packet.insert(packet.end(), tag.name.begin(), tag.name.end());
        packet.push_back(0);
        ++recordsInPacket;
        lastValueSize = tag.valueSize;
        ++packed;
        return true;
    };

    // The order is internal tags, then PLC tags of both ports in their given order, then
    // expression tags. Internal tags use the port-1 length only to size their record; no address
    // bytes are written.
    for (const auto& tag : tags)
        if (tag.ioType == kPanelTagIoInternal && !pack(tag, plc1AddressLength, false))
            return false;
    for (const auto& tag : tags) {
        if (tag.ioType != kPanelTagIoPlc1 && tag.ioType != kPanelTagIoPlc2)
            continue;
        const uint8_t length = tag.ioType == kPanelTagIoPlc1 ? plc1AddressLength : plc2AddressLength;
        if (!pack(tag, length, true))
            return false;
    }
    for (const auto& tag : tags)
        if (tag.ioType == kPanelTagIoExpression && !pack(tag, tag.addressOrExpression.size(), true))
            return false;
    // A tag of no known IO type would leave the panel without its last packet.
    if (packed != total) {
        CommMessageBox("Error C02_4:  Tags could not be written to the PLC.", plat::MB_OK | plat::MB_ICONINFORMATION,
                       2136);
        return false;
    }
    // Each pack call adds its record after any flush, so this last packet always holds at least
    // one record.
    if (!flush(2))
        return false;

    if (m_pProgressCtrl)
        m_pProgressCtrl->SetPos(100);
    SetStatusText(m_pStatusWindow, "Writing tag initial values to PLC...");
    // Initial values follow the tags; the progress text is hidden only when they succeed.
    if (!WriteTagInitialValueRecords(initialValueRecords))
        return false;
    if (m_pProgressCtrl)
        m_pProgressCtrl->SetShowText(false);
    return true;
}
