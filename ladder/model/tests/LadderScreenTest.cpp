// Ladder screens: the screen record, the PLC screen header and the ladder
// elements file.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderHosts.h"
#include "ladder/model/LadderScreen.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LadderScreenTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        m_dir = std::filesystem::temp_directory_path() / ("ladder_screen_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_path = m_dir / "project.lad";
    }
    void TearDown() override
    {
        plat::InjectFileFault(plat::FileFault::None);
        std::filesystem::remove_all(m_dir);
        LadderTest::TearDown();
    }
    std::filesystem::path m_dir;
    std::filesystem::path m_path;
};

Bytes Record(CLadderScreen& screen)
{
    plat::MemoryFile file;
    EXPECT_TRUE(screen.WriteRecord(file));
    return file.Bytes();
}

Bytes FileBytes(const std::filesystem::path& path)
{
    Bytes bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
    return bytes;
}

std::unique_ptr<CLadderScreen> MakeScreen(uint8_t number, const std::string& name, int rungs)
{
    auto screen = std::make_unique<CLadderScreen>();
    screen->m_nScreenNumber = number;
    screen->m_strName = name;
    for (int i = 1; i <= rungs; ++i) {
        auto rung = MakeRung(1 + i % 2, i);
        rung->m_strComment = name + " rung " + std::to_string(i);
        screen->m_rungs.push_back(std::move(rung));
    }
    return screen;
}

// Accepts a fixed number of bytes, then refuses every write.
class FullDisk final : public plat::ByteStream {
public:
    explicit FullDisk(size_t room) : m_room(room) {}
    bool Read(std::span<uint8_t>) override { return false; }
    bool Write(std::span<const uint8_t> data) override
    {
        if (data.size() > m_room)
            return false;
        m_room -= data.size();
        m_written += data.size();
        return true;
    }
    bool Seek(uint64_t) override { return false; }
    uint64_t Tell() const override { return m_written; }
    uint64_t Length() const override { return m_written; }

private:
    size_t m_room;
    size_t m_written = 0;
};

TEST_F(LadderScreenTest, NewScreenIsAnEmptyMainLogic)
{
    CLadderScreen screen;
    EXPECT_EQ(screen.m_bStructureChanged, 0);
    EXPECT_EQ(screen.m_nFormat, 1);
    EXPECT_EQ(screen.GetKind(), 1);
    EXPECT_TRUE(screen.m_strName.empty());
    EXPECT_EQ(screen.m_nExtraHeight, 0);
    EXPECT_EQ(screen.m_pDocument, nullptr);
    EXPECT_TRUE(screen.m_rungs.empty());
    EXPECT_EQ(screen.m_bLabelsShown, 1);
    EXPECT_TRUE(screen.m_compileErrors.empty());
}

TEST_F(LadderScreenTest, KindsAndTitles)
{
    struct Case {
        uint8_t number;
        bool interrupt;
        bool subroutine;
        const char* title;
    };
    const Case cases[] = {
        {1, false, false, "Main Logic"},
        {2, true, false, "Interrupt Logic"},
        {3, false, true, "Subroutine Logic - Pump"},
        {200, false, true, "Subroutine Logic - Pump"},
    };
    for (const Case& c : cases) {
        CLadderScreen screen;
        screen.m_nScreenNumber = c.number;
        screen.m_strName = "Pump";
        std::string title;
        EXPECT_EQ(screen.IsInterrupt(), c.interrupt) << int(c.number);
        EXPECT_EQ(screen.IsSubroutine(), c.subroutine) << int(c.number);
        EXPECT_EQ(screen.GetTitle(title), c.title);
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(LadderScreenTest, HeaderRecordsWriteAndReadBackByteForByte)
{
    struct Case {
        uint8_t number;
        const char* name;
        int32_t stored;
        int32_t labels;
        int32_t extraHeight;
        Bytes bytes;
        const char* nameBack;
    };
    const Case cases[] = {
        {1, "ignored", 0, 1, -2, {1, 1, 0, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}, "ignored"},
        {2, "Other", 7, 0, 0x01020304, {1, 2, 1, 0, 4, 3, 2, 1, 0, 0, 'I', 'n', 't', 'e', 'r', 'r', 'u', 'p', 't', ' ', 'L',
                                         'o', 'g', 'i', 'c', 0}, "Interrupt Logic"},
        {5, "AB", 1, 1, 80, {1, 5, 1, 1, 80, 0, 0, 0, 0, 0, 'A', 'B', 0}, "AB"},
        {9, "", 0, 0, 0, {1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        CLadderScreen screen;
        screen.m_nScreenNumber = c.number;
        screen.m_strName = c.name;
        screen.m_nStored = c.stored;
        screen.m_bLabelsShown = c.labels;
        screen.m_nExtraHeight = c.extraHeight;
        EXPECT_EQ(Record(screen), c.bytes) << int(c.number);

        CLadderScreen back;
        back.m_strName = "ignored";
        back.m_nFormat = 0;
        plat::MemoryFile input(c.bytes);
        ASSERT_TRUE(back.ReadRecord(input, nullptr));
        EXPECT_EQ(input.Tell(), input.Length());
        EXPECT_EQ(back.m_nFormat, 1);
        EXPECT_EQ(back.m_nScreenNumber, c.number);
        EXPECT_EQ(back.m_nStored, c.stored != 0 ? 1 : 0);
        EXPECT_EQ(back.m_bLabelsShown, c.labels);
        EXPECT_EQ(back.m_nExtraHeight, c.extraHeight);
        EXPECT_TRUE(back.m_rungs.empty());
        EXPECT_EQ(back.m_strName, c.nameBack);
    }
}

TEST_F(LadderScreenTest, RungsAreWrittenBehindTheHeaderInOrder)
{
    auto screen = MakeScreen(4, "Mix", 3);
    Bytes expected{1, 4, 0, 1, 0, 0, 0, 0, 3, 0};
    for (auto& rung : screen->m_rungs) {
        plat::MemoryFile file;
        ASSERT_TRUE(rung->WriteRecord(file));
        expected.insert(expected.end(), file.Bytes().begin(), file.Bytes().end());
    }
    expected.insert(expected.end(), {'M', 'i', 'x', 0});
    EXPECT_EQ(Record(*screen), expected);

    CLadderScreen back;
    plat::MemoryFile input(expected);
    ASSERT_TRUE(back.ReadRecord(input, nullptr));
    ASSERT_EQ(back.m_rungs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.m_rungs[i]->m_nRungNumber, int32_t(i + 1));
        EXPECT_EQ(back.m_rungs[i]->m_strComment, "Mix rung " + std::to_string(i + 1));
    }
    EXPECT_EQ(back.m_strName, "Mix");
    EXPECT_EQ(Record(back), expected);
}

TEST_F(LadderScreenTest, ShortRecordsAreErrors)
{
    auto screen = MakeScreen(3, "S", 2);
    const Bytes full = Record(*screen);
    plat::MemoryFile firstRung;
    ASSERT_TRUE(screen->m_rungs[0]->WriteRecord(firstRung));
    const size_t secondRungStart = CLadderScreen::kRecordHeaderSize + firstRung.Bytes().size();

    for (const size_t cut : {size_t{0}, size_t{5}, size_t{9}, CLadderScreen::kRecordHeaderSize + 3, secondRungStart + 2}) {
        CLadderScreen back;
        plat::MemoryFile input(Bytes(full.begin(), full.begin() + cut));
        EXPECT_FALSE(back.ReadRecord(input, nullptr)) << cut;
        EXPECT_EQ(back.m_rungs.size(), cut > secondRungStart ? 1u : 0u) << cut;
    }
    // Only the name's 0 byte missing: the name ends at the end of the file.
    CLadderScreen back;
    plat::MemoryFile input(Bytes(full.begin(), full.end() - 1));
    ASSERT_TRUE(back.ReadRecord(input, nullptr));
    EXPECT_EQ(back.m_strName, "S");
}

TEST_F(LadderScreenTest, FailedRungWriteFailsTheRecord)
{
    auto screen = MakeScreen(3, "S", 2);
    const size_t full = Record(*screen).size();
    FullDisk headerOnly(CLadderScreen::kRecordHeaderSize);
    EXPECT_FALSE(screen->WriteRecord(headerOnly));
    FullDisk noName(full - 2);
    EXPECT_FALSE(screen->WriteRecord(noName));
    FullDisk enough(full);
    EXPECT_TRUE(screen->WriteRecord(enough));
}

TEST_F(LadderScreenTest, PlcHeaderOfASubroutineNamedAbc)
{
    auto screen = MakeScreen(3, "ABC", 0);
    Bytes header;
    EXPECT_EQ(screen->EncodeHeaderForPlc(header), 20u);
    const Bytes expected{0, 20, 2, 1, 0, 16, 0, 4, 'A', 'B', 'C', 0, 0, 1, 0, 0, 0, 0, 0, 0xF2};
    EXPECT_EQ(header, expected);
}

TEST_F(LadderScreenTest, PlcHeaderLengthsAndPadding)
{
    struct Case {
        uint8_t number;
        const char* name;
        size_t length;
    };
    const Case cases[] = {{1, "ignored", 16}, {2, "x", 32}, {3, "", 16}, {4, "ABCD", 20}, {5, "ABCDEFG", 24}};
    for (const Case& c : cases) {
        auto screen = MakeScreen(c.number, c.name, 0);
        Bytes header;
        EXPECT_EQ(screen->EncodeHeaderForPlc(header), c.length) << int(c.number);
        ASSERT_EQ(header.size(), c.length);
        EXPECT_EQ(header[0] << 8 | header[1], int(c.length));
        uint16_t sum = 0;
        for (size_t i = 0; i + 2 < header.size(); ++i)
            sum = uint16_t(sum + header[i]);
        EXPECT_EQ(header[c.length - 2] << 8 | header[c.length - 1], sum);
    }
    auto main = MakeScreen(1, "ignored", 0);
    Bytes header;
    main->EncodeHeaderForPlc(header);
    EXPECT_EQ(header, (Bytes{0, 16, 2, 1, 0, 12, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0x21}));
}

TEST_F(LadderScreenTest, FileHoldsScreensInOrderOfNumberAndReadsBack)
{
    auto sub5 = MakeScreen(5, "Five", 2);
    auto main = MakeScreen(1, "", 3);
    auto interrupt = MakeScreen(2, "Whatever", 1);
    auto sub3 = MakeScreen(3, "Three", 1);
    for (CLadderScreen* screen : {sub5.get(), main.get(), interrupt.get(), sub3.get()})
        ASSERT_TRUE(screen->Save(m_path));

    Bytes expected;
    for (CLadderScreen* screen : {main.get(), interrupt.get(), sub3.get(), sub5.get()}) {
        const Bytes record = Record(*screen);
        expected.insert(expected.end(), record.begin(), record.end());
    }
    EXPECT_EQ(FileBytes(m_path), expected);
    EXPECT_EQ(interrupt->m_strName, "Interrupt Logic");

    for (CLadderScreen* screen : {main.get(), interrupt.get(), sub3.get(), sub5.get()}) {
        CLadderDocBase document;
        document.m_bModified = true;
        CLadderScreen back;
        back.m_nScreenNumber = screen->m_nScreenNumber;
        ASSERT_TRUE(back.Load(m_path, &document)) << int(screen->m_nScreenNumber);
        EXPECT_EQ(back.m_pDocument, &document);
        EXPECT_FALSE(document.m_bModified);
        EXPECT_EQ(back.m_strName, screen->m_strName);
        EXPECT_EQ(back.m_rungs.size(), screen->m_rungs.size());
        EXPECT_EQ(Record(back), Record(*screen));
    }
    CLadderScreen missing;
    missing.m_nScreenNumber = 4;
    EXPECT_FALSE(missing.Load(m_path, nullptr));
    EXPECT_FALSE(missing.Load(m_dir / "none.lad", nullptr));

    CLadderScreen loadedInterrupt;
    ASSERT_TRUE(loadedInterrupt.LoadInterruptLogic(m_path, nullptr));
    EXPECT_EQ(loadedInterrupt.m_strName, "Interrupt Logic");
    EXPECT_EQ(loadedInterrupt.m_rungs.size(), 1u);
}

TEST_F(LadderScreenTest, SavingAScreenAgainReplacesItsRecordAndKeepsTheTail)
{
    auto main = MakeScreen(1, "", 1);
    auto sub3 = MakeScreen(3, "Three", 2);
    auto sub7 = MakeScreen(7, "Seven", 1);
    for (CLadderScreen* screen : {main.get(), sub3.get(), sub7.get()})
        ASSERT_TRUE(screen->Save(m_path));
    const Bytes tail = Record(*sub7);

    sub3->m_rungs.push_back(MakeRung(2, 3));
    sub3->m_strName = "Renamed";
    ASSERT_TRUE(sub3->Save(m_path));

    Bytes expected = Record(*main);
    const Bytes middle = Record(*sub3);
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(FileBytes(m_path), expected);
}

TEST_F(LadderScreenTest, FailedSaveKeepsTheOldFile)
{
    auto main = MakeScreen(1, "", 2);
    ASSERT_TRUE(main->Save(m_path));
    const Bytes before = FileBytes(m_path);

    for (const plat::FileFault fault : {plat::FileFault::Write, plat::FileFault::Flush, plat::FileFault::Rename}) {
        CLadderDocBase document;
        document.m_bModified = true;
        auto sub = MakeScreen(3, "New", 2);
        sub->m_pDocument = &document;
        plat::InjectFileFault(fault);
        EXPECT_FALSE(sub->Save(m_path));
        plat::InjectFileFault(plat::FileFault::None);
        EXPECT_TRUE(document.m_bModified);
        EXPECT_EQ(FileBytes(m_path), before);
    }
}

TEST_F(LadderScreenTest, FileThatCannotBeCreatedIsReported)
{
    auto main = MakeScreen(1, "", 1);
    plat::InjectFileFault(plat::FileFault::Create);
    EXPECT_FALSE(main->Save(m_path));
    EXPECT_FALSE(std::filesystem::exists(m_path));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Unable to create ladder elements file!");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONERROR, plat::MB_ICONERROR);
}

TEST_F(LadderScreenTest, DamagedFileIsNeitherLoadedNorOverwritten)
{
    auto main = MakeScreen(1, "", 2);
    Bytes damaged = Record(*main);
    damaged.resize(damaged.size() - 3);
    ASSERT_TRUE(plat::AtomicReplace(m_path, damaged));

    auto sub = MakeScreen(3, "Three", 1);
    EXPECT_FALSE(sub->Save(m_path));
    EXPECT_EQ(FileBytes(m_path), damaged);
    CLadderScreen back;
    back.m_nScreenNumber = 3;
    EXPECT_FALSE(back.Load(m_path, nullptr));
}

TEST_F(LadderScreenTest, InterruptScreenIsFoundOrReportedMissing)
{
    auto main = MakeScreen(1, "", 1);
    auto sub3 = MakeScreen(3, "Three", 1);
    ASSERT_TRUE(main->Save(m_path));
    ASSERT_TRUE(sub3->Save(m_path));

    CLadderScreen screen;
    EXPECT_FALSE(ReadInterruptScreen(screen, m_path));
    EXPECT_FALSE(screen.IsInterrupt());
    CLadderScreen notLoaded;
    notLoaded.m_nScreenNumber = 2;
    EXPECT_FALSE(notLoaded.Load(m_path, nullptr));
    EXPECT_FALSE(ReadInterruptScreen(screen, m_dir / "none.lad"));

    auto interrupt = MakeScreen(2, "", 2);
    ASSERT_TRUE(interrupt->Save(m_path));
    CLadderScreen found;
    ASSERT_TRUE(ReadInterruptScreen(found, m_path));
    EXPECT_TRUE(found.IsInterrupt());
    EXPECT_EQ(found.m_strName, "Interrupt Logic");
    EXPECT_EQ(Record(found), Record(*interrupt));
}

}  // namespace
