/*
 * Tests the file layer: File and MemoryFile reads, writes, seeks and their error codes and texts,
 * helpers working on any ByteStream, the FailingStream test double, and AtomicReplace and
 * AtomicFileWriter, which write a temporary named after the target beside it and rename it over
 * the target. Failure paths use InjectFileFault to break one step of the next save. Each test
 * works in its own TempDir, so it can list exactly which files are left.
 */
#include "platform/base/File.h"
#include "platform/base/testing/FailingStream.h"
#include "platform/base/testing/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace plat {
namespace {

using testkit::TempDir;

// Copies the characters of text into a byte vector, without a terminating zero.
std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Returns the entry names directly inside folder, sorted, because the directory iterator gives no
// fixed order and tests compare against a fixed list.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(File, ShortReadIsAnErrorThatNamesThePath)
{
    TempDir dir;
    const auto path = dir.Path() / "three.bin";
    // AtomicReplace is used here just to create a file with known contents.
    ASSERT_TRUE(AtomicReplace(path, Bytes("abc")));

    File file;
    ASSERT_TRUE(file.Open(path, File::Mode::Read));
    uint8_t buffer[4] = {};
    // Asking for 4 of 3 bytes fails, yet the 3 present bytes are delivered and the position moves
    // to 3, as the next checks show.
    EXPECT_FALSE(file.Read(buffer, 4));
    EXPECT_EQ(file.LastError(), FileError::ShortRead);
    EXPECT_NE(file.LastErrorText().find(path.string()), std::string::npos) << file.LastErrorText();
    EXPECT_EQ(file.Tell(), 3u);
    EXPECT_EQ(std::string(buffer, buffer + 3), "abc");
    // Seeking to 4 in a 3-byte file is refused.
    EXPECT_FALSE(file.Seek(4));
}

TEST(File, OpenErrorsNameThePathAndTheSystemReason)
{
    TempDir dir;
    File file;
    EXPECT_FALSE(file.Open(dir.Path() / "missing.bin", File::Mode::Read));
    EXPECT_EQ(file.LastError(), FileError::NotFound);
    EXPECT_NE(file.LastErrorText().find("missing.bin"), std::string::npos);
    // The text also carries the system's reason, the standard text for a missing file.
    EXPECT_NE(file.LastErrorText().find("No such file"), std::string::npos) << file.LastErrorText();
    uint8_t byte = 0;
    // After a failed Open there is no file, so a read reports NotOpen, not an I/O error.
    EXPECT_FALSE(file.ReadByte(byte));
    EXPECT_EQ(file.LastError(), FileError::NotOpen);
}

TEST(File, RoundTripAndReadModeRefusesWrites)
{
    TempDir dir;
    const auto path = dir.Path() / "data.bin";
    {
        File file;
        ASSERT_TRUE(file.Open(path, File::Mode::Create));
        ASSERT_TRUE(file.Write("hello world", 11));
        ASSERT_TRUE(file.Seek(6));
        // Writing at 6 overwrites in place, so the length stays 11.
        ASSERT_TRUE(file.Write("WORLD", 5));
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(file.Length(), 11u);
        ASSERT_TRUE(file.Seek(0));
        char text[11];
        ASSERT_TRUE(file.Read(text, 11));
        EXPECT_EQ(std::string(text, 11), "hello WORLD");
        EXPECT_EQ(file.Remaining(), 0u);
    }
    File reader;
    ASSERT_TRUE(reader.Open(path, File::Mode::Read));
    // A file opened with Mode::Read refuses writes with AccessDenied.
    EXPECT_FALSE(reader.WriteByte(1));
    EXPECT_EQ(reader.LastError(), FileError::AccessDenied);

    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadWholeFile(path, whole));
    EXPECT_EQ(whole, Bytes("hello WORLD"));
    std::string error;
    // The optional error text names the missing path.
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "none", whole, &error));
    EXPECT_NE(error.find("none"), std::string::npos);
}

TEST(MemoryFile, RoundTripShortReadAndSeek)
{
    MemoryFile memory;
    ASSERT_TRUE(memory.Write("abcdef", 6));
    ASSERT_TRUE(memory.Seek(2));
    ASSERT_TRUE(memory.Write("XY", 2));
    EXPECT_EQ(memory.Bytes(), Bytes("abXYef"));
    ASSERT_TRUE(memory.Seek(4));
    char text[4] = {};
    // From position 4 only 2 of the 6 bytes remain: the read fails but still delivers "ef" and
    // moves to the end, 6.
    EXPECT_FALSE(memory.Read(text, 4));
    EXPECT_EQ(memory.LastError(), FileError::ShortRead);
    EXPECT_EQ(memory.Tell(), 6u);
    EXPECT_EQ(std::string(text, 2), "ef");
    // Seeking to the end, 6, is allowed; one past it, 7, is not.
    EXPECT_FALSE(memory.Seek(7));
    EXPECT_TRUE(memory.Seek(6));
}

// Small reads take the bytes in place: they must follow every change of the
// buffer and of the position, and a copy must read its own bytes.
TEST(MemoryFile, SmallReadsFollowWritesSeeksAndCopies)
{
    MemoryFile memory(Bytes("ab"));
    uint8_t byte = 0;
    ASSERT_TRUE(memory.ReadByte(byte));
    EXPECT_EQ(byte, 'a');
    ASSERT_TRUE(memory.Seek(2));
    // Appending 5000 bytes at position 2 makes the length 5002, and later reads must see the new
    // buffer.
    ASSERT_TRUE(memory.Write(std::string(5000, 'x').data(), 5000));  // moves the buffer
    ASSERT_TRUE(memory.Seek(1));
    ASSERT_TRUE(memory.Write("Q", 1));
    EXPECT_EQ(memory.Tell(), 2u);
    ASSERT_TRUE(memory.Seek(0));
    char text[3] = {};
    ASSERT_TRUE(memory.Read(text, 3));
    // Byte 1 was overwritten with 'Q' and byte 2 is the first appended 'x'.
    EXPECT_EQ(std::string(text, 3), "aQx");

    MemoryFile copy(memory);
    memory.SetLength(1);  // the original shrinks under its position
    // Shrinking to 1 pulls the position from 3 back to 1, so there is no byte left to read.
    EXPECT_EQ(memory.Tell(), 1u);
    EXPECT_FALSE(memory.ReadByte(byte));
    EXPECT_EQ(memory.LastError(), FileError::ShortRead);
    // The copy keeps position 3 and its own 5002 bytes, untouched by the original's shrink, so it
    // reads 'x' at 3.
    EXPECT_EQ(copy.Tell(), 3u);
    ASSERT_TRUE(copy.ReadByte(byte));
    EXPECT_EQ(byte, 'x');

    MemoryFile moved(std::move(copy));
    // Moving keeps the position, 4 after the copy's read, and all 5002 bytes.
    EXPECT_EQ(moved.Tell(), 4u);
    EXPECT_EQ(moved.Length(), 5002u);
    MemoryFile assigned;
    assigned = moved;
    // At 5001, the last byte, one read succeeds and the next reaches the end.
    ASSERT_TRUE(assigned.Seek(5001));
    ASSERT_TRUE(assigned.ReadByte(byte));
    EXPECT_FALSE(assigned.ReadByte(byte));
    // TakeBytes hands over the whole buffer and leaves the file empty at position 0.
    EXPECT_EQ(moved.TakeBytes().size(), 5002u);
    EXPECT_EQ(moved.Tell(), 0u);
    EXPECT_FALSE(moved.ReadByte(byte));

    std::string name;
    // The 6 bytes hold "one", a zero, then "tw" with no closing zero.
    MemoryFile texts(Bytes(std::string("one\0tw", 6)));
    ASSERT_TRUE(ReadZeroEndedBytes(texts, name));
    EXPECT_EQ(name, "one");
    name.clear();
    EXPECT_FALSE(ReadZeroEndedBytes(texts, name));  // the file ends before the 0
    // The failed read still appends what it found, "tw", and leaves the position at the end.
    EXPECT_EQ(name, "tw");
    EXPECT_EQ(texts.Tell(), 6u);
}

TEST(MemoryFile, CopyTailAndCut)
{
    MemoryFile source(Bytes("0123456789"));
    ASSERT_TRUE(source.Seek(6));
    MemoryFile destination(Bytes("ab"));
    ASSERT_TRUE(destination.Seek(2));
    // CopyFileTail copies from the source's position, 6, to its end into the destination at its
    // position, 2, giving "ab" then "6789".
    ASSERT_TRUE(CopyFileTail(source, destination));
    EXPECT_EQ(destination.Bytes(), Bytes("ab6789"));
    EXPECT_EQ(source.Remaining(), 0u);
    // Cutting to 3 also pulls the destination's position from 6 back to 3.
    destination.SetLength(3);
    EXPECT_EQ(destination.Bytes(), Bytes("ab6"));
    EXPECT_EQ(destination.Tell(), 3u);
    // A refused write stops the copy and says so.
    testkit::FailingStream full(Bytes(""), 0, 2);
    ASSERT_TRUE(source.Seek(0));
    // The stream accepts only 2 written bytes in all, so copying 10 source bytes fails partway.
    EXPECT_FALSE(CopyFileTail(source, full));
}

TEST(FailingStream, FailsAfterTheGivenByteCounts)
{
    // The limits count across calls: 4 bytes may be read and 3 written in all.
    testkit::FailingStream stream(Bytes("abcdef"), 4, 3);
    char text[3];
    ASSERT_TRUE(stream.Read(text, 3));
    // After 3 bytes read only 1 of the 4 remains, so asking for 2 fails.
    EXPECT_FALSE(stream.Read(text, 2));
    EXPECT_EQ(stream.LastError(), FileError::ShortRead);
    ASSERT_TRUE(stream.Seek(0));
    ASSERT_TRUE(stream.Write("12", 2));
    // After "12" only 1 of the 3 allowed bytes fits: '3' replaces 'c' and the call fails, leaving
    // "123def".
    EXPECT_FALSE(stream.Write("34", 2));
    EXPECT_EQ(stream.LastError(), FileError::Io);
    EXPECT_EQ(stream.Bytes(), Bytes("123def"));
}

TEST(AtomicReplace, ReplacesKeepingPermissionsAndLeavesNoTemporary)
{
    TempDir dir;
    const auto path = dir.Path() / "project.cfg";
    ASSERT_TRUE(AtomicReplace(path, Bytes("old contents")));
    // Giving the old file mode 0640 lets the test check that the replacement carries it over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    std::string error;
    ASSERT_TRUE(AtomicReplace(path, Bytes("new"), &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, Bytes("new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the permission bits are compared; masking with 07777 drops the file-type bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // No temporary is left beside the target.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"project.cfg"});
}

TEST(AtomicReplace, EachFailedStepKeepsTheOldFileAndRemovesTheTemporary)
{
    // Each fault breaks one step of the save; the error text must name that step and the target
    // path.
    const struct {
        FileFault fault;
        const char* expectedText;
    } cases[] = {
        {FileFault::Create, "temporary"},
        {FileFault::Write, "write"},
        {FileFault::Flush, "flush"},
        {FileFault::Rename, "rename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedText);
        TempDir dir;
        const auto path = dir.Path() / "tags.dat";
        // The old contents include a zero byte and CR LF, which must come back unchanged.
        const auto old = Bytes(std::string("old\0bytes\r\n", 11));
        ASSERT_TRUE(AtomicReplace(path, old));

        InjectFileFault(c.fault);
        std::string error;
        EXPECT_FALSE(AtomicReplace(path, Bytes("replacement that must not land"), &error));
        EXPECT_NE(error.find(c.expectedText), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, old);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"tags.dat"});
        // The fault is used up: the next save works.
        EXPECT_TRUE(AtomicReplace(path, Bytes("later")));
    }
}

TEST(AtomicFileWriter, WithoutCommitTheOldFileStays)
{
    TempDir dir;
    const auto path = dir.Path() / "screen.dat";
    ASSERT_TRUE(AtomicReplace(path, Bytes("kept")));
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Stream().Write("lost", 4));
        // While the writer is open, its temporary sits beside the target, so the folder holds two
        // entries.
        EXPECT_EQ(FolderEntries(dir.Path()).size(), 2u);
    }
    // The writer was destroyed without Commit, so the target keeps its contents and the temporary
    // is gone.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, Bytes("kept"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"screen.dat"});
}

TEST(AtomicFileWriter, ASaveRemovesTheTargetsLeftoverTemporariesButNoneInUse)
{
    TempDir dir;
    const auto path = dir.Path() / "screen.dat";
    ASSERT_TRUE(AtomicReplace(path, Bytes("old")));
    // Left by saves killed midway, and names that only look alike.
    for (const char* name : {".screen.dat.AbC123", ".screen.dat.zz9900", ".screen.dat.Ab", ".screen.dat.AbC1234",
                             ".other.dat.AbC123", "screen.dat.AbC123"})
        ASSERT_TRUE(AtomicReplace(dir.Path() / name, Bytes("partial")));
    // This writer's temporary is open while the next save sweeps leftovers and must survive the
    // sweep.
    AtomicFileWriter living(path);
    ASSERT_TRUE(living.Open());
    ASSERT_TRUE(living.Stream().Write("mine", 4));

    // The save removes leftovers named like the target's temporaries: a dot, the target name, a
    // dot and six characters, 18 characters in all for screen.dat.
    ASSERT_TRUE(AtomicReplace(path, Bytes("new")));
    std::vector<std::string> entries = FolderEntries(dir.Path());
    // The one temporary name left is the living writer's own.
    const auto temporaries = std::erase_if(
        entries, [](const std::string& name) { return name.starts_with(".screen.dat.") && name.size() == 18; });
    EXPECT_EQ(temporaries, 1u);
    // Names of another length, of another target, or without the leading dot stay.
    EXPECT_EQ(entries, (std::vector<std::string>{".other.dat.AbC123", ".screen.dat.Ab", ".screen.dat.AbC1234",
                                                 "screen.dat", "screen.dat.AbC123"}));
    // The living writer's file stayed and still commits.
    ASSERT_TRUE(living.Commit()) << living.ErrorText();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The living writer's commit replaces what the later save wrote.
    EXPECT_EQ(bytes, Bytes("mine"));
}

TEST(AtomicFileWriter, MissingFolderIsReported)
{
    TempDir dir;
    AtomicFileWriter writer(dir.Path() / "no" / "file.dat");
    // The temporary would go in the target's folder, which does not exist, so Open fails with the
    // system reason.
    EXPECT_FALSE(writer.Open());
    EXPECT_NE(writer.ErrorText().find("No such file"), std::string::npos) << writer.ErrorText();
    // Commit after a failed Open also fails.
    EXPECT_FALSE(writer.Commit());
}

}  // namespace
}  // namespace plat
