#pragma once
// The in-memory index of the project's screens and of their annotations,
// which every screen operation builds first, and the file operations that
// replace, skip or rename a screen block by writing a new copy of the file.
//
// The project file is the attributes record followed by the screen blocks,
// one after another, each starting with its 24-bit length: LoadScreens walks
// them from the end of the attributes record through those lengths, and a
// chain that does not end exactly at the end of the file is damage.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/model/AnnotationFile.h"
#include "screens/model/ScreenBlock.h"
#include "screens/model/ScreenInfoEntry.h"
#include "tags/LsbMsb.h"

namespace plat {
class ByteStream;
}

/// One screen block of the project file.
class CScreenNameIDOffSet {
public:
    [[nodiscard]] uint8_t FormatByte() const { return m_formatField[1]; }
    /// The screen as lists show it: "%u - %s", number and name.
    [[nodiscard]] std::string DisplayText() const;

    std::array<uint8_t, 4> m_formatField{};  ///< its second byte is the header's format byte
    CLsbMsb m_screenNumber{CLsbMsb::LowByteFirst, 0};
    std::string m_strName;
    uint32_t m_nOffset = 0;  ///< of the block from the start of the project file
};

/// One screen's block of the annotation file.
class CAnnotationScreenIDOffSet {
public:
    uint32_t m_nScreenNumber = 0;
    uint32_t m_nFirstLine = 0;  ///< 1-based line of the block's line count
    std::string m_strDescription;  ///< line breaks restored
};

class CScreenFileIndex {
public:
    /// Fills the screen list from the open project file: one entry per
    /// screen block, in file order (an empty file has none). False, said to
    /// the user, when the blocks do not chain to the end of the file; the
    /// list then holds the screens before the damage.
    bool LoadScreens(plat::ByteStream& projectFile);
    /// Checks that the project file opens for reading and writing (else the
    /// file error is shown and the fatal-error path taken, code 11) and
    /// sorts the screen list by screen number, equal numbers keeping their order.
    bool SortScreens(const std::string& projectPath);
    /// While annotations are enabled, reads the project's annotation file
    /// into the annotation list, sorted by screen number. A file that cannot
    /// be opened is said and disables annotations.
    bool LoadAnnotations(const std::string& projectPath);
    /// Appends one entry per block of an open annotation file. A block whose
    /// line count is below 3 (or no number) ends the reading, said as damage.
    bool ReadAnnotationLines(CTextLineFile& file);
    /// Copies the lines before the block that starts at firstLine (2 or
    /// more) from source to target and leaves source after that block.
    bool CopyAnnotationLinesBefore(uint32_t firstLine, CTextLineFile& source, CTextLineFile& target);
    /// Loads the screens and looks the number up: result 2 when no screen
    /// has it, 1 when its name equals name (case ignored), else 0.
    bool CheckScreenNumberAndName(uint32_t number, const std::string& name, int& result, plat::ByteStream& projectFile);
    /// Rewrites the project file with the screen's name changed: the block
    /// length, the line-graph slots and the check byte follow the new name's
    /// length, later blocks are copied unchanged. The project file is only
    /// replaced once the new one is whole; a damaged block is refused. The
    /// index is not updated (later offsets move): build a new one.
    bool RenameScreenInFile(uint32_t number, const std::string& newName, const std::string& projectPath);
    void FreeScreens() { m_screens.clear(); }
    void FreeAnnotations() { m_annotations.clear(); }

    [[nodiscard]] const std::vector<CScreenNameIDOffSet>& Screens() const { return m_screens; }
    [[nodiscard]] const std::vector<CAnnotationScreenIDOffSet>& Annotations() const { return m_annotations; }
    /// The first entry of that screen number; null when none has it.
    [[nodiscard]] const CScreenNameIDOffSet* FindScreen(uint32_t number) const;
    [[nodiscard]] const CAnnotationScreenIDOffSet* FindAnnotation(uint32_t number) const;

    /// Checks the screen's whole block (the first step of opening, copying and
    /// renaming it); a damaged block is said to the user. On success the
    /// file stands after the block.
    [[nodiscard]] static bool CheckScreen(plat::ByteStream& projectFile, const CScreenNameIDOffSet& screen,
                                          CScreenBlockLayout* layout = nullptr);

    // The header record both ways and the steps of writing a screen block,
    // one line each, so that every block reader and writer goes through the index.
    [[nodiscard]] bool WriteScreenHeader(plat::ByteStream& file, const CScreenInfoEntry& header) const
    {
        return header.WriteHeader(file);
    }
    [[nodiscard]] bool ReadScreenHeader(plat::ByteStream& file, CScreenInfoEntry& header) const
    {
        return header.ReadHeader(file);
    }
    [[nodiscard]] bool WriteAnnotationHeader(CTextLineFile& file, CAnnotationBlockHeader& header) const
    {
        return header.WriteAnnotationBlockHeader(file);
    }
    /// Stores the position of the n-th (1-based) line-graph record, the
    /// file's position, in its slot of the header at blockStart.
    [[nodiscard]] bool WriteLineGraphSlot(plat::ByteStream& file, uint64_t blockStart, uint32_t n) const;
    [[nodiscard]] bool WriteEndRecordAndChecksum(plat::ByteStream& file, uint64_t blockStart,
                                                 uint32_t blockLength) const
    {
        return CloseScreenBlock(file, blockStart, blockLength);
    }

private:
    std::vector<CScreenNameIDOffSet> m_screens;
    std::vector<CAnnotationScreenIDOffSet> m_annotations;
};

/// Copies count bytes from the source's position to the target's, through
/// one buffer in 64,000-byte steps; a file error is shown and gives false.
bool CopyFileBytes(plat::ByteStream& source, plat::ByteStream& target, uint64_t count);
/// Copies the rest of the source (nothing when it stands at or past its end);
/// unlike plat::CopyFileTail it says a file error (call it as ::CopyFileTail).
bool CopyFileTail(plat::ByteStream& source, plat::ByteStream& target);
/// Copies everything before the block at offset into the target and leaves
/// the source after that block, for the caller to write the block's
/// replacement and copy the tail. False, said, on a file error or a block
/// length that cannot be a block or runs past the file.
bool SkipScreenRecord(uint64_t offset, plat::ByteStream& source, plat::ByteStream& target);
/// Converts the block at offset into the target in the current format,
/// without the images' source data (as a download sends it).
bool ConvertScreenAt(plat::ByteStream& source, plat::ByteStream& target, uint64_t offset);

/// The screens of the project file at the path, in file order, for the
/// lists that offer them; none when the file cannot be opened. A damaged
/// chain of blocks is said, and the screens before the damage are listed.
[[nodiscard]] std::vector<CScreenNameIDOffSet> ListProjectScreens(const std::string& projectPath);

/// Says that the project file is damaged at the problem's place, in the
/// screen the label names when one is given ("%u - %s").
void ReportScreenBlockProblem(plat::ByteStream& file, const CScreenBlockProblem& problem,
                              const std::string& screenLabel = {});
