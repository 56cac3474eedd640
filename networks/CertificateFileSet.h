#pragma once
// The project's certificate container (".crt") and its working view during
// one setup edit, transfer or read-back. The container is 10 zero bytes,
// then one entry per certificate in ascending name order: the 260-byte
// device file name, the content size (4 bytes, low byte first), the path
// block of the local source file and the content. The PLC receives each
// certificate as its path block followed by the content.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class CCommInterface;

/// Kinds of certificate file: 0 CA ("CA%d.CRT"), 1 client certificate
/// ("CCF%d.CRT"), 2 client key ("CCKF%d.CRT"); others give an empty name.
[[nodiscard]] std::string GetCertificateFileName(int kind, int index);

struct CertificateEntry {
    std::string name;
    std::string sourcePath;
    std::string extractedPath;  ///< the device form in a temporary file, when extracted
    uint32_t size = 0;
    uint64_t contentOffset = 0;
};

class CCertificateFileSet {
public:
    static constexpr size_t kHeaderSize = 10, kNameSize = 260, kPathBlockSize = 260;
    /// An entry's bytes before its content.
    static constexpr size_t kEntryHeadSize = kNameSize + 4 + kPathBlockSize;

    CCertificateFileSet() = default;
    CCertificateFileSet(const CCertificateFileSet&) = delete;
    CCertificateFileSet& operator=(const CCertificateFileSet&) = delete;
    ~CCertificateFileSet();

    void Clear();
    /// The container of a project path; empty: the open project's.
    [[nodiscard]] static std::string GetContainerPath(const std::string& projectPath = {});
    /// Reads the open project's container; with extract, each certificate's
    /// device form also goes to a temporary file. A container cut short
    /// gives the entries before the cut; false when it is missing or has no header.
    bool LoadContainer(bool extract);
    /// Rewrites the container of the project path (empty: the open
    /// project's) from sourcePaths: changed names from their source files
    /// (fromDevice: files already in device form), the others copied from
    /// the container as it was loaded. False keeps the old container.
    bool SaveContainer(bool fromDevice, const std::string& projectPath = {});
    /// Sends every stored certificate to drive 'R' under its name.
    bool SendToDevice(CCommInterface& comm);

    /// The source path of a name; empty when unknown.
    [[nodiscard]] std::string GetSourcePath(const std::string& name) const;
    /// The container bytes for the sources (the previous container given whole).
    [[nodiscard]] std::vector<uint8_t> BuildContainer(bool fromDevice, std::span<const uint8_t> previous) const;
    /// Reads entries from the container bytes into entries and sourcePaths.
    bool ReadContainer(std::span<const uint8_t> bytes, bool extract);

    static std::array<uint8_t, kPathBlockSize> WritePathBlock(const std::string& path);
    static std::string ReadPathBlock(std::span<const uint8_t> block);

    std::vector<CertificateEntry> entries;
    std::set<std::string> changedNames;
    std::map<std::string, std::string> sourcePaths;

private:
    void RemoveExtractedFiles();
};
