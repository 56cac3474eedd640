/*
 * Keeps the certificate files held in a project's MQTT certificate container, reads and rebuilds
 * that container, and copies its entries to a device drive. ReadContainer skips a fixed header and
 * then reads entries, each made of a name field, a four-byte size stored low byte first, a path
 * block and the content; it fills entries and sourcePaths. BuildContainer walks sourcePaths: a
 * name in changedNames is read again from its source file, and any other name is copied byte for
 * byte out of the previous container bytes. That copy uses the offsets ReadContainer recorded, so
 * the entries must come from reading those same bytes. Files extracted to the temporary folder are
 * tracked in entries and removed by Clear, by the destructor and at the end of SendToDevice.
 */
#include "networks/CertificateFileSet.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/PlcFileClient.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"

namespace {

// A new empty file in the temporary folder; empty when none can be made.
std::string CertificateTemporaryFile()
{
    // mkstemp replaces the trailing six X characters in the string's own buffer and creates the
    // file, so the name returned is one no other caller holds.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumcrtXXXXXX").string();
    // Only the name is needed, so the descriptor is closed at once; the empty file stays on disk
    // for AtomicReplace to fill.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

void CertificateAppend(std::vector<uint8_t>& out, std::span<const uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::string GetCertificateFileName(int kind, int index)
{
    static constexpr const char* kCertificatePrefixes[] = {"CA", "CCF", "CCKF"};
    // Kinds 0 to 2 pick a prefix, so kind 1 with index 2 gives "CCF2.CRT"; any other kind gives an
    // empty name.
    if (kind < 0 || kind > 2)
        return {};
    return kCertificatePrefixes[kind] + std::to_string(index) + ".CRT";
}

CCertificateFileSet::~CCertificateFileSet() { RemoveExtractedFiles(); }

void CCertificateFileSet::RemoveExtractedFiles()
{
    // The error_code form of remove reports failure instead of throwing. Each path is cleared so a
    // second call does not try it again.
    std::error_code error;
    for (CertificateEntry& entry : entries)
        if (!entry.extractedPath.empty()) {
            std::filesystem::remove(entry.extractedPath, error);
            entry.extractedPath.clear();
        }
}

void CCertificateFileSet::Clear()
{
    RemoveExtractedFiles();
    entries.clear();
    changedNames.clear();
    sourcePaths.clear();
}

std::string CCertificateFileSet::GetContainerPath(const std::string& projectPath)
{
    // An empty projectPath falls back to the global project path.
    return GetProjectFileName(projectPath.empty() ? g_strProjectPath : projectPath, PFK_MQTT_CERTIFICATES);
}

std::string CCertificateFileSet::GetSourcePath(const std::string& name) const
{
    // An empty name is never looked up, and an unknown name gives an empty path.
    const auto found = name.empty() ? sourcePaths.end() : sourcePaths.find(name);
    return found != sourcePaths.end() ? found->second : std::string();
}

std::array<uint8_t, CCertificateFileSet::kPathBlockSize> CCertificateFileSet::WritePathBlock(const std::string& path)
{
    std::array<uint8_t, kPathBlockSize> block{};
    // The block is padded with spaces, and the path is converted to CP1252 and cut to
    // kPathBlockSize - 1 bytes. The last byte is always a newline.
    block.fill(' ');
    const std::string bytes = plat::Utf8ToCp1252(path);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kPathBlockSize - 1), block.begin());
    block[kPathBlockSize - 1] = 0x0A;
    return block;
}

std::string CCertificateFileSet::ReadPathBlock(std::span<const uint8_t> block)
{
    // At most kPathBlockSize bytes are read, and an empty span gives an empty path.
    std::vector<uint8_t> text(block.begin(), block.begin() + static_cast<long>(std::min(block.size(), kPathBlockSize)));
    if (text.empty())
        return {};
    // The closing newline becomes 0. The loop then turns trailing spaces into 0 from the end and
    // stops at the first other byte; for a five-byte block "ab  \n" it zeroes bytes 4, 3 and 2 and
    // returns "ab".
    text.back() = 0;
    for (size_t i = text.size() - 1; i-- > 0 && text[i] == ' ';)
        text[i] = 0;
    const auto end = std::find(text.begin(), text.end(), uint8_t{0});
    return plat::Cp1252ToUtf8(std::string(text.begin(), end));
}

bool CCertificateFileSet::ReadContainer(std::span<const uint8_t> bytes, bool extract)
{
    Clear();
    // Input shorter than the header is refused, and the header bytes themselves are skipped
    // without being read.
    if (bytes.size() < kHeaderSize)
        return false;
    size_t position = kHeaderSize;
    // Reading goes on while a whole entry head remains; a shorter tail is ignored.
    while (bytes.size() - position >= kEntryHeadSize) {
        CertificateEntry entry;
        const auto* head = bytes.data() + position;
        // The name ends at its first zero byte, or after kNameSize bytes if there is none.
        entry.name = std::string(reinterpret_cast<const char*>(head),
                                 static_cast<size_t>(std::find(head, head + kNameSize, uint8_t{0}) - head));
        // The size occupies the four bytes after the name field, low byte first.
        entry.size = static_cast<uint32_t>(head[kNameSize]) | (static_cast<uint32_t>(head[kNameSize + 1]) << 8) |
                     (static_cast<uint32_t>(head[kNameSize + 2]) << 16) |
                     (static_cast<uint32_t>(head[kNameSize + 3]) << 24);
        entry.sourcePath = ReadPathBlock({head + kNameSize + 4, kPathBlockSize});
        position += kEntryHeadSize;
        // BuildContainer steps back kEntryHeadSize from this offset to copy an unchanged entry's
        // head and content together.
        entry.contentOffset = position;
        // A content cut short ends the list: what stands before it is kept.
        if (bytes.size() - position < entry.size)
            break;
        if (extract) {
            if (const std::string path = CertificateTemporaryFile(); !path.empty()) {
                // The extracted file holds the entry's path block followed by its content, the
                // layout BuildContainer reads when fromDevice is set.
                std::vector<uint8_t> device(head + kNameSize + 4, head + kEntryHeadSize);
                CertificateAppend(device, bytes.subspan(position, entry.size));
                // If writing fails the temporary file is removed, and the entry is kept without an
                // extracted path.
                if (plat::AtomicReplace(path, device))
                    entry.extractedPath = path;
                else
                    std::filesystem::remove(path);
            }
        }
        position += entry.size;
        // sourcePaths is keyed by name, so with a repeated name the later entry's path wins, while
        // both entries stay in entries.
        sourcePaths[entry.name] = entry.sourcePath;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool CCertificateFileSet::LoadContainer(bool extract)
{
    Clear();
    std::vector<uint8_t> bytes;
    // A container that cannot be read returns false and leaves the set empty.
    if (!plat::ReadWholeFile(GetContainerPath(), bytes))
        return false;
    return ReadContainer(bytes, extract);
}

std::vector<uint8_t> CCertificateFileSet::BuildContainer(bool fromDevice, std::span<const uint8_t> previous) const
{
    // The header is written as zero bytes.
    std::vector<uint8_t> out(kHeaderSize, 0);
    for (const auto& named : sourcePaths) {
        // Named, not bound: the lambda below captures it, which clang 14 refuses for a structured binding.
        const std::string& name = named.first;
        const auto& source = named.second;
        if (name.empty())
            continue;
        if (changedNames.contains(name)) {
            std::vector<uint8_t> content;
            // A changed name whose source cannot be read or is empty is left out of the new
            // container. So is a fromDevice file shorter than one path block.
            if (!plat::ReadWholeFile(source, content) || content.empty() ||
                (fromDevice && content.size() < kPathBlockSize))
                continue;
            std::array<uint8_t, kNameSize> field{};
            // The name is cut to kNameSize - 1 bytes, so the zero-filled field always ends with 0.
            std::copy_n(name.begin(), std::min(name.size(), kNameSize - 1), field.begin());
            CertificateAppend(out, field);
            // A fromDevice file starts with its own path block, which is not counted: a file of
            // kPathBlockSize + 100 bytes gives size 100.
            const auto size = static_cast<uint32_t>(fromDevice ? content.size() - kPathBlockSize : content.size());
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(size >> (8 * k)));
            // Only a file not from a device gets a path block built from its source path; a device
            // file's content is appended with the block it already holds.
            if (!fromDevice)
                CertificateAppend(out, WritePathBlock(source));
            CertificateAppend(out, content);
            continue;
        }
        // An unchanged name is copied from the first entry with that name.
        const auto kept = std::find_if(entries.begin(), entries.end(),
                                       [&name](const CertificateEntry& entry) { return entry.name == name; });
        // The entry is dropped when its recorded span does not fit inside previous, as always
        // happens when previous is empty.
        if (kept == entries.end() || kept->contentOffset < kEntryHeadSize ||
            kept->contentOffset + kept->size > previous.size())
            continue;
        CertificateAppend(out, previous.subspan(kept->contentOffset - kEntryHeadSize, kEntryHeadSize + kept->size));
    }
    return out;
}

bool CCertificateFileSet::SaveContainer(bool fromDevice, const std::string& projectPath)
{
    const std::string path = GetContainerPath(projectPath);
    std::vector<uint8_t> previous;
    // With fromDevice, previous stays empty, so only changed names are written. A previous file
    // that cannot be read also counts as empty.
    if (!fromDevice && !plat::ReadWholeFile(path, previous))
        previous.clear();
    return plat::AtomicReplace(path, BuildContainer(fromDevice, previous));
}

bool CCertificateFileSet::SendToDevice(CCommInterface& comm)
{
    CPlcFileClient client(&comm);
    // Without drive R the method returns false before loading anything.
    if (!client.SelectDrive('R'))
        return false;
    // Extraction writes each entry to its own temporary file. If loading fails, entries is empty
    // and the method returns true.
    LoadContainer(true);
    bool result = true;
    for (const CertificateEntry& entry : entries) {
        // An entry that could not be extracted counts as a failed copy, and the first failure
        // stops the loop.
        result = !entry.extractedPath.empty() && client.CopyFileToDevice(entry.name, entry.extractedPath);
        if (!result)
            break;
    }
    // The temporary files are removed whether or not every copy succeeded; the entries themselves
    // stay loaded.
    RemoveExtractedFiles();
    return result;
}
