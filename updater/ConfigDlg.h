#pragma once
// Configuration of the Nubrix link: drives the library's configuration entry
// points and keeps what it archives in the configuration file.
//
// "Temp.cfg": bytes 0..31 left as they are (zero in a new file), u16 at 32
// (low byte first) = data length + 2, the data from 34 to the end.

#include <string>

namespace plat { class DynamicLibrary; }

namespace framsey {

class CConfigDlg {
public:
    static constexpr int kMode = 3;

    CConfigDlg(std::string configFilePath, const plat::DynamicLibrary* library)
        : m_path(std::move(configFilePath)), m_library(library)
    {
    }

    /// Fresh or stored configuration, the library's edit, then the archive
    /// written back into the file.
    bool Configure();
    bool InitCommConfig();
    bool EditCommConfig();
    bool ArchiveCommConfig();
    bool SendStoredConfig();
    bool CommitToPanel();

private:
    /// The entry point, or null after "Unable to load the Ethernet communication dll".
    template <typename Fn>
    Fn Entry(const char* name) const;

    std::string m_path;
    const plat::DynamicLibrary* m_library;
};

}  // namespace framsey
