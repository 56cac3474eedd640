/*
 * Drives the Ethernet communication library's configuration entry points against a PLC attributes
 * file. Configure reads the file length, then either starts a fresh configuration or feeds the
 * stored data to the library. It then lets the library edit the configuration and writes the
 * result back, each step running only if the one before succeeded. The file holds a two-byte
 * little-endian length at offset 32 and the configuration data from offset 34 to its end.
 */
#include "updater/ConfigDlg.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "outside/ethernet/NubrixConfigApi.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "updater/UpdaterLink.h"

namespace framsey {

namespace {

// Configuration data starts here, right after the two-byte length field at offset 32.
constexpr uint64_t kConfigDataOffset = 34;

}  // namespace

// Returns nullptr after a message when the library is not loaded; every caller treats nullptr as
// failure.
template <typename Fn>
Fn CConfigDlg::Entry(const char* name) const
{
    if (m_library == nullptr || !m_library->IsLoaded()) {
        UpdaterMessage("Unable to load the Ethernet communication dll");
        return nullptr;
    }
    return m_library->Function<Fn>(name);
}

bool CConfigDlg::Configure()
{
    uint64_t length = 0;
    {
        plat::File file;
        if (!file.Open(m_path, plat::File::Mode::Read)) {
            UpdaterMessage("Unable to open configuration file");
            return false;
        }
        // The file closes when this block ends, before the later steps open it again.
        length = file.Length();
    }
    // A file ending at or before offset 34 holds no stored data, so a fresh configuration starts:
    // a 34-byte file inits, while a 35-byte one sends 1 byte.
    const bool prepared = length < kConfigDataOffset + 1 ? InitCommConfig() : SendStoredConfig();
    return prepared && EditCommConfig() && ArchiveCommConfig();
}

bool CConfigDlg::InitCommConfig()
{
    const auto init = Entry<NubrixInitCommConfigFn>(NUBRIX_EXPORT_INIT_COMM_CONFIG);
    return init != nullptr && init() != 0;
}

bool CConfigDlg::SendStoredConfig()
{
    const auto sendData = Entry<NubrixSendCommConfigDataFn>(NUBRIX_EXPORT_SEND_COMM_CONFIG_DATA);
    if (sendData == nullptr)
        return false;
    plat::File file;
    if (!file.Open(m_path, plat::File::Mode::Read)) {
        UpdaterMessage("Error M02_5:  Unable to open attribute file (*.atr).", plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    const uint64_t length = file.Length();
    // With no data past the header nothing is sent, and that counts as success.
    if (length <= kConfigDataOffset)
        return true;
    std::vector<uint8_t> data(static_cast<size_t>(length - kConfigDataOffset));
    if (!file.Seek(kConfigDataOffset) || !file.Read(data.data(), data.size())) {
        UpdaterMessage("Error M02_5:  Unable to open attribute file (*.atr).", plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    return sendData(data.data(), static_cast<uint32_t>(data.size())) != 0;
}

bool CConfigDlg::EditCommConfig()
{
    const auto edit = Entry<NubrixEditCommConfigFn>(NUBRIX_EXPORT_EDIT_COMM_CONFIG);
    return edit != nullptr && edit(0, kMode) != 0;
}

bool CConfigDlg::ArchiveCommConfig()
{
    const auto sizeOf = Entry<NubrixSendConfigFileSizeFn>(NUBRIX_EXPORT_SEND_CONFIG_FILE_SIZE);
    const auto archive = Entry<NubrixArchiveCommConfigDataFn>(NUBRIX_EXPORT_ARCHIVE_COMM_CONFIG_DATA);
    if (sizeOf == nullptr || archive == nullptr)
        return false;
    const uint16_t size = sizeOf();
    // A zero size is reported but does not stop the archive call, which then gets an empty buffer.
    if (size == 0)
        UpdaterMessage("Nubrix returned buffer size=0");
    std::vector<uint8_t> buffer(size);
    if (archive(buffer.data()) == 0)
        return false;
    plat::File file;
    if (!file.Open(m_path, plat::File::Mode::ReadWrite)) {
        UpdaterMessage("Error M02_5:  Unable to open PLC attributes file (*.atr).", plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    // The stored length counts its own two bytes: size 300 gives 302 (0x012E), written low byte
    // first as 0x2E, 0x01, and the file is then cut to 34 + 300 = 334 bytes.
    const uint16_t stored = static_cast<uint16_t>(size + 2);
    const uint8_t lengthField[2] = {static_cast<uint8_t>(stored & 0xFF), static_cast<uint8_t>(stored >> 8)};
    if (!file.Seek(32) || !file.Write(lengthField, 2) || !file.Write(buffer.data(), buffer.size())) {
        UpdaterMessage("Error M02_5:  Unable to open PLC attributes file (*.atr).", plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    file.Close();
    // The data runs to the end of the file: what a longer earlier archive left
    // behind it would be handed to the library with the next configuration.
    std::error_code error;
    std::filesystem::resize_file(m_path, kConfigDataOffset + size, error);
    return !error;
}

bool CConfigDlg::CommitToPanel()
{
    const auto commit = Entry<NubrixCommitToPanelFn>(NUBRIX_EXPORT_COMMIT_TO_PANEL);
    return commit != nullptr && commit() != 0;
}

}  // namespace framsey
