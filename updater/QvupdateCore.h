#pragma once
// The updater's work without its windows: the package it was started on (its
// checks, information lines and device record), the device checks against
// the connected panel or PLC, and the replay of the package's recorded
// firmware and project downloads. The main dialog derives from it and shows
// the status line and progress bar it reports.
//
// Package positions read (L1, L2 the two section lengths; numbers low byte first):
//   0        u32 total length of the file
//   6        ASCII digit: format version (a non-digit counts as 0)
//   11       u16 L1; the information text runs from 18 to 18 + L1 - 11
//   13 + L1  u16 L2; the 54-byte device record at 20 + L1 (bytes R0..R3 used)
//   17+L1+L2 the packet sections: [firmware] then project
//   total-2  u16 CRC-16 of every byte before it

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "updater/ModelCatalogue.h"
#include "updater/PackageFile.h"
#include "updater/UpdaterLink.h"

namespace framsey {

inline constexpr int kOemSlotCount = 14;
/// A slot holds at most this many characters.
inline constexpr size_t kOemSlotMaxChars = 127;
inline constexpr size_t kDeviceRecordBytes = 54;

/// Key texts of the information lines, skipped by length before each value.
inline constexpr std::array<const char*, kOemSlotCount> kOemKeys{
    "Product Type = ",      "Program Loader Version = ", "Minimum Firmware Required = ", "Project Name = ",
    "Date Packaged = ",     "Firmware Included = ",      "Display OEM Information = ",   "Company = ",
    "Machine = ",           "Message = ",                "Caution = ",                   "Website = ",
    "Email = ",             "Phone = "};

/// Slots of the information lines.
enum OemSlot : int {
    kSlotProductType = 0,
    kSlotProjectName = 3,
    kSlotFirmware = 5,
    kSlotDisplayOem = 6,
    kSlotCompany = 7,
    kSlotMachine = 8,
    kSlotMessage = 9,
    kSlotCaution = 10,
    kSlotWebsite = 11,
    kSlotEmail = 12,
    kSlotPhone = 13,
};

/// Control ids the work reports to.
inline constexpr int kIdUpdateStatus = 1027;

class CQvupdateCore {
public:
    CQvupdateCore();
    virtual ~CQvupdateCore();

    void SetPackagePath(std::string path) { m_packagePath = std::move(path); }
    [[nodiscard]] const std::string& PackagePath() const { return m_packagePath; }

    // ---- package reading
    /// Name ending, total length and checksum; false after one message.
    bool CheckPackage();
    /// CRC-16 of count bytes read from the file's position.
    [[nodiscard]] static uint16_t ComputePackageChecksum(uint64_t count, CPackageFile& file);
    /// Format version and the 14 information slots; false only when the file cannot be opened.
    bool ReadOemInformation();
    /// Product type, catalogue set and device code from the device record.
    bool ReadPackageDeviceType();
    [[nodiscard]] bool PackageHasFirmware() const;
    void ReadDisplayOemFlag();
    /// Builds the model catalogue for catalogueSet.
    void BuildModelCatalogue();

    // ---- device checks and transfers (the package is walked from offset 0)
    bool CheckConnectedDevice();
    /// send false only walks the firmware section, to reach the project section.
    bool SendFirmware(bool send);
    bool SendProject();
    bool CheckPlcFirmwareRevision();
    [[nodiscard]] bool PanelSupportsExtendedCommands() const;
    [[nodiscard]] bool PanelNeedsRestartQuestion() const;

    // ---- values read from the package, fixed for the run
    int productType = 0;    ///< 1 panel, 2 PLC, 3 older panel
    int catalogueSet = 0;   ///< 0, 11, 12, 13 or 14
    uint8_t packageDeviceCode = 0;
    int formatVersion = 0;
    std::array<std::string, kOemSlotCount> oemSlots;
    std::array<bool, kOemSlotCount> oemSlotPresent{};
    bool displayOemInformation = false;
    std::array<uint8_t, kDeviceRecordBytes> deviceRecord{};

    bool plcReachable = false;
    CCommInterface m_comm;
    std::unique_ptr<CModelCatalogue> m_catalogue;

protected:
    // What the work shows; the dialog overrides these.
    virtual void SetStatusLine(int id, const std::string& text);
    virtual void SetProgressRange(int low, int high);
    virtual void SetProgressPos(int position);

    /// Opens the package read-only; "Unable to open Package File" when it cannot.
    bool OpenPackage(CPackageFile& file);

private:
    /// Positions the file at the first packet section.
    bool SeekPacketSections(CPackageFile& file) const;
    /// The section header; its packet count.
    static uint16_t ReadSectionHeader(CPackageFile& file);
    /// One packet record's device frame; false when the file ends in it.
    static bool ReadPacketFrame(CPackageFile& file, std::vector<uint8_t>& frame);
    /// Reaches the first project packet record; its packet count in count.
    bool SeekProjectSection(CPackageFile& file, uint16_t& count);
    /// Walks (or sends) the firmware packets from the file's position.
    bool WalkFirmware(CPackageFile& file, bool send);
    [[nodiscard]] bool FirmwareCarriesSizeAndType() const;
    void ReportCorruptedPackage();
    bool AskRestartPlc();

    std::string m_packagePath;
};

}  // namespace framsey
