// System tags: one tag for each status bit (SD) and status register (SR) of
// the PLC, kept in step with the fixed table.

#include <array>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"

namespace {

// One row of the fixed system tag table: the tag name, the address text handed to
// ValidatePlcAddress, and the data type code given to the new tag.
struct SystemTagRow {
    const char* name;
    const char* address;
    uint8_t dataType;
};

// ORDER: the row number is the system tag index (1-based).
const std::array<SystemTagRow, CTagAutoUtil::kSystemTagCount> kSystemTagRows = {{
    {"_SD_FIRST_SCAN", "SD1", DISCRETE},
    {"_SD_TOGGLE_100MS", "SD2", DISCRETE},
    {"_SD_TOGGLE_1S", "SD3", DISCRETE},
    {"_SD_RUN", "SD4", DISCRETE},
    {"_SD_OPEN_PORT", "SD5", DISCRETE},
    {"_SD_SET_BAUD", "SD6", DISCRETE},
    {"_SD_MESSAGE_ERROR", "SD7", DISCRETE},
    {"_SD_SEND_BUSY", "SD8", DISCRETE},
    {"_SD_ANALOG_FILTER", "SD9", DISCRETE},
    {"_SD_LOW_BATTERY", "SD14", DISCRETE},
    {"_SD_USB_STATUS", "SD25", DISCRETE},
    {"_SD_SPARKPLUG_CONFIG_ERROR", "SD29", DISCRETE},
    {"_SD_SPARKPLUG_PUBLISH_ERROR", "SD30", DISCRETE},
    {"_SD_SPARKPLUG_RUNNING_STATUS", "SD31", DISCRETE},
    {"_SR_MAJOR_REV", "SR3", UNSIGNED_INT_16},
    {"_SR_MINOR_REV", "SR4", UNSIGNED_INT_16},
    {"_SR_BUILD_REV", "SR5", UNSIGNED_INT_16},
    {"_SR_WATCHDOG_TIMER", "SR6", UNSIGNED_INT_16},
    {"_SR_SCAN_TIME", "SR7", UNSIGNED_INT_16},
    {"_SR_ERROR_MASK", "SR8", UNSIGNED_INT_16},
    {"_SR_ERROR_NUM", "SR9", UNSIGNED_INT_16},
    {"_SR_SECONDS", "SR10", UNSIGNED_INT_16},
    {"_SR_MINUTES", "SR11", UNSIGNED_INT_16},
    {"_SR_HOUR", "SR12", UNSIGNED_INT_16},
    {"_SR_DAY", "SR13", UNSIGNED_INT_16},
    {"_SR_DATE", "SR14", UNSIGNED_INT_16},
    {"_SR_MONTH", "SR15", UNSIGNED_INT_16},
    {"_SR_YEAR", "SR16", UNSIGNED_INT_16},
    {"_SR_CLOCK_MODE", "SR17", UNSIGNED_INT_16},
    {"_SR_AM/PM", "SR18", UNSIGNED_INT_16},
    {"_SR_UPDATE_PLC_TIME", "SR19", UNSIGNED_INT_16},
    {"_SR_MESSAGE_NUMBER", "SR20", UNSIGNED_INT_16},
    {"_SR_TIME_ZONE", "SR29", SIGNED_INT_16},
    {"_SR_SPARKPLUG_CURRENT_BROKER_INDEX", "SR30", UNSIGNED_INT_16},
    {"_SR_SPARKPLUG_STORE_FORWARD_FIFO_COUNT", "SR31", UNSIGNED_INT_16},
    {"_SR_SPARKPLUG_TASK_COUNTER", "SR32", UNSIGNED_INT_16},
}};

// The name a system tag is stored and matched under: the row's name trimmed, then passed through
// UpperTagName. GetSystemTagIndex compares with == on this form, so a stored name that differs
// from it does not match its row.
std::string SystemTagRowName(const SystemTagRow& row) { return UpperTagName(app_text::Trim(row.name)); }

}  // namespace

// Decides by memory type alone: true only for a tag whose parsed address byte 0 is SD or SR; a tag
// with no address bytes is never a system tag.
bool CTagAutoUtil::IsSystemMemoryTag(const CTagList& tag)
{
    const uint8_t* address = tag.GetAddressBytes();
    return address != nullptr && (address[0] == PLC_MEMORY_SD || address[0] == PLC_MEMORY_SR);
}

// Gives the 1-based row of the table, or 0. Both the memory type and the name must match: a tag
// named _SD_RUN but placed on R gives 0, as does an SD tag whose name is in no row.
int CTagAutoUtil::GetSystemTagIndex(const CTagList& tag)
{
    if (!IsSystemMemoryTag(tag))
        return 0;
    for (size_t row = 0; row < kSystemTagRows.size(); ++row)
        if (SystemTagRowName(kSystemTagRows[row]) == tag.m_strName)
            return static_cast<int>(row + 1);
    return 0;
}

// Runs in two passes over one list. The first records which rows already have a tag and removes
// SD/SR tags that match no row and have a use count of 0. The second adds a tag for each row still
// missing.
void CTagAutoUtil::SyncSystemTags(bool bLocal)
{
    CTagListArray& list = TagList(bLocal);
    std::array<bool, kSystemTagCount> found{};
    for (size_t i = 0; i < list.size();) {
        const CTagList* tag = list[i];
        if (const int row = GetSystemTagIndex(*tag); row != 0) {
            found[static_cast<size_t>(row - 1)] = true;
        } else if (IsSystemMemoryTag(*tag) && tag->m_nUseCount == 0) {
            // i is not advanced after a removal, because the next tag has moved down into position
            // i. SD/SR tags that match no row but are in use are kept.
            list.Remove(i);
            continue;
        }
        ++i;
    }
    for (size_t row = 0; row < kSystemTagRows.size(); ++row) {
        if (found[row])
            continue;
        // Read again for each added row. Because the check is >=, a new id of highest + 1 is never
        // larger than kMaxTagId. Reaching the limit ends the whole sync, and the rows after it are
        // not added.
        const uint32_t highest = m_pOwner->GetMaxTagId(bLocal);
        if (highest >= kMaxTagId) {
            theApp().AppMessageBox("Tag Limit reached.\nUnable to add system tags.", plat::MB_ICONERROR);
            return;
        }
        auto tag = std::make_unique<CTagList>();
        tag->m_strName = SystemTagRowName(kSystemTagRows[row]);
        tag->m_nTagId = highest + 1;
        tag->m_strAddress = kSystemTagRows[row].address;
        tag->m_nDataType = kSystemTagRows[row].dataType;
        // The tag is given zeroed address bytes before validation; ValidatePlcAddress then fills
        // parsed and may change access through its reference.
        uint8_t parsed[kAddressByteCount] = {};
        tag->SetAddressBytes(kAddressByteCount, parsed);
        uint8_t access = tag->m_nAccess;
        // When a row's address does not validate, the row is skipped without a message and the new
        // tag is discarded with its unique_ptr.
        if (m_pOwner->ValidatePlcAddress(tag->m_strAddress, tag->m_nDataType, parsed, access, 0, 2, 1, false) !=
            PLC_ADDRESS_VALID)
            continue;
        tag->SetAddressBytes(kAddressByteCount, parsed);
        tag->m_nAccess = access;
        list.Add(std::move(tag));
    }
}
