/*
 * Builds screen records byte by byte and runs them through ConvertScreenRecord and
 * ConvertProjectScreenFile. Each result is compared with a record built directly in the current
 * format 2. ScreenRecord assembles a header with line-graph offset slots, a name, object records
 * from ObjectRecord (kind 9 bodies come from StaticBitmapBody), a trailer and a checksum, so each
 * expected record carries its own lengths, offsets and checksum. ConvertTestScreen places the
 * input at offset 2 of a memory file and writes behind one existing byte, so the conversion must
 * work from the files' current positions. A kind converter registered with SetScreenKindConverter
 * is global and is removed again within its test.
 */
#include "app/project/ScreenRecordConversion.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectStrings.h"
#include "app/tests/AppTestFixture.h"
#include "comm/CommInterface.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/File.h"

namespace fs = std::filesystem;

namespace {

using ScreenBytes = std::vector<uint8_t>;

// Writes value little-endian in width bytes and drops any higher bytes: 0x012345 with width 2
// gives 45 23.
void PutScreenNumber(ScreenBytes& out, uint32_t value, int width)
{
    for (int k = 0; k < width; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// Fills count bytes with first, first+7, first+14 and so on, wrapping modulo 256, so neighbouring
// bytes differ and a shifted copy would not compare equal.
ScreenBytes FilledBytes(size_t count, uint8_t first)
{
    ScreenBytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

/// An object record: its length (short form below 64 KiB), its kind, its body.
ScreenBytes ObjectRecord(uint8_t kind, const ScreenBytes& body)
{
    ScreenBytes out;
    // The length counts the whole record: two length bytes, the kind byte and the body, so a
    // 17-byte body gives 20.
    const uint32_t shortLength = static_cast<uint32_t>(body.size() + 3);
    if (shortLength <= 0xFFFF) {
        PutScreenNumber(out, shortLength, 2);
    } else {
        // In the long form a zero short length is followed by a three-byte length. The header
        // grows by three, so the stored length is body + 6: a 70000-byte body gives 70006.
        PutScreenNumber(out, 0, 2);
        PutScreenNumber(out, shortLength + 3, 3);
    }
    out.push_back(kind);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Fields of a kind 9 body in write order. The defaults give a format 1 bitmap with a 20-byte
// display image and no source image or text block.
struct StaticBitmap {
    uint16_t x = 10, y = 200;
    uint8_t flags[3] = {1, 0, 0};
    uint16_t sourceHeight = 0, sourceWidth = 0;
    ScreenBytes sourceImage;
    uint16_t displayHeight = 20, displayWidth = 30;
    ScreenBytes displayImage = FilledBytes(20, 0x40);
    ScreenBytes textBlock;
};

/// The body of a kind 9 record in a screen of the given format; without
/// source, the record a panel gets.
ScreenBytes StaticBitmapBody(const StaticBitmap& bitmap, uint8_t format, bool withSource = true)
{
    ScreenBytes out;
    PutScreenNumber(out, bitmap.x, 2);
    PutScreenNumber(out, bitmap.y, 2);
    // Only format 2 carries the three flag bytes and the source header of height, width and a
    // three-byte size. Format 1 goes straight from the position to the display image.
    if (format == 2) {
        out.insert(out.end(), bitmap.flags, bitmap.flags + 3);
        if (withSource) {
            PutScreenNumber(out, bitmap.sourceHeight, 2);
            PutScreenNumber(out, bitmap.sourceWidth, 2);
            PutScreenNumber(out, static_cast<uint32_t>(bitmap.sourceImage.size()), 3);
            out.insert(out.end(), bitmap.sourceImage.begin(), bitmap.sourceImage.end());
        }
    }
    PutScreenNumber(out, bitmap.displayHeight, 2);
    PutScreenNumber(out, bitmap.displayWidth, 2);
    // The display image size takes three bytes in format 2 and two in format 1. That is one of the
    // bytes an old-format bitmap gains when converted.
    PutScreenNumber(out, static_cast<uint32_t>(bitmap.displayImage.size()), format == 2 ? 3 : 2);
    out.insert(out.end(), bitmap.displayImage.begin(), bitmap.displayImage.end());
    out.insert(out.end(), bitmap.textBlock.begin(), bitmap.textBlock.end());
    return out;
}

/// A whole screen record: header with the line-graph offsets filled in,
/// the object records, three trailing bytes and the checksum.
ScreenBytes ScreenRecord(uint8_t format, const std::string& name, const std::vector<ScreenBytes>& objects,
                   std::optional<uint8_t> lineGraphSlots = std::nullopt)
{
    std::vector<uint32_t> lineGraphAt;
    uint32_t count = 0;
    for (const ScreenBytes& object : objects) {
        // An object whose first two bytes are zero has the long header, so its kind sits at byte 5
        // instead of 2. Kind 29 objects are line graphs, and each one needs a slot.
        const size_t kindAt = (object[0] | object[1]) == 0 ? 5 : 2;
        if (object[kindAt] == 29)
            ++count;
    }
    // Slots default to the number of line graphs. A caller can pass fewer to build a record whose
    // graphs do not all fit.
    const uint8_t slots = lineGraphSlots.value_or(static_cast<uint8_t>(count));
    // Three bytes are left for the record length, filled in at the end. Bytes 3 and 4 hold the 7
    // that the status text later shows as "7 - Main". The format byte sits at 6 and the slot count
    // at 7, followed by three zero bytes per slot.
    ScreenBytes out = {0, 0, 0, 7, 0, 0xA5, format, slots};
    out.insert(out.end(), 3u * slots, 0);
    out.insert(out.end(), name.begin(), name.end());
    // The name ends in a zero byte. A record whose name has no zero fails to convert.
    out.push_back(0);
    out.push_back(0x33);
    size_t slot = 8;
    for (const ScreenBytes& object : objects) {
        const size_t kindAt = (object[0] | object[1]) == 0 ? 5 : 2;
        // Each line graph's three-byte offset, counted from the start of the screen record, goes
        // into the next free slot. Graphs beyond the slots get no offset. Because offsets are
        // absolute, any object before a graph that changes size moves that graph's expected
        // offset.
        if (object[kindAt] == 29 && slot < 8u + 3u * slots) {
            const uint32_t offset = static_cast<uint32_t>(out.size());
            for (int k = 0; k < 3; ++k)
                out[slot + k] = static_cast<uint8_t>(offset >> (8 * k));
            slot += 3;
        }
        out.insert(out.end(), object.begin(), object.end());
    }
    out.insert(out.end(), {0xE1, 0xE2, 0xE3});
    // The length counts every byte, including the checksum still to be appended.
    const uint32_t length = static_cast<uint32_t>(out.size() + 1);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(length >> (8 * k));
    uint8_t sum = 0;
    for (uint8_t byte : out)
        sum = static_cast<uint8_t>(sum + byte);
    // The checksum makes all bytes of the record sum to 0 modulo 256, which RecordSum checks.
    out.push_back(static_cast<uint8_t>(0x100 - sum));
    return out;
}

// Five objects, two of them line graphs, and no bitmaps. Nothing in them needs rewriting, so only
// the format byte and the checksum can change.
std::vector<ScreenBytes> PlainObjects()
{
    return {ObjectRecord(5, FilledBytes(17, 1)), ObjectRecord(29, FilledBytes(40, 2)), ObjectRecord(10, FilledBytes(60, 3)),
            ObjectRecord(29, FilledBytes(33, 4)), ObjectRecord(21, FilledBytes(28, 5))};
}

struct ConversionResult {
    bool ok;
    ScreenBytes bytes;
};

// Puts two bytes before the screen and one before the output, seeks past them and strips the
// output's first byte. A match with the expected bytes therefore also shows that reading and
// writing started at the current positions and that the earlier output byte was left alone.
ConversionResult ConvertTestScreen(const ScreenBytes& screen, CScreenConversionOptions options = {},
                         CTextProgressCtrl* progress = nullptr)
{
    ScreenBytes source = {0xDE, 0xAD};  // the screen need not stand at the start of its file
    source.insert(source.end(), screen.begin(), screen.end());
    plat::MemoryFile in(source);
    plat::MemoryFile out(ScreenBytes{0x77});
    EXPECT_TRUE(in.Seek(2));
    EXPECT_TRUE(out.Seek(1));
    const bool ok = ConvertScreenRecord(in, out, options, progress);
    ScreenBytes written(out.Bytes().begin() + 1, out.Bytes().end());
    return {ok, written};
}

uint8_t RecordSum(const ScreenBytes& bytes)
{
    uint8_t sum = 0;
    for (uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    return sum;
}

// Keeps each position and text the conversion reports; the other progress calls do nothing.
class RecordingProgress : public CTextProgressCtrl {
public:
    void SetRange(int, int) override {}
    void SetPos(int position) override { positions.push_back(position); }
    void SetStep(int) override {}
    void StepIt() override {}
    void SetShowText(bool) override {}
    void SetPercentageComplete(const std::string& text) override { texts.push_back(text); }
    void OneStepperStart() override {}
    void OneStepperEnd() override {}
    std::vector<int> positions;
    std::vector<std::string> texts;
};

class RecordingStatus : public CCommStatusWindow {
public:
    void SetWindowText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

}  // namespace

// Five positions are reported for five objects. They start at 0 with the text 0%, never go down
// and stay below 100.
TEST(ScreenRecordConversion, CurrentFormatScreenWithoutBitmapsComesOutUnchanged)
{
    const ScreenBytes screen = ScreenRecord(2, "Main", PlainObjects());
    RecordingProgress progress;
    const ConversionResult result = ConvertTestScreen(screen, {}, &progress);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, screen);
    ASSERT_EQ(progress.positions.size(), 5u);
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.texts.front(), "0%");
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_LT(progress.positions.back(), 100);
}

TEST(ScreenRecordConversion, OldFormatScreenDiffersOnlyInFormatAndChecksum)
{
    const ScreenBytes screen = ScreenRecord(1, "Alarms", PlainObjects());
    const ConversionResult result = ConvertTestScreen(screen);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.bytes.size(), screen.size());
    std::vector<size_t> differences;
    for (size_t i = 0; i < screen.size(); ++i)
        if (screen[i] != result.bytes[i])
            differences.push_back(i);
    // Byte 6 is the format and the last byte is the checksum. An old record without bitmaps keeps
    // every other byte as it was.
    EXPECT_EQ(differences, (std::vector<size_t>{6, screen.size() - 1}));
    EXPECT_EQ(result.bytes[6], 2);
    EXPECT_EQ(RecordSum(result.bytes), 0);
}

TEST(ScreenRecordConversion, StaticBitmapRecordsAreRewrittenInTheCurrentFormat)
{
    StaticBitmap withText;
    withText.sourceHeight = 20;
    withText.sourceWidth = 30;
    withText.sourceImage = FilledBytes(50, 0x80);
    withText.flags[0] = 0;
    withText.flags[2] = 1;
    withText.textBlock = {2, 'A', 0, 'B', 0};
    StaticBitmap big = withText;
    big.textBlock.clear();
    big.sourceImage = FilledBytes(70000, 0x11);
    StaticBitmap old;  // format 1 has no flags and no source image: the defaults stand

    struct Case {
        const char* what;
        StaticBitmap bitmap;
        uint8_t format;
        CScreenConversionOptions options;
        bool withSource;
        int expectedChange;
    };
    // Each expected change is traced field by field. Leaving out the source drops its 7-byte
    // header and 50 image bytes. An old bitmap gains 3 flag bytes, an empty 7-byte source header
    // and one byte of display-image size, while the panel case gains only the flags and that byte.
    // The long case also loses the three extra header bytes once the record fits under 64 KiB.
    const Case cases[] = {
        {"current format, kept whole", withText, 2, {}, true, 0},
        {"current format, image data left out", withText, 2, {1, 0, 0}, false, -(50 + 7)},
        {"old format gains flags and an empty source header", old, 1, {}, true, 3 + 7 + 1},
        {"old format for the panel", old, 1, {1, 0, 0}, false, 3 + 1},
        {"long record falls back to the short form", big, 2, {1, 0, 0}, false, -(70000 + 7) - 3},
    };
    for (const Case& c : cases) {
        // The bitmap sits between another object and a line graph, so its size change must also
        // shift the graph's offset in the header.
        const std::vector<ScreenBytes> sourceObjects = {ObjectRecord(10, FilledBytes(12, 9)),
                                                  ObjectRecord(9, StaticBitmapBody(c.bitmap, c.format)),
                                                  ObjectRecord(29, FilledBytes(30, 6))};
        const std::vector<ScreenBytes> expectedObjects = {ObjectRecord(10, FilledBytes(12, 9)),
                                                    ObjectRecord(9, StaticBitmapBody(c.bitmap, 2, c.withSource)),
                                                    ObjectRecord(29, FilledBytes(30, 6))};
        const ScreenBytes screen = ScreenRecord(c.format, "Pictures", sourceObjects);
        // The expected record is built in format 2 from the same fields, with the source left out
        // where the case says so.
        const ScreenBytes expected = ScreenRecord(2, "Pictures", expectedObjects);
        const ConversionResult result = ConvertTestScreen(screen, c.options);
        ASSERT_TRUE(result.ok) << c.what;
        EXPECT_EQ(result.bytes, expected) << c.what;  // lengths, line-graph offset and checksum included
        EXPECT_EQ(int64_t(result.bytes.size()) - int64_t(screen.size()), c.expectedChange) << c.what;
        EXPECT_EQ(RecordSum(result.bytes), 0) << c.what;
    }
}

TEST(ScreenRecordConversion, DamagedOrUnconvertibleRecordsFail)
{
    ScreenBytes zeroLength = {0, 0, 3, 0, 0};
    ScreenBytes pastTheEnd = ObjectRecord(10, FilledBytes(8, 1));
    pastTheEnd[0] = 200;
    StaticBitmap cut;
    ScreenBytes cutBody = StaticBitmapBody(cut, 2);
    // Dropping the last five bytes leaves the display image shorter than its declared size.
    cutBody.resize(cutBody.size() - 5);
    ScreenBytes unterminated = ScreenRecord(2, "Name", {ObjectRecord(10, FilledBytes(8, 1))});
    // With no slots the name starts at byte 8. Filling from there to the end, checksum included,
    // leaves no zero to end it.
    std::fill(unterminated.begin() + 8, unterminated.end(), 'n');
    struct Case {
        const char* what;
        ScreenBytes screen;
        CScreenConversionOptions options;
    };
    // Every case must fail. They cover lengths too small for their framing or reaching past the
    // screen, a line graph with no slot, an image running past its record, kind 31 with no
    // converter registered, options {0,1,0} on a bitmap, and a name without its zero.
    const Case cases[] = {
        {"object length of 0", ScreenRecord(2, "S", {zeroLength}), {}},
        {"short object length below its framing", ScreenRecord(2, "S", {ScreenBytes{2, 0, 10}}), {}},
        {"object length past the screen", ScreenRecord(2, "S", {pastTheEnd}), {}},
        {"more line graphs than slots", ScreenRecord(2, "S", {ObjectRecord(29, FilledBytes(9, 1))}, 0), {}},
        {"image cut by its record", ScreenRecord(2, "S", {ObjectRecord(9, cutBody)}), {}},
        {"dynamic bitmap without its converter", ScreenRecord(2, "S", {ObjectRecord(31, FilledBytes(40, 1))}), {}},
        {"packed metafile without the screen objects",
         ScreenRecord(2, "S", {ObjectRecord(9, StaticBitmapBody(cut, 2))}), {0, 1, 0}},
        {"name without its end", unterminated, {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ConvertTestScreen(c.screen, c.options).ok) << c.what;
}

TEST(ScreenRecordConversion, RegisteredConverterTakesItsKind)
{
    // The converter gets the record length n and a source positioned behind the three-byte header.
    // It writes a whole record of its own and reports its size change. The expected output shows
    // the screen length and the following line graph's offset adjusted by that change.
    SetScreenKindConverter(31, [](const CScreenObjectConversion& record, int32_t* sizeChange) {
        ScreenBytes body(record.n - 3);
        if (!record.source.Read(body.data(), body.size()))
            return false;
        body.resize(body.size() - 4);  // the converter decides the new size
        const ScreenBytes out = ObjectRecord(31, body);
        *sizeChange = -4;
        return record.target.Write(out.data(), out.size());
    });
    const ScreenBytes screen = ScreenRecord(1, "Dyn", {ObjectRecord(31, FilledBytes(40, 1)), ObjectRecord(29, FilledBytes(9, 2))});
    const ConversionResult result = ConvertTestScreen(screen);
    // Converters are global; removing this one before the assertions keeps kind 31 unconverted for
    // other tests even if an assertion stops this one.
    SetScreenKindConverter(31, nullptr);
    ASSERT_TRUE(result.ok);
    ScreenBytes shorter = FilledBytes(40, 1);
    shorter.resize(36);
    // The expected record has the object four bytes shorter, format 2, and the line graph's offset
    // four bytes earlier, all derived by ScreenRecord.
    EXPECT_EQ(result.bytes, ScreenRecord(2, "Dyn", {ObjectRecord(31, shorter), ObjectRecord(29, FilledBytes(9, 2))}));
}

// Builds the attributes record that starts a project screen file, from default names.
class ProjectScreenFileTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
        m_attributes = std::make_unique<CProjectAttributes>();
        m_attributes->SetDefaultNames();
    }
    ScreenBytes AttributesRecord(uint8_t conversionByte)
    {
        CProjectAttributes attributes = *m_attributes;
        plat::MemoryFile file;
        EXPECT_TRUE(attributes.Write(file));
        ScreenBytes bytes = file.Bytes();
        // The conversion byte sits 4 bytes into the last 41 bytes of the written attributes. It is
        // set to 1 for a file still to convert, and 0 is expected after conversion.
        bytes.at(bytes.size() - 41 + 4) = conversionByte;
        return bytes;
    }
    std::unique_ptr<CProjectAttributes> m_attributes;
};

TEST_F(ProjectScreenFileTest, EveryScreenIsConvertedBehindTheAttributes)
{
    StaticBitmap picture;
    const ScreenBytes first = ScreenRecord(1, "Main", PlainObjects());
    const ScreenBytes second = ScreenRecord(1, "Pictures", {ObjectRecord(9, StaticBitmapBody(picture, 1))});
    ScreenBytes project = AttributesRecord(1);
    project.insert(project.end(), first.begin(), first.end());
    project.insert(project.end(), second.begin(), second.end());
    const fs::path path = m_root / "project.qvx";
    ASSERT_TRUE(plat::AtomicReplace(path, project));

    CProjectAttributes attributes;
    RecordingStatus status;
    // The attributes object starts empty and is filled from the file. Each screen behind it is
    // converted, and its name is shown in the status window.
    ASSERT_TRUE(ConvertProjectScreenFile(attributes, path.string(), {}, &status, nullptr));

    ScreenBytes expected = AttributesRecord(0);
    const ScreenBytes firstConverted = ScreenRecord(2, "Main", PlainObjects());
    const ScreenBytes secondConverted = ScreenRecord(2, "Pictures", {ObjectRecord(9, StaticBitmapBody(picture, 2))});
    expected.insert(expected.end(), firstConverted.begin(), firstConverted.end());
    expected.insert(expected.end(), secondConverted.begin(), secondConverted.end());
    ScreenBytes converted;
    ASSERT_TRUE(plat::ReadWholeFile(path, converted));
    EXPECT_EQ(converted, expected);
    EXPECT_EQ(attributes.m_nConversionByte, 0u);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Converting screen \"7 - Main\" to new format...",
                                                      "Converting screen \"7 - Pictures\" to new format..."}));
    // The rewritten file ends up with owner read and write permissions only.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProjectScreenFileTest, FailedScreenLeavesTheFileAsItWas)
{
    ScreenBytes project = AttributesRecord(1);
    const ScreenBytes first = ScreenRecord(1, "Main", PlainObjects());
    const ScreenBytes dynamic = ScreenRecord(1, "Dyn", {ObjectRecord(31, FilledBytes(40, 1))});
    project.insert(project.end(), first.begin(), first.end());
    project.insert(project.end(), dynamic.begin(), dynamic.end());
    ScreenBytes cutProject = project;
    // Cutting three bytes leaves the last screen's declared length reaching past the end of the
    // file.
    cutProject.resize(cutProject.size() - 3);  // the last block runs past the end of the file
    for (const ScreenBytes& bytes : {project, cutProject}) {
        const fs::path path = m_root / "project.qvx";
        ASSERT_TRUE(plat::AtomicReplace(path, bytes));
        CProjectAttributes attributes;
        EXPECT_FALSE(ConvertProjectScreenFile(attributes, path.string(), {}, nullptr, nullptr));
        ScreenBytes after;
        ASSERT_TRUE(plat::ReadWholeFile(path, after));
        EXPECT_EQ(after, bytes);
        // After a failure the file must hold its original bytes, and no file whose name starts
        // with .project.qvx may be left in the folder.
        for (const auto& entry : fs::directory_iterator(m_root))
            EXPECT_NE(entry.path().filename().string().rfind(".project.qvx", 0), 0u) << "a temporary file stayed";
    }
}
