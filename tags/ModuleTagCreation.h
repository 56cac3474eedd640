#pragma once
// Named tags for the registers and bits of a high-speed counter module, a PWM
// module or the PID loops, created in the project tag list from fixed tables;
// names that exist already are skipped. The create-tags dialog and the
// created-tag report show the outcome.

#include <cstdint>
#include <string>
#include <vector>

/// What the counter module's sheet gives: register bases (address numbers),
/// counter kind (below 2 one counter, else two) and 0-based position.
struct CCounterModuleTagSource {
    int32_t nOutputBase = 0;
    int32_t nInputBase = 0;
    int32_t nCounterKind = 0;
    int32_t nPosition = 0;
};

/// PWM output modes.
enum PWM_OUTPUT_MODE : int32_t { PWM_MODE_PTO = 0, PWM_MODE_PWM = 2, PWM_MODE_PLS = 3 };

/// What the PWM module's sheet gives.
struct CPwmModuleTagSource {
    int32_t nOutputBase = 0;
    int32_t nInputBase = 0;
    int32_t nPosition = 0;
    int32_t nOutput1Mode = PWM_MODE_PTO;
    int32_t nOutput2Mode = PWM_MODE_PTO;
    bool bSingleOutput = false;
};

/// One PID loop of the PID setup.
struct CPidLoopTagSource {
    uint32_t nBaseRegisterTagId = 0;
    uint32_t nBaseDiscreteTagId = 0;
    bool bCycleTimeSpecified = false;
};

/// Modes of the create-tags dialog.
enum CREATE_TAG_MODE : int { CREATE_TAG_COUNTER = 0, CREATE_TAG_PID = 1, CREATE_TAG_PWM = 2 };

class CModuleTagCreation {
public:
    /// Creates one PLC 1 tag in the project tag list. False when the name
    /// exists (case ignored) or the port-1 driver rejects the address (its
    /// messages shown). The data type also becomes the user's default.
    static bool CreateTag(const std::string& name, const std::string& address, uint8_t dataType, int operandKind);

    void CreateCounterModuleTags(const CCounterModuleTagSource& module);
    /// The loops in order: PID<n>_ with n from 1.
    void CreatePidLoopTags(const std::vector<CPidLoopTagSource>& loops);
    void CreatePwmModuleTags(const CPwmModuleTagSource& module);

    std::vector<std::string> m_createdNames;
    std::vector<std::string> m_notCreatedNames;

private:
    void Take(const std::string& name, const std::string& address, uint8_t dataType, int operandKind);
};

/// The <varName>s of the PID table, in order.
[[nodiscard]] std::vector<std::string> PidTagVariables();
/// The <varName>s of one PWM output (1 or 2) that its mode creates, in
/// table order, its control register first.
[[nodiscard]] std::vector<std::string> PwmOutputTagVariables(int output, int32_t mode);

/// The report of the created-tag details dialog; empty when both lists are.
[[nodiscard]] std::string BuildCreatedTagReport(const std::vector<std::string>& created,
                                                const std::vector<std::string>& notCreated);
/// Writes the report as text, the file created or emptied first; false when
/// it cannot be written.
bool SaveCreatedTagReport(const std::string& path, const std::string& report);
