/*
 * Runs whole-project passes over the stored screens without building a view: tag bookkeeping of
 * screen objects, and a check that every object fits the 320 x 240 area. Each public pass loads
 * the screen index from the project file, then visits each screen block by its offset.
 * TagReadingOpenBlock validates the block and leaves the stream at its first record. The caller
 * then walks record frames until the header's object byte count is used up. The stream position is
 * the shared state, so every step either reads a record body or seeks past it before the next
 * frame is read.
 */
#include "screens/model/ScreenTagReading.h"

#include <vector>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/AppServices.h"
#include "app/project/ProjectComponents.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenBlock.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenModelStrings.h"
#include "screens/model/ScreenObjectKinds.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

/// Checks the block at the offset and reads its header; the file then
/// stands at the first object record. A damaged block is said when asked.
bool TagReadingOpenBlock(plat::ByteStream& file, uint64_t offset, CScreenInfoEntry& header, bool report)
{
    // Starts as a read failure at the block offset, so a failed first seek is reported with that
    // offset even though no check ran.
    CScreenBlockProblem problem{ScreenBlockError::ReadFailed, offset};
    if (file.Seek(offset))
        problem = CheckScreenBlock(file);
    // The check moves the stream, so it seeks back to the offset before the header is read; the
    // header read leaves the file at the first record.
    if (!problem && file.Seek(offset) && header.ReadHeader(file))
        return true;
    // The block passed its check but the second seek or the header read failed, so a generic read
    // failure is reported at the block offset.
    if (!problem)
        problem = {ScreenBlockError::ReadFailed, offset};
    if (report)
        ReportScreenBlockProblem(file, problem);
    return false;
}

/// The screens of the project file, by ascending number when asked.
bool TagReadingLoadIndex(const std::string& projectPath, plat::File& file, CScreenFileIndex& index, bool sorted)
{
    // An unopenable file is shown to the user at once with the file's own error text; a load or
    // sort failure is not shown here.
    if (!file.Open(projectPath, plat::File::Mode::Read)) {
        theApp().AppMessageBox(file.LastErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    // Sorting runs only when asked and only after a successful load, so callers that search can
    // rely on ascending screen numbers.
    return index.LoadScreens(file) && (!sorted || index.SortScreens(projectPath));
}

int32_t TagReadingSigned16(const std::vector<uint8_t>& body, size_t at)
{
    // Two bytes, low byte first, are read as a signed 16-bit value; for example 0xFE, 0xFF gives
    // -2. The caller must ensure at + 1 is inside body.
    return static_cast<int16_t>(body[at] | (body[at + 1] << 8));
}

/// Whether one record lies outside the small area; false in ok when its
/// bytes cannot tell (a body shorter than its position, an unreadable image).
bool TagReadingRecordOutside(const CScreenRecordFrame& frame, const std::vector<uint8_t>& body, bool& ok)
{
    ok = true;
    constexpr int32_t kSmallWidth = 320, kSmallHeight = 240;
    switch (frame.kind) {
    case SCREEN_KIND_STATIC_BITMAP: {
        CFQvStaticBitmap bitmap;
        bitmap.m_nStoredLength32 = frame.length;
        // The bitmap reader expects a whole record, so the frame header bytes are padded with
        // zeros and the body is appended; the seek then places the stream where the body begins.
        std::vector<uint8_t> record(frame.frameBytes, 0);
        record.insert(record.end(), body.begin(), body.end());
        plat::MemoryFile stream(std::move(record));
        if (!stream.Seek(frame.frameBytes) || !bitmap.Read(stream, 0) || bitmap.m_images.empty()) {
            ok = false;
            return false;
        }
        // The image's own size from the stored corner, both edges counted.
        const plat::Size size = bitmap.m_images[0]->GetImageSize();
        const int32_t x = bitmap.m_left.GetSignedValue(), y = bitmap.m_top.GetSignedValue();
        // Both edges count, so an image at x = 300 that is 20 wide ends at 319 and fits, while 21
        // wide ends at 320 and lies outside.
        return x < 0 || y < 0 || x + size.cx - 1 >= kSmallWidth || y + size.cy - 1 >= kSmallHeight;
    }
    case SCREEN_KIND_CIRCLE: {
        CFQvCircle circle;
        plat::MemoryFile stream(body);
        if (!circle.Read(stream)) {
            ok = false;
            return false;
        }
        return circle.IsOutsideSmallScreen();
    }
    case SCREEN_KIND_ARC:
    case SCREEN_KIND_PIE: {
        // Centre, start and end angle, radius: the arc's circle must fit.
        if (body.size() < 10) {
            ok = false;
            return false;
        }
        // Bytes 4 to 7 of the body are not read here; only the centre and the radius at byte 8
        // bound the shape.
        const int32_t cx = TagReadingSigned16(body, 0), cy = TagReadingSigned16(body, 2);
        const int32_t r = TagReadingSigned16(body, 8);
        CFQvDbObject record(frame.kind);
        // The full circle's bounding box is tested whatever the angles are. For example, centre
        // (300, 100) with radius 30 gives a right edge of 330, which lies outside.
        record.m_left.SetValue(cx - r);
        record.m_top.SetValue(cy - r);
        record.m_right.SetValue(cx + r);
        record.m_bottom.SetValue(cy + r);
        return record.IsOutsideSmallScreen();
    }
    default: {
        CFQvDbObject record(frame.kind);
        plat::MemoryFile stream(body);
        if (!record.ReadPosition(stream)) {
            ok = false;
            return false;
        }
        return record.IsOutsideSmallScreen();
    }
    }
}

}  // namespace

bool ReadScreenObjectsForTags(plat::ByteStream& projectFile, uint64_t blockOffset, uint32_t* annotationLines,
                              bool skipResolve, bool resolveOnly, int32_t pass, CTagUsageList* references)
{
    // The cross-reference pass is refused before any reading when it has no list to fill.
    if (pass == SCREEN_TAG_PASS_CROSS_REFERENCE && references == nullptr)
        return false;
    CScreenInfoEntry header;
    if (!TagReadingOpenBlock(projectFile, blockOffset, header, true))
        return false;
    const std::string location = FormatScreenEntry(header.m_screenNumber.GetValue(), header.m_strName);
    const CRecordOrigin origin = ScreenRecordOrigin(false);
    // The loop ends only when the header's object byte count reaches zero. Each frame's length is
    // subtracted, and ReadScreenRecordFrame is given the remaining count to check against.
    for (uint64_t left = header.ObjectBytes(); left > 0;) {
        CScreenRecordFrame frame;
        if (const CScreenBlockProblem problem = ReadScreenRecordFrame(projectFile, left, frame); problem) {
            ReportScreenBlockProblem(projectFile, problem, location);
            return false;
        }
        left -= frame.length;
        if (frame.kind == kScreenKindGroupBegin || frame.kind == kScreenKindGroupEnd)
            continue;
        // The kinds without annotation lines are the kinds without tags.
        if (!HasAnnotationLines(frame.kind)) {
            // The body of a record that is not read must be skipped explicitly, or the next frame
            // would be read from the middle of this one.
            if (!projectFile.Seek(frame.End()))
                return false;
            continue;
        }
        std::unique_ptr<CDrawObj> object;
        if (const CScreenBlockProblem problem = ReadScreenObjectRecord(projectFile, frame, origin, object); problem) {
            ReportScreenBlockProblem(projectFile, problem, location);
            return false;
        }
        // resolveOnly takes precedence over pass. Any pass value other than release or cross
        // reference falls to the final branch, which counts.
        if (resolveOnly) {
            object->ResolveTagUsages();
        } else if (pass == SCREEN_TAG_PASS_CROSS_REFERENCE) {
            object->ResolveTagUsages();
            object->ListTagReferences(*references, location);
        } else if (pass == SCREEN_TAG_PASS_RELEASE) {
            object->RemoveTagUsages();
        } else {
            if (!skipResolve)
                object->ResolveTagUsages();
            if (annotationLines != nullptr)
                *annotationLines += 2;
        }
    }
    return true;
}

// Stops at the first object found outside and returns true; every other outcome returns false.
bool ScreenExceedsSmallResolution(plat::ByteStream& projectFile, uint64_t blockOffset)
{
    CScreenInfoEntry header;
    if (!TagReadingOpenBlock(projectFile, blockOffset, header, true))
        return false;
    const std::string location = FormatScreenEntry(header.m_screenNumber.GetValue(), header.m_strName);
    for (uint64_t left = header.ObjectBytes(); left > 0;) {
        CScreenRecordFrame frame;
        CScreenBlockProblem problem = ReadScreenRecordFrame(projectFile, left, frame);
        std::vector<uint8_t> body;
        if (!problem) {
            // Unlike the tag pass, every body is read here, groups included, so the stream always
            // ends at the next frame.
            body.resize(frame.BodyBytes());
            if (!projectFile.Read(body.data(), body.size()))
                problem = {ScreenBlockError::Truncated, frame.start};
        }
        if (problem) {
            ReportScreenBlockProblem(projectFile, problem, location);
            return false;
        }
        // The frame length is subtracted only after the body has been read successfully, because
        // failures return before this point.
        left -= frame.length;
        if (frame.kind == kScreenKindGroupBegin || frame.kind == kScreenKindGroupEnd)
            continue;
        bool ok = true;
        const bool outside = TagReadingRecordOutside(frame, body, ok);
        // ok is false only when the record's bytes could not be interpreted; for any other kind
        // this is reported as a bad record length.
        if (!ok) {
            // An image that cannot be read leaves the screen counted as fitting.
            if (frame.kind == SCREEN_KIND_STATIC_BITMAP)
                return false;
            ReportScreenBlockProblem(projectFile, {ScreenBlockError::BadRecordLength, frame.start}, location);
            return false;
        }
        if (outside)
            return true;
    }
    return false;
}

bool FindScreenOutsideSmallResolution(const std::string& projectPath, uint32_t& screenNumber)
{
    plat::File file;
    CScreenFileIndex index;
    // The index is sorted so that the first screen returned is the one with the lowest number.
    if (!TagReadingLoadIndex(projectPath, file, index, true))
        return false;
    for (const CScreenNameIDOffSet& screen : index.Screens())
        if (ScreenExceedsSmallResolution(file, screen.m_nOffset)) {
            screenNumber = screen.m_screenNumber.GetValue();
            return true;
        }
    return false;
}

bool ReportScreenOutsideSmallResolution(const std::string& projectPath)
{
    uint32_t number = 0;
    // Nothing is shown when every screen fits or the file could not be read; true means a message
    // was shown.
    if (!FindScreenOutsideSmallResolution(projectPath, number))
        return false;
    const plat::StringTable& strings = plat::StringTable::Instance();
    plat::MessageBoxRequest request;
    // The screen number is formatted into the message and then passed through the program loader's
    // string change before it is displayed.
    request.text =
        GetProgramLoader().ChangeStr(LoadFormattedString(IDS_SCREEN_OUTSIDE_SMALL_RESOLUTION, static_cast<int>(number)));
    request.caption = strings.Load(IDS_SCREEN_UNABLE_TO_CHANGE_PLC);
    request.type = plat::MB_OK | plat::MB_ICONERROR;
    request.stringId = IDS_SCREEN_OUTSIDE_SMALL_RESOLUTION;
    (void)plat::ShowMessageBox(request);
    return true;
}

bool ResolveScreenTagUsages(const std::string& projectPath)
{
    plat::File file;
    CScreenFileIndex index;
    if (!TagReadingLoadIndex(projectPath, file, index, false))
        return false;
    bool whole = true;
    for (const CScreenNameIDOffSet& screen : index.Screens())
        whole = ReadScreenObjectsForTags(file, screen.m_nOffset, nullptr, false, true, SCREEN_TAG_PASS_COUNT,
                                         nullptr) &&
                whole;
    return whole;
}

void ListScreenTagReferences(const std::string& projectPath, CTagUsageList& references)
{
    plat::File file;
    if (projectPath.empty() || !file.Open(projectPath, plat::File::Mode::Read))
        return;
    CScreenFileIndex index;
    (void)index.LoadScreens(file);
    for (const CScreenNameIDOffSet& screen : index.Screens()) {
        CScreenInfoEntry header;
        // A silent pre-check skips damaged blocks without a message. The full pass then reopens
        // the same offset itself.
        if (TagReadingOpenBlock(file, screen.m_nOffset, header, false))
            (void)ReadScreenObjectsForTags(file, screen.m_nOffset, nullptr, false, false,
                                           SCREEN_TAG_PASS_CROSS_REFERENCE, &references);
    }
}

void RegisterScreenTagBookkeeping()
{
    // A function-local flag makes registration happen once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    CProjectComponent screens;
    screens.strName = kScreensComponentName;
    // Both callbacks read the open-project flag and path at call time, not at registration, so
    // they always act on the project that is currently open.
    screens.countTagUsage = [](bool) {
        if (g_bProjectOpen)
            (void)ResolveScreenTagUsages(g_strProjectPath);
        return true;
    };
    ProjectComponents().Register(std::move(screens));
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_NONE, [](CTagUsageList& entries) {
        if (g_bProjectOpen)
            ListScreenTagReferences(g_strProjectPath, entries);
    });
}
