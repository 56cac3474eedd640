#pragma once
// "Select Language": the choice of the editing language, the one of the
// project's nine languages whose texts the editors show and edit.

#include <functional>

#include "platform/ui/IdDialog.h"

class CSelectCurrentlyActiveEditingLanguage : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 320;
    static constexpr int kIdLanguageCombo = 333;
    static constexpr int kIdLabel = 3330;
    static constexpr int kIdHelp = 9;

    explicit CSelectCurrentlyActiveEditingLanguage(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    /// The 0-based index of the chosen language.
    int selectedIndex = 0;
};

/// The Select Language command: the dialog on the current editing language;
/// after OK with another language it becomes current and refreshViews runs;
/// refreshNavigator runs after every OK. True after OK.
bool RunSelectEditingLanguage(wxWindow* parent, const std::function<void()>& refreshViews,
                              const std::function<void()>& refreshNavigator);
