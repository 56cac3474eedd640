#pragma once
// The options sheet of the PLC system attributes. Its project options kind
// holds the General page (editor and download switches, the protection and
// access passwords, the registers cleared at power-up, the Modbus mapping)
// and the Application Colors page (the colours the ladder editor draws in).
// The pages work on the live attributes; CLadSystemAttr::EditOptions keeps
// the copy that Cancel restores.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/ui/IdSheet.h"

class CLadSystemAttr;
class CColourPicker;
class wxSizer;

/// The General page (dialog 559).
class CLadMiscellaneousOptionPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 559;
    static constexpr int kIdSingleDrop = 2125, kIdClearIO = 2129, kIdCompilerWarning = 2137;
    static constexpr int kIdProtectionGroup = 3829, kIdProtectionText = 3830, kIdProtectionNote = 3831,
                         kIdProtectionPassword = 1000;
    static constexpr int kIdAccessRequired = 3873, kIdAccessPassword = 1002;
    static constexpr int kIdClearGroup = 4025;
    static constexpr int kIdMapCoils = 1161, kIdMapRegisters = 1162;
    static constexpr int kIdNoteTitle = 4061, kIdNoteInitialValues = 4062, kIdNoteBattery = 4064;

    /// One memory type of the clear-at-power-up group: its check box, then
    /// the "Starting Register" text and edit, the "End Register" text and edit.
    struct ClearRow {
        uint8_t memoryType;
        const char* caption;
        int check;
        [[nodiscard]] int StartText() const { return check + 1; }
        [[nodiscard]] int StartEdit() const { return check + 2; }
        [[nodiscard]] int EndText() const { return check + 3; }
        [[nodiscard]] int EndEdit() const { return check + 4; }
    };
    static const std::array<ClearRow, 7> kClearRows;

    CLadMiscellaneousOptionPage(wxWindow* book, CLadSystemAttr& attributes);

    bool OnInitDialog() override;
    /// Checks the passwords and ranges; false, with the message and the
    /// focus on the edit at fault, keeps the sheet open.
    bool OnApply() override;

    /// The three switches invert their flag at once.
    void OnSwitchClicked(int id);
    void OnAccessRequiredClicked();
    void OnClearTypeClicked(size_t row);

private:
    void EnableClearRow(size_t row);

    CLadSystemAttr& m_attributes;
    bool m_bOnline = false;
};

/// What both colour pages share: one picker per colour of a set of the
/// attributes, from kIdFirstPicker on, shown on initialisation and taken
/// back on OK.
class CLadColourPickerPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kIdFirstPicker = 2201;

    bool OnInitDialog() override;
    void OnOK() override;
    [[nodiscard]] CColourPicker* Picker(int index) const;

protected:
    /// Creates the page window; labels name the colours, one each.
    CLadColourPickerPage(wxWindow* book, int dialogId, const char* title, CLadSystemAttr& attributes,
                         std::span<uint32_t> colours, std::span<const char* const> labels);
    /// The pickers from the attributes' colours again.
    void ShowColours();
    /// A picker and its label for each colour index, one row each in the sizer.
    void AddPickerRows(wxSizer& sizer, std::initializer_list<int> indices);

    CLadSystemAttr& m_attributes;

private:
    std::span<uint32_t> m_colours;
    std::span<const char* const> m_labels;
};

/// The Application Colors page (dialog 550).
class CLadColorOptionsPage : public CLadColourPickerPage {
public:
    static constexpr int kDialogId = 550;
    static constexpr int kColourCount = 22;
    static constexpr int kIdOnlineGroup = 2230, kIdSetDefault = 2231, kIdSetPlcColors = 2232;
    static const std::array<const char*, kColourCount> kLabels;

    /// redraw: the owner's windows follow a reset of the colours.
    CLadColorOptionsPage(wxWindow* book, CLadSystemAttr& attributes, std::function<void()> redraw = {});

    void OnSetDefault();
    /// "Set to PLC Colors" (the button is hidden).
    void OnSetPlcColors();

private:
    std::function<void()> m_redraw;
};

/// The Panel Colors page (dialog 563): the panel's own nineteen colours.
/// The options sheet shows it in none of its kinds.
class CLadColorOptionsPanelPage : public CLadColourPickerPage {
public:
    static constexpr int kDialogId = 563;
    static constexpr int kColourCount = 19;
    static constexpr int kIdDiscreteGroup = 2230, kIdSetDefault = 2231, kIdSetApplicationColors = 2233;
    /// The application labels 0-17, then "Line Color".
    static const std::array<const char*, kColourCount> kLabels;

    CLadColorOptionsPanelPage(wxWindow* book, CLadSystemAttr& attributes);

    /// Also resets the further settings the panel defaults hold.
    void OnSetDefault();
    void OnSetApplicationColors();
};

/// Kinds of the options sheet.
enum LAD_OPTIONS_SHEET_KIND : int {
    LAD_OPTIONS_PROJECT = 0,
    LAD_OPTIONS_HIGH_SPEED_COUNTERS = 1,
    LAD_OPTIONS_IO_CONFIGURATION = 2,
};

class CLadOptionsSheet : public plat::ui::IdSheet {
public:
    /// The help contexts by kind.
    static constexpr std::array<uint32_t, 3> kHelpContexts{16206, 17101, 16207};

    /// Kind 0 gets the General and colour pages; the pages of the other
    /// kinds belong to their own configuration work and are added by it.
    CLadOptionsSheet(const std::string& caption, int kind, wxWindow* parent, CLadSystemAttr& attributes,
                     std::function<void()> redraw = {});

    void OnHelp() override;

    [[nodiscard]] CLadMiscellaneousOptionPage* GeneralPage() const { return m_pGeneralPage; }
    [[nodiscard]] CLadColorOptionsPage* ColourPage() const { return m_pColourPage; }

    int m_nKind;

private:
    CLadMiscellaneousOptionPage* m_pGeneralPage = nullptr;
    CLadColorOptionsPage* m_pColourPage = nullptr;
};

/// How the "Project Options" sheet is run: modally unless a test installs
/// its own runner (returns the previous one). True for OK.
using CLadOptionsSheetRunner = std::function<bool(CLadOptionsSheet& sheet)>;
CLadOptionsSheetRunner SetLadOptionsSheetRunner(CLadOptionsSheetRunner runner);

/// The "Project Options" sheet over the attributes, through
/// CLadSystemAttr::EditOptions: true for OK; Cancel restores them.
bool EditProjectOptions(wxWindow* parent, CLadSystemAttr& attributes, std::function<void()> redraw = {});
