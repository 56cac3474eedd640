/*
 * Creates project tags for counter, PID loop and PWM modules from fixed tables of name, data type
 * and word offset, validating each address before the tag is added. Every name goes through Take
 * into the created or not-created list, and BuildCreatedTagReport and SaveCreatedTagReport turn
 * such lists into text written to a file. PidTagVariables and PwmOutputTagVariables list the table
 * names for a PID loop or a PWM output.
 */
#include "tags/ModuleTagCreation.h"

#include <algorithm>
#include <array>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Operand kinds passed to ValidatePlcAddress for register and for discrete addresses.
constexpr int kCreateRegisterOperand = 94;
constexpr int kCreateDiscreteOperand = 3;

struct CounterTagEntry {
    const char* name;
    uint8_t type;
    int32_t offset;
};

// The first kOneCounterOutputEntries entries are output registers (OR at output base plus offset)
// and the last two are input registers (IR at input base plus offset). For example, "SP2_On" at
// position 0 becomes "M1_Cntr_SP2_On" through UpperTagName, at OR of the output base plus 4.
const std::array<CounterTagEntry, 12> kOneCounterEntries = {{
    {"SP1_On", UNSIGNED_INT_32, 0},   {"SP1_Off", UNSIGNED_INT_32, 2},     {"SP2_On", UNSIGNED_INT_32, 4},
    {"SP2_Off", UNSIGNED_INT_32, 6},  {"SP3_On", UNSIGNED_INT_32, 8},      {"SP3_Off", UNSIGNED_INT_32, 10},
    {"SP4_On", UNSIGNED_INT_32, 12},  {"SP4_Off", UNSIGNED_INT_32, 14},    {"Preset_Val", UNSIGNED_INT_32, 16},
    {"Config_Rgtr", UNSIGNED_INT_16, 20}, {"Counts", UNSIGNED_INT_32, 0}, {"Output_St", UNSIGNED_INT_16, 4},
}};
constexpr size_t kOneCounterOutputEntries = 10;

// The first kTwoCounterOutputEntries entries are output registers and the last four are input
// registers.
const std::array<CounterTagEntry, 16> kTwoCounterEntries = {{
    {"Cntr1_SP1_On", UNSIGNED_INT_32, 0},       {"Cntr1_SP1_Off", UNSIGNED_INT_32, 2},
    {"Cntr1_SP2_On", UNSIGNED_INT_32, 4},       {"Cntr1_SP2_Off", UNSIGNED_INT_32, 6},
    {"Cntr2_SP1_On", UNSIGNED_INT_32, 8},       {"Cntr2_SP1_Off", UNSIGNED_INT_32, 10},
    {"Cntr2_SP2_On", UNSIGNED_INT_32, 12},      {"Cntr2_SP2_Off", UNSIGNED_INT_32, 14},
    {"Cntr1_Preset_Val", UNSIGNED_INT_32, 16},  {"Cntr2_Preset_Val", UNSIGNED_INT_32, 18},
    {"Cntr1_Config_Rgtr", UNSIGNED_INT_16, 20}, {"Cntr2_Config_Rgtr", UNSIGNED_INT_16, 20},
    {"Cntr1_Counts", UNSIGNED_INT_32, 0},       {"Cntr2_Counts", UNSIGNED_INT_32, 2},
    {"Cntr1_Output_St", UNSIGNED_INT_16, 4},    {"Cntr2_Output_St", UNSIGNED_INT_16, 4},
}};
constexpr size_t kTwoCounterOutputEntries = 12;

struct PidTagEntry {
    const char* name;
    uint8_t type;
    int operandKind;
    int32_t offset;
    bool registerBase;
    bool always;
};

// registerBase picks the loop's register or discrete base tag, and the offset is added to that
// base's 1-based word address. Entries with always false are created only when the loop has a
// cycle time specified.
const std::array<PidTagEntry, 21> kPidEntries = {{
    {"Rate", UNSIGNED_INT_16, kCreateRegisterOperand, 0, true, true},
    {"SP", UNSIGNED_INT_16, kCreateRegisterOperand, 1, true, true},
    {"KV", UNSIGNED_INT_16, kCreateRegisterOperand, 2, true, true},
    {"KC", UNSIGNED_INT_16, kCreateRegisterOperand, 3, true, true},
    {"KP", UNSIGNED_INT_16, kCreateRegisterOperand, 4, true, true},
    {"Deadband", UNSIGNED_INT_16, kCreateRegisterOperand, 5, true, true},
    {"SPLow", UNSIGNED_INT_16, kCreateRegisterOperand, 6, true, true},
    {"SPHigh", UNSIGNED_INT_16, kCreateRegisterOperand, 7, true, true},
    {"CVLow", UNSIGNED_INT_16, kCreateRegisterOperand, 8, true, true},
    {"CVHigh", UNSIGNED_INT_16, kCreateRegisterOperand, 9, true, true},
    {"CVOffset", UNSIGNED_INT_16, kCreateRegisterOperand, 10, true, true},
    {"Error", SIGNED_INT_16, kCreateRegisterOperand, 11, true, true},
    {"AutotuneStatus", UNSIGNED_INT_16, kCreateRegisterOperand, 12, true, true},
    {"TimeoutTime", UNSIGNED_INT_16, kCreateRegisterOperand, 13, true, true},
    {"CycleTime", UNSIGNED_INT_16, kCreateRegisterOperand, 14, true, false},
    {"LoopMode", DISCRETE, kCreateDiscreteOperand, 0, false, true},
    {"AntiWindup", DISCRETE, kCreateDiscreteOperand, 1, false, true},
    {"UsePVSqrt", DISCRETE, kCreateDiscreteOperand, 2, false, true},
    {"Saturation", DISCRETE, kCreateDiscreteOperand, 3, false, true},
    {"StartAutotune", DISCRETE, kCreateDiscreteOperand, 4, false, true},
    {"TuningType", DISCRETE, kCreateDiscreteOperand, 5, false, true},
}};

// The modes an entry belongs to, as bits of the mode numbers.
constexpr uint8_t kPwmPto = 1 << PWM_MODE_PTO;
constexpr uint8_t kPwmPwm = 1 << PWM_MODE_PWM;
constexpr uint8_t kPwmPls = 1 << PWM_MODE_PLS;
// Entries marked with every bit skip the mode test.
constexpr uint8_t kPwmAlways = 0xFF;

struct PwmTagEntry {
    const char* name;
    uint8_t type;
    int32_t offset;
    uint8_t modes;
};

// The first kPwmOutputEntries entries are output registers and the rest are input registers.
// Entries of different modes share offsets; the output's mode decides which of them are created.
const std::array<PwmTagEntry, 39> kPwmEntries = {{
    {"Personality", UNSIGNED_INT_16, 0, kPwmAlways},
    {"Output1_Ctrl", UNSIGNED_INT_16, 1, kPwmAlways},
    {"Output1_RampUpTime", UNSIGNED_INT_16, 2, kPwmPto | kPwmPwm},
    {"Output1_RampDownTime", UNSIGNED_INT_16, 3, kPwmPto},
    {"Output1_Frequency", UNSIGNED_INT_16, 4, kPwmPto | kPwmPwm},
    {"Output1_PulseCount", UNSIGNED_INT_32, 5, kPwmPto},
    {"Output1_Direction", UNSIGNED_INT_16, 7, kPwmPto | kPwmPwm},
    {"Output1_ForceOutputState", UNSIGNED_INT_16, 8, kPwmPto | kPwmPwm},
    {"Output1_DutyCycle", UNSIGNED_INT_16, 6, kPwmPwm},
    {"Output1_PLS1On", UNSIGNED_INT_32, 5, kPwmPls},
    {"Output1_PLS1Off", UNSIGNED_INT_32, 7, kPwmPls},
    {"Output1_PLS2On", UNSIGNED_INT_32, 9, kPwmPls},
    {"Output1_PLS2Off", UNSIGNED_INT_32, 11, kPwmPls},
    {"Output2_Ctrl", UNSIGNED_INT_16, 9, kPwmAlways},
    {"Output2_RampUpTime", UNSIGNED_INT_16, 10, kPwmPto | kPwmPwm},
    {"Output2_RampDownTime", UNSIGNED_INT_16, 11, kPwmPto},
    {"Output2_Frequency", UNSIGNED_INT_16, 12, kPwmPto | kPwmPwm},
    {"Output2_PulseCount", UNSIGNED_INT_32, 13, kPwmPto},
    {"Output2_Direction", UNSIGNED_INT_16, 15, kPwmPto | kPwmPwm},
    {"Output2_ForceOutputState", UNSIGNED_INT_16, 16, kPwmPto | kPwmPwm},
    {"Output2_DutyCycle", UNSIGNED_INT_16, 14, kPwmPwm},
    {"Output2_PLS3On", UNSIGNED_INT_32, 14, kPwmPls},
    {"Output2_PLS3Off", UNSIGNED_INT_32, 16, kPwmPls},
    {"Output2_PLS4On", UNSIGNED_INT_32, 18, kPwmPls},
    {"Output2_PLS4Off", UNSIGNED_INT_32, 20, kPwmPls},
    {"Personality_Status", UNSIGNED_INT_16, 0, kPwmAlways},
    {"IOStatus", UNSIGNED_INT_16, 1, kPwmAlways},
    {"Output1_PTO_Status", UNSIGNED_INT_16, 2, kPwmPto},
    {"Output1_PWM_Status", UNSIGNED_INT_16, 3, kPwmPwm},
    {"Output1_PLS_Status", UNSIGNED_INT_16, 4, kPwmPls},
    {"Output1_Current_Frequency", UNSIGNED_INT_16, 3, kPwmPto | kPwmPwm},
    {"Output1_Current_PulsesSent", UNSIGNED_INT_32, 4, kPwmPto},
    {"Output1_Current_DutyCycle", UNSIGNED_INT_16, 5, kPwmPwm},
    {"Output2_PTO_Status", UNSIGNED_INT_16, 6, kPwmPto},
    {"Output2_PWM_Status", UNSIGNED_INT_16, 6, kPwmPwm},
    {"Output2_PLS_Status", UNSIGNED_INT_16, 6, kPwmPls},
    {"Output2_Current_Frequency", UNSIGNED_INT_16, 7, kPwmPto | kPwmPwm},
    {"Output2_Current_PulsesSent", UNSIGNED_INT_32, 8, kPwmPto},
    {"Output2_Current_DutyCycle", UNSIGNED_INT_16, 9, kPwmPwm},
}};
constexpr size_t kPwmOutputEntries = 25;

}  // namespace

// Fails when the name already exists in the project list or the address does not validate.
// ValidatePlcAddress may rewrite the address text and fills the parsed bytes and access code used
// below.
bool CModuleTagCreation::CreateTag(const std::string& name, const std::string& address, uint8_t dataType,
                                   int operandKind)
{
    CTagDialogUtilities access;
    if (access.FindTagByName(name, false) != nullptr)
        return false;
    std::string checked = address;
    uint8_t parsed[kAddressByteCount] = {};
    uint8_t accessCode = TAG_ACCESS_READ_WRITE;
    if (access.ValidatePlcAddress(checked, dataType, parsed, accessCode, operandKind, 2, 1, true) != PLC_ADDRESS_VALID)
        return false;
    // Each successful validation also updates the default data type, and the second default only
    // for types other than discrete and ASCII string.
    g_nDefaultDataType = dataType;
    if (dataType != DISCRETE && dataType != ASCII_STRING)
        TagProgramState().nSecondDefaultDataType = dataType;
    auto tag = std::make_unique<CTagList>();
    // The id is one above the project list's highest.
    tag->m_nTagId = access.GetMaxTagId(false) + 1;
    tag->m_strName = name;
    tag->m_strAddress = checked;
    tag->m_nAccess = accessCode;
    tag->SetAddressBytes(kAddressByteCount, parsed);
    tag->m_nDataType = dataType;
    tag->m_nCharCount = 0;
    tag->m_nIoType = TAG_IO_PLC1;
    tag->ClearInitialValue();
    GetProjectTagList().Add(std::move(tag));
    return true;
}

void CModuleTagCreation::Take(const std::string& name, const std::string& address, uint8_t dataType, int operandKind)
{
    (CreateTag(name, address, dataType, operandKind) ? m_createdNames : m_notCreatedNames).push_back(name);
}

void CModuleTagCreation::CreateCounterModuleTags(const CCounterModuleTagSource& module)
{
    // A counter kind of 2 or more selects the two-counter table and prefix.
    const bool two = module.nCounterKind >= 2;
    const std::string prefix = FormatString(two ? "M%d_" : "M%d_Cntr", module.nPosition + 1);
    const CounterTagEntry* entries = two ? kTwoCounterEntries.data() : kOneCounterEntries.data();
    const size_t count = two ? kTwoCounterEntries.size() : kOneCounterEntries.size();
    const size_t outputs = two ? kTwoCounterOutputEntries : kOneCounterOutputEntries;
    for (size_t i = 0; i < count; ++i) {
        const CounterTagEntry& entry = entries[i];
        const std::string address = i < outputs ? FormatString("OR%d", module.nOutputBase + entry.offset)
                                                : FormatString("IR%d", module.nInputBase + entry.offset);
        Take(UpperTagName(prefix + "_" + entry.name), address, entry.type, kCreateRegisterOperand);
    }
}

void CModuleTagCreation::CreatePidLoopTags(const std::vector<CPidLoopTagSource>& loops)
{
    CTagDialogUtilities access;
    for (size_t n = 0; n < loops.size(); ++n) {
        const CPidLoopTagSource& loop = loops[n];
        for (const PidTagEntry& entry : kPidEntries) {
            if (!entry.always && !loop.bCycleTimeSpecified)
                continue;
            const std::string name = UpperTagName(FormatString("PID%d_%s", static_cast<int>(n + 1), entry.name));
            // The base tag is looked up by id in the project list; a missing tag or one without
            // address bytes puts the name on the not-created list without validation.
            const CTagList* base =
                access.GetTagById(entry.registerBase ? loop.nBaseRegisterTagId : loop.nBaseDiscreteTagId, false);
            const uint8_t* address = base != nullptr ? base->GetAddressBytes() : nullptr;
            if (address == nullptr) {
                m_notCreatedNames.push_back(name);
                continue;
            }
            const char* memory = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(address[0]))].name;
            // For example, a base register at word 99 (address 100) and "KP" at offset 4 give that
            // memory's name followed by 104.
            Take(name, FormatString("%s%d", memory, base->GetWordAddress() + 1 + entry.offset), entry.type,
                 entry.operandKind);
        }
    }
}

void CModuleTagCreation::CreatePwmModuleTags(const CPwmModuleTagSource& module)
{
    for (size_t i = 0; i < kPwmEntries.size(); ++i) {
        const PwmTagEntry& entry = kPwmEntries[i];
        std::string name = entry.name;
        const bool output1 = name.starts_with("Output1");
        const bool output2 = name.starts_with("Output2");
        // Output2 entries are dropped for a single-output module.
        if (output2 && module.bSingleOutput)
            continue;
        if (entry.modes != kPwmAlways) {
            const int32_t mode = output1 ? module.nOutput1Mode : module.nOutput2Mode;
            // A mode entry is kept only when the output's mode is 0 to 7 and its bit is set in the
            // entry's modes.
            if (mode < 0 || mode > 7 || (entry.modes & (1 << mode)) == 0)
                continue;
        }
        if (module.bSingleOutput)
            name.erase(std::remove(name.begin(), name.end(), '1'), name.end());
        const std::string address = i < kPwmOutputEntries ? FormatString("OR%d", module.nOutputBase + entry.offset)
                                                          : FormatString("IR%d", module.nInputBase + entry.offset);
        Take(UpperTagName(FormatString("M%d_PWM_%s", module.nPosition + 1, name.c_str())), address, entry.type,
             kCreateRegisterOperand);
    }
}

std::vector<std::string> PidTagVariables()
{
    std::vector<std::string> names;
    // Lists all PID names, including the ones created only when a cycle time is specified.
    for (const PidTagEntry& entry : kPidEntries)
        names.emplace_back(entry.name);
    return names;
}

std::vector<std::string> PwmOutputTagVariables(int output, int32_t mode)
{
    const std::string prefix = FormatString("Output%d_", output);
    std::vector<std::string> names;
    for (const PwmTagEntry& entry : kPwmEntries) {
        const std::string name = entry.name;
        if (!name.starts_with(prefix))
            continue;
        // A mode outside 0 to 7 leaves only the entries marked for every mode.
        if (entry.modes == kPwmAlways || (mode >= 0 && mode <= 7 && (entry.modes & (1 << mode)) != 0))
            names.push_back(name);
    }
    return names;
}

std::string BuildCreatedTagReport(const std::vector<std::string>& created, const std::vector<std::string>& notCreated)
{
    std::string report;
    // Each section appears only when its list has names, so two empty lists give an empty string;
    // lines end in CR LF and names are tab-indented.
    if (!created.empty()) {
        report += "\r\nSuccessfully created tag(s):\r\n" + std::string(44, '-') + "\r\n";
        for (const std::string& name : created)
            report += "\r\n\t" + name;
    }
    if (!notCreated.empty()) {
        report += "\r\n\r\nUnable to create tag(s): (Reason: Duplicate name found for the following tag(s))\r\n" +
                  std::string(125, '-') + "\r\n";
        for (const std::string& name : notCreated)
            report += "\r\n\t" + name;
    }
    return report;
}

bool SaveCreatedTagReport(const std::string& path, const std::string& report)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(report.data());
    // Writes the report bytes unchanged and returns what plat::AtomicReplace returns.
    return plat::AtomicReplace(path, std::span<const uint8_t>(bytes, report.size()));
}
