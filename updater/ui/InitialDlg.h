#pragma once
// The package selection dialog that the updater opens first.

#include <string>

#include "platform/ui/IdDialog.h"

namespace framsey {

class CInitialDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 129;
    enum : int { kIdText = 1000, kIdPackages = 1024, kIdBrowse = 1035 };

    explicit CInitialDlg(wxWindow* parent);

    bool OnInitDialog() override;
    /// Fills the list with the folder's ".pkg" files and chooses the first.
    void ListPackages();
    void OnPackageSelChange();
    void OnBrowse();

    /// The folder listed (the program's own at start), without its trailing separator.
    std::string m_folder;
    /// folder, separator, file name.
    std::string m_packagePath;
};

}  // namespace framsey
