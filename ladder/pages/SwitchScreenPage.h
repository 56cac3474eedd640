#pragma once
// The switch screen page: the panel screen the PLC switches to, by number
// or by name from the project's screens (0: the previous screen), and the
// "Edit Screen..." request that closes the sheet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ladder/pages/LadInstructionPage.h"

/// One screen of the project's screen file.
struct CScreenFileEntry {
    uint32_t number = 0;
    std::string name;
};

/// The list of the project's screens, sorted by number. The screens
/// subsystem registers the reader of its screen file; without one the
/// project has no screens.
class CSwitchScreenList {
public:
    using Reader = std::function<std::vector<CScreenFileEntry>()>;
    static Reader SetReader(Reader reader);

    /// Reads the screen list and sorts it by screen number.
    void ReadAndSort();
    void Free() { m_entries.clear(); }
    [[nodiscard]] const std::vector<CScreenFileEntry>& Entries() const { return m_entries; }

private:
    std::vector<CScreenFileEntry> m_entries;
};

/// Blanks removed at both ends; an empty text shows "Error M07_1:  Invalid
/// Screen Name." and counts as valid; otherwise a decimal number 1 to 999.
bool IsValidScreenNumberText(const std::string& text);

class CLadSwitchScreenPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 532;
    static constexpr int kIdLabel = 3000;
    static constexpr int kIdNumber = 3001;
    static constexpr int kIdName = 3002;
    static constexpr int kIdEditScreen = 3003;

    explicit CLadSwitchScreenPage(wxWindow* book);

    bool OnApply() override;
    void OnNumberSelected();
    void OnNameSelected();
    void OnNumberTyped();
    void OnNameTyped();
    void OnEditScreen();

protected:
    void InitPage() override;

private:
    /// Stores the number combo's screen number; false when it stored nothing.
    bool StoreNumber();

    CSwitchScreenList m_index;
    bool m_bFilling = false;
};
