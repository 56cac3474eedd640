/*
 * Builds the lists of screens and annotations and carries out file edits on screen blocks.
 * LoadScreens hops from the first block through each header's block length and records the number,
 * name, format byte and offset of each screen. Those offsets then let CheckScreen,
 * RenameScreenInFile and SkipScreenRecord seek straight to a block. A rename copies the bytes
 * before the block, writes a rebuilt head, copies the rest of the block, appends a new check byte
 * and copies the later blocks, all into an atomic writer that is committed only at the end. Errors
 * are shown in a message box before false is returned.
 */
#include "screens/model/ScreenFileIndex.h"

#include <algorithm>
#include <optional>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectStrings.h"
#include "app/project/ScreenRecordConversion.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"

namespace {

// This caps the copy buffer; smaller copies allocate only what they need.
constexpr uint64_t kScreenIndexCopyChunk = 64000;
constexpr const char* kScreenIndexTempFailed = "Error M04_1:  Unable to create temporary project file.";
constexpr const char* kScreenIndexRenameFailed = "Error M06_3:  Unable to rename the selected screen.";
// This code is passed to OnFatalError when the project file cannot be opened for sorting.
constexpr int32_t kScreenIndexFatalOpen = 11;

std::string ScreenIndexStreamName(plat::ByteStream& file)
{
    // Only a disk file has a path, so other streams leave the name in messages empty.
    if (auto* disk = dynamic_cast<plat::File*>(&file))
        return disk->Path().string();
    return {};
}

void ScreenIndexFileError(plat::ByteStream& file)
{
    theApp().AppMessageBox(file.LastErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
}

/// Where the screens start: after the attributes record; an empty file has none.
std::optional<uint64_t> ScreenIndexFirstBlock(plat::ByteStream& file)
{
    // An empty file gives offset 0, which equals its length, so the loop in LoadScreens runs zero
    // times.
    if (file.Length() == 0)
        return file.Length();
    uint32_t offset = 0;
    if (!CProjectAttributes::GetScreenDataOffset(file, offset))
        return std::nullopt;
    return offset;
}

}  // namespace

std::string CScreenNameIDOffSet::DisplayText() const
{
    // Screen 7 named Main gives "7 - Main".
    return FormatString("%u - %s", static_cast<unsigned>(m_screenNumber.GetValue()), m_strName.c_str());
}

void ReportScreenBlockProblem(plat::ByteStream& file, const CScreenBlockProblem& problem,
                              const std::string& screenLabel)
{
    // The text is the invalid-project message with the file's path, then "Screen <label>: " when a
    // label is given, then the error text and, for example, " (byte 149)".
    std::string text = LoadFormattedString(IDS_INVALID_PROJECT_FILE, ScreenIndexStreamName(file).c_str()) + "\n";
    if (!screenLabel.empty())
        text += "Screen " + screenLabel + ": ";
    text += ScreenBlockErrorText(problem.error) +
            FormatString(" (byte %llu)", static_cast<unsigned long long>(problem.offset));
    theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP);
}

bool CScreenFileIndex::LoadScreens(plat::ByteStream& projectFile)
{
    // Clearing first means that a failure leaves only the entries read before it.
    FreeScreens();
    const std::optional<uint64_t> first = ScreenIndexFirstBlock(projectFile);
    if (!first) {
        // A missing attributes offset is reported as a bad block length at byte 0.
        ReportScreenBlockProblem(projectFile, {ScreenBlockError::BadBlockLength, 0});
        return false;
    }
    // Each header's block length moves offset to the next block, and the loop stops once offset
    // reaches the file length.
    for (uint64_t offset = *first; offset < projectFile.Length();) {
        CScreenInfoEntry header;
        // The problem is preset to a read failure at this offset, so a failed Seek reports where
        // it happened; ReadHeader is handed it to fill in.
        CScreenBlockProblem problem{ScreenBlockError::ReadFailed, offset};
        if (!projectFile.Seek(offset) || !header.ReadHeader(projectFile, &problem)) {
            ReportScreenBlockProblem(projectFile, problem);
            return false;
        }
        CScreenNameIDOffSet entry;
        // Only the second byte of the format field carries the header's format; the other three
        // stay 0.
        entry.m_formatField[1] = header.m_nFormat;
        entry.m_screenNumber = header.m_screenNumber;
        entry.m_strName = header.m_strName;
        entry.m_nOffset = static_cast<uint32_t>(offset);
        m_screens.push_back(std::move(entry));
        offset += header.m_nBlockLength;
    }
    return true;
}

bool CScreenFileIndex::SortScreens(const std::string& projectPath)
{
    plat::File file;
    if (!file.Open(projectPath, plat::File::Mode::ReadWrite)) {
        ScreenIndexFileError(file);
        theApp().OnFatalError(kScreenIndexFatalOpen);
        return false;
    }
    // A stable sort keeps file order among screens that share a number, and FindScreen's first
    // match follows that order.
    std::stable_sort(m_screens.begin(), m_screens.end(), [](const CScreenNameIDOffSet& a, const CScreenNameIDOffSet& b) {
        return a.m_screenNumber.GetValue() < b.m_screenNumber.GetValue();
    });
    return true;
}

bool CScreenFileIndex::LoadAnnotations(const std::string& projectPath)
{
    // With annotations disabled there is nothing to read, and this counts as success.
    if (!AnnotationsEnabled())
        return true;
    plat::File file;
    if (!file.Open(GetProjectFileName(projectPath, PFK_ANNOTATIONS), plat::File::Mode::ReadWrite)) {
        ScreenIndexFileError(file);
        // Turning annotations off makes later calls return true without touching the file.
        SetAnnotationsEnabled(false);
        return false;
    }
    FreeAnnotations();
    CTextLineFile lines(file);
    (void)ReadAnnotationLines(lines);
    std::stable_sort(m_annotations.begin(), m_annotations.end(),
                     [](const CAnnotationScreenIDOffSet& a, const CAnnotationScreenIDOffSet& b) {
                         return a.m_nScreenNumber < b.m_nScreenNumber;
                     });
    return true;
}

bool CScreenFileIndex::ReadAnnotationLines(CTextLineFile& file)
{
    const auto fileError = [&] {
        theApp().AppMessageBoxById(IDS_ANNOTATIONS_CREATE_FAILED, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    };
    std::string line;
    // The file's first line is not part of a block. An empty file gives true unless the read
    // itself failed.
    if (!file.ReadLine(line))
        return !file.Failed() || fileError();
    uint32_t lineNumber = 2;
    while (file.ReadLine(line)) {
        CAnnotationScreenIDOffSet entry;
        entry.m_nFirstLine = lineNumber;
        // A block's first line is its line count; lineNumber advances by that count, so the count
        // covers the whole block, its own line included.
        const long count = TextToLong(line);
        std::string number;
        // The block's own three lines must be there, or every later block is misread.
        if (count < 3 || !file.ReadLine(number) || !ReadAnnotationLine(file, entry.m_strDescription)) {
            // A failed read is a file error, and anything else is an incomplete block, reported
            // with the line it starts on.
            if (file.Failed())
                return fileError();
            const std::string text =
                LoadFormattedString(IDS_INVALID_PROJECT_FILE, ScreenIndexStreamName(file.Stream()).c_str()) +
                FormatString("\nThe annotation block at line %u is not whole.", lineNumber);
            theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP);
            return false;
        }
        entry.m_nScreenNumber = static_cast<uint32_t>(TextToInt(number));
        // Skips the block's remaining count - 3 lines; an early end of file only stops the skip,
        // and the outer ReadLine then ends the loop.
        for (long k = 3; k < count && file.ReadLine(line); ++k) {
        }
        m_annotations.push_back(std::move(entry));
        lineNumber += static_cast<uint32_t>(count);
    }
    return !file.Failed() || fileError();
}

bool CScreenFileIndex::CopyAnnotationLinesBefore(uint32_t firstLine, CTextLineFile& source, CTextLineFile& target)
{
    if (firstLine < 2 || !source.Rewind() || !target.Rewind())
        return false;
    std::string line;
    for (uint32_t k = 1; k < firstLine; ++k) {
        if (!source.ReadLine(line) || !target.WriteLine(line))
            return false;
    }
    if (!source.ReadLine(line))
        return false;
    // The block's count line has been read, and count - 1 more lines are skipped, leaving source
    // on the line after the block.
    const long count = TextToLong(line);
    for (long k = 1; k < count && source.ReadLine(line); ++k) {
    }
    return !source.Failed();
}

bool CScreenFileIndex::CheckScreenNumberAndName(uint32_t number, const std::string& name, int& result,
                                                plat::ByteStream& projectFile)
{
    if (!LoadScreens(projectFile))
        return false;
    const CScreenNameIDOffSet* screen = FindScreen(number);
    // 2 means no such number, 1 means the name matches with case ignored, and 0 means another name
    // holds the number.
    result = screen == nullptr ? 2 : app_text::EqualNoCase(screen->m_strName, name) ? 1 : 0;
    return true;
}

const CScreenNameIDOffSet* CScreenFileIndex::FindScreen(uint32_t number) const
{
    // A linear search in list order, so after SortScreens the first of several equal numbers wins.
    const auto found = std::find_if(m_screens.begin(), m_screens.end(), [&](const CScreenNameIDOffSet& screen) {
        return screen.m_screenNumber.GetValue() == number;
    });
    return found != m_screens.end() ? &*found : nullptr;
}

const CAnnotationScreenIDOffSet* CScreenFileIndex::FindAnnotation(uint32_t number) const
{
    const auto found = std::find_if(m_annotations.begin(), m_annotations.end(),
                                    [&](const CAnnotationScreenIDOffSet& entry) { return entry.m_nScreenNumber == number; });
    return found != m_annotations.end() ? &*found : nullptr;
}

bool CScreenFileIndex::CheckScreen(plat::ByteStream& projectFile, const CScreenNameIDOffSet& screen,
                                   CScreenBlockLayout* layout)
{
    // Preset to a read failure at the block's offset, which is reported if the seek fails.
    CScreenBlockProblem problem{ScreenBlockError::ReadFailed, screen.m_nOffset};
    if (projectFile.Seek(screen.m_nOffset))
        problem = CheckScreenBlock(projectFile, layout);
    if (!problem)
        return true;
    // The screen's DisplayText labels the message.
    ReportScreenBlockProblem(projectFile, problem, screen.DisplayText());
    return false;
}

bool CScreenFileIndex::WriteLineGraphSlot(plat::ByteStream& file, uint64_t blockStart, uint32_t n) const
{
    // here is the position of the line-graph record, and its distance from blockStart goes into
    // the slot.
    const uint64_t here = file.Tell();
    // Slots start at byte 8 of the header, three bytes each: slot 3 of a block at 1000 is written
    // at 1014, and the file then returns to here. n 0 or a distance of 0 or beyond the limit fails
    // before anything is written.
    return n >= 1 && here > blockStart && here - blockStart <= kScreenLongRecordLimit &&
           file.Seek(blockStart + 8 + 3 * uint64_t(n - 1)) &&
           WriteThreeByteValue(file, static_cast<uint32_t>(here - blockStart)) && file.Seek(here);
}

bool CScreenFileIndex::RenameScreenInFile(uint32_t number, const std::string& newName, const std::string& projectPath)
{
    CTarvoApp& app = theApp();
    plat::File source;
    if (!source.Open(projectPath, plat::File::Mode::ReadWrite)) {
        app.AppMessageBoxById(IDS_UNABLE_TO_OPEN_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    const CScreenNameIDOffSet* screen = FindScreen(number);
    CScreenBlockLayout block;
    if (screen == nullptr) {
        app.AppMessageBox(kScreenIndexRenameFailed, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    // The new check byte would cover up damage in the old block: refuse it instead.
    if (!CheckScreen(source, *screen, &block))
        return false;
    const CScreenInfoEntry& old = block.header;
    // The name is stored in Windows-1252, so its byte count, not its UTF-8 length, sets the length
    // change.
    const std::string name = plat::Utf8ToCp1252(newName);
    // change may be negative: renaming a 6-byte name to a 4-byte one shrinks the block length and
    // every slot by 2.
    const int64_t change = int64_t(name.size()) - int64_t(old.StoredNameBytes());
    const int64_t newLength = int64_t(old.m_nBlockLength) + change;
    // The new length is written in three bytes below, so it must stay within
    // kScreenLongRecordLimit.
    if (newLength > int64_t(kScreenLongRecordLimit)) {
        app.AppMessageBox(kScreenIndexRenameFailed, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }

    // All writing goes to the atomic writer, and the project file is replaced only by Commit.
    plat::AtomicFileWriter writer(projectPath);
    if (!writer.Open()) {
        app.AppMessageBox(kScreenIndexTempFailed, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    plat::File& target = writer.Stream();
    const auto failed = [&] {
        app.AppMessageBox(kScreenIndexRenameFailed, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    };
    // Copies every byte before the block unchanged, which leaves source at the block's start.
    if (!source.Seek(0) || !CopyFileBytes(source, target, screen->m_nOffset))
        return failed();

    // Length, the five bytes after it as they stand, the slots moved with the name.
    uint8_t head[8] = {};
    // head holds the three old length bytes and the five bytes after them, which are carried over
    // unchanged.
    if (!source.Read(head, sizeof head))
        return failed();
    std::vector<uint8_t> out;
    for (int k = 0; k < 3; ++k)
        out.push_back(static_cast<uint8_t>(uint64_t(newLength) >> (8 * k)));
    out.insert(out.end(), head + 3, head + 8);
    // Each slot holds an offset from the block's start, and the name lies before the records the
    // slots point to, so each offset moves by change.
    for (uint32_t slot = 0; slot < old.m_nLineGraphCount; ++slot) {
        uint32_t value = 0;
        if (!ReadThreeByteValue(source, value))
            return failed();
        const int64_t moved = int64_t(value) + change;
        for (int k = 0; k < 3; ++k)
            out.push_back(static_cast<uint8_t>(uint64_t(moved) >> (8 * k)));
    }
    // The new name is written followed by a zero byte.
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    // From the colour byte to the end record; the check byte is written anew.
    const uint64_t nameEnd = source.Tell() + old.StoredNameBytes() + 1;
    const uint64_t blockEnd = uint64_t(screen->m_nOffset) + old.m_nBlockLength;
    // Copying blockEnd - 1 - nameEnd bytes stops one byte short of the block's end, leaving out
    // the old check byte. The new check byte covers newLength - 1 bytes, then source jumps past
    // the old block and the later blocks follow.
    if (!target.Write(out.data(), out.size()) || !source.Seek(nameEnd) ||
        !CopyFileBytes(source, target, blockEnd - 1 - nameEnd) ||
        !AppendRecordChecksum(target, static_cast<uint32_t>(newLength - 1)) || !source.Seek(blockEnd) ||
        !::CopyFileTail(source, target))
        return failed();
    // The source is closed before Commit replaces the file at projectPath.
    source.Close();
    if (!writer.Commit()) {
        app.AppMessageBox(writer.ErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
        return failed();
    }
    return true;
}

std::vector<CScreenNameIDOffSet> ListProjectScreens(const std::string& projectPath)
{
    plat::File file;
    // An empty path or a failed open gives an empty list without any message.
    if (projectPath.empty() || !file.Open(projectPath, plat::File::Mode::Read))
        return {};
    CScreenFileIndex index;
    (void)index.LoadScreens(file);
    return index.Screens();
}

bool CopyFileBytes(plat::ByteStream& source, plat::ByteStream& target, uint64_t count)
{
    // The buffer is sized once, at most 64000 bytes, and reused for each chunk.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kScreenIndexCopyChunk)));
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
        if (!source.Read(buffer.data(), chunk)) {
            ScreenIndexFileError(source);
            return false;
        }
        if (!target.Write(buffer.data(), chunk)) {
            ScreenIndexFileError(target);
            return false;
        }
        count -= chunk;
    }
    return true;
}

bool CopyFileTail(plat::ByteStream& source, plat::ByteStream& target)
{
    const uint64_t length = source.Length();
    const uint64_t position = source.Tell();
    // A position at or past the end copies nothing and returns true.
    return CopyFileBytes(source, target, position < length ? length - position : 0);
}

bool SkipScreenRecord(uint64_t offset, plat::ByteStream& source, plat::ByteStream& target)
{
    // Both streams start at 0, so the target receives exactly the bytes before the block.
    if (!source.Seek(0) || !target.Seek(0) || !CopyFileBytes(source, target, offset))
        return false;
    uint32_t length = 0;
    // The block's length is its first three bytes; it must be at least the minimum block size and
    // no more than the bytes from offset to the end of the file.
    if (!ReadThreeByteValue(source, length) || length < kScreenBlockMinimumBytes ||
        length > source.Length() - offset) {
        ReportScreenBlockProblem(source, {ScreenBlockError::BadBlockLength, offset});
        return false;
    }
    // On success, source stands at the next block, ready for the caller to copy the tail.
    return source.Seek(offset + length);
}

bool ConvertScreenAt(plat::ByteStream& source, plat::ByteStream& target, uint64_t offset)
{
    const CScreenConversionOptions panelOptions{1, 0, 0};
    // A failed seek returns false without a message and before any conversion.
    return source.Seek(offset) && ConvertScreenRecord(source, target, panelOptions, nullptr);
}
