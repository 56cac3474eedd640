/*
 * These are the in-memory EtherNet/IP configuration's operations. Devices are owned in a vector,
 * while connections, assemblies and fields sit in maps keyed by their owner's pointer. Because of
 * that, deleting an owner must also erase its children's map entries, going down from device to
 * connection to assembly. Lookups by number walk the devices in order. Renumber gives devices
 * numbers by sorted position and hands the lowest free numbers to new connections and assemblies.
 * It also drops empty data assemblies and numbers every field in turn. The totals it helps keep
 * are checked against the limits by CheckLimits.
 */
#include "networks/EipConfiguration.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

CEIP_Configuration theEipConfiguration;

// The reference is bound to the registry's own map, so what the registration pass writes there is
// seen here directly.
std::map<uint8_t, std::set<uint8_t>>& theExplicitAssemblyUse = GetInstructionIdRegistry().explicitAssemblyUse;

// One name per slot, in the order of the Slot enum.
const std::array<const char*, CEIP_Device::kSlotCount> CEIP_Device::kSlotNames = {
    "Network Path",          "Verify Vendor ID", "Verify Product Type", "Verify Product Code", "Verify Version Number",
    "Check Compatibility",   "Device Serial Number", "Product Name", "EIP Error", "TCP Connected",
    "Net Path",              "Vendor ID",        "Product Type",        "Product Code",        "Version Number"};
const std::array<uint8_t, CEIP_Device::kSlotCount> CEIP_Device::kSlotUsages = {
    's', 'a', 'a', 'a', 'a', 'a', 'b', 's', 'a', 'r', 'a', 'a', 'a', 'a', 'a'};
const std::array<const char*, CEIP_Connection::kSlotCount> CEIP_Connection::kSlotNames = {
    "EIP Status",   "EIP Ext Status",         "EIP Error Status",       "Enable Explicit",
    "Disable Scan", "Claim Output Ownership", "Ready Ownership Outputs"};
const std::array<uint8_t, CEIP_Connection::kSlotCount> CEIP_Connection::kSlotUsages = {'a', 'a', 's', 'r',
                                                                                        'r', 'r', 'a'};
// One usage per assembly slot.
const std::array<uint8_t, CEIP_Assembly::kSlotCount> CEIP_Assembly::kSlotUsages = {'s', 'a', 'a', 'a'};

CEIP_Device::CEIP_Device(uint32_t deviceSide, int n)
    : side(deviceSide), ipAddress(FormatString("%d.0.0.0", n)),
      name(deviceSide == kAdapterSide ? std::string("Kestrin") : FormatString("Device %d", n))
{
    // The identity checks are fixed values; the slots that receive what the
    // adapter reports are tags to be chosen.
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // Slots 0 to 5 and the net path slot (10) hold fixed values. Slots 6 to 9 and 11 to 14 are
        // tag slots.
        const bool tag = slot >= SLOT_SERIAL_NUMBER && slot != SLOT_NET_PATH;
        items[slot].kind = tag ? CEIP_ValueOrTag::kTag : CEIP_ValueOrTag::kFixed;
    }
}

CEIP_Connection::CEIP_Connection()
{
    // Each connection slot starts as a tag slot with no tag chosen.
    for (CEIP_ValueOrTag& item : items)
        item.kind = CEIP_ValueOrTag::kTag;
}

CEIP_Assembly::CEIP_Assembly() = default;

// The path instance and the instance both start from the given instance.
CEIP_Assembly::CEIP_Assembly(uint8_t assemblyKind, uint32_t assemblyInstance)
    : pathInstance(assemblyInstance), instance(assemblyInstance), kind(assemblyKind)
{
}

CEIP_Configuration::~CEIP_Configuration() { Clear(); }

void CEIP_Configuration::Clear()
{
    // Children are cleared before their owners, so no map is left keyed by a destroyed owner.
    fields.clear();
    assemblies.clear();
    connections.clear();
    devices.clear();
}

CEIP_Device* CEIP_Configuration::CopyDevice(const CEIP_Configuration& source, const CEIP_Device* sourceDevice,
                                            int position)
{
    if (sourceDevice == nullptr)
        return nullptr;
    // The device is copied whole, its number included.
    auto device = std::make_unique<CEIP_Device>(*sourceDevice);
    CEIP_Device* copy = device.get();
    // A negative or out-of-range position appends the device.
    const auto at = position < 0 || static_cast<size_t>(position) >= devices.size()
                        ? devices.end()
                        : devices.begin() + position;
    devices.insert(at, std::move(device));
    // The copy gets a connection list, possibly empty, even when the source device has none.
    CEIP_List<CEIP_Connection>& copiedConnections = ConnectionsOf(copy);
    // find is used rather than ConnectionsOf, because the source is const and must not gain
    // entries.
    const auto sourceConnections = source.connections.find(sourceDevice);
    if (sourceConnections == source.connections.end())
        return copy;
    for (const auto& connection : sourceConnections->second) {
        copiedConnections.push_back(std::make_unique<CEIP_Connection>(*connection));
        const auto sourceAssemblies = source.assemblies.find(connection.get());
        if (sourceAssemblies == source.assemblies.end())
            continue;
        // Each copied child is filed under the new copy's pointer, while its children are looked
        // up under the source pointer.
        CEIP_List<CEIP_Assembly>& copiedAssemblies = AssembliesOf(copiedConnections.back().get());
        for (const auto& assembly : sourceAssemblies->second) {
            copiedAssemblies.push_back(std::make_unique<CEIP_Assembly>(*assembly));
            const auto sourceFields = source.fields.find(assembly.get());
            if (sourceFields == source.fields.end())
                continue;
            CEIP_List<CEIP_Field>& copiedFields = FieldsOf(copiedAssemblies.back().get());
            for (const auto& field : sourceFields->second)
                copiedFields.push_back(std::make_unique<CEIP_Field>(*field));
        }
    }
    return copy;
}

int CEIP_Configuration::DeleteDevice(const CEIP_Device* device)
{
    if (device == nullptr)
        return -1;
    // Children are removed even when the device turns out not to be in the list; -1 is still
    // returned then.
    if (const auto found = connections.find(device); found != connections.end()) {
        for (const auto& connection : found->second)
            DeleteConnectionChildren(connection.get());
        connections.erase(found);
    }
    const auto at = std::find_if(devices.begin(), devices.end(), [device](const auto& d) { return d.get() == device; });
    if (at == devices.end())
        return -1;
    // The index is taken before the erase invalidates the iterator.
    const int index = static_cast<int>(at - devices.begin());
    devices.erase(at);
    return index;
}

void CEIP_Configuration::DeleteConnectionChildren(const CEIP_Connection* connection)
{
    const auto found = assemblies.find(connection);
    if (found == assemblies.end())
        return;
    for (const auto& assembly : found->second)
        DeleteAssemblyFields(assembly.get());
    assemblies.erase(found);
}

// Erasing the map entry destroys every field of the assembly.
void CEIP_Configuration::DeleteAssemblyFields(const CEIP_Assembly* assembly) { fields.erase(assembly); }

std::pair<CEIP_Device*, CEIP_Connection*> CEIP_Configuration::FindConnectionByNumber(uint8_t number)
{
    // Number 0 marks a connection that has not been numbered yet, so it never matches.
    if (number == 0)
        return {nullptr, nullptr};
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get()))
            if (connection->number == number)
                return {device.get(), connection.get()};
    return {nullptr, nullptr};
}

std::pair<CEIP_Connection*, CEIP_Assembly*> CEIP_Configuration::FindAssemblyByNumber(uint8_t number)
{
    if (number == 0)
        return {nullptr, nullptr};
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get()))
            for (const auto& assembly : AssembliesOf(connection.get()))
                if (assembly->number == number)
                    return {connection.get(), assembly.get()};
    return {nullptr, nullptr};
}

bool CEIP_Configuration::CountAssemblyFields(const CEIP_Assembly* assembly, int32_t& fieldCount) const
{
    // An existing field list counts as true, even when it is empty.
    if (const auto found = fields.find(assembly); found != fields.end()) {
        fieldCount += static_cast<int32_t>(found->second.size());
        return true;
    }
    return assembly != nullptr && assembly->kind == CEIP_Assembly::kConfiguration;
}

CEIP_Totals CEIP_Configuration::CountDeviceTotals(const CEIP_Device* device) const
{
    CEIP_Totals totals;
    if (device == nullptr)
        return totals;
    const auto deviceConnections = connections.find(device);
    if (deviceConnections == connections.end())
        return totals;
    // Every connection is counted, including those without assemblies.
    totals.connections = static_cast<int32_t>(deviceConnections->second.size());
    for (const auto& connection : deviceConnections->second) {
        const auto connectionAssemblies = assemblies.find(connection.get());
        if (connectionAssemblies == assemblies.end())
            continue;
        for (const auto& assembly : connectionAssemblies->second)
            if (CountAssemblyFields(assembly.get(), totals.fields))
                ++totals.assemblies;
    }
    return totals;
}

CEIP_Totals CEIP_Configuration::CountTotals() const
{
    CEIP_Totals totals;
    totals.devices = static_cast<int32_t>(devices.size());
    for (const auto& device : devices) {
        const CEIP_Totals deviceTotals = CountDeviceTotals(device.get());
        totals.connections += deviceTotals.connections;
        totals.assemblies += deviceTotals.assemblies;
        totals.fields += deviceTotals.fields;
    }
    return totals;
}

int32_t CEIP_Configuration::GetAssemblyDataWords(const CEIP_Assembly* assembly) const
{
    if (assembly == nullptr)
        return 0;
    const auto found = fields.find(assembly);
    if (found == fields.end() || found->second.empty())
        return 0;
    const CEIP_Field& last = *found->second.back();
    // A tag field ends at its word offset plus max(1, bytes/2) words; for example offset 10 with a
    // 6-byte tag gives 13, and a missing tag counts as one word.
    if (last.tagId != 0) {
        const CTagList* tag = GetProjectTagList().FindById(last.tagId);
        const int32_t bytes = tag != nullptr ? static_cast<int32_t>(tag->GetByteSize()) : 0;
        return static_cast<int32_t>(last.wordOffset) + std::max(1, bytes / 2);
    }
    // A block field is its bit size rounded up to words (20 bits give 2), with its word offset not
    // counted.
    return static_cast<int32_t>((last.size + 15) / 16);
}

std::string CEIP_Configuration::GetConnectionLabel(const CEIP_Device* device, const CEIP_Connection* connection,
                                                   int* index)
{
    if (device == nullptr || connection == nullptr)
        return {};
    int explicitCount = 0;
    int implicitCount = 0;
    const CEIP_List<CEIP_Connection>& list = ConnectionsOf(device);
    // Explicit and implicit connections are counted separately up to and including the one sought.
    // Example: in a list of implicit, explicit, implicit, the third is "Implicit Msg 2" with index
    // 2.
    for (size_t position = 0; position < list.size(); ++position) {
        const bool isExplicit = list[position]->IsExplicit();
        (isExplicit ? explicitCount : implicitCount)++;
        if (list[position].get() != connection)
            continue;
        if (index != nullptr)
            *index = static_cast<int>(position);
        if (isExplicit)
            return FormatString("%s %d", "Explicit Msg", explicitCount);
        return FormatString("%s %d", device->side == CEIP_Device::kAdapterSide ? "I/O Block" : "Implicit Msg",
                            implicitCount);
    }
    return {};
}

std::string CEIP_Configuration::GetConnectionDisplayName(CEIP_Device*& device, const CEIP_Connection* connection)
{
    if (connection == nullptr)
        return {};
    if (device == nullptr) {
        // The looked-up owner is taken only when the found connection is this very object; a
        // different connection with the same number leaves the device null and gives an empty
        // name.
        const auto [owner, found] = FindConnectionByNumber(connection->number);
        if (found == connection)
            device = owner;
    }
    if (device == nullptr)
        return {};
    return device->name + " - " + GetConnectionLabel(device, connection);
}

std::string CEIP_Configuration::GetDirectionName(int scannerSide, uint8_t kind)
{
    static constexpr std::array<const char*, 6> kNames = {
        "Input ( from Adapter )", "Output ( to Adapter )",   "Adapter Configuration Data",
        "Input ( to Scanner )",   "Output ( from Scanner )", "Adapter Configuration Data"};
    // The index is 3 for any nonzero side plus the kind, with kinds above 2 treated as 2. Example:
    // side 1 with kind 1 gives 4, "Output ( from Scanner )".
    const size_t index = static_cast<size_t>(3 * (scannerSide != 0 ? 1 : 0) + std::min<int>(kind, 2));
    return kNames[index];
}

bool CEIP_Configuration::IsConnectionDeletable(const CEIP_Connection* connection)
{
    if (connection == nullptr || !connection->IsExplicit() || AssembliesOf(connection).empty())
        return true;
    // Any entry for the number blocks deletion, even one with an empty assembly set.
    return !theExplicitAssemblyUse.contains(connection->number);
}

std::string CEIP_Configuration::CheckLimits(int32_t connectionCount, int32_t assemblyCount, int32_t fieldCount)
{
    // Limits are checked in order (connections, assemblies, fields), and only the first one
    // exceeded is reported.
    if (connectionCount > kMaxConnections)
        return FormatString("Total EIP Messages defined = %d\nTotal Messages exceeds maximum limit of %d.\nDelete "
                            "some messages and try again.",
                            connectionCount, kMaxConnections);
    if (assemblyCount > kMaxAssemblies)
        return FormatString("Total EIP Assemblies defined = %d\nTotal Assemblies exceeds maximum limit of %d.\n"
                            "Delete some assemblies and try again.",
                            assemblyCount, kMaxAssemblies);
    if (fieldCount > kMaxFields)
        return FormatString("Total EIP Tags defined = %d\nTotal Tags exceeds maximum limit of %d.\nDelete some tags "
                            "and try again.",
                            fieldCount, kMaxFields);
    return {};
}

namespace {

// The smallest number of the free set, taken out of it; 0 when none is left
// (renumbering runs only within the limits).
uint8_t EipTakeFreeNumber(std::set<uint8_t>& free)
{
    if (free.empty())
        return 0;
    const uint8_t number = *free.begin();
    free.erase(free.begin());
    return number;
}

}  // namespace

void CEIP_Configuration::Renumber()
{
    std::set<uint8_t> freeConnections;
    std::set<uint8_t> freeAssemblies;
    // Free numbers start as 1 to 16 for connections and 1 to 48 for assemblies. Numbers already in
    // use are removed next, so old numbers are never reused.
    for (int number = 1; number <= kMaxConnections; ++number)
        freeConnections.insert(static_cast<uint8_t>(number));
    for (int number = 1; number <= kMaxAssemblies; ++number)
        freeAssemblies.insert(static_cast<uint8_t>(number));
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get())) {
            freeConnections.erase(connection->number);
            for (const auto& assembly : AssembliesOf(connection.get()))
                freeAssemblies.erase(assembly->number);
        }

    // The adapter first, then numbered devices by number, then new ones in
    // their order.
    std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        // Ranks: the adapter is (0,0), a numbered device is (1, number) and a new device is (2,0).
        // The stable sort keeps the list order among new devices.
        const auto rank = [](const CEIP_Device& d) {
            return std::pair{d.side == CEIP_Device::kAdapterSide ? 0 : (d.number != 0 ? 1 : 2),
                             d.side == CEIP_Device::kAdapterSide ? 0 : d.number};
        };
        return rank(*a) < rank(*b);
    });

    uint32_t fieldNumber = 1;
    for (size_t i = 0; i < devices.size(); ++i) {
        CEIP_Device& device = *devices[i];
        // Device numbers become positions 1 to n, so the adapter, when present, is always 1.
        device.number = static_cast<uint8_t>(i + 1);
        for (const auto& connection : ConnectionsOf(&device)) {
            connection->deviceNumber = device.number;
            // Only unnumbered connections take a free number; existing numbers are kept.
            if (connection->number == 0)
                connection->number = EipTakeFreeNumber(freeConnections);
            CEIP_List<CEIP_Assembly>& list = AssembliesOf(connection.get());
            for (auto at = list.begin(); at != list.end();) {
                CEIP_Assembly* assembly = at->get();
                const auto found = fields.find(assembly);
                // An input or output assembly with no fields, or no field list, is dropped. A
                // configuration assembly is always kept.
                const bool used = (found != fields.end() && !found->second.empty()) ||
                                  assembly->kind == CEIP_Assembly::kConfiguration;
                if (!used) {
                    // The fields are erased while the assembly pointer is still valid as a key,
                    // before the list erase destroys the assembly.
                    DeleteAssemblyFields(assembly);
                    at = list.erase(at);
                    continue;
                }
                assembly->connectionNumber = connection->number;
                if (assembly->number == 0)
                    assembly->number = EipTakeFreeNumber(freeAssemblies);
                for (const auto& field : FieldsOf(assembly)) {
                    field->assemblyNumber = assembly->number;
                    // Field numbers run across the whole configuration in traversal order and
                    // restart at 1 on each call.
                    field->number = fieldNumber++;
                }
                ++at;
            }
        }
    }
}

bool CEIP_Configuration::PurgeUnusedExplicitAssemblies()
{
    bool removed = false;
    for (const auto& device : devices)
        for (const auto& connection : ConnectionsOf(device.get())) {
            const auto list = assemblies.find(connection.get());
            // Only explicit connections that have an assembly list are checked.
            if (list == assemblies.end() || !connection->IsExplicit())
                continue;
            const auto used = theExplicitAssemblyUse.find(connection->number);
            // A connection with no entry in the use map keeps none of its assemblies.
            const std::set<uint8_t> numbers = used != theExplicitAssemblyUse.end() ? used->second : std::set<uint8_t>{};
            const size_t before = list->second.size();
            std::erase_if(list->second, [&](const std::unique_ptr<CEIP_Assembly>& assembly) {
                if (numbers.contains(assembly->number))
                    return false;
                // The fields go inside the predicate, while the assembly still exists, before
                // erase_if destroys it.
                DeleteAssemblyFields(assembly.get());
                return true;
            });
            removed = removed || list->second.size() != before;
        }
    return removed;
}
