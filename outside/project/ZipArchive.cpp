/*
 * Builds zip archives into a byte vector and reads them back from one without touching the disk,
 * by routing minizip's file I/O through callbacks over a ZipMemoryFile, which is a vector pointer
 * plus a cursor. Build and Read each make a ZipMemoryFile on the stack and hand its callback table
 * to minizip. They close the zip handle before that ZipMemoryFile goes out of scope. Read returns
 * entries in archive order and caps the total unpacked size. Matches reuses Read to compare an
 * archive with expected entries by name and bytes.
 */
#include "outside/project/ZipArchive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace {

/// The archive's bytes as minizip's file: one memory buffer with a position.
struct ZipMemoryFile {
    // The vector the callbacks read and write. It is not owned and must outlive the zip handle.
    std::vector<uint8_t>* bytes = nullptr;
    uint64_t position = 0;
};

// The path minizip passes is ignored, since there is only the one buffer. A create-mode open
// empties it, so Build on a non-empty vector starts from nothing rather than appending.
voidpf ZCALLBACK ZipMemoryOpen(voidpf opaque, const void*, int mode)
{
    auto* file = static_cast<ZipMemoryFile*>(opaque);
    file->position = 0;
    if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0)
        file->bytes->clear();
    return file;
}

uLong ZCALLBACK ZipMemoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<ZipMemoryFile*>(stream);
    // A cursor at or past the end gives zero available bytes, so minizip sees end of file instead
    // of reading out of range.
    const uint64_t available = file->position < file->bytes->size() ? file->bytes->size() - file->position : 0;
    const uLong count = static_cast<uLong>(std::min<uint64_t>(size, available));
    if (count > 0)
        std::memcpy(buffer, file->bytes->data() + file->position, count);
    file->position += count;
    return count;
}

uLong ZCALLBACK ZipMemoryWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* file = static_cast<ZipMemoryFile*>(stream);
    // Writing past the end grows the buffer. Writing inside it overwrites in place, so a seek back
    // followed by a write patches earlier bytes.
    if (file->position + size > file->bytes->size())
        file->bytes->resize(file->position + size);
    if (size > 0)
        std::memcpy(file->bytes->data() + file->position, buffer, size);
    file->position += size;
    return size;
}

ZPOS64_T ZCALLBACK ZipMemoryTell(voidpf, voidpf stream) { return static_cast<ZipMemoryFile*>(stream)->position; }

long ZCALLBACK ZipMemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<ZipMemoryFile*>(stream);
    uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->bytes->size(); break;
    default: return -1;
    }
    // Example: SEEK_END with offset 0 on a 500-byte buffer gives target 500, the position just
    // past the last byte, which is allowed.
    const uint64_t target = base + offset;
    // minizip only seeks inside what exists.
    if (target > file->bytes->size())
        return -1;
    file->position = target;
    return 0;
}

// There is nothing to release or report, because the buffer belongs to the caller.
int ZCALLBACK ZipMemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK ZipMemoryError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def ZipMemoryFunctions(ZipMemoryFile& file)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = ZipMemoryOpen;
    functions.zread_file = ZipMemoryRead;
    functions.zwrite_file = ZipMemoryWrite;
    functions.ztell64_file = ZipMemoryTell;
    functions.zseek64_file = ZipMemorySeek;
    functions.zclose_file = ZipMemoryClose;
    functions.zerror_file = ZipMemoryError;
    // minizip passes opaque to the open callback, which returns it as the stream handed to every
    // other callback.
    functions.opaque = &file;
    return functions;
}

zip_fileinfo ZipInfoAt(std::time_t when)
{
    // An Entry::modified of 0 stands for the current time.
    if (when == 0)
        when = std::time(nullptr);
    std::tm local{};
    localtime_r(&when, &local);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // struct tm counts years from 1900, so adding 1900 gives the full year. The month stays
    // zero-based, as struct tm has it.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

}  // namespace

namespace zip_archive {

std::time_t FileModifiedTime(const std::string& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    // Any failure, such as a missing file, gives 0, which Build then stamps with the current time.
    if (error)
        return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written)));
}

bool Build(const std::vector<Entry>& entries, std::vector<uint8_t>& archive)
{
    // file must stay alive until zipClose below, since the callback table points at it.
    ZipMemoryFile file{&archive, 0};
    zlib_filefunc64_def functions = ZipMemoryFunctions(file);
    zipFile zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const Entry& entry : entries) {
        if (!ok)
            break;
        const zip_fileinfo info = ZipInfoAt(entry.modified);
        // Entries of 4 GiB or more need the zip64 extra field; smaller ones are written without
        // it.
        const bool large = entry.bytes.size() >= 0xFFFFFFFFu;
        ok = zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, large ? 1 : 0) == ZIP_OK;
        for (size_t offset = 0; ok && offset < entry.bytes.size();) {
            // Chunks of at most 1 MiB fit the unsigned length that zipWriteInFileInZip takes. For
            // example, 2,500,000 bytes go out as 1048576, 1048576 and 402848.
            const size_t chunk = std::min<size_t>(entry.bytes.size() - offset, size_t{1} << 20);
            ok = zipWriteInFileInZip(zip, entry.bytes.data() + offset, static_cast<unsigned>(chunk)) == ZIP_OK;
            offset += chunk;
        }
        // The entry is closed even after a failed open or write, and the outer loop then stops
        // before the next entry.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            ok = false;
    }
    // zipClose writes the central directory, so a failure here fails the build even when every
    // entry went in.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    return ok;
}

bool Read(const std::vector<uint8_t>& archive, std::vector<Entry>& entries, std::string& reason,
          uint64_t maxTotalBytes)
{
    entries.clear();
    // The callbacks take a mutable vector, so the reader works on a copy and the caller's const
    // bytes are never touched.
    std::vector<uint8_t> copy = archive;
    ZipMemoryFile file{&copy, 0};
    zlib_filefunc64_def functions = ZipMemoryFunctions(file);
    unzFile zip = unzOpen2_64("memory", &functions);
    if (zip == nullptr) {
        reason = "it is not a zip archive";
        return false;
    }
    bool ok = true;
    uint64_t total = 0;
    std::vector<uint8_t> buffer(size_t{1} << 16);
    // Any status other than UNZ_OK ends the loop without setting ok to false. So the end of the
    // list, or a first entry that cannot be found, gives true with whatever entries were read by
    // then.
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024] = {};
        // One byte of the 1024 is held back so the name stays zero-terminated. A reported name
        // length of 1023 or more would have been cut, so it is refused rather than used shortened.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name - 1 || unzOpenCurrentFile(zip) != UNZ_OK) {
            reason = "an entry cannot be read";
            ok = false;
            break;
        }
        Entry entry;
        entry.name = name;
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            // total counts bytes across all entries, so the limit caps the whole archive, not each
            // entry.
            total += static_cast<uint64_t>(read);
            if (total > maxTotalBytes) {
                // -1 marks the overflow, so the check below fails even though minizip itself
                // reported no error.
                read = -1;
                break;
            }
            entry.bytes.insert(entry.bytes.end(), buffer.begin(), buffer.begin() + read);
        }
        // Closing after a full read checks the stored CRC.
        if (unzCloseCurrentFile(zip) != UNZ_OK || read < 0 || entry.bytes.size() != info.uncompressed_size) {
            // Once total passes maxTotalBytes, the archive is reported as too large. Otherwise a
            // failed close (CRC), a read error, or a size differing from the header's uncompressed
            // size names the entry as damaged.
            reason = total > maxTotalBytes ? "its content is too large" : "the entry \"" + entry.name + "\" is damaged";
            ok = false;
            break;
        }
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    // On failure the caller gets no partial list.
    if (!ok)
        entries.clear();
    return ok;
}

bool Matches(const std::vector<uint8_t>& archive, const std::vector<Entry>& entries)
{
    std::vector<Entry> read;
    std::string reason;
    // Order matters, because the i-th entry read must match the i-th one given. Modification times
    // are not compared.
    if (!Read(archive, read, reason) || read.size() != entries.size())
        return false;
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].name != entries[i].name || read[i].bytes != entries[i].bytes)
            return false;
    return true;
}

}  // namespace zip_archive
