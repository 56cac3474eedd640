/*
 * Turns the project's tag list into the records the panel commands send, and writes the panel's
 * replies back into tags. WriteTagDatabase builds the tag entries, the per-port address lengths
 * taken from the project's PLC drivers and the initial-value records, and passes all of them to
 * the layer's overload. ReadTagInitialValues requests the panel's initial values and applies them
 * to the project's tag list through ApplyTagInitialValueReply. ReadTagListValues concatenates each
 * tag's register addresses in tag order, and ApplyOnlineValues later maps the returned values back
 * by that same order.
 */
#include "online/PanelTagTransfer.h"

#include "app/AppMessages.h"
#include "comm/CommEnvironment.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/UserDialogs.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

#include <algorithm>

namespace {

constexpr uint8_t kPanelTagCodeInitialValues = 89;
constexpr size_t kPanelTagInitialValueCapacity = 65530;

// Returns 0 when there is no driver list, when port 2 is asked for while the list holds fewer than
// two drivers, or when GetDriver gives null. Otherwise it returns the driver's address size,
// clamped so it fits one byte: a size of 300 becomes 255.
uint8_t PanelTagAddressLength(const CPlcDetailsList* drivers, int32_t port)
{
    if (drivers == nullptr || (port == 2 && drivers->GetCount() < 2))
        return 0;
    const CPlcDetails* driver = drivers->GetDriver(port);
    return driver != nullptr ? static_cast<uint8_t>(std::min<uint32_t>(driver->Details().GetAddressSize(), 255)) : 0;
}

// Null when the project has no PLC detail list, so both ports then report an address length of 0.
const CPlcDetailsList* PanelTagProjectDrivers() { return HasPlcDetailsList() ? &GetPlcDetailsList() : nullptr; }

}  // namespace

void PanelAddressLengths(const CPlcDetailsList* drivers, uint8_t& plc1, uint8_t& plc2)
{
    plc1 = PanelTagAddressLength(drivers, 1);
    plc2 = PanelTagAddressLength(drivers, 2);
}

bool BuildPanelTagEntries(const CTagListArray& tags, std::vector<PanelTagEntry>& entries)
{
    // Entries are cleared first, so after a false return they hold only the tags that came before
    // the failing expression tag.
    entries.clear();
    entries.reserve(tags.size());
    for (const CTagList* tag : tags) {
        PanelTagEntry entry;
        entry.id = static_cast<uint16_t>(tag->m_nTagId);
        entry.access = tag->m_nAccess;
        entry.dataType = tag->m_nDataType;
        // The byte size is clamped to 255 to fit the field, so a 300-byte tag is recorded as 255.
        entry.valueSize = static_cast<uint8_t>(std::min<uint32_t>(tag->GetByteSize(), 255));
        entry.ioType = static_cast<uint8_t>(tag->m_nIoType);
        entry.name = tag->m_strName;
        // PLC tags carry kAddressByteCount raw address bytes, left empty when GetAddressBytes
        // gives null. Expression tags carry their compiled words. Any other IO type carries no
        // address bytes.
        if (tag->m_nIoType == TAG_IO_PLC1 || tag->m_nIoType == TAG_IO_PLC2) {
            if (const uint8_t* address = tag->GetAddressBytes())
                entry.addressOrExpression.assign(address, address + kAddressByteCount);
        } else if (tag->m_nIoType == TAG_IO_EXPRESSION) {
            // The panel evaluates the stored (compiled) form; the record copy is compiled, not the project's tag.
            CTagList compiled(*tag);
            // A compile failure shows the message and stops the whole build. The caller then sends
            // nothing.
            if (!compiled.CompileExpression()) {
                CommMessageBox(FormatString("The expression of tag %s cannot be compiled.", tag->m_strName.c_str()),
                               plat::MB_OK | plat::MB_ICONERROR);
                return false;
            }
            // m_nCompiledLength is used as a byte count, so it is halved into words and bounded by
            // the vector's size. Each word goes low byte first: 0x1234 becomes 0x34, 0x12.
            for (size_t i = 0; i < compiled.m_nCompiledLength / 2u && i < compiled.m_compiledExpression.size(); ++i) {
                const uint16_t word = compiled.m_compiledExpression[i];
                entry.addressOrExpression.push_back(static_cast<uint8_t>(word));
                entry.addressOrExpression.push_back(static_cast<uint8_t>(word >> 8));
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::vector<uint8_t>> BuildInitialValueRecords(const CTagListArray& tags)
{
    std::vector<std::vector<uint8_t>> records;
    for (const CTagList* tag : tags) {
        std::vector<uint8_t> record;
        // Only tags whose WriteInitialValueRecord returns nonzero get a record. The others are
        // skipped without leaving a gap.
        if (tag->WriteInitialValueRecord(record, 0) != 0)
            records.push_back(std::move(record));
    }
    return records;
}

bool ApplyTagInitialValueReply(std::span<const uint8_t> reply, CTagListArray& tags, std::vector<uint32_t>* readBack)
{
    // Reply layout: a 2-byte little-endian total length that counts itself, then entries of a
    // 2-byte little-endian ID, a has-value byte and the tag's byte-size value bytes. A reply
    // shorter than 3 bytes has nothing to apply and counts as success.
    if (reply.size() < 3)
        return true;
    // A length field that does not match the reply returns false before any tag is touched. For
    // example, 08 00 | 05 00 | 01 | AA BB CC passes for tag 5 of byte size 3: at moves from 2 to 8
    // and the loop ends.
    if ((reply[0] | (size_t{reply[1]} << 8)) != reply.size())
        return false;
    size_t at = 2;
    while (at + 3 <= reply.size()) {
        const uint32_t id = reply[at] | (uint32_t{reply[at + 1]} << 8);
        CTagList* tag = tags.FindById(id);
        // An unknown ID or a truncated value ends parsing, because the entry's size can't be
        // known. The rest is ignored and the result is still true.
        if (tag == nullptr)
            break;
        const size_t size = tag->GetByteSize();
        if (at + 3 + size > reply.size())
            break;
        const bool hasValue = reply[at + 2] != 0;
        const auto value = reply.subspan(at + 3, size);
        // The tag is cleared before the flag is checked, so an entry whose flag is 0 removes any
        // initial value the tag had.
        tag->ClearInitialValue();
        if (readBack)
            readBack->push_back(id);
        if (hasValue) {
            tag->m_bHasInitialValue = 1;
            if (tag->m_nDataType == ASCII_STRING) {
                // String values end at the first NUL, or at the end of the value bytes when there
                // is none.
                const auto end = std::find(value.begin(), value.end(), uint8_t{0});
                tag->m_strInitialText.assign(value.begin(), end);
            } else {
                // Copies no more than the smaller of the reply value and the tag's initial-value
                // buffer.
                std::copy_n(value.begin(), std::min(value.size(), tag->m_initialValue.size()),
                            tag->m_initialValue.begin());
            }
        }
        at += 3 + size;
    }
    return true;
}

void AppendTagReadAddresses(const CTagList& tag, std::vector<uint8_t>& addresses)
{
    for (const TagWordReference& word : GetTagWordReferences(tag))
        addresses.insert(addresses.end(), word.begin(), word.end());
}

void ApplyTagReadValues(std::span<const uint8_t> values, const std::vector<CTagList*>& tags)
{
    ApplyOnlineValues(values, tags);
}

// ---------------------------------------------------------------- the command layer's members

bool CCommInterface::WriteTagDatabase()
{
    std::vector<PanelTagEntry> entries;
    // Entries are built before anything is sent, so a tag whose expression fails to compile stops
    // the write without contacting the panel.
    if (!BuildPanelTagEntries(GetProjectTagList(), entries))
        return false;
    uint8_t plc1 = 0;
    uint8_t plc2 = 0;
    PanelAddressLengths(PanelTagProjectDrivers(), plc1, plc2);
    // The tag list is walked a second time for the initial-value records, which go in the same
    // write as the entries.
    return WriteTagDatabase(entries, plc1, plc2, BuildInitialValueRecords(GetProjectTagList()));
}

bool CCommInterface::WriteTagInitialValueRecords()
{
    return WriteTagInitialValueRecords(BuildInitialValueRecords(GetProjectTagList()));
}

bool CCommInterface::ReadTagInitialValues()
{
    std::vector<uint8_t> reply;
    // Sends the request with the initial-values code and an empty payload, bounding the reply at
    // kPanelTagInitialValueCapacity. On failure the tags are left untouched.
    if (!Request(kPanelTagCodeInitialValues, true, {}, reply, kPanelTagInitialValueCapacity))
        return false;
    return ApplyTagInitialValueReply(reply, GetProjectTagList());
}

bool CCommInterface::ReadTagListValues(const std::vector<CTagList*>& tags)
{
    std::vector<uint8_t> addresses;
    // Addresses are concatenated in the order of tags, and ApplyTagReadValues depends on the
    // values coming back in that same order.
    for (const CTagList* tag : tags)
        AppendTagReadAddresses(*tag, addresses);
    std::vector<uint8_t> values;
    if (!ReadTagValues(addresses, values))
        return false;
    ApplyTagReadValues(values, tags);
    return true;
}
