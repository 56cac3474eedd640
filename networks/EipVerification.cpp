// The EtherNet/IP setup's checks before a download and on the verify
// command, and its part in tag use counts, cross references and remapping.

#include "networks/EipConfiguration.h"

#include "app/AppMessages.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// The operand kind passed for assembly field tags; device, connection and assembly slots take
// theirs from the slot usage tables.
constexpr int kEipFieldOperandKind = 1;
// Word limits for an assembly's data: 250 for an implicit connection or an assembly checked
// without a connection, and 248 for an explicit one.
constexpr int32_t kEipImplicitMaxWords = 250;
constexpr int32_t kEipExplicitMaxWords = 248;

// Each error is added with zeros for its three position values and the COMPILE_ERROR level.
void EipAppendError(CCompileErrorList& errors, std::string message)
{
    errors.push_back(std::make_unique<CCompileErrorItem>(0, 0, 0, std::move(message), COMPILE_ERROR));
}

// Every kind other than input or output is named Config.
const char* EipFieldDirection(uint8_t kind)
{
    switch (kind) {
    case CEIP_Assembly::kInput:
        return "Input";
    case CEIP_Assembly::kOutput:
        return "Output";
    default:
        return "Config";
    }
}

}  // namespace

// Visits each tag id the configuration holds, by reference so a visitor can rewrite it. Order per
// device: the device slots, then each connection's slots, then each of its assemblies' slots and
// fields. Slots are visited only when they hold a tag; fields only when the id is nonzero.
template <class Visit>
void CEIP_Configuration::ForEachTagReference(Visit&& visit)
{
    // A slot's operand kind is read from the usage table at the same index, so each table needs at
    // least as many entries as its items.
    const auto slots = [&visit](auto& items, const auto& usages) {
        for (size_t slot = 0; slot < items.size(); ++slot)
            if (items[slot].HasTag())
                visit(items[slot].tagId, static_cast<int>(usages[slot]));
    };
    for (const auto& device : devices) {
        slots(device->items, CEIP_Device::kSlotUsages);
        for (const auto& connection : ConnectionsOf(device.get())) {
            slots(connection->items, CEIP_Connection::kSlotUsages);
            for (const auto& assembly : AssembliesOf(connection.get())) {
                slots(assembly->items, CEIP_Assembly::kSlotUsages);
                for (const auto& field : FieldsOf(assembly.get()))
                    if (field->tagId != 0)
                        visit(field->tagId, kEipFieldOperandKind);
            }
        }
    }
}

// Empty when there is no connection, the error status slot holds no tag, access does not know the
// tag, or the tag has at least kErrorStatusLength characters. Otherwise the text names the slot
// and the tag.
std::string CEIP_Configuration::CheckErrorStatusTag(const CEIP_Connection* connection,
                                                    const CTagDialogUtilities& access, bool bLocal)
{
    if (connection == nullptr)
        return {};
    const CEIP_ValueOrTag& slot = connection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS];
    const CTagList* tag = slot.HasTag() ? access.GetTagById(slot.tagId, bLocal) : nullptr;
    if (tag == nullptr || tag->m_nCharCount >= CEIP_Connection::kErrorStatusLength)
        return {};
    return FormatString("%s tag (%s) must be atleast %d characters length.",
                        CEIP_Connection::kSlotNames[CEIP_Connection::SLOT_EIP_ERROR_STATUS], tag->m_strName.c_str(),
                        CEIP_Connection::kErrorStatusLength);
}

std::string CEIP_Configuration::ValidateAssemblyData(const CEIP_Assembly* assembly, const CEIP_Connection* connection,
                                                     CTagDialogUtilities* access)
{
    if (assembly == nullptr)
        return {};
    const int32_t words = GetAssemblyDataWords(assembly);
    // A configuration assembly may have no data; every other kind needs at least one word.
    if (words == 0 && assembly->kind != CEIP_Assembly::kConfiguration)
        return "Data not defined";
    const bool isExplicit = connection != nullptr && connection->IsExplicit();
    const int32_t maximum = isExplicit ? kEipExplicitMaxWords : kEipImplicitMaxWords;
    if (words > maximum)
        return FormatString("%d Words defined, Maximum allowed is %d words", words, maximum);
    const auto found = fields.find(assembly);
    // Only a memory-block assembly with at least one field is checked for IO tags, and its first
    // field describes the block.
    if (assembly->dataMode == CEIP_Assembly::kTagListMode || found == fields.end() || found->second.empty())
        return {};
    const CEIP_Field& block = *found->second.front();
    // A discrete memory type passes its size as the count unchanged; any other type divides by 16,
    // so a size of 64 gives 4.
    const int32_t count = static_cast<int32_t>(IsPlcMemoryTypeDiscrete(block.memoryType) ? block.size : block.size / 16);
    std::unique_ptr<CTagDialogUtilities> local;
    // Without an access object, a local one is built with its IO tags indexed and lives until
    // return. Verify passes its own, so the index is built once for all assemblies.
    if (access == nullptr) {
        local = std::make_unique<CTagDialogUtilities>();
        local->IndexIoTags(false, false);
        access = local.get();
    }
    const std::string missing =
        access->ListAddressesWithoutIoTag(block.memoryType, static_cast<int32_t>(block.wordAddress), count);
    if (missing.empty())
        return {};
    return FormatString("No IO tag associated with %s", missing.c_str());
}

bool CEIP_Configuration::Verify(CCompileErrorList& errors)
{
    // The purge runs before counting, so purged assemblies do not count against the limits. The
    // file is saved only once the limits pass.
    const bool purged = PurgeUnusedExplicitAssemblies();
    const size_t before = errors.size();
    const CEIP_Totals totals = CountTotals();
    // Past a limit the save would refuse with a message of its own, which a
    // download's worker thread must not show: the item says it instead.
    if (const std::string limit = CheckLimits(totals.connections, totals.assemblies, totals.fields); !limit.empty()) {
        EipAppendError(errors, FormatString("EtherNet/IP Error : %s", limit.c_str()));
        // Past a limit, the remaining checks are skipped and only the limit error is added.
        return false;
    }
    if (purged)
        (void)SaveToFile();
    CTagDialogUtilities access;
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get()))
            if (const std::string text = CheckErrorStatusTag(connection.get(), access, false); !text.empty()) {
                CEIP_Device* owner = nullptr;
                const std::string name = GetConnectionDisplayName(owner, connection.get());
                EipAppendError(errors, FormatString("EtherNet/IP Error : %s - %s", name.c_str(), text.c_str()));
            }
    // IO tags are indexed once here and shared by every assembly check below.
    access.IndexIoTags(false, false);
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get())) {
            const auto list = assemblies.find(connection.get());
            // A connection without an entry in the assembly map has nothing to check.
            if (list == assemblies.end())
                continue;
            for (const auto& assembly : list->second) {
                const std::string text = ValidateAssemblyData(assembly.get(), connection.get(), &access);
                if (text.empty())
                    continue;
                CEIP_Device* owner = nullptr;
                const std::string name = GetConnectionDisplayName(owner, connection.get());
                const std::string direction =
                    GetDirectionName(device->side == CEIP_Device::kAdapterSide ? 1 : 0, assembly->kind);
                EipAppendError(errors, FormatString("EtherNet/IP Error : %s - %s - %s", name.c_str(),
                                                    direction.c_str(), text.c_str()));
            }
        }
    // True only when this call added no error; errors already in the list do not count.
    return errors.size() == before;
}

// Adds one reference for each visited id, with the operand kind ForEachTagReference supplies.
void CEIP_Configuration::AddTagReferences()
{
    CTagDialogUtilities access;
    ForEachTagReference([&access](uint32_t& tagId, int operandKind) {
        access.AddTagReferenceOnLoad(&tagId, operandKind, true, false);
    });
}

// The counterpart of AddTagReferences: releases each visited id once.
void CEIP_Configuration::ReleaseTagReferences()
{
    CTagDialogUtilities access;
    ForEachTagReference([&access](uint32_t& tagId, int) { access.ReleaseTag(tagId, false); });
}

// Rewrites each held id in place through RemapTagId.
void CEIP_Configuration::RemapTagIds()
{
    ForEachTagReference([](uint32_t& tagId, int) { RemapTagId(tagId, false); });
}

// Adds cross reference entries under a location naming the device's side. Device and connection
// slot tags are described by slot name, assembly slot tags by the assembly's 1-based position, and
// field tags by direction and 1-based index. For example, the second field of an input assembly
// reads "<connection> - Input Tag 2".
void CEIP_Configuration::AddTagUsageEntries(CTagUsageList& entries)
{
    const CDrawObjLad entryMaker;
    for (const auto& device : devices) {
        const std::string location =
            device->side == CEIP_Device::kAdapterSide ? "EtherNet/IP Adapter" : "EtherNet/IP Scanner";
        for (size_t slot = 0; slot < CEIP_Device::kSlotCount; ++slot)
            if (device->items[slot].HasTag())
                entryMaker.AddTagCrossRefEntry(
                    entries, device->items[slot].tagId, location,
                    FormatString("%s - %s Tag", device->name.c_str(), CEIP_Device::kSlotNames[slot]));
        for (const auto& connection : ConnectionsOf(device.get())) {
            CEIP_Device* owner = device.get();
            const std::string name = GetConnectionDisplayName(owner, connection.get());
            for (size_t slot = 0; slot < CEIP_Connection::kSlotCount; ++slot)
                if (connection->items[slot].HasTag())
                    entryMaker.AddTagCrossRefEntry(
                        entries, connection->items[slot].tagId, location,
                        FormatString("%s - %s Tag", name.c_str(), CEIP_Connection::kSlotNames[slot]));
            const CEIP_List<CEIP_Assembly>& list = AssembliesOf(connection.get());
            for (size_t position = 0; position < list.size(); ++position) {
                const CEIP_Assembly& assembly = *list[position];
                for (const CEIP_ValueOrTag& item : assembly.items)
                    if (item.HasTag())
                        entryMaker.AddTagCrossRefEntry(
                            entries, item.tagId, location,
                            FormatString("%s - Assembly Tag%d", name.c_str(), static_cast<int>(position + 1)));
                const std::string prefix = name + " - " + EipFieldDirection(assembly.kind);
                const CEIP_List<CEIP_Field>& assemblyFields = FieldsOf(&assembly);
                for (size_t field = 0; field < assemblyFields.size(); ++field)
                    entryMaker.AddTagCrossRefEntry(
                        entries, assemblyFields[field]->tagId, location,
                        FormatString("%s Tag %d", prefix.c_str(), static_cast<int>(field + 1)));
            }
        }
    }
}
