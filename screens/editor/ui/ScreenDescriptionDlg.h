#pragma once
// Screen Description: edits the free text kept with a screen (its
// annotation). The document takes the text on OK when it changed.

#include <string>

#include "platform/ui/IdDialog.h"

class CScreenDescription : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 311;
    static constexpr int kIdDescription = 1283;

    explicit CScreenDescription(wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    std::string m_strDescription;
};

/// The document's description hook through the dialog; false on Cancel.
[[nodiscard]] bool EditScreenDescription(wxWindow* parent, std::string& description);
