/*
 * Turns the palette's source data into display groups in three steps. A builder makes raw records:
 * the static instruction table, with kind and optional command packed into each code, or a
 * catalogue's modules, with their ids as codes. PreparePaletteRecords then resolves instruction
 * codes and names through the element factory. GroupPaletteRecords buckets the prepared records by
 * their heading's position, or into one alphabetical group, applying the normalized filter and
 * comparing codes to spot one instruction listed under several headings.
 */
#include "ladder/editor/LadderPalette.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "ladder/elements/ElementFactory.h"
#include "plcconfig/ModuleInformation.h"

namespace {

// Kind -1 marks a heading; an empty name means the factory's name for the kind is filled in later,
// and a nonzero command replaces the kind's own.
struct PaletteTableEntry {
    int32_t kind;  ///< -1: a heading
    const char* name;
    int32_t command = 0;
};

// The instruction list: headings, then their instructions by kind; a name
// replaces the kind's own, a command the kind's command.
const std::vector<PaletteTableEntry>& PaletteInstructionTable()
{
    // Built once on first call; a kind may stand under several headings, as 72 does under Process
    // Alarms / Faults and Function Blocks.
    static const std::vector<PaletteTableEntry> table{
        {-1, "Relay/Boolean"}, {0, ""}, {1, ""}, {47, ""}, {48, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {54, ""},
        {55, ""}, {56, ""}, {57, ""},
        {-1, "Compare"}, {14, ""}, {15, ""}, {16, ""}, {17, ""}, {18, ""}, {19, ""}, {20, ""}, {71, ""},
        {-1, "Math"}, {21, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}, {26, ""}, {68, ""},
        {-1, "Datatype Conversion"}, {49, "X=Y Conversion"}, {65, "Format Conversion"},
        {-1, "Bit Logic"}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}, {13, ""},
        {-1, "Move"}, {27, ""}, {28, ""}, {29, ""}, {30, ""}, {66, ""},
        {-1, "Timer/Counter/Drum"}, {31, ""}, {32, ""}, {62, ""},
        {-1, "Program Control"}, {34, ""}, {60, "For Loop"}, {61, "Next Statement"}, {58, ""}, {59, ""},
        {-1, "String"}, {36, ""}, {37, ""}, {38, ""}, {82, ""}, {81, ""},
        {-1, "Serial Communication"}, {50, ""}, {51, "Send To Serial Port"}, {52, "Receive From Serial Port"},
        {53, ""}, {64, "Send To Marquee"}, {67, "Modbus Master (Serial)"},
        {-1, "Data Logging"}, {70, ""},
        {-1, "Process Alarms / Faults"}, {72, ""}, {79, ""},
        {-1, "Analog"}, {76, ""}, {77, ""}, {78, ""},
        {-1, "Function Blocks"}, {72, ""}, {74, ""}, {71, ""}, {75, ""}, {80, ""}, {20, ""}, {76, ""}, {77, ""},
        {78, ""}, {82, ""}, {81, ""}, {79, ""},
        {-1, "Ethernet Communication"}, {83, ""}, {84, ""}, {67, "Modbus Master (Etherent)", 33736},
    };
    return table;
}

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string PaletteLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A name "AB [C]" becomes "AB " on one line and "[C]" on the next; the '[' is written with the
// break, so i skips it, and a '[' with no space before it stays put.
std::string PaletteModuleName(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ' && i + 1 < name.size() && name[i + 1] == '[') {
            out += " \n[";
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

// Zeroing the whole array first leaves the byte after the text, and always the last byte, zero;
// text of 100 or more characters keeps only its first 99.
void CPaletteRecord::SetName(const std::string& text)
{
    name.fill('\0');
    const size_t length = std::min(text.size(), kNameSize - 1);
    std::memcpy(name.data(), text.data(), length);
}

std::string CPaletteRecord::Name() const { return std::string(name.data(), ::strnlen(name.data(), kNameSize)); }

std::vector<CPaletteRecord> BuildInstructionPaletteRecords()
{
    std::vector<CPaletteRecord> records;
    for (const PaletteTableEntry& entry : PaletteInstructionTable()) {
        CPaletteRecord record;
        // The shift is done unsigned so large commands survive intact; {60, "For Loop"} gives code
        // 60, while kind 67 with a nonzero command c gives (c << 16) | 67.
        record.code = entry.kind < 0 ? CPaletteRecord::kHeading
                                     : static_cast<int32_t>((static_cast<uint32_t>(entry.command) << 16) |
                                                            static_cast<uint32_t>(entry.kind & 0xFF));
        record.SetName(entry.name);
        records.push_back(record);
    }
    return records;
}

std::vector<CPaletteRecord> BuildIoModulePaletteRecords(const CIOModuleCatalog& catalogue)
{
    std::vector<CPaletteRecord> records;
    // A module belongs when its flag at that category index is exactly 1 and its id is at least
    // kPaletteFirstListedModule; a flags array too short for the index counts as not belonging.
    const auto belongs = [](const CModuleInformation& module, size_t category) {
        return category < module.m_featureFlags.size() && module.m_featureFlags[category] == 1 &&
               module.m_nSerialId >= kPaletteFirstListedModule;
    };
    // Categories with no belonging module get no heading; a module flagged for several categories
    // is listed under each.
    for (size_t category = 0; category < catalogue.m_featureNames.size(); ++category) {
        if (std::none_of(catalogue.m_modules.begin(), catalogue.m_modules.end(),
                         [&](const CModuleInformation& m) { return belongs(m, category); }))
            continue;
        CPaletteRecord heading;
        heading.SetName(catalogue.m_featureNames[category]);
        records.push_back(heading);
        for (const CModuleInformation& module : catalogue.m_modules) {
            if (!belongs(module, category))
                continue;
            CPaletteRecord record;
            record.code = module.m_nSerialId;
            record.SetName(PaletteModuleName(module.m_strName));
            records.push_back(record);
        }
    }
    return records;
}

// Records are copied into a new list that replaces the input at the end; headings pass through
// even when every entry under them is dropped.
void PreparePaletteRecords(std::vector<CPaletteRecord>& records, uint8_t list)
{
    if (list != PALETTE_LIST_INSTRUCTIONS)
        return;
    std::vector<CPaletteRecord> prepared;
    for (CPaletteRecord record : records) {
        if (!record.IsHeading()) {
            int32_t kind = record.code & 0xFF;
            int32_t command = -1;
            std::string kindName;
            if (!MapInstructionKindToCommand(command, kind, &kindName))
                continue;
            // Read back unsigned, the high 16 bits give the value the builder packed; 0 means the
            // factory's command is kept.
            const auto own = static_cast<int32_t>(static_cast<uint32_t>(record.code) >> 16);
            record.code = own != 0 ? own : command;
            if (record.Name().empty())
                record.SetName(kindName);
        }
        prepared.push_back(record);
    }
    records = std::move(prepared);
}

std::string NormalizePaletteFilter(const std::string& filter)
{
    const auto first = filter.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    const auto last = filter.find_last_not_of(" \t\r\n\v\f");
    return PaletteLower(filter.substr(first, last - first + 1));
}

std::vector<CPaletteGroup> GroupPaletteRecords(const std::vector<CPaletteRecord>& records, uint8_t list,
                                               bool alphabetical, const std::string& normalizedFilter)
{
    // The map is keyed by the heading's index, so iteration follows list order; key changes only
    // at headings in the categorized view, so alphabetical records all land under -1.
    std::map<int32_t, CPaletteGroup> groups;
    int32_t key = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const CPaletteRecord& record = records[i];
        if (record.IsHeading()) {
            if (!alphabetical) {
                key = static_cast<int32_t>(i);
                groups[key].key = key;
                groups[key].caption = record.Name();
            }
            continue;
        }
        // Any substring of the lower-cased name matches, so the filter must already be normalized;
        // groups left without records are dropped at the end.
        if (!normalizedFilter.empty() && PaletteLower(record.Name()).find(normalizedFilter) == std::string::npos)
            continue;
        groups[key].key = key;
        groups[key].records.push_back(record);
    }

    if (alphabetical) {
        // Sorting puts equal names side by side, which std::unique needs, since it removes only
        // neighbouring duplicates.
        auto& kept = groups[-1].records;
        std::stable_sort(kept.begin(), kept.end(), [](const CPaletteRecord& a, const CPaletteRecord& b) {
            return PaletteLower(a.Name()) < PaletteLower(b.Name());
        });
        // An instruction under several headings is shown once.
        kept.erase(std::unique(kept.begin(), kept.end(),
                               [](const CPaletteRecord& a, const CPaletteRecord& b) { return a.code == b.code; }),
                   kept.end());
    } else if (list == PALETTE_LIST_INSTRUCTIONS && !normalizedFilter.empty()) {
        // A match is shown once: the copies under "Function Blocks" give way.
        auto blocks = std::find_if(groups.begin(), groups.end(),
                                   [](const auto& g) { return PaletteLower(g.second.caption) == "function blocks"; });
        // Without a filter the group keeps every entry; removal compares codes, so an entry listed
        // only there, such as kind 74, stays.
        if (blocks != groups.end()) {
            auto& own = blocks->second.records;
            std::erase_if(own, [&](const CPaletteRecord& r) {
                return std::any_of(groups.begin(), groups.end(), [&](const auto& g) {
                    return &g.second != &blocks->second &&
                           std::any_of(g.second.records.begin(), g.second.records.end(),
                                       [&](const CPaletteRecord& other) { return other.code == r.code; });
                });
            });
        }
    }

    std::vector<CPaletteGroup> shown;
    for (auto& [groupKey, group] : groups)
        if (!group.records.empty())
            shown.push_back(std::move(group));
    return shown;
}
