/*
 * Provides file I/O over POSIX descriptors and in-memory buffers behind the ByteStream interface,
 * plus whole-file helpers. Errors are recorded on the stream as a FileError and a text instead of
 * being thrown, and methods return false on failure. AtomicFileWriter saves by writing a locked
 * temporary file beside the target and renaming it over the target on Commit, so readers see
 * either the old file or the new one. After a successful commit, unlocked temporaries left by
 * other writers are removed. Tests force failures through one pending fault shared by all threads.
 */
#include "platform/base/File.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Holds at most one pending fault; each InjectFileFault call overwrites it.
std::atomic<FileFault> g_pendingFault{FileFault::None};

/// True (and the fault used up) when a test asked this operation to fail.
bool TakeFault(FileFault fault)
{
    // Only a matching pending fault is taken. If a Write fault is pending, a Flush check leaves it
    // for the next write.
    FileFault expected = fault;
    return g_pendingFault.compare_exchange_strong(expected, FileFault::None);
}

// Errors outside these cases, such as ENOSPC, become Io.
FileError ErrorFromErrno(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::AccessDenied;
    case EEXIST:
        return FileError::AlreadyExists;
    default:
        return FileError::Io;
    }
}

std::string SystemErrorText(const char* action, const std::filesystem::path& path, int errorNumber)
{
    return std::string("Cannot ") + action + " \"" + path.string() + "\": " + std::strerror(errorNumber);
}

/// Permission bits for a new file: those of the file it replaces, else what
/// the process's umask leaves of 0666 (read without changing the umask,
/// which other threads may be using).
mode_t PermissionsFor(const std::filesystem::path& target)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    // 022 is used when /proc cannot be read or has no Umask line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // The Umask value is octal, so "0022" gives 0666 & ~022 = 0644.
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// The temporary files of a target: "." + its name + "." + six letters or digits.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    // Example: for target "plan.lmp", ".plan.lmp.a1B2c3" matches, as mkostemp fills the six X's of
    // Open's pattern, but ".plan.lmp.tmp" does not.
    const std::string prefix = "." + targetName + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Removes the target's temporary files that no living writer holds locked.
void RemoveLeftoverTemporaries(const std::filesystem::path& target)
{
    // A bare file name means the current folder.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string targetName = target.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryNameOf(entry->d_name, targetName))
            continue;
        const std::filesystem::path path = folder / entry->d_name;
        // O_NOFOLLOW refuses links, and O_NONBLOCK keeps a FIFO from blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened {}, named {};
        // Only a regular file no writer holds, and still the one of that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

void SyncFolder(const std::filesystem::path& folder)
{
    // Makes the rename itself durable; a file system that cannot sync a
    // folder has still renamed, so a failure here is not a failed save.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

void InjectFileFault(FileFault fault)
{
    // The next operation that checks for this fault fails once. None cancels a pending fault.
    g_pendingFault.store(fault);
}

// ---- ByteStream -------------------------------------------------------------

void ByteStream::SetError(FileError error, std::string text)
{
    m_lastError = error;
    m_lastErrorText = std::move(text);
}

void ByteStream::ClearError()
{
    m_lastError = FileError::None;
    m_lastErrorText.clear();
}

// ---- File -------------------------------------------------------------------

File::~File()
{
    Close();
}

File::File(File&& other) noexcept
    : ByteStream(std::move(other)), m_fd(other.m_fd), m_mode(other.m_mode), m_path(std::move(other.m_path))
{
    // Leaves the source unable to close the descriptor now owned here.
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        // Closes this file's own descriptor before taking the other's.
        Close();
        ByteStream::operator=(std::move(other));
        m_fd = other.m_fd;
        m_mode = other.m_mode;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

bool File::Fail(FileError error, const char* action, int errorNumber)
{
    SetError(error, SystemErrorText(action, m_path, errorNumber));
    return false;
}

bool File::Open(const std::filesystem::path& path, Mode mode)
{
    Close();
    m_path = path;
    m_mode = mode;
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    // Create truncates an existing file. For a new file, 0666 is reduced by the umask.
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        int errorNumber = errno;
        return Fail(ErrorFromErrno(errorNumber), "open", errorNumber);
    }
    struct stat info {};
    // Opening a folder read-only succeeds under POSIX, so it is refused here as EISDIR.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Fail(FileError::Io, "open", EISDIR);
    }
    m_fd = fd;
    // A successful open clears the error left by an earlier one.
    ClearError();
    return true;
}

// Takes ownership of an already-open descriptor, which Close or the destructor will close.
void File::Adopt(int fd, std::filesystem::path path, Mode mode)
{
    Close();
    m_fd = fd;
    m_path = std::move(path);
    m_mode = mode;
    ClearError();
}

void File::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool File::Flush()
{
    if (m_fd < 0)
        return Fail(FileError::NotOpen, "flush", EBADF);
    // The fault is checked after the open check, so an injected fault only hits an open file.
    if (TakeFault(FileFault::Flush))
        return Fail(FileError::Io, "flush", EIO);
    if (::fsync(m_fd) != 0) {
        int errorNumber = errno;
        return Fail(FileError::Io, "flush", errorNumber);
    }
    return true;
}

bool File::Read(std::span<uint8_t> data)
{
    if (m_fd < 0)
        return Fail(FileError::NotOpen, "read", EBADF);
    // The offset is captured before reading, for the short-read message.
    const uint64_t start = Tell();
    size_t done = 0;
    while (done < data.size()) {
        ssize_t got = ::read(m_fd, data.data() + done, data.size() - done);
        if (got < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            int errorNumber = errno;
            return Fail(FileError::Io, "read", errorNumber);
        }
        // Zero bytes means end of file. The loop stops, and the shortfall becomes a ShortRead
        // error, with the bytes already read left in data.
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done < data.size()) {
        SetError(FileError::ShortRead, "Short read in \"" + m_path.string() + "\": " +
                                           std::to_string(data.size()) + " bytes wanted at offset " +
                                           std::to_string(start) + ", only " + std::to_string(done) +
                                           " present");
        return false;
    }
    return true;
}

bool File::Write(std::span<const uint8_t> data)
{
    if (m_fd < 0)
        return Fail(FileError::NotOpen, "write", EBADF);
    // The mode is checked here so that writing a read-only file gives AccessDenied with a clear
    // text instead of the system's EBADF.
    if (m_mode == Mode::Read) {
        SetError(FileError::AccessDenied, "Cannot write \"" + m_path.string() + "\": opened for reading only");
        return false;
    }
    if (TakeFault(FileFault::Write))
        return Fail(FileError::Io, "write", EIO);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            int errorNumber = errno;
            return Fail(FileError::Io, "write", errorNumber);
        }
        // A partial write continues from where it stopped until every byte is out.
        done += static_cast<size_t>(put);
    }
    return true;
}

bool File::Seek(uint64_t position)
{
    if (m_fd < 0)
        return Fail(FileError::NotOpen, "seek in", EBADF);
    // Only a read-only file refuses to seek past its end. Writable files may, and a later write
    // there leaves a gap that reads as zeros.
    if (m_mode == Mode::Read && position > Length()) {
        SetError(FileError::ShortRead, "Cannot seek in \"" + m_path.string() + "\" to offset " +
                                           std::to_string(position) + ": the file has only " +
                                           std::to_string(Length()) + " bytes");
        return false;
    }
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) {
        int errorNumber = errno;
        return Fail(FileError::Io, "seek in", errorNumber);
    }
    return true;
}

uint64_t File::Tell() const
{
    // A closed file or a failed lseek reports 0, so callers cannot tell either case from the start
    // of the file.
    if (m_fd < 0)
        return 0;
    off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

uint64_t File::Length() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

// ---- MemoryFile -------------------------------------------------------------

MemoryFile::MemoryFile(MemoryFile&& other) noexcept : ByteStream(other)
{
    // The position is saved before the bytes move and set again afterwards, and the source is left
    // empty at position 0.
    const size_t position = other.Position();
    m_bytes = std::move(other.m_bytes);
    SetPosition(position);
    other.m_bytes.clear();
    other.SetPosition(0);
}

MemoryFile& MemoryFile::operator=(const MemoryFile& other)
{
    if (this != &other) {
        ByteStream::operator=(other);
        m_bytes = other.m_bytes;
        SetPosition(other.Position());
    }
    return *this;
}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept
{
    if (this != &other) {
        ByteStream::operator=(other);
        const size_t position = other.Position();
        m_bytes = std::move(other.m_bytes);
        SetPosition(position);
        other.m_bytes.clear();
        other.SetPosition(0);
    }
    return *this;
}

bool MemoryFile::Read(std::span<uint8_t> data)
{
    const size_t start = Position();
    // Example: with 10 bytes and the position at 6, reading 8 gives present 4. Those 4 are copied,
    // the position moves to 10, and ShortRead is reported.
    const size_t present = std::min(data.size(), m_bytes.size() - start);
    if (present != 0)
        std::memcpy(data.data(), m_bytes.data() + start, present);
    SetPosition(start + present);
    if (present < data.size()) {
        SetError(FileError::ShortRead, "Short read in memory: " + std::to_string(data.size()) +
                                           " bytes wanted at offset " + std::to_string(start) + ", only " +
                                           std::to_string(present) + " present");
        return false;
    }
    return true;
}

bool MemoryFile::Write(std::span<const uint8_t> data)
{
    const size_t position = Position();
    // At the end, bytes are appended directly. In the middle, the buffer first grows to cover the
    // write and is then overwritten; for example, 5 bytes at position 8 of 10 grow it to 13.
    if (position == m_bytes.size()) {
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());  // appending fills nothing twice
    } else {
        if (position + data.size() > m_bytes.size())
            m_bytes.resize(position + data.size());
        std::copy(data.begin(), data.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(position));
    }
    SetPosition(position + data.size());
    return true;
}

bool MemoryFile::Seek(uint64_t position)
{
    // Seeking to exactly the length is allowed, so a following write appends.
    if (position > m_bytes.size()) {
        SetError(FileError::ShortRead, "Cannot seek in memory to offset " + std::to_string(position) +
                                           ": only " + std::to_string(m_bytes.size()) + " bytes");
        return false;
    }
    SetPosition(static_cast<size_t>(position));
    return true;
}

void MemoryFile::SetLength(uint64_t length)
{
    const size_t position = Position();
    m_bytes.resize(static_cast<size_t>(length));
    // Shrinking below the position pulls the position back to the new end.
    SetPosition(std::min(position, m_bytes.size()));
}

void MemoryFile::Reserve(size_t length)
{
    const size_t position = Position();
    m_bytes.reserve(length);
    SetPosition(position);
}

std::vector<uint8_t> MemoryFile::TakeBytes()
{
    // Leaves the stream empty at position 0.
    std::vector<uint8_t> bytes = std::move(m_bytes);
    m_bytes.clear();
    SetPosition(0);
    return bytes;
}

bool ReadZeroEndedBytes(ByteStream& file, std::string& text)
{
    // A file read whole is searched in place, not read a byte at a time.
    if (file.m_pInPlace != nullptr) {
        // The bytes up to the first zero, or up to the end when there is none, are appended in one
        // step.
        const uint8_t* begin = file.m_pInPlace;
        const auto* nul = static_cast<const uint8_t*>(std::memchr(begin, 0, file.InPlaceCount()));
        const uint8_t* end = nul != nullptr ? nul : file.m_pInPlaceEnd;
        text.append(begin, end);
        file.m_pInPlace = end;
        uint8_t zero = 0;  // at the end of the file this read fails as any other would
        // ReadByte consumes the terminating zero. With no zero present it fails at end of file,
        // and the text already appended stays.
        return file.ReadByte(zero);
    }
    for (;;) {
        uint8_t byte = 0;
        // On failure, the bytes read so far remain in text.
        if (!file.ReadByte(byte))
            return false;
        if (byte == 0)
            return true;
        text.push_back(static_cast<char>(byte));
    }
}

bool CopyFileTail(ByteStream& source, ByteStream& destination)
{
    std::array<uint8_t, 8192> buffer{};
    while (source.Remaining() > 0) {
        // Example: 20000 remaining bytes go out as 8192, 8192 and 3616.
        const auto count = static_cast<size_t>(std::min<uint64_t>(buffer.size(), source.Remaining()));
        if (!source.Read(buffer.data(), count) || !destination.Write(buffer.data(), count))
            return false;
    }
    return true;
}

// ---- AtomicFileWriter -------------------------------------------------------

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : m_target(std::move(target))
{
    // Replacing a link replaces the file it points to, not the link.
    std::error_code error;
    if (std::filesystem::is_symlink(m_target, error)) {
        // canonical follows the whole chain of links. If it fails, the link path itself is kept,
        // and the rename would then replace the link.
        auto resolved = std::filesystem::canonical(m_target, error);
        if (!error)
            m_target = resolved;
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    m_file.Close();
    // An uncommitted save removes its temporary, leaving the target as it was.
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool AtomicFileWriter::Open()
{
    // Reopening discards any earlier temporary and lock, so Open can be called again after a
    // failure.
    if (!m_temporary.empty()) {
        m_file.Close();
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_committed = false;
    m_errorText.clear();

    const std::filesystem::path folder = m_target.parent_path();
    // The temporary sits in the target's own folder, so the rename in Commit stays within one file
    // system.
    std::string pattern = (folder / ("." + m_target.filename().string() + ".XXXXXX")).string();
    int fd = -1;
    int errorNumber = EIO;
    // An injected Create fault skips mkostemp and reports EIO.
    if (!TakeFault(FileFault::Create)) {
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        errorNumber = errno;
    }
    if (fd < 0) {
        m_errorText = "Cannot create a temporary file beside \"" + m_target.string() +
                      "\": " + std::strerror(errorNumber);
        m_file.SetError(ErrorFromErrno(errorNumber), m_errorText);
        return false;
    }
    m_temporary = pattern;
    // The temporary takes the target's permissions, so the replaced file keeps its mode rather
    // than mkostemp's 0600.
    if (::fchmod(fd, PermissionsFor(m_target)) != 0) {
        errorNumber = errno;
        ::close(fd);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_errorText = SystemErrorText("set the permissions of the temporary file for", m_target, errorNumber);
        m_file.SetError(ErrorFromErrno(errorNumber), m_errorText);
        return false;
    }
    // The lock tells later saves that this file is being written, not left over;
    // a second descriptor keeps it past the close before the rename.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        m_lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // From here on, writes go to the temporary through Stream(). An error sticks on m_file and
    // makes Commit fail.
    m_file.Adopt(fd, m_temporary, File::Mode::Create);
    return true;
}

bool AtomicFileWriter::Commit()
{
    // Every failure path removes the temporary, so a failed commit never touches the target.
    auto fail = [this](std::string text) {
        m_file.Close();
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_errorText = std::move(text);
        return false;
    };
    // A second Commit after success does nothing and reports success.
    if (m_committed)
        return true;
    if (!m_file.IsOpen())
        return fail("Cannot save \"" + m_target.string() + "\": the temporary file is not open");
    if (m_file.LastError() != FileError::None)
        return fail("Cannot save \"" + m_target.string() + "\": " + m_file.LastErrorText());
    // The data reaches the disk before the rename, so the target's name never points to incomplete
    // content.
    if (!m_file.Flush())
        return fail("Cannot save \"" + m_target.string() + "\": " + m_file.LastErrorText());
    // The descriptor is taken out of m_file and closed here, because a close error can report a
    // failed write and File::Close ignores it.
    int fd = m_file.m_fd;
    m_file.m_fd = -1;
    if (::close(fd) != 0) {
        int errorNumber = errno;
        return fail(SystemErrorText("close the temporary file for", m_target, errorNumber));
    }
    int errorNumber = EIO;
    bool renamed = false;
    if (!TakeFault(FileFault::Rename)) {
        renamed = ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
        errorNumber = errno;
    }
    if (!renamed)
        return fail("Cannot replace \"" + m_target.string() + "\" (rename from \"" + m_temporary.string() +
                    "\"): " + std::strerror(errorNumber));
    m_committed = true;
    m_temporary.clear();
    // This runs after this writer's temporary has been renamed away, so it only removes other
    // temporaries of the target that no writer holds locked.
    RemoveLeftoverTemporaries(m_target);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    SyncFolder(m_target.parent_path());
    return true;
}

// ---- whole files ------------------------------------------------------------

bool AtomicReplace(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* errorText)
{
    AtomicFileWriter writer(target);
    bool ok = writer.Open();
    // A failed Open skips the write; its error text is taken after the Commit step below.
    if (ok && !writer.Stream().Write(bytes)) {
        if (errorText)
            *errorText = "Cannot save \"" + target.string() + "\": " + writer.Stream().LastErrorText();
        return false;  // the writer removes its temporary file
    }
    // Commit runs only when Open and the write both succeeded.
    ok = ok && writer.Commit();
    if (!ok && errorText)
        *errorText = writer.ErrorText();
    return ok;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* errorText)
{
    // bytes is cleared first, so a failure leaves it empty.
    bytes.clear();
    File file;
    if (!file.Open(path, File::Mode::Read)) {
        if (errorText)
            *errorText = file.LastErrorText();
        return false;
    }
    // The buffer is sized from the length at open, so a file that shrinks before the read fails
    // with ShortRead.
    std::vector<uint8_t> data(static_cast<size_t>(file.Length()));
    if (!file.Read(std::span<uint8_t>(data))) {
        if (errorText)
            *errorText = file.LastErrorText();
        return false;
    }
    // bytes is filled only after the whole read succeeded.
    bytes = std::move(data);
    return true;
}

}  // namespace plat
