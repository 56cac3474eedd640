#pragma once
// The updater's application: the package selection, then the main dialog for
// the chosen package, then the end.

#include "platform/ui/UiApp.h"

namespace framsey {

class CQvupdateApp : public plat::ui::UiApp {
public:
    /// Whether the dialogs ran (wx came up).
    [[nodiscard]] static bool Started();

protected:
    bool OnAppInit() override;
};

}  // namespace framsey
