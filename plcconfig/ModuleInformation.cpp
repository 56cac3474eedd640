/*
 * Reads the IO module catalogue text one line at a time. A line whose first two characters match
 * "##", "//" or "^^" (ignoring case) becomes a header entry, a comment or a list of feature names.
 * Every other line is parsed into a CModuleInformation record. Load reads the whole file into
 * memory and passes it to LoadText, which clears the catalogue first. IOModuleCatalog holds one
 * shared catalogue, which LoadIOModuleCatalog fills from the program folder, and FindBySerial and
 * GetHeaderValue query it.
 */
#include "plcconfig/ModuleInformation.h"

#include <fstream>
#include <sstream>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"

namespace {

std::string TrimModuleText(const std::string& text)
{
    // Text made only of spaces, tabs, CR or LF gives an empty string; otherwise last is at or
    // after first, so the length is at least 1.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool StartsWithMarker(const std::string& line, const char* marker)
{
    // Only the first two characters are compared, with ASCII case folded; a line shorter than two
    // characters is never a marker and falls through to module parsing.
    if (line.size() < 2)
        return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(line[0]) == lower(marker[0]) && lower(line[1]) == lower(marker[1]);
}

// Drops the two marker characters and the one after them; a line of three characters or fewer
// gives empty text.
std::string TextFromFourthCharacter(const std::string& line) { return line.size() > 3 ? line.substr(3) : std::string(); }

}  // namespace

std::vector<std::string> SplitModuleDataLine(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Each search starts just past the previous separator, and empty fields between separators are
    // kept. Example: "a | b|" gives "a" and "b" and no tail; "a||b " gives "a", "" and "b "
    // untrimmed.
    for (size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, start)) {
        fields.push_back(TrimModuleText(line.substr(start, at - start)));
        start = at + 1;
    }
    std::string tail = line.substr(start);
    if (!tail.empty())
        fields.push_back(std::move(tail));
    return fields;
}

bool CModuleInformation::ParseLine(const std::string& line, char separator)
{
    const std::vector<std::string> fields = SplitModuleDataLine(line, separator);
    // Returning here, before any member is written, is what leaves the record unchanged. Field 6
    // is never read: m_nReserved is always -1.
    if (fields.size() < kRequiredFieldCount)
        return false;
    auto number = [&fields](size_t index) { return StringToInt(fields[index]); };
    m_strName = TrimModuleText(fields[0]);
    m_nSerialId = number(1);
    m_nTypeCode = number(2);
    m_nModuleCode = number(3);
    m_nInputCount = number(4);
    m_nOutputCount = number(5);
    m_nReserved = -1;
    m_nParameterBlockSize = number(7);
    m_nSecondInputCount = number(8);
    m_nSecondOutputCount = number(9);
    m_nHighestPosition = number(10);
    m_nForbiddenPosition = number(11);

    m_featureFlags.clear();
    // One flag per field from the twelfth on: 1 when it starts with 'Y' or 'y', 0 otherwise,
    // including empty fields.
    for (size_t i = kFirstFeatureField; i < fields.size(); ++i)
        m_featureFlags.push_back(!fields[i].empty() && (fields[i][0] == 'Y' || fields[i][0] == 'y') ? 1 : 0);

    m_strPartCode.clear();
    m_strDescription.clear();
    // Example: "Relay [AB-12]" gives part code "[AB-12]" and description "Relay". An unclosed '['
    // gives the text before it as description and no part code. With no '[', both stay empty.
    const auto open = m_strName.find('[');
    if (open != std::string::npos) {
        std::string description = m_strName.substr(0, open);
        const auto close = m_strName.find(']', open);
        if (close != std::string::npos) {
            m_strPartCode = TrimModuleText(m_strName.substr(open, close - open + 1));
            description += m_strName.substr(close + 1);
        }
        m_strDescription = TrimModuleText(description);
    }

    // "qvio_spec" + the part code from after its first '-' up to its first ']'.
    std::string sheetPart;
    // Example: "[AB-12]" gives "12", so the sheet is "qvio_spec12.pdf". With no part code or no
    // '-', it is "qvio_spec.pdf".
    const auto dash = m_strPartCode.find('-');
    if (dash != std::string::npos) {
        const auto close = m_strPartCode.find(']');
        if (close != std::string::npos && close > dash)
            sheetPart = m_strPartCode.substr(dash + 1, close - dash - 1);
        else if (close == std::string::npos)
            sheetPart = m_strPartCode.substr(dash + 1);
    }
    m_strSpecSheet = "qvio_spec" + sheetPart + ".pdf";
    return true;
}

void CIOModuleCatalog::Clear()
{
    m_headerEntries.clear();
    m_featureNames.clear();
    m_modules.clear();
    m_comments.clear();
    m_strLastFeatureLine.clear();
}

bool CIOModuleCatalog::LoadText(const std::string& text)
{
    Clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline drops only '\n', so this strips the '\r' of CRLF lines. A blank line has no
        // fields and makes the load fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (StartsWithMarker(line, kHeaderMarker)) {
            m_headerEntries.push_back(TextFromFourthCharacter(line));
        } else if (StartsWithMarker(line, kCommentMarker)) {
            m_comments.push_back(TextFromFourthCharacter(line));
        } else if (StartsWithMarker(line, kFeatureMarker)) {
            m_strLastFeatureLine = TextFromFourthCharacter(line);
            const auto fields = SplitModuleDataLine(m_strLastFeatureLine, kFieldSeparator);
            for (size_t i = CModuleInformation::kFirstFeatureField; i < fields.size(); ++i)
                m_featureNames.push_back(fields[i]);
        } else {
            CModuleInformation record;
            if (!record.ParseLine(line, kFieldSeparator))
                return false;
            m_modules.push_back(std::move(record));
        }
    }
    return true;
}

bool CIOModuleCatalog::Load(const std::filesystem::path& path)
{
    Clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    return LoadText(text.str());
}

bool CIOModuleCatalog::Load()
{
    return Load(std::filesystem::path(g_strProgramFolder) / GetProgramLoader().GetIOModuleDataFileName());
}

bool CIOModuleCatalog::FindBySerial(int32_t serialId, CModuleInformation& record) const
{
    for (const auto& module : m_modules) {
        // Searches in order, so for a duplicate serial id the first record wins; record is
        // untouched when none matches.
        if (module.m_nSerialId == serialId) {
            record = module;
            return true;
        }
    }
    return false;
}

std::string CIOModuleCatalog::GetHeaderValue(size_t index) const
{
    if (index >= m_headerEntries.size())
        return {};
    const std::string& entry = m_headerEntries[index];
    const auto colon = entry.find(':');
    // Example: "Version: 3.1" gives "3.1"; an entry without a colon gives empty text.
    return colon == std::string::npos ? std::string() : TrimModuleText(entry.substr(colon + 1));
}

std::string CIOModuleCatalog::GetVersionText() const
{
    return FormatString("I/O Config version %s [ %s ]", GetHeaderValue(0).c_str(), GetHeaderValue(1).c_str());
}

CIOModuleCatalog& IOModuleCatalog()
{
    // Created on first call and shared by every caller afterwards.
    static CIOModuleCatalog catalog;
    return catalog;
}

bool LoadIOModuleCatalog()
{
    if (IOModuleCatalog().Load())
        return true;
    plat::MessageBoxRequest request;
    request.text = "Error opening module file";
    request.caption = "Error";
    request.type = plat::MB_OK | plat::MB_ICONWARNING;
    plat::ShowMessageBox(request);
    return false;
}
