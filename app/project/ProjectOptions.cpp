/*
 * Reads another project's options file and returns its panel type and, when asked, the two bytes
 * after it. The whole 316-byte record stays in m_record for later use; a failed read returns
 * before the copy, so m_record keeps whatever it held before.
 */
#include "app/project/ProjectOptions.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectStrings.h"
#include "platform/base/File.h"

bool CProjectOptions::ReadFromProject(const std::string& projectPath, uint32_t& panelType, uint8_t* byte4,
                                      uint8_t* byte5)
{
    const std::string path = GetProjectFileName(projectPath, PFK_PROJECT_OPTIONS);
    std::error_code error;
    // A project with no options file returns false without any message box.
    if (!std::filesystem::exists(path, error))
        return false;
    std::vector<uint8_t> bytes;
    std::string errorText;
    // A file shorter than 16 + 316 = 332 bytes counts as a failed read. The platform's error text
    // is shown only when the read itself set one. Message 2424 follows in both cases.
    if (!plat::ReadWholeFile(path, bytes, &errorText) || bytes.size() < kHeadSize + kRecordSize) {
        if (!errorText.empty())
            theApp().AppMessageBox(errorText, plat::MB_ICONSTOP);
        theApp().AppMessageBoxById(IDS_OPTIONS_FILE_OPEN_FAILED, plat::MB_ICONSTOP);
        return false;
    }
    std::copy(bytes.begin() + kHeadSize, bytes.begin() + kHeadSize + kRecordSize, m_record.begin());
    // The first four bytes are read low byte first: record bytes 01 02 00 00 give panel type
    // 0x0201, which is 513.
    panelType = static_cast<uint32_t>(m_record[0]) | (static_cast<uint32_t>(m_record[1]) << 8) |
                (static_cast<uint32_t>(m_record[2]) << 16) | (static_cast<uint32_t>(m_record[3]) << 24);
    // Either out-pointer may be null, and that byte is then skipped.
    if (byte4 != nullptr)
        *byte4 = m_record[4];
    if (byte5 != nullptr)
        *byte5 = m_record[5];
    return true;
}
