#pragma once
// The IO module catalogue: every IO module kind the PLC knows, read once from
// the IO module data file beside the program. Projects and devices name a
// module by its serial id; the catalogue gives its name, type and counts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Module type codes of the catalogue that the configuration treats apart.
enum IO_MODULE_TYPE : int32_t {
    IO_MODULE_TYPE_DISCRETE_SPLIT = 2,     ///< discrete, separate addressing counts
    IO_MODULE_TYPE_ANALOG_SIGNED = 8,      ///< signed/unsigned analog channels
    IO_MODULE_TYPE_COUNTER = 9,
    IO_MODULE_TYPE_RTD = 11,
    IO_MODULE_TYPE_DISCRETE_12 = 12,
    IO_MODULE_TYPE_THERMOCOUPLE = 13,
    IO_MODULE_TYPE_PWM = 14,
    IO_MODULE_TYPE_TWO_RANGES = 16,        ///< signed channels and a second address range
};

/// One catalogue record.
class CModuleInformation {
public:
    /// Fields of a module line: at least this many, the features from kFirstFeatureField on.
    static constexpr size_t kRequiredFieldCount = 12;
    static constexpr size_t kFirstFeatureField = 12;

    CModuleInformation() = default;
    CModuleInformation(const CModuleInformation&) = default;
    CModuleInformation& operator=(const CModuleInformation&) = default;
    virtual ~CModuleInformation() = default;

    /// Fills the record from a module line. False, leaving the record as it
    /// was, when the line has fewer than kRequiredFieldCount fields.
    bool ParseLine(const std::string& line, char separator);

    std::string m_strName;
    int32_t m_nSerialId = 0;
    int32_t m_nTypeCode = 0;
    int32_t m_nModuleCode = 0;
    int32_t m_nInputCount = 0;
    int32_t m_nOutputCount = 0;
    int32_t m_nReserved = -1;
    int32_t m_nSecondInputCount = 0;
    int32_t m_nSecondOutputCount = 0;
    int32_t m_nParameterBlockSize = 0;
    int32_t m_nHighestPosition = 0;   ///< M number; 0 = any
    int32_t m_nForbiddenPosition = 0; ///< M number; 0 = none
    std::string m_strPartCode;        ///< "[...]" with its brackets
    std::string m_strDescription;
    std::vector<uint8_t> m_featureFlags;
    std::string m_strSpecSheet;
};

/// Splits a line at every separator. Fields that a separator ends are
/// trimmed; the text after the last separator is kept as it stands, and only
/// when it is not empty.
[[nodiscard]] std::vector<std::string> SplitModuleDataLine(const std::string& line, char separator);

class CIOModuleCatalog {
public:
    static constexpr const char* kCommentMarker = "//";
    static constexpr const char* kFeatureMarker = "^^";
    static constexpr const char* kHeaderMarker = "##";
    static constexpr char kFieldSeparator = '|';

    /// Reads the IO module data file of the program folder (the loader's file name).
    bool Load();
    /// Reads a data file. True when it was opened and read to its end; a
    /// line that fails stops the reading, keeping what was read before it.
    bool Load(const std::filesystem::path& path);
    /// Reads the lines of a data file's text.
    bool LoadText(const std::string& text);
    void Clear();
    /// Copies the first record of the serial id; false when there is none.
    bool FindBySerial(int32_t serialId, CModuleInformation& record) const;

    /// The value of a header entry ("key: value"): the text after the first
    /// colon, trimmed; empty for a missing entry.
    [[nodiscard]] std::string GetHeaderValue(size_t index) const;
    /// "I/O Config version %s [ %s ]" of the first two header entries.
    [[nodiscard]] std::string GetVersionText() const;

    std::vector<std::string> m_headerEntries;
    std::vector<std::string> m_featureNames;
    std::vector<CModuleInformation> m_modules;
    std::vector<std::string> m_comments;
    std::string m_strLastFeatureLine;
};

/// The program's catalogue; the start-up reads it (CIOModuleCatalog::Load()).
[[nodiscard]] CIOModuleCatalog& IOModuleCatalog();
/// Loads the program's catalogue; on failure shows "Error opening module file".
bool LoadIOModuleCatalog();
