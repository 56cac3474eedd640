// Ladder screens: the screen record, the PLC screen header and the ladder
// elements file.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "ladder/model/LadderHosts.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture that gives each test an empty temporary folder and a file path in it, which every save
// and load in this suite uses. It builds on LadderTest, whose m_dialogs records the message boxes
// that tests check.
class LadderScreenTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        // The process ID in the folder name keeps concurrent runs of the suite in separate
        // folders. remove_all runs first so that anything left by an earlier run with the same ID
        // is gone before the test starts.
        m_dir = std::filesystem::temp_directory_path() / ("ladder_screen_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_path = m_dir / "project.lad";
    }
    void TearDown() override
    {
        // Injected file faults are not scoped to the test that sets them. A test that fails
        // between injecting and resetting would leave one active, so the fault is cleared here so
        // that the next test never starts with it.
        plat::InjectFileFault(plat::FileFault::None);
        std::filesystem::remove_all(m_dir);
        LadderTest::TearDown();
    }
    std::filesystem::path m_dir;
    std::filesystem::path m_path;
};

// Serialises one screen into memory and returns its bytes. Whole files are checked against joins
// of these, so this is the reference for a record's layout. A failed write is flagged through
// EXPECT, and whatever was written is still returned.
Bytes Record(CLadderScreen& screen)
{
    plat::MemoryFile file;
    EXPECT_TRUE(screen.WriteRecord(file));
    return file.Bytes();
}

// Returns a file's whole contents. A read failure is flagged here, and the comparison that follows
// then fails on the bytes given back.
Bytes FileBytes(const std::filesystem::path& path)
{
    Bytes bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
    return bytes;
}

// Builds a screen with rungs numbered 1 to rungs. Each rung gets the comment "<name> rung <i>", so
// reloaded rungs can be told apart and matched to their position. The first MakeRung argument
// alternates through 1 + i % 2: i=1 gives 2, i=2 gives 1, i=3 gives 2.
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
    // room is how many bytes the stream will still accept. A write larger than the remaining room
    // fails as a whole and counts nothing, so the stream only ever holds complete writes.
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
    // The stream only appends and Seek always fails, so Tell and Length both equal the bytes
    // accepted so far.
    uint64_t Tell() const override { return m_written; }
    uint64_t Length() const override { return m_written; }

private:
    size_t m_room;
    size_t m_written = 0;
};

// Defaults of a newly built screen: format 1, kind 1, labels shown, no document, no rungs and no
// compile errors.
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

// The screen number alone picks the kind. 1 is main and 2 is interrupt; 3 and 200 are both
// subroutines, and only their titles append the name. GetTitle returns the title and also writes
// it into its out parameter, so each case checks both.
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

// Each case sets the header fields and compares the written record with a literal. It then reads
// the record back into a screen preset with the name "ignored" and format 0, which shows what the
// reader overwrites. Format comes back as 1, and the stored flag collapses to 0 or 1, so 7 returns
// as 1. The reader must also consume the input exactly.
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
    // Extra height is four little-endian bytes: -2 is written as FE FF FF FF and 0x01020304 as 4 3
    // 2 1. Screen 1 writes no name, and the preset "ignored" survives the read. Screen 2 always
    // writes "Interrupt Logic" whatever m_strName holds. Subroutines write their name and a 0
    // byte, and an empty name writes just the 0.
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

// The record is the header, then each rung's own record in vector order, then the name. Where the
// rung-less headers above held 0, 0, this one holds 3, 0 for three rungs. Reading the record back
// and writing it again must give the same bytes.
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

// Cutting a record anywhere before its name makes ReadRecord fail. Rungs read before the cut stay
// in m_rungs, so a failed read can leave a partly filled screen.
TEST_F(LadderScreenTest, ShortRecordsAreErrors)
{
    auto screen = MakeScreen(3, "S", 2);
    const Bytes full = Record(*screen);
    plat::MemoryFile firstRung;
    ASSERT_TRUE(screen->m_rungs[0]->WriteRecord(firstRung));
    // Offset at which the second rung's record begins: the fixed header plus the length of the
    // first rung's record.
    const size_t secondRungStart = CLadderScreen::kRecordHeaderSize + firstRung.Bytes().size();

    for (const size_t cut : {size_t{0}, size_t{5}, size_t{9}, CLadderScreen::kRecordHeaderSize + 3, secondRungStart + 2}) {
        CLadderScreen back;
        plat::MemoryFile input(Bytes(full.begin(), full.begin() + cut));
        EXPECT_FALSE(back.ReadRecord(input, nullptr)) << cut;
        // Only the last cut, 2 bytes into the second rung, lies beyond secondRungStart, so it
        // leaves exactly one rung. The other cuts fall inside the header or the first rung and
        // leave none.
        EXPECT_EQ(back.m_rungs.size(), cut > secondRungStart ? 1u : 0u) << cut;
    }
    // Only the name's 0 byte missing: the name ends at the end of the file.
    CLadderScreen back;
    plat::MemoryFile input(Bytes(full.begin(), full.end() - 1));
    ASSERT_TRUE(back.ReadRecord(input, nullptr));
    EXPECT_EQ(back.m_strName, "S");
}

// The FullDisk sizes show that each part of the write is checked. With room for only the header,
// the write fails at the first rung. With room for all but the last two bytes, it fails in the
// name. Exactly the record's length succeeds, so WriteRecord writes nothing beyond the bytes
// Record returns.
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

// The first two bytes are the length, 20, big-endian. The last two are the 16-bit sum of every
// byte before them: 20+2+1+16+4+65+66+67+1 = 242 = 0xF2.
TEST_F(LadderScreenTest, PlcHeaderOfASubroutineNamedAbc)
{
    auto screen = MakeScreen(3, "ABC", 0);
    Bytes header;
    EXPECT_EQ(screen->EncodeHeaderForPlc(header), 20u);
    const Bytes expected{0, 20, 2, 1, 0, 16, 0, 4, 'A', 'B', 'C', 0, 0, 1, 0, 0, 0, 0, 0, 0xF2};
    EXPECT_EQ(header, expected);
}

// For every case, the first two bytes must equal the length and the last two the wrapping 16-bit
// sum of the rest. The loop stops two bytes short so the checksum does not sum itself. "ABC" and
// "ABCD" both give 20 and "ABCDEFG" gives 24, while the main screen's name plays no part.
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
    // Checksum of the main screen's header: 16+2+1+12+1+1 = 33 = 0x21.
    EXPECT_EQ(header, (Bytes{0, 16, 2, 1, 0, 12, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0x21}));
}

// Screens are saved in the order 5, 1, 2, 3, yet the file must hold their records sorted by
// number: 1, 2, 3, 5. Saving the interrupt screen also replaces its in-memory name "Whatever" with
// "Interrupt Logic".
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

    // Load picks the record whose number matches the preset m_nScreenNumber. It attaches the given
    // document and clears the document's modified flag. The reloaded screen must then serialise to
    // the same bytes as the screen that was saved.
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
    // Load returns false both for a number with no record in the file and for a file that does not
    // exist.
    CLadderScreen missing;
    missing.m_nScreenNumber = 4;
    EXPECT_FALSE(missing.Load(m_path, nullptr));
    EXPECT_FALSE(missing.Load(m_dir / "none.lad", nullptr));

    // LoadInterruptLogic needs no preset number: it finds the interrupt record by itself, one rung
    // and all.
    CLadderScreen loadedInterrupt;
    ASSERT_TRUE(loadedInterrupt.LoadInterruptLogic(m_path, nullptr));
    EXPECT_EQ(loadedInterrupt.m_strName, "Interrupt Logic");
    EXPECT_EQ(loadedInterrupt.m_rungs.size(), 1u);
}

// Re-saving screen 3 with one more rung and a new name replaces its record where it stands. The
// longer record shifts screen 7's bytes, and those bytes must arrive unchanged.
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

// Write, flush and rename faults each make Save fail and leave the document marked modified. The
// file keeps its previous bytes through every one of them, even a fault at the final rename.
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
        // The fault is cleared straight after Save so that the FileBytes read below is not hit by
        // it.
        plat::InjectFileFault(plat::FileFault::None);
        EXPECT_TRUE(document.m_bModified);
        EXPECT_EQ(FileBytes(m_path), before);
    }
}

// A create fault leaves no file behind. It raises exactly one message box, with this text and the
// error icon.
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

// The existing file is a main-screen record cut three bytes short. Save must refuse to rewrite it
// rather than drop or mangle that record, and Load of screen 3 fails as well.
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

// Four bytes changed in a record the project wrote: a line's right edge at 2^30.
TEST_F(LadderScreenTest, ScreenWithAHugeElementIsRefusedWithTheDamagedMessage)
{
    // A sane screen with one horizontal line is saved first and must load without any message. The
    // refusal later then comes only from the four changed bytes.
    CLadderScreen main;
    auto rung = MakeRung(1);
    PlaceHLine(*rung, 1, 1, 4);
    main.m_rungs.push_back(std::move(rung));
    Bytes bytes = Record(main);
    // Finds the line element's record by the bytes it starts with, then takes the right-edge field
    // as the four bytes 11 past that start.
    const Bytes lineStart{23, 0, static_cast<uint8_t>(LAD_KIND_LINE)};
    const auto at = std::search(bytes.begin(), bytes.end(), lineStart.begin(), lineStart.end());
    ASSERT_NE(at, bytes.end());
    const size_t right = static_cast<size_t>(at - bytes.begin()) + 11;
    ASSERT_TRUE(plat::AtomicReplace(m_path, bytes));
    CLadderScreen whole;
    ASSERT_TRUE(whole.Load(m_path, nullptr));
    EXPECT_EQ(whole.m_rungs.size(), 1u);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    bytes[right] = 0;
    bytes[right + 1] = 0;
    bytes[right + 2] = 0;
    bytes[right + 3] = 0x40;
    ASSERT_TRUE(plat::AtomicReplace(m_path, bytes));
    CLadderScreen back;
    // Load fails and leaves no rungs behind. It shows exactly one message, which names the file
    // and calls it damaged.
    EXPECT_FALSE(back.Load(m_path, nullptr));
    EXPECT_TRUE(back.m_rungs.empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "The ladder elements file \"" + m_path.string() + "\" is damaged; the screen cannot be opened.");
}

// With no screen-2 record, ReadInterruptScreen returns false and the target does not become an
// interrupt screen; a missing file also gives false. Once screen 2 is saved with an empty name, it
// loads under the fixed title and serialises the same as the screen that was saved.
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

// ---- the project's ladder elements file --------------------------------------------------

// A project in the test folder, with the editor's services recording what
// the screens ask of them.
class LadderProjectTest : public LadderScreenTest {
protected:
    // Points the global project path into the test folder, so that an empty path in Save and Load
    // resolves to m_lad. It also installs services whose callbacks append a short string to
    // m_calls, which lets tests check both which requests a screen makes of the editor and their
    // order.
    void SetUp() override
    {
        LadderScreenTest::SetUp();
        m_savedProjectPath = g_strProjectPath;
        g_strProjectPath = (m_dir / "project.prj").string();
        m_lad = GetProjectFileName(g_strProjectPath, PFK_LADDER);
        CLadderModelServices services;
        services.showWaitCursor = [this](bool busy) { m_calls.push_back(busy ? "wait on" : "wait off"); };
        services.clearNavigatorSubroutines = [this] { m_calls.push_back("clear"); };
        services.addNavigatorSubroutine = [this](uint8_t n, const std::string& name) {
            m_calls.push_back("add " + std::to_string(n) + " " + name);
        };
        services.renameNavigatorSubroutine = [this](uint8_t n, const std::string& name) {
            m_calls.push_back("rename " + std::to_string(n) + " " + name);
        };
        services.setNavigatorRedraw = [this](bool on) { m_calls.push_back(on ? "redraw on" : "redraw off"); };
        services.showCompileErrors = [this](CLadderScreen& screen, const std::string& pseudo) {
            m_calls.push_back("errors " + std::to_string(screen.GetKind()));
            m_pseudoCode = pseudo;
        };
        // Stands in for another window showing the same screen, where only rung 1 is found. The
        // compile test checks that this rung receives the compiled code and loses its changed
        // flag.
        services.findRungInOtherWindow = [this](uint8_t, const CLadderDocBase*, int32_t number) {
            return number == 1 ? m_otherWindowRung.get() : nullptr;
        };
        // The previous services are kept and put back in TearDown, so the recording lambdas, which
        // capture this, are not left installed after the fixture is gone.
        m_previousServices = SetLadderModelServices(std::move(services));
        ClearCompileErrors();
    }
    void TearDown() override
    {
        SetLadderModelServices(std::move(m_previousServices));
        g_strProjectPath = m_savedProjectPath;
        // The compile and pass tests set these globals; they are reset so that one test's flags
        // never reach the next.
        g_bRestrictedInstruction = 0;
        g_bStopAtFirstRestrictedInstruction = 0;
        g_strRestrictedInstructionMessage.clear();
        g_bRecordAllCompiledRungs = 0;
        g_pElementUnderCheck = nullptr;
        ClearCompileErrors();
        LadderScreenTest::TearDown();
    }
    // Stores the screens in the project's file and gives back its bytes.
    Bytes Store(std::initializer_list<CLadderScreen*> screens)
    {
        for (CLadderScreen* screen : screens)
            EXPECT_TRUE(screen->Save({}));
        return FileBytes(m_lad);
    }

    std::string m_savedProjectPath;
    std::filesystem::path m_lad;
    std::vector<std::string> m_calls;
    std::string m_pseudoCode;
    std::unique_ptr<CRung> m_otherWindowRung;
    CLadderModelServices m_previousServices;
};

// A screen whose rungs hold wires, so that their records carry elements.
std::unique_ptr<CLadderScreen> MakeWiredScreen(uint8_t number, const std::string& name)
{
    auto screen = MakeScreen(number, name, 2);
    for (auto& rung : screen->m_rungs) {
        PlaceHLine(*rung, 1, 1, 4);
        // Only rungs whose m_nLastRow exceeds 1 get the vertical line. With MakeScreen's
        // alternation, that gives two elements on row 1 of the first rung and one on the second,
        // as the test below expects.
        if (rung->m_nLastRow > 1)
            PlaceVLine(*rung, 4, 1, 2);
    }
    // A set stored flag and a non-zero extra height make the byte-for-byte round trip cover those
    // header fields too.
    screen->m_nStored = 1;
    screen->m_nExtraHeight = 120;
    return screen;
}

// An empty path stands for the project's ladder elements file, and an explicit path is used as
// given. With no project path there is no file to name, so Save reports that it cannot create the
// file and Load fails.
TEST_F(LadderProjectTest, EmptyPathNamesTheProjectsLadderElementsFile)
{
    EXPECT_EQ(LadderElementsFilePath({}), m_lad);
    EXPECT_EQ(LadderElementsFilePath(m_dir / "other.lad"), m_dir / "other.lad");
    g_strProjectPath.clear();
    EXPECT_TRUE(LadderElementsFilePath({}).empty());
    auto main = MakeScreen(1, "", 1);
    EXPECT_FALSE(main->Save({}));
    EXPECT_EQ(m_dialogs->Messages().back().text, "Unable to create ladder elements file!");
    EXPECT_FALSE(main->Load({}, nullptr));
}

// The three screens are stored in reverse order, yet the records still come out main, interrupt,
// subroutine. Loading each through the empty path and saving it into a fresh copy must reproduce
// the file exactly. Across all nine saves and loads, exactly three wait-cursor on/off pairs are
// requested.
TEST_F(LadderProjectTest, FileOfEveryKindOfScreenReadsBackAndWritesAgainByteForByte)
{
    auto main = MakeWiredScreen(1, "");
    auto interrupt = MakeWiredScreen(2, "");
    auto sub = MakeWiredScreen(4, "Pump");
    const Bytes written = Store({sub.get(), interrupt.get(), main.get()});
    EXPECT_EQ(written, JoinBytes({Record(*main), Record(*interrupt), Record(*sub)}));

    // Loaded through the empty path, the screens write the same file again.
    std::vector<std::unique_ptr<CLadderScreen>> loaded;
    for (const uint8_t number : {1, 2, 4}) {
        auto screen = std::make_unique<CLadderScreen>();
        screen->m_nScreenNumber = number;
        ASSERT_TRUE(screen->Load({}, nullptr)) << int(number);
        ASSERT_EQ(screen->m_rungs.size(), 2u);
        EXPECT_EQ(screen->m_rungs[0]->FindRow(1)->Elements().size(), 2u);
        EXPECT_EQ(screen->m_rungs[1]->FindRow(1)->Elements().size(), 1u);
        loaded.push_back(std::move(screen));
    }
    EXPECT_EQ(loaded[2]->m_strName, "Pump");
    const std::filesystem::path copy = m_dir / "copy.lad";
    for (auto& screen : loaded)
        ASSERT_TRUE(screen->Save(copy));
    EXPECT_EQ(FileBytes(copy), written);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"wait on", "wait off", "wait on", "wait off", "wait on",
                                                 "wait off"}));
}

// WriteInOrder works on an open stream. It keeps the records that come before this screen's
// number, writes this record in its place and copies the tail as raw bytes. When the record gets
// shorter, the leftover bytes are cut off.
TEST_F(LadderProjectTest, WriteInOrderPutsTheRecordInItsPlaceAndKeepsTheTailAsItWas)
{
    auto main = MakeScreen(1, "", 1);
    auto sub3 = MakeScreen(3, "Three", 2);
    // The tail is copied, not written again: a stored flag byte of 5 stays 5.
    Bytes tail = Record(*MakeScreen(5, "Five", 1));
    tail[2] = 5;

    plat::MemoryFile file(JoinBytes({Record(*main), tail}));
    ASSERT_TRUE(sub3->WriteInOrder(file));
    EXPECT_EQ(file.Bytes(), JoinBytes({Record(*main), Record(*sub3), tail}));

    // The same number replaces the record; a shorter one cuts the file.
    sub3->m_rungs.clear();
    ASSERT_TRUE(sub3->WriteInOrder(file));
    EXPECT_EQ(file.Bytes(), JoinBytes({Record(*main), Record(*sub3), tail}));

    // A number above every record in the stream is appended at the end. An empty stream receives
    // just the record.
    auto sub9 = MakeScreen(9, "Nine", 1);
    ASSERT_TRUE(sub9->WriteInOrder(file));
    EXPECT_EQ(file.Bytes(), JoinBytes({Record(*main), Record(*sub3), tail, Record(*sub9)}));

    plat::MemoryFile empty;
    ASSERT_TRUE(sub3->WriteInOrder(empty));
    EXPECT_EQ(empty.Bytes(), Record(*sub3));
}

// A record in front that is two bytes short cannot be parsed. The write is refused, and the stream
// keeps its bytes unchanged.
TEST_F(LadderProjectTest, WriteInOrderRefusesARecordInFrontThatCannotBeParsed)
{
    Bytes damaged = Record(*MakeScreen(1, "", 2));
    damaged.resize(damaged.size() - 2);
    plat::MemoryFile file(damaged);
    auto sub = MakeScreen(3, "S", 1);
    EXPECT_FALSE(sub->WriteInOrder(file));
    EXPECT_EQ(file.Bytes(), damaged);
}

// Each case rebuilds the three-record file, deletes one number and expects only that record gone.
// Deleting number 4, which is not in the file, leaves it unchanged. Every deletion requests
// exactly one wait-cursor on/off pair.
TEST_F(LadderProjectTest, DeleteScreenFromFileRemovesOnlyThatRecord)
{
    auto main = MakeScreen(1, "", 1);
    auto sub3 = MakeScreen(3, "Three", 2);
    auto sub5 = MakeScreen(5, "Five", 1);
    struct Case {
        uint8_t number;
        Bytes expected;
    };
    const Case cases[] = {
        {3, JoinBytes({Record(*main), Record(*sub5)})},
        {1, JoinBytes({Record(*sub3), Record(*sub5)})},
        {5, JoinBytes({Record(*main), Record(*sub3)})},
        {4, JoinBytes({Record(*main), Record(*sub3), Record(*sub5)})},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_lad);
        Store({main.get(), sub3.get(), sub5.get()});
        m_calls.clear();
        DeleteScreenFromFile(c.number);
        EXPECT_EQ(FileBytes(m_lad), c.expected) << int(c.number);
        EXPECT_EQ(m_calls, (std::vector<std::string>{"wait on", "wait off"}));
    }

    // With no file, deletion creates none. An empty file stays empty. Neither case shows a
    // message.
    std::filesystem::remove(m_lad);
    DeleteScreenFromFile(1);
    EXPECT_FALSE(std::filesystem::exists(m_lad));
    ASSERT_TRUE(plat::AtomicReplace(m_lad, Bytes{}));
    DeleteScreenFromFile(1);
    EXPECT_TRUE(FileBytes(m_lad).empty());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// LoadSubroutineScreens replaces the vector's contents, so the preset blank screen is dropped,
// with only the subroutine records, in file order. FillSubroutineLists likewise overwrites the
// stale name and number, and tells the navigator to clear before adding each subroutine.
TEST_F(LadderProjectTest, SubroutinesAreListedAndRenamed)
{
    auto main = MakeScreen(1, "", 1);
    auto interrupt = MakeScreen(2, "", 1);
    auto pump = MakeScreen(3, "Pump", 2);
    auto mix = MakeScreen(7, "Mix", 1);
    const Bytes before = Store({main.get(), interrupt.get(), pump.get(), mix.get()});

    std::vector<std::unique_ptr<CLadderScreen>> screens;
    screens.push_back(std::make_unique<CLadderScreen>());
    LoadSubroutineScreens(screens, {});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0]->GetKind(), 3);
    EXPECT_EQ(screens[0]->m_rungs.size(), 2u);
    EXPECT_EQ(screens[1]->m_strName, "Mix");

    std::vector<std::string> names{"stale"};
    std::vector<uint8_t> numbers{9};
    m_calls.clear();
    FillSubroutineLists(names, numbers);
    EXPECT_EQ(names, (std::vector<std::string>{"Pump", "Mix"}));
    EXPECT_EQ(numbers, (std::vector<uint8_t>{3, 7}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"clear", "add 3 Pump", "add 7 Mix"}));

    // No such subroutine: nothing changes.
    m_calls.clear();
    for (const uint8_t number : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
        RenameSubroutine(number, "Other");
    EXPECT_EQ(FileBytes(m_lad), before);
    EXPECT_TRUE(m_calls.empty());

    // Renaming subroutine 3 rewrites only its record in the file and sends one rename to the
    // navigator. The expected bytes come from the in-memory screen after giving it the same new
    // name.
    RenameSubroutine(3, "Blend");
    pump->m_strName = "Blend";
    EXPECT_EQ(FileBytes(m_lad), JoinBytes({Record(*main), Record(*interrupt), Record(*pump), Record(*mix)}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"rename 3 Blend"}));
}

// With the restricted-instruction flag set, loading puts the screen title where "%s" stands in the
// message. The name is built of format directives to show that the title goes in as plain text and
// the trailing "%" survives. Afterwards the message holds the first screen's title, with that
// title's own "%s" left as typed.
TEST_F(LadderProjectTest, RestrictedInstructionMessageTakesTheTitleWithoutFormatting)
{
    auto odd = MakeScreen(3, "%d%n%s", 1);
    auto later = MakeScreen(4, "Later", 1);
    Store({odd.get(), later.get()});

    g_bRestrictedInstruction = 1;
    g_strRestrictedInstructionMessage = "Restricted Instruction (X) Present in '%s:Rung-1-100%'";
    std::vector<std::unique_ptr<CLadderScreen>> screens;
    LoadSubroutineScreens(screens, {});
    EXPECT_EQ(screens.size(), 2u);
    EXPECT_EQ(g_strRestrictedInstructionMessage,
              "Restricted Instruction (X) Present in 'Subroutine Logic - %d%n%s:Rung-1-100%'");

    // Stopping at the first: that screen is dropped and reading ends.
    g_bStopAtFirstRestrictedInstruction = 1;
    LoadSubroutineScreens(screens, {});
    EXPECT_TRUE(screens.empty());
}

// EncodeHeaderForPlc looks the subroutine up in the project file and uses the stored name "ABC",
// not the name in memory. It turns navigator redraw off first and back on last. A screen not yet
// in the file uses its own name.
TEST_F(LadderProjectTest, PlcHeaderTakesTheSubroutineNameFromTheFile)
{
    auto stored = MakeScreen(3, "ABC", 0);
    Store({stored.get()});
    auto screen = MakeScreen(3, "Renamed in memory", 0);
    Bytes header;
    m_calls.clear();
    EXPECT_EQ(screen->EncodeHeaderForPlc(header), 20u);
    EXPECT_EQ(header, (Bytes{0, 20, 2, 1, 0, 16, 0, 4, 'A', 'B', 'C', 0, 0, 1, 0, 0, 0, 0, 0, 0xF2}));
    EXPECT_EQ(m_calls.front(), "redraw off");
    EXPECT_EQ(m_calls.back(), "redraw on");

    // Not in the file yet: its own name.
    auto fresh = MakeScreen(5, "ABC", 0);
    EXPECT_EQ(fresh->EncodeHeaderForPlc(header), 20u);
    EXPECT_EQ(header[8], 'A');
}

// A screen with no rungs compiles successfully. Both its own earlier error entries and the
// program-wide records for screen 3 are removed, while the record for screen 1 stays. Nothing is
// saved or shown, and the screen is left set as the one being compiled.
TEST_F(LadderProjectTest, ScreenWithoutRungsCompilesWithoutMessageAndIsNotSaved)
{
    AddCompileErrorRecord(3, 1, 1, 1, 1, "old");
    AddCompileErrorRecord(1, 1, 1, 1, 1, "other screen");
    auto screen = MakeScreen(3, "Empty", 0);
    // The list of an earlier compile, from when the screen still had rungs.
    screen->m_compileErrors.push_back(std::make_unique<CCompileErrorItem>(1, 1, 1, "old", 1));
    EXPECT_TRUE(screen->Compile(false, false, true));
    EXPECT_TRUE(screen->m_compileErrors.empty()) << "the screen's own list follows the program-wide one";
    EXPECT_FALSE(std::filesystem::exists(m_lad));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(g_pScreenBeingCompiled, screen.get());
    ASSERT_EQ(GetCompileErrorRecords().size(), 1u);
    EXPECT_STREQ(GetCompileErrorRecords()[0].message, "other screen");
}

// Across the cases, the compiled code goes to the rung and to rung 1 in the other window, and both
// lose their changed flag. The rung number is recorded when the rung was changed or all rungs are
// to be recorded, but never when downloading. "No errors found" appears only when neither
// downloading nor quiet, and the file always receives the screen.
TEST_F(LadderProjectTest, CleanCompileHandsTheCodeOnRecordsChangedRungsAndSaves)
{
    struct Case {
        bool download;
        bool quiet;
        bool recordAll;
        bool changed;
        bool message;
        std::vector<int32_t> recorded;
    };
    const Case cases[] = {
        {false, false, false, true, true, {1}},
        {false, true, false, false, false, {}},
        {false, false, true, false, true, {1}},
        {true, false, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.download << c.quiet << c.recordAll << c.changed);
        // The file is removed and the dialogs cleared for each case, so that each case checks its
        // own save and its own message.
        std::filesystem::remove(m_lad);
        m_dialogs->Clear();
        g_bRecordAllCompiledRungs = c.recordAll ? 1 : 0;
        m_otherWindowRung = MakeRung(1, 1);
        auto screen = MakeScreen(1, "", 0);
        screen->m_rungs.push_back(MakeRung(1, 1));
        PlaceCell(*screen->m_rungs[0], LAD_KIND_NO_COIL, 1, 1);
        screen->m_rungs[0]->SetChanged(c.changed);
        ASSERT_TRUE(screen->Compile(c.download, c.quiet, true));
        const Bytes code{0x08, 0x22, 0x00, 0x01, 0x08, 0, 0, 0, 4, 3, 1, 1};
        EXPECT_EQ(screen->m_rungs[0]->m_code, code);
        EXPECT_FALSE(screen->m_rungs[0]->IsChanged());
        EXPECT_EQ(m_otherWindowRung->m_code, code);
        EXPECT_FALSE(m_otherWindowRung->IsChanged());
        EXPECT_EQ(screen->m_changedRungNumbers, c.recorded);
        EXPECT_EQ(m_dialogs->Messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(m_dialogs->Messages()[0].text, "No errors found");
        }
        EXPECT_EQ(FileBytes(m_lad), Record(*screen));
    }
}

// The compile fails on rung 2. Its first error record names screen 3, rung 2, row 1, column 2 and
// kind 1, and carries the same message as the screen's own list. The editor is asked to show the
// errors together with pseudo-code for rung 1. No message box appears, the screen is still saved,
// and the document's modified flag is cleared.
TEST_F(LadderProjectTest, CompileErrorsAreListedShownAndTheScreenStillSaved)
{
    auto screen = MakeScreen(3, "Faulty", 0);
    screen->m_rungs.push_back(MakeRung(1, 1));
    screen->m_rungs.push_back(MakeRung(1, 2));
    PlaceCell(*screen->m_rungs[0], LAD_KIND_NO_COIL, 1, 1);
    PlaceCell(*screen->m_rungs[1], LAD_KIND_NO_CONTACT, 1, 2);
    PlaceCell(*screen->m_rungs[1], LAD_KIND_NO_COIL, 1, 3);
    CLadderDocBase document;
    document.m_bModified = true;
    screen->m_pDocument = &document;

    EXPECT_FALSE(screen->Compile(false, false, true));
    ASSERT_FALSE(screen->m_compileErrors.empty());
    const auto& records = GetCompileErrorRecords();
    ASSERT_EQ(records.size(), screen->m_compileErrors.size());
    EXPECT_EQ(records[0].screenNumber, 3);
    EXPECT_EQ(records[0].rungNumber, 2u);
    EXPECT_EQ(records[0].row, 1);
    EXPECT_EQ(records[0].column, 2);
    EXPECT_EQ(records[0].kind, 1);
    EXPECT_EQ(records[0].message, screen->m_compileErrors[0]->m_strMessage);
    // The first rung compiled all the same; the other keeps no code.
    EXPECT_FALSE(screen->m_rungs[0]->m_code.empty());
    EXPECT_TRUE(screen->m_rungs[1]->IsChanged());
    EXPECT_NE(std::find(m_calls.begin(), m_calls.end(), "errors 3"), m_calls.end());
    EXPECT_NE(m_pseudoCode.find("Pseudo Code for Rung: 1"), std::string::npos);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(document.m_bModified);
    EXPECT_TRUE(std::filesystem::exists(m_lad));

    // A failed save fails even a clean compile.
    screen->m_rungs.pop_back();
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_FALSE(screen->Compile(false, true, false));
    EXPECT_TRUE(GetCompileErrorRecords().empty());
}

// An element whose record the stream never gets.
class UnwritableElement : public CellElement {
public:
    UnwritableElement() : CellElement(LAD_KIND_NO_CONTACT) {}
    bool WriteRecord(plat::ByteStream&) override { return false; }
};

// The failing element makes Save fail. The old file and the document's modified flag are both
// kept, and one error-icon message box is shown. A second save then meets a damaged record in
// front and adds a message saying the file is damaged, again without writing.
TEST_F(LadderProjectTest, FailedRungWriteOrDamagedFileFailsTheSaveAndKeepsTheOldFile)
{
    auto main = MakeScreen(1, "", 1);
    const Bytes before = Store({main.get()});
    CLadderDocBase document;
    document.m_bModified = true;
    auto sub = MakeScreen(3, "Bad", 1);
    sub->m_pDocument = &document;
    Place(*sub->m_rungs[0], std::make_unique<UnwritableElement>(), 1, 1);
    EXPECT_FALSE(sub->Save({}));
    EXPECT_TRUE(document.m_bModified);
    EXPECT_EQ(FileBytes(m_lad), before);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONERROR, plat::MB_ICONERROR);

    // A record that cannot be parsed in front: said so, and nothing written.
    Bytes damaged = before;
    damaged.resize(damaged.size() - 1);
    ASSERT_TRUE(plat::AtomicReplace(m_lad, damaged));
    auto good = MakeScreen(3, "Good", 1);
    EXPECT_FALSE(good->Save({}));
    EXPECT_EQ(FileBytes(m_lad), damaged);
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_NE(m_dialogs->Messages()[1].text.find("is damaged"), std::string::npos);
}

// Records which pass operations reached it.
class PassElement : public CellElement {
public:
    explicit PassElement(std::vector<std::string>& log, bool refuse = false)
        : CellElement(LAD_KIND_NO_CONTACT), m_log(log), m_bRefuse(refuse)
    {
    }
    void RemoveTagUsages() override { m_log.push_back("remove"); }
    void ResolveTagUsages() override { m_log.push_back("resolve"); }
    void RemapTagIds() override { m_log.push_back("remap"); }
    void ListTagReferences(CTagUsageList&, const std::string& location) override { m_log.push_back("list " + location); }
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override
    {
        m_log.push_back("type " + std::to_string(change.TagId()) + " " + location);
        return !m_bRefuse;
    }
    void RegisterInProject() override
    {
        m_log.push_back("register");
        if (g_pElementUnderCheck == this)
            g_pElementUnderCheck = nullptr;
    }
    std::vector<std::string>& m_log;
    bool m_bRefuse;
};

// Two rungs, each holding one logging element, are run through every case. With refs set, the
// remove-usages mode resolves instead of removing. Cross-reference lists each element under "3 -
// Subroutine Logic - Pump" only when an argument is passed. Register-and-list registers only when
// refs is set. NOTHING, NO_ELEMENT_WORK and skip reach no element, and no case writes the file.
TEST_F(LadderProjectTest, PassModesReachTheElementsAsAsked)
{
    std::vector<std::string> log;
    auto screen = MakeScreen(3, "Pump", 0);
    for (int i = 1; i <= 2; ++i) {
        screen->m_rungs.push_back(MakeRung(1, i));
        Place(*screen->m_rungs.back(), std::make_unique<PassElement>(log), 1, 1);
    }
    // Marking rung 2 is what onlyMarked selects on, so the onlyMarked case logs a single "remove".
    screen->m_rungs[1]->m_bRemapOnWrite = true;
    CTagUsageList references;
    CLadderPassArgument argument;
    argument.crossReference = &references;
    using Log = std::vector<std::string>;
    const std::string list = "list 3 - Subroutine Logic - Pump";
    struct Case {
        bool skip;
        bool refs;
        int32_t mode;
        bool withArgument;
        bool onlyMarked;
        Log expected;
    };
    const Case cases[] = {
        {false, true, LAD_PASS_NOTHING, true, false, {}},
        {false, false, LAD_PASS_REMOVE_USAGES, true, false, {"remove", "remove"}},
        {false, false, LAD_PASS_REMOVE_USAGES, true, true, {"remove"}},
        {false, true, LAD_PASS_REMOVE_USAGES, true, false, {"resolve", "resolve"}},
        {false, false, LAD_PASS_CROSS_REFERENCE, true, false, {"resolve", list, "resolve", list}},
        {false, false, LAD_PASS_CROSS_REFERENCE, false, false, {"resolve", "resolve"}},
        {false, false, LAD_PASS_REGISTER_AND_LIST, true, false, {"resolve", "resolve"}},
        {false, true, LAD_PASS_REGISTER_AND_LIST, true, false, {"register", "register", "resolve", list, "resolve", list}},
        {false, true, 6, true, false, {"resolve", "resolve"}},
        {false, false, LAD_PASS_NO_ELEMENT_WORK, true, false, {}},
        {false, false, 6, true, false, {"resolve", "resolve"}},
        {true, false, 6, true, false, {}},
        {false, false, LAD_PASS_REGISTER, true, false, {"register", "register"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " refs " << c.refs);
        log.clear();
        EXPECT_TRUE(screen->ProcessScreen(c.skip, c.refs, c.mode, c.withArgument ? &argument : nullptr, c.onlyMarked));
        EXPECT_EQ(log, c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(m_lad));

    // Registering the element under check clears the pointer: this screen holds it.
    g_pElementUnderCheck = screen->m_rungs[1]->FindRow(1)->Elements()[0].get();
    // A register pass that reaches the element under check returns false. That element's
    // RegisterInProject has nulled the pointer, so the identical pass that follows returns true.
    EXPECT_FALSE(screen->ProcessScreen(false, false, LAD_PASS_REGISTER, nullptr, false));
    EXPECT_TRUE(screen->ProcessScreen(false, false, LAD_PASS_REGISTER, nullptr, false));

    log.clear();
    screen->m_rungs[1]->m_bRemapOnWrite = false;  // a marked rung remaps once more when written
    // A remap pass reaches every element and also saves the screen, so the project file must then
    // hold exactly this screen's record.
    EXPECT_TRUE(screen->ProcessScreen(false, false, LAD_PASS_REMAP_TAG_IDS, nullptr, false));
    EXPECT_EQ(log, (Log{"remap", "remap"}));
    EXPECT_EQ(FileBytes(m_lad), Record(*screen));
    // Remapped IDs that could not be stored are not reported as done.
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_FALSE(screen->ProcessScreen(false, false, LAD_PASS_REMAP_TAG_IDS, nullptr, false));
}

// The tag-type pass needs an argument carrying typeChange; without one it fails before asking any
// element. With one, it asks the elements in rung order and stops at the refusing second element,
// setting allowed to 0 and never asking the third. The location given is "1 - Main Logic".
TEST_F(LadderProjectTest, TagTypeChangePassStopsAtTheFirstRefusal)
{
    std::vector<std::string> log;
    auto screen = MakeScreen(1, "", 0);
    for (const bool refuse : {false, true, false}) {
        screen->m_rungs.push_back(MakeRung(1, static_cast<int32_t>(screen->m_rungs.size() + 1)));
        Place(*screen->m_rungs.back(), std::make_unique<PassElement>(log, refuse), 1, 1);
    }
    CLadderPassArgument none;
    EXPECT_FALSE(screen->ProcessScreen(false, false, LAD_PASS_TAG_TYPE_CHANGE, nullptr, false));
    EXPECT_FALSE(screen->ProcessScreen(false, false, LAD_PASS_TAG_TYPE_CHANGE, &none, false));
    EXPECT_TRUE(log.empty());

    CTagTypeChange change;
    // values[0] is the value TagId reports, which is why the log entries read "type 12".
    change.values[0] = 12;
    CLadderPassArgument argument;
    argument.typeChange = &change;
    EXPECT_FALSE(screen->ProcessScreen(false, true, LAD_PASS_TAG_TYPE_CHANGE, &argument, false));
    EXPECT_EQ(change.allowed, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"type 12 1 - Main Logic", "type 12 1 - Main Logic"}));

    // Only the marked rung, which agrees.
    change.allowed = 1;
    screen->m_rungs[2]->m_bRemapOnWrite = true;
    // With only the third rung marked, only its agreeing element is asked, so the pass succeeds
    // and allowed stays 1.
    EXPECT_TRUE(screen->ProcessScreen(false, false, LAD_PASS_TAG_TYPE_CHANGE, &argument, true));
    EXPECT_EQ(change.allowed, 1);
}

}  // namespace
