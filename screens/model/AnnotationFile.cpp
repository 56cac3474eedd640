/*
 * Converts annotation texts between their UTF-8 form in memory and the file's one-line
 * Windows-1252 form, and moves those lines through a buffered line reader and writer on a byte
 * stream. CTextLineFile keeps one read chunk and the index of its next unread byte. ReadLine
 * refills the chunk when it runs out. WriteLine first seeks the stream back over the unread bytes.
 * Rewind drops the chunk and seeks to 0. Any refused stream call sets a failed flag that stays
 * set, which CopyTextFileLines reports once the copy ends.
 */
#include "screens/model/AnnotationFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/Globals.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"

namespace {

// Each Fill reads at most this many bytes, so a longer line is joined from several fills.
constexpr size_t kAnnotationReadChunk = 4096;

}  // namespace

// The shell's own switch, which the start-up dialog sets and the project's
// screen check clears: one flag for every user of the annotation file.
bool AnnotationsEnabled() { return g_bWriteAnnotations; }

void SetAnnotationsEnabled(bool enabled) { g_bWriteAnnotations = enabled; }

std::string ReplaceLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        // Only a CR followed at once by LF is merged, so "a\r\nb" becomes "a'b", while a lone CR
        // or LF passes through.
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            result.push_back('\'');
            ++k;
        } else {
            result.push_back(text[k]);
        }
    }
    return result;
}

void RestoreLineBreaks(std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // Every apostrophe is expanded, including one that was typed as text, so "it's" comes back as
    // "it", CR LF, "s".
    for (char c : text) {
        if (c == '\'')
            result += "\r\n";
        else
            result.push_back(c);
    }
    text = std::move(result);
}

long TextToLong(const std::string& text)
{
    // strtol sets errno only on error, so it is cleared first; on ERANGE the result is pinned to
    // the limit of its sign.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == ERANGE ? (value < 0 ? LONG_MIN : LONG_MAX) : value;
}

int TextToInt(const std::string& text)
{
    // Out-of-range values are clamped rather than truncated, so "3000000000" gives INT_MAX.
    return static_cast<int>(std::clamp<long>(TextToLong(text), INT_MIN, INT_MAX));
}

bool CTextLineFile::Fill()
{
    m_buffer.clear();
    m_next = 0;
    // A count of 0 means the stream has nothing left, which is the end of the file and not a
    // failure.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(m_stream.Remaining(), kAnnotationReadChunk));
    if (count == 0)
        return false;
    m_buffer.resize(count);
    // The buffer is emptied so the reader sees no stale bytes after a refused read.
    if (!m_stream.Read(m_buffer.data(), count)) {
        m_buffer.clear();
        m_bFailed = true;
        return false;
    }
    return true;
}

bool CTextLineFile::ReadLine(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (m_next == m_buffer.size() && !Fill())
            break;
        any = true;
        const auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_next);
        const auto newline = std::find(begin, m_buffer.end(), uint8_t('\n'));
        line.append(begin, newline);
        // When no LF is found this equals the buffer size, which forces a refill on the next pass.
        m_next = static_cast<size_t>(newline - m_buffer.begin());
        if (newline != m_buffer.end()) {
            ++m_next;
            // The CR is stripped only after the line is joined, so a CR LF split across two chunks
            // is still removed.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A partial last line still returns false if a refill failed on the way.
    return any && !m_bFailed;
}

bool CTextLineFile::WriteLine(std::string_view line)
{
    // Writing after reading continues where the reader stands, not where the buffer ends.
    if (m_next != m_buffer.size()) {
        // Tell stands after the whole chunk, so the unread bytes are subtracted: with 4096
        // buffered and m_next 100, the stream moves back 3996 bytes.
        if (!m_stream.Seek(m_stream.Tell() - (m_buffer.size() - m_next))) {
            m_bFailed = true;
            return false;
        }
    }
    // The chunk is dropped so a later ReadLine refills from the position after this write.
    m_buffer.clear();
    m_next = 0;
    if (!m_stream.Write(line.data(), line.size()) || !m_stream.Write("\r\n", 2)) {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool CTextLineFile::Rewind()
{
    m_buffer.clear();
    m_next = 0;
    if (!m_stream.Seek(0)) {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool WriteAnnotationLine(CTextLineFile& file, std::string_view text)
{
    // Line breaks are replaced before the text is recoded, so the apostrophes are encoded with it.
    return file.WriteLine(plat::Utf8ToCp1252(ReplaceLineBreaks(text)));
}

bool ReadAnnotationLine(CTextLineFile& file, std::string& text)
{
    std::string line;
    if (!file.ReadLine(line))
        return false;
    text = plat::Cp1252ToUtf8(line);
    RestoreLineBreaks(text);
    return true;
}

bool CopyTextFileLines(CTextLineFile& source, CTextLineFile& target)
{
    // The loop stops both at the end and on a failure; Failed() afterwards tells the two apart.
    for (std::string line; source.ReadLine(line);) {
        if (!target.WriteLine(line))
            return false;
    }
    return !source.Failed();
}

bool CAnnotationBlockHeader::ReadAnnotationBlockHeader(CTextLineFile& file)
{
    std::string count, number;
    // Only the description goes through ReadAnnotationLine and has its apostrophes restored; the
    // count and the number are only recoded.
    if (!file.ReadLine(count) || !file.ReadLine(number) || !ReadAnnotationLine(file, m_strDescription))
        return false;
    m_strLineCount = plat::Cp1252ToUtf8(count);
    m_strScreenNumber = plat::Cp1252ToUtf8(number);
    return true;
}

bool CAnnotationBlockHeader::WriteAnnotationBlockHeader(CTextLineFile& file)
{
    // The description is written with plain WriteLine, so its line breaks are replaced here and
    // the result stays in the member.
    m_strDescription = ReplaceLineBreaks(m_strDescription);
    return file.WriteLine(plat::Utf8ToCp1252(m_strLineCount)) && file.WriteLine(plat::Utf8ToCp1252(m_strScreenNumber)) &&
           file.WriteLine(plat::Utf8ToCp1252(m_strDescription));
}
