#pragma once
// Files with error results. Every read that returns fewer bytes than asked is
// a failure (a short read is never taken for success), and every failure keeps
// a text that says what went wrong, so callers can show it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

/// What went wrong in the last failed operation of a stream.
enum class FileError {
    None,
    NotFound,
    AccessDenied,
    AlreadyExists,
    ShortRead,   ///< fewer bytes present than asked for
    NotOpen,
    Io,          ///< any other system error
};

/// A sequential stream of bytes with a position: the common face of disk files
/// and memory buffers, so that every record codec writes and reads through one
/// interface (and tests can put a failing stream in its place).
class ByteStream {
public:
    virtual ~ByteStream() = default;

    /// Reads exactly data.size() bytes. False (FileError::ShortRead) when fewer
    /// are present; the position then stands at the end of what was present.
    [[nodiscard]] virtual bool Read(std::span<uint8_t> data) = 0;
    /// Writes all bytes; false on any failure.
    [[nodiscard]] virtual bool Write(std::span<const uint8_t> data) = 0;
    /// Moves to an absolute position; false when it lies past the end for reading streams.
    [[nodiscard]] virtual bool Seek(uint64_t position) = 0;
    [[nodiscard]] virtual uint64_t Tell() const = 0;
    [[nodiscard]] virtual uint64_t Length() const = 0;

    /// Bytes left between the position and the end.
    [[nodiscard]] uint64_t Remaining() const { return Length() - Tell(); }

    [[nodiscard]] FileError LastError() const { return m_lastError; }
    [[nodiscard]] const std::string& LastErrorText() const { return m_lastErrorText; }

    // Convenience forms over the span calls.
    [[nodiscard]] bool Read(void* data, size_t count)
    {
        if (m_pInPlace != nullptr && count <= InPlaceCount()) {
            if (count != 0)
                std::memcpy(data, m_pInPlace, count);
            m_pInPlace += count;
            return true;
        }
        return Read(std::span<uint8_t>(static_cast<uint8_t*>(data), count));
    }
    [[nodiscard]] bool Write(const void* data, size_t count)
    {
        return Write(std::span<const uint8_t>(static_cast<const uint8_t*>(data), count));
    }
    [[nodiscard]] bool ReadByte(uint8_t& value)
    {
        if (m_pInPlace != m_pInPlaceEnd) {
            value = *m_pInPlace++;
            return true;
        }
        return Read(std::span<uint8_t>(&value, 1));
    }
    [[nodiscard]] bool WriteByte(uint8_t value) { return Write(&value, 1); }

protected:
    ByteStream() = default;
    // A copy's bytes in place are its own stream's to set.
    ByteStream(const ByteStream& other) : m_lastError(other.m_lastError), m_lastErrorText(other.m_lastErrorText) {}
    ByteStream& operator=(const ByteStream& other)
    {
        m_lastError = other.m_lastError;
        m_lastErrorText = other.m_lastErrorText;
        return *this;
    }

    void SetError(FileError error, std::string text);
    void ClearError();

    [[nodiscard]] size_t InPlaceCount() const { return static_cast<size_t>(m_pInPlaceEnd - m_pInPlace); }

    // The bytes from the position on that a stream held in memory lets the
    // small reads above take without a virtual call; the stream keeps them
    // current (null for streams that hold none). Reading moves the start.
    const uint8_t* m_pInPlace = nullptr;
    const uint8_t* m_pInPlaceEnd = nullptr;

private:
    friend bool ReadZeroEndedBytes(ByteStream& file, std::string& text);

    FileError m_lastError = FileError::None;
    std::string m_lastErrorText;
};

/// A file on disk, closed by its destructor.
class File final : public ByteStream {
public:
    enum class Mode {
        Read,        ///< existing file, reading only
        ReadWrite,   ///< existing file, reading and writing
        Create,      ///< create or truncate, reading and writing
    };

    File() = default;
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    [[nodiscard]] bool Open(const std::filesystem::path& path, Mode mode);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    /// Pushes written data to the disk (fsync).
    [[nodiscard]] bool Flush();
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }

    [[nodiscard]] bool Read(std::span<uint8_t> data) override;
    [[nodiscard]] bool Write(std::span<const uint8_t> data) override;
    [[nodiscard]] bool Seek(uint64_t position) override;
    [[nodiscard]] uint64_t Tell() const override;
    [[nodiscard]] uint64_t Length() const override;

    using ByteStream::Read;
    using ByteStream::Write;

private:
    friend class AtomicFileWriter;
    /// Takes over an open descriptor (the writer's temporary file).
    void Adopt(int fd, std::filesystem::path path, Mode mode);
    bool Fail(FileError error, const char* action, int errorNumber);

    int m_fd = -1;
    Mode m_mode = Mode::Read;
    std::filesystem::path m_path;
};

/// A growable buffer in memory with a position, like a file.
class MemoryFile final : public ByteStream {
public:
    MemoryFile() = default;
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) { SetPosition(0); }
    MemoryFile(const MemoryFile& other) : ByteStream(other), m_bytes(other.m_bytes) { SetPosition(other.Position()); }
    MemoryFile(MemoryFile&& other) noexcept;
    MemoryFile& operator=(const MemoryFile& other);
    MemoryFile& operator=(MemoryFile&& other) noexcept;
    ~MemoryFile() override = default;

    [[nodiscard]] bool Read(std::span<uint8_t> data) override;
    [[nodiscard]] bool Write(std::span<const uint8_t> data) override;
    [[nodiscard]] bool Seek(uint64_t position) override;
    [[nodiscard]] uint64_t Tell() const override { return Position(); }
    [[nodiscard]] uint64_t Length() const override { return m_bytes.size(); }

    using ByteStream::Read;
    using ByteStream::Write;

    /// Cuts or zero-extends the buffer; the position stays within it.
    void SetLength(uint64_t length);
    /// Room for at least this many bytes, so that writing up to them moves nothing.
    void Reserve(size_t length);

    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    [[nodiscard]] std::vector<uint8_t> TakeBytes();

private:
    // The position is where the bytes in place start.
    [[nodiscard]] size_t Position() const { return static_cast<size_t>(m_pInPlace - m_bytes.data()); }
    void SetPosition(size_t position)
    {
        m_pInPlace = m_bytes.data() + position;
        m_pInPlaceEnd = m_bytes.data() + m_bytes.size();
    }

    std::vector<uint8_t> m_bytes;
};

/// Writes a file by atomic replace: the data goes into a temporary file in the
/// target's own folder, which Commit() flushes and renames over the target.
/// Until then the old file is untouched; a writer destroyed without a
/// successful Commit() removes its temporary file and leaves the old one.
/// A writer holds a lock on its temporary file while it lives; a successful
/// Commit() removes the temporary files of the same target that no writer
/// holds (left by saves that were killed before they finished).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Creates the temporary file; false (with the error in Stream()) when it cannot be made.
    [[nodiscard]] bool Open();
    /// The temporary file to write into; valid after a successful Open().
    [[nodiscard]] File& Stream() { return m_file; }
    /// Flushes, closes and renames over the target. False keeps the old file;
    /// a write into Stream() that failed earlier fails the commit as well, so
    /// that a cut file never replaces a whole one.
    [[nodiscard]] bool Commit();
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    File m_file;
    int m_lockFd = -1;  ///< keeps the temporary file's lock until the writer is done
    bool m_committed = false;
    std::string m_errorText;
};

/// Replaces the file at target with bytes, atomically. On failure the old
/// file stays as it was and errorText (when given) says why.
[[nodiscard]] bool AtomicReplace(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                                 std::string* errorText = nullptr);

/// Test seam: makes the next operation of the given kind fail as if the disk
/// had refused it (EIO), once, in any File or atomic replace of the process,
/// so that tests can prove a failed save keeps the old file. Write and Flush
/// act on File::Write and File::Flush, Create on making the temporary file,
/// Rename on the final rename. None clears a pending fault.
enum class FileFault { None, Create, Write, Flush, Rename };
void InjectFileFault(FileFault fault);

/// Copies everything from the source's position to its end into the
/// destination at its position; false when a read or write fails.
[[nodiscard]] bool CopyFileTail(ByteStream& source, ByteStream& destination);
/// Appends the bytes up to the next 0 and reads past it; false, with what
/// stood there appended, when the file ends first.
[[nodiscard]] bool ReadZeroEndedBytes(ByteStream& file, std::string& text);

/// Reads a whole file. False when it cannot be opened or read completely.
[[nodiscard]] bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                                 std::string* errorText = nullptr);

}  // namespace plat
