#pragma once
// The outside compression library. A packed file is one zlib stream (deflate
// with the zlib header and Adler-32 check); unpacking writes the bytes that
// were packed. The callers hand files by path, as they always did.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

/// Largest unpacked size accepted; the panel's images are far below it, and a
/// stream that claims more is refused rather than filling the disk.
inline constexpr uint64_t kQvUnpackedSizeLimit = 64ull * 1024 * 1024;

/// One conversion of the file given at construction into another file.
class CMamaZip {
public:
    explicit CMamaZip(std::filesystem::path source) : m_source(std::move(source)) {}
    virtual ~CMamaZip() = default;
    CMamaZip(const CMamaZip&) = delete;
    CMamaZip& operator=(const CMamaZip&) = delete;

    /// Converts the source file into the output file (created or replaced).
    /// False, with ErrorText() saying why, when the source cannot be read,
    /// is damaged, or the output cannot be written; a failed output is removed.
    bool SwapSize(const std::filesystem::path& output);
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }

protected:
    /// The conversion of the whole source; false with the reason on failure.
    virtual bool Convert(std::span<const uint8_t> source, std::vector<uint8_t>& result, std::string& error) = 0;

private:
    std::filesystem::path m_source;
    std::string m_errorText;
};

/// Packs its source file.
class CZip final : public CMamaZip {
public:
    using CMamaZip::CMamaZip;

protected:
    bool Convert(std::span<const uint8_t> source, std::vector<uint8_t>& result, std::string& error) override;
};

/// Unpacks its source file.
class CUnzip final : public CMamaZip {
public:
    using CMamaZip::CMamaZip;

protected:
    bool Convert(std::span<const uint8_t> source, std::vector<uint8_t>& result, std::string& error) override;
};

/// The same conversions in memory. Unpacking fails on a damaged or truncated
/// stream, on bytes after its end and above kQvUnpackedSizeLimit.
[[nodiscard]] bool QvPackBytes(std::span<const uint8_t> source, std::vector<uint8_t>& packed, std::string* error = nullptr);
[[nodiscard]] bool QvUnpackBytes(std::span<const uint8_t> packed, std::vector<uint8_t>& unpacked,
                                 std::string* error = nullptr);
