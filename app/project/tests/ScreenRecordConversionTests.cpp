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

using Bytes = std::vector<uint8_t>;

void PutNumber(Bytes& out, uint32_t value, int width)
{
    for (int k = 0; k < width; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

Bytes Filled(size_t count, uint8_t first)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

/// An object record: its length (short form below 64 KiB), its kind, its body.
Bytes ObjectRecord(uint8_t kind, const Bytes& body)
{
    Bytes out;
    const uint32_t shortLength = static_cast<uint32_t>(body.size() + 3);
    if (shortLength <= 0xFFFF) {
        PutNumber(out, shortLength, 2);
    } else {
        PutNumber(out, 0, 2);
        PutNumber(out, shortLength + 3, 3);
    }
    out.push_back(kind);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct StaticBitmap {
    uint16_t x = 10, y = 200;
    uint8_t flags[3] = {1, 0, 0};
    uint16_t sourceHeight = 0, sourceWidth = 0;
    Bytes sourceImage;
    uint16_t displayHeight = 20, displayWidth = 30;
    Bytes displayImage = Filled(20, 0x40);
    Bytes textBlock;
};

/// The body of a kind 9 record in a screen of the given format; without
/// source, the record a panel gets.
Bytes StaticBitmapBody(const StaticBitmap& bitmap, uint8_t format, bool withSource = true)
{
    Bytes out;
    PutNumber(out, bitmap.x, 2);
    PutNumber(out, bitmap.y, 2);
    if (format == 2) {
        out.insert(out.end(), bitmap.flags, bitmap.flags + 3);
        if (withSource) {
            PutNumber(out, bitmap.sourceHeight, 2);
            PutNumber(out, bitmap.sourceWidth, 2);
            PutNumber(out, static_cast<uint32_t>(bitmap.sourceImage.size()), 3);
            out.insert(out.end(), bitmap.sourceImage.begin(), bitmap.sourceImage.end());
        }
    }
    PutNumber(out, bitmap.displayHeight, 2);
    PutNumber(out, bitmap.displayWidth, 2);
    PutNumber(out, static_cast<uint32_t>(bitmap.displayImage.size()), format == 2 ? 3 : 2);
    out.insert(out.end(), bitmap.displayImage.begin(), bitmap.displayImage.end());
    out.insert(out.end(), bitmap.textBlock.begin(), bitmap.textBlock.end());
    return out;
}

/// A whole screen record: header with the line-graph offsets filled in,
/// the object records, three trailing bytes and the checksum.
Bytes ScreenRecord(uint8_t format, const std::string& name, const std::vector<Bytes>& objects,
                   std::optional<uint8_t> lineGraphSlots = std::nullopt)
{
    std::vector<uint32_t> lineGraphAt;
    uint32_t count = 0;
    for (const Bytes& object : objects) {
        const size_t kindAt = (object[0] | object[1]) == 0 ? 5 : 2;
        if (object[kindAt] == 29)
            ++count;
    }
    const uint8_t slots = lineGraphSlots.value_or(static_cast<uint8_t>(count));
    Bytes out = {0, 0, 0, 7, 0, 0xA5, format, slots};
    out.insert(out.end(), 3u * slots, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.push_back(0x33);
    size_t slot = 8;
    for (const Bytes& object : objects) {
        const size_t kindAt = (object[0] | object[1]) == 0 ? 5 : 2;
        if (object[kindAt] == 29 && slot < 8u + 3u * slots) {
            const uint32_t offset = static_cast<uint32_t>(out.size());
            for (int k = 0; k < 3; ++k)
                out[slot + k] = static_cast<uint8_t>(offset >> (8 * k));
            slot += 3;
        }
        out.insert(out.end(), object.begin(), object.end());
    }
    out.insert(out.end(), {0xE1, 0xE2, 0xE3});
    const uint32_t length = static_cast<uint32_t>(out.size() + 1);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(length >> (8 * k));
    uint8_t sum = 0;
    for (uint8_t byte : out)
        sum = static_cast<uint8_t>(sum + byte);
    out.push_back(static_cast<uint8_t>(0x100 - sum));
    return out;
}

std::vector<Bytes> PlainObjects()
{
    return {ObjectRecord(5, Filled(17, 1)), ObjectRecord(29, Filled(40, 2)), ObjectRecord(10, Filled(60, 3)),
            ObjectRecord(29, Filled(33, 4)), ObjectRecord(21, Filled(28, 5))};
}

struct ConversionResult {
    bool ok;
    Bytes bytes;
};

ConversionResult Convert(const Bytes& screen, CScreenConversionOptions options = {},
                         CTextProgressCtrl* progress = nullptr)
{
    Bytes source = {0xDE, 0xAD};  // the screen need not stand at the start of its file
    source.insert(source.end(), screen.begin(), screen.end());
    plat::MemoryFile in(source);
    plat::MemoryFile out(Bytes{0x77});
    EXPECT_TRUE(in.Seek(2));
    EXPECT_TRUE(out.Seek(1));
    const bool ok = ConvertScreenRecord(in, out, options, progress);
    Bytes written(out.Bytes().begin() + 1, out.Bytes().end());
    return {ok, written};
}

uint8_t RecordSum(const Bytes& bytes)
{
    uint8_t sum = 0;
    for (uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    return sum;
}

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

TEST(ScreenRecordConversion, CurrentFormatScreenWithoutBitmapsComesOutUnchanged)
{
    const Bytes screen = ScreenRecord(2, "Main", PlainObjects());
    RecordingProgress progress;
    const ConversionResult result = Convert(screen, {}, &progress);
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
    const Bytes screen = ScreenRecord(1, "Alarms", PlainObjects());
    const ConversionResult result = Convert(screen);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.bytes.size(), screen.size());
    std::vector<size_t> differences;
    for (size_t i = 0; i < screen.size(); ++i)
        if (screen[i] != result.bytes[i])
            differences.push_back(i);
    EXPECT_EQ(differences, (std::vector<size_t>{6, screen.size() - 1}));
    EXPECT_EQ(result.bytes[6], 2);
    EXPECT_EQ(RecordSum(result.bytes), 0);
}

TEST(ScreenRecordConversion, StaticBitmapRecordsAreRewrittenInTheCurrentFormat)
{
    StaticBitmap withText;
    withText.sourceHeight = 20;
    withText.sourceWidth = 30;
    withText.sourceImage = Filled(50, 0x80);
    withText.flags[0] = 0;
    withText.flags[2] = 1;
    withText.textBlock = {2, 'A', 0, 'B', 0};
    StaticBitmap big = withText;
    big.textBlock.clear();
    big.sourceImage = Filled(70000, 0x11);
    StaticBitmap old;  // format 1 has no flags and no source image: the defaults stand

    struct Case {
        const char* what;
        StaticBitmap bitmap;
        uint8_t format;
        CScreenConversionOptions options;
        bool withSource;
        int expectedChange;
    };
    const Case cases[] = {
        {"current format, kept whole", withText, 2, {}, true, 0},
        {"current format, image data left out", withText, 2, {1, 0, 0}, false, -(50 + 7)},
        {"old format gains flags and an empty source header", old, 1, {}, true, 3 + 7 + 1},
        {"old format for the panel", old, 1, {1, 0, 0}, false, 3 + 1},
        {"long record falls back to the short form", big, 2, {1, 0, 0}, false, -(70000 + 7) - 3},
    };
    for (const Case& c : cases) {
        const std::vector<Bytes> sourceObjects = {ObjectRecord(10, Filled(12, 9)),
                                                  ObjectRecord(9, StaticBitmapBody(c.bitmap, c.format)),
                                                  ObjectRecord(29, Filled(30, 6))};
        const std::vector<Bytes> expectedObjects = {ObjectRecord(10, Filled(12, 9)),
                                                    ObjectRecord(9, StaticBitmapBody(c.bitmap, 2, c.withSource)),
                                                    ObjectRecord(29, Filled(30, 6))};
        const Bytes screen = ScreenRecord(c.format, "Pictures", sourceObjects);
        const Bytes expected = ScreenRecord(2, "Pictures", expectedObjects);
        const ConversionResult result = Convert(screen, c.options);
        ASSERT_TRUE(result.ok) << c.what;
        EXPECT_EQ(result.bytes, expected) << c.what;  // lengths, line-graph offset and checksum included
        EXPECT_EQ(int64_t(result.bytes.size()) - int64_t(screen.size()), c.expectedChange) << c.what;
        EXPECT_EQ(RecordSum(result.bytes), 0) << c.what;
    }
}

TEST(ScreenRecordConversion, DamagedOrUnconvertibleRecordsFail)
{
    Bytes zeroLength = {0, 0, 3, 0, 0};
    Bytes pastTheEnd = ObjectRecord(10, Filled(8, 1));
    pastTheEnd[0] = 200;
    StaticBitmap cut;
    Bytes cutBody = StaticBitmapBody(cut, 2);
    cutBody.resize(cutBody.size() - 5);
    Bytes unterminated = ScreenRecord(2, "Name", {ObjectRecord(10, Filled(8, 1))});
    std::fill(unterminated.begin() + 8, unterminated.end(), 'n');
    struct Case {
        const char* what;
        Bytes screen;
        CScreenConversionOptions options;
    };
    const Case cases[] = {
        {"object length of 0", ScreenRecord(2, "S", {zeroLength}), {}},
        {"short object length below its framing", ScreenRecord(2, "S", {Bytes{2, 0, 10}}), {}},
        {"object length past the screen", ScreenRecord(2, "S", {pastTheEnd}), {}},
        {"more line graphs than slots", ScreenRecord(2, "S", {ObjectRecord(29, Filled(9, 1))}, 0), {}},
        {"image cut by its record", ScreenRecord(2, "S", {ObjectRecord(9, cutBody)}), {}},
        {"dynamic bitmap without its converter", ScreenRecord(2, "S", {ObjectRecord(31, Filled(40, 1))}), {}},
        {"packed metafile without the screen objects",
         ScreenRecord(2, "S", {ObjectRecord(9, StaticBitmapBody(cut, 2))}), {0, 1, 0}},
        {"name without its end", unterminated, {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Convert(c.screen, c.options).ok) << c.what;
}

TEST(ScreenRecordConversion, RegisteredConverterTakesItsKind)
{
    SetScreenKindConverter(31, [](const CScreenObjectConversion& record, int32_t* sizeChange) {
        Bytes body(record.n - 3);
        if (!record.source.Read(body.data(), body.size()))
            return false;
        body.resize(body.size() - 4);  // the converter decides the new size
        const Bytes out = ObjectRecord(31, body);
        *sizeChange = -4;
        return record.target.Write(out.data(), out.size());
    });
    const Bytes screen = ScreenRecord(1, "Dyn", {ObjectRecord(31, Filled(40, 1)), ObjectRecord(29, Filled(9, 2))});
    const ConversionResult result = Convert(screen);
    SetScreenKindConverter(31, nullptr);
    ASSERT_TRUE(result.ok);
    Bytes shorter = Filled(40, 1);
    shorter.resize(36);
    EXPECT_EQ(result.bytes, ScreenRecord(2, "Dyn", {ObjectRecord(31, shorter), ObjectRecord(29, Filled(9, 2))}));
}

class ProjectScreenFileTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
        m_attributes = std::make_unique<CProjectAttributes>();
        m_attributes->SetDefaultNames();
    }
    Bytes AttributesRecord(uint8_t conversionByte)
    {
        CProjectAttributes attributes = *m_attributes;
        plat::MemoryFile file;
        EXPECT_TRUE(attributes.Write(file));
        Bytes bytes = file.Bytes();
        bytes.at(bytes.size() - 41 + 4) = conversionByte;
        return bytes;
    }
    std::unique_ptr<CProjectAttributes> m_attributes;
};

TEST_F(ProjectScreenFileTest, EveryScreenIsConvertedBehindTheAttributes)
{
    StaticBitmap picture;
    const Bytes first = ScreenRecord(1, "Main", PlainObjects());
    const Bytes second = ScreenRecord(1, "Pictures", {ObjectRecord(9, StaticBitmapBody(picture, 1))});
    Bytes project = AttributesRecord(1);
    project.insert(project.end(), first.begin(), first.end());
    project.insert(project.end(), second.begin(), second.end());
    const fs::path path = m_root / "project.qvx";
    ASSERT_TRUE(plat::AtomicReplace(path, project));

    CProjectAttributes attributes;
    RecordingStatus status;
    ASSERT_TRUE(ConvertProjectScreenFile(attributes, path.string(), {}, &status, nullptr));

    Bytes expected = AttributesRecord(0);
    const Bytes firstConverted = ScreenRecord(2, "Main", PlainObjects());
    const Bytes secondConverted = ScreenRecord(2, "Pictures", {ObjectRecord(9, StaticBitmapBody(picture, 2))});
    expected.insert(expected.end(), firstConverted.begin(), firstConverted.end());
    expected.insert(expected.end(), secondConverted.begin(), secondConverted.end());
    Bytes converted;
    ASSERT_TRUE(plat::ReadWholeFile(path, converted));
    EXPECT_EQ(converted, expected);
    EXPECT_EQ(attributes.m_nConversionByte, 0u);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Converting screen \"7 - Main\" to new format...",
                                                      "Converting screen \"7 - Pictures\" to new format..."}));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProjectScreenFileTest, FailedScreenLeavesTheFileAsItWas)
{
    Bytes project = AttributesRecord(1);
    const Bytes first = ScreenRecord(1, "Main", PlainObjects());
    const Bytes dynamic = ScreenRecord(1, "Dyn", {ObjectRecord(31, Filled(40, 1))});
    project.insert(project.end(), first.begin(), first.end());
    project.insert(project.end(), dynamic.begin(), dynamic.end());
    Bytes cutProject = project;
    cutProject.resize(cutProject.size() - 3);  // the last block runs past the end of the file
    for (const Bytes& bytes : {project, cutProject}) {
        const fs::path path = m_root / "project.qvx";
        ASSERT_TRUE(plat::AtomicReplace(path, bytes));
        CProjectAttributes attributes;
        EXPECT_FALSE(ConvertProjectScreenFile(attributes, path.string(), {}, nullptr, nullptr));
        Bytes after;
        ASSERT_TRUE(plat::ReadWholeFile(path, after));
        EXPECT_EQ(after, bytes);
        for (const auto& entry : fs::directory_iterator(m_root))
            EXPECT_NE(entry.path().filename().string().rfind(".project.qvx", 0), 0u) << "a temporary file stayed";
    }
}
