#pragma once
// The project's annotation file (".pan"): text lines ended by CR LF, a header
// line written empty, then one block per screen:
//
//   L                   line count: 3 + 2 x (annotated objects)
//   screen number
//   screen description
//   name, description   per annotated object, in the order of its record
//
// A text never spans lines: a CR LF pair inside it is stored as an
// apostrophe and every apostrophe comes back as CR LF. The file holds
// single-byte (Windows-1252) text; in memory the texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class ByteStream;
}

/// The program-wide annotation switch: set at start and each time the
/// start-up dialog opens; cleared when the annotation file cannot be opened,
/// after which no annotation text is read or written until it is set again.
[[nodiscard]] bool AnnotationsEnabled();
void SetAnnotationsEnabled(bool enabled);

/// Every CR LF pair becomes one apostrophe.
[[nodiscard]] std::string ReplaceLineBreaks(std::string_view text);
/// Every apostrophe becomes a CR LF pair.
void RestoreLineBreaks(std::string& text);
/// A number as the C library's atol and atoi read it: leading blanks, a
/// sign and the leading digits; 0 when there are none.
[[nodiscard]] long TextToLong(const std::string& text);
[[nodiscard]] int TextToInt(const std::string& text);

/// A text file read and written line by line on a byte stream, as the
/// annotation file is used: lines are raw single-byte text; reading drops
/// the line end (LF, or CR LF), writing adds CR LF.
class CTextLineFile {
public:
    explicit CTextLineFile(plat::ByteStream& stream) : m_stream(stream) {}

    /// The next line; false at the end of the file (nothing left) or when the
    /// stream fails (Failed() then says so). A last line without line end
    /// is a line.
    [[nodiscard]] bool ReadLine(std::string& line);
    /// The text, then CR LF.
    [[nodiscard]] bool WriteLine(std::string_view line);
    /// Back to the first line.
    [[nodiscard]] bool Rewind();
    /// A read or write was refused by the stream (the end of the file is no failure).
    [[nodiscard]] bool Failed() const { return m_bFailed; }
    [[nodiscard]] plat::ByteStream& Stream() { return m_stream; }

private:
    bool Fill();

    plat::ByteStream& m_stream;
    std::vector<uint8_t> m_buffer;
    size_t m_next = 0;
    bool m_bFailed = false;
};

/// Writes a text as one line (line breaks replaced) in the file's encoding.
[[nodiscard]] bool WriteAnnotationLine(CTextLineFile& file, std::string_view text);
/// Reads one line into text with its line breaks restored; false at the end.
[[nodiscard]] bool ReadAnnotationLine(CTextLineFile& file, std::string& text);
/// Copies every line of source into target, each followed by CR LF.
[[nodiscard]] bool CopyTextFileLines(CTextLineFile& source, CTextLineFile& target);

/// The first three lines of a screen's annotation block.
class CAnnotationBlockHeader {
public:
    /// Reads line count, screen number and description (line breaks
    /// restored); false when the file ends before the three lines.
    [[nodiscard]] bool ReadAnnotationBlockHeader(CTextLineFile& file);
    /// Writes the three lines; the description is stored, and kept, with its
    /// line breaks replaced.
    [[nodiscard]] bool WriteAnnotationBlockHeader(CTextLineFile& file);

    std::string m_strLineCount;
    std::string m_strScreenNumber;
    std::string m_strDescription;
};
