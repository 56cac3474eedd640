#pragma once
// The property sheet of a high-speed counter IO module ("Counter module
// configuration"). It edits a copy of the module's counter parameter set:
// the set points, presets and the count and preset modes that the module
// finds in its output registers. A two-counter module (module type 2) gets
// one page per counter and two pages that name its registers; any other
// module type the one-counter pages with four set points.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/IdSheet.h"
#include "plcconfig/CounterParameters.h"
#include "tags/ModuleTagCreation.h"

class wxCheckBox;
class CLadCounterSheet;

/// The set points and modes of one counter, shared by the counter pages.
class CLadCounterValuesPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kIdFirstCountMode = 1000, kIdLastCountMode = 1004, kIdConfigAddress = 1005,
                         kIdCountBits = 1006, kIdFirstPresetMode = 1015, kIdLastPresetMode = 1018,
                         kIdPresetBits = 1019, kIdCounterBase = 1022;
    static constexpr int kIdSp1On = 1007, kIdSp1Off = 1008, kIdSp2Off = 1010, kIdSp2On = 1011, kIdPreset = 1021,
                         kIdSp3On = 1023, kIdSp3Off = 1024, kIdSp4Off = 1025, kIdSp4On = 1026;
    static constexpr int kIdSp1OnAddress = 1009, kIdSp1OffAddress = 1012, kIdSp2OffAddress = 1013,
                         kIdSp2OnAddress = 1014, kIdPresetAddress = 1020, kIdSp3OnAddress = 1027,
                         kIdSp3OffAddress = 1028, kIdSp4OffAddress = 1029, kIdSp4OnAddress = 1030;

    /// One value edit: its address edit, caption, field and output-register offset.
    struct ValueField {
        int edit;
        int address;
        const char* caption;
        int32_t CLadCounterParameters::*field;
        int32_t offset;
    };

    /// The count-mode bits as the page shows them ("000" for an unknown mode).
    [[nodiscard]] static std::string CountModeBits(int32_t mode);
    [[nodiscard]] static std::string PresetModeBits(int32_t mode);
    /// A value edit's text as the page reads it: a leading decimal number,
    /// 0 for text that is not one; false when it is above 16777215 taken as
    /// an unsigned number (negative numbers included).
    [[nodiscard]] static bool ReadCounterValue(const std::string& text, int32_t& value);

    bool OnInitDialog() override;
    /// Reads the values in the page's order, storing each as it is read; a
    /// value out of range shows "Value Range is 0 - 16777215.\n\nPlease
    /// Re-enter Input!", makes the page active, focuses its edit and refuses.
    bool OnApply() override;
    void OnCountModeClicked(int id);
    void OnPresetModeClicked(int id);

    [[nodiscard]] CLadCounterSheet* Owner() const { return m_pSheet; }

protected:
    struct Layout {
        int counter;                    ///< 0 or 1: whose modes the page edits
        std::vector<ValueField> values; ///< in the order the page reads them
        std::vector<int> shownOrder;    ///< indexes of values, top to bottom
        const char* countBitsCaption;
        const char* presetBitsCaption;
        const char* presetHighAndEdge;
        bool showCounterBase;
    };
    CLadCounterValuesPage(wxWindow* book, int dialogId, const std::string& title, Layout layout);
    /// The page whose refusal the sheet shows: this one, or the sheet's first.
    [[nodiscard]] virtual bool RefusalOnFirstPage() const { return false; }
    /// After every value was stored.
    virtual void OnValuesStored(CLadCounterParameters&) {}

private:
    [[nodiscard]] int32_t& CountMode() const;
    [[nodiscard]] int32_t& PresetMode() const;
    void ShowBits();

    Layout m_layout;
    CLadCounterSheet* m_pSheet = nullptr;
};

/// Counter 1 of a two-counter module (dialog 464).
class CLadCounterOnePage : public CLadCounterValuesPage {
public:
    static constexpr int kDialogId = 464;
    explicit CLadCounterOnePage(wxWindow* book);
};

/// Counter 2 of a two-counter module (dialog 469).
class CLadCounterTwoPage : public CLadCounterValuesPage {
public:
    static constexpr int kDialogId = 469;
    explicit CLadCounterTwoPage(wxWindow* book);
};

/// The one counter of the newer module (dialog 772): four set points.
class CLadNewCounterPage : public CLadCounterValuesPage {
public:
    static constexpr int kDialogId = 772;
    explicit CLadNewCounterPage(wxWindow* book);

protected:
    [[nodiscard]] bool RefusalOnFirstPage() const override { return true; }
    /// The second counter's modes have no place on a one-counter module.
    void OnValuesStored(CLadCounterParameters& params) override;
};

/// A page that only names the module's registers: one read-only edit per row.
class CLadCounterRegisterPage : public plat::ui::IdSheetPage {
public:
    struct Row {
        int edit;
        const char* caption;
        bool output;    ///< OR, else IR
        int32_t offset; ///< words from the base
    };

    bool OnInitDialog() override;
    [[nodiscard]] const std::vector<Row>& Rows() const { return m_rows; }

protected:
    CLadCounterRegisterPage(wxWindow* book, int dialogId, const std::string& title, std::vector<Row> rows,
                            const char* note = nullptr);

private:
    std::vector<Row> m_rows;
};

/// "Output Register's Information" of a two-counter module (dialog 465).
class CLadCounterOPRegisterInfoPage : public CLadCounterRegisterPage {
public:
    static constexpr int kDialogId = 465, kIdBase = 1052, kIdFirstRegister = 1060;
    explicit CLadCounterOPRegisterInfoPage(wxWindow* book);
};

/// "Input Register's Information" of a two-counter module (dialog 463).
class CLadCounterIPRegisterInfoPage : public CLadCounterRegisterPage {
public:
    static constexpr int kDialogId = 463, kIdBase = 1053, kIdCounter1Counts = 1054, kIdCounter2Counts = 1055,
                         kIdOutputStatus = 1056;
    explicit CLadCounterIPRegisterInfoPage(wxWindow* book);
};

/// "Input Register Information" of the newer module (dialog 773).
class CLadNewCounterIPRegisterInfoPage : public CLadCounterRegisterPage {
public:
    static constexpr int kDialogId = 773, kIdBase = 1053, kIdCounts = 1054, kIdOutputStatus = 1056;
    explicit CLadNewCounterIPRegisterInfoPage(wxWindow* book);
};

/// "Output Register Information" of the newer module (dialog 774).
class CLadNewCounterOPRegisterInfoPage : public CLadCounterRegisterPage {
public:
    static constexpr int kDialogId = 774, kIdBase = 1052;
    explicit CLadNewCounterOPRegisterInfoPage(wxWindow* book);
};

class CLadCounterSheet : public plat::ui::IdSheet {
public:
    static constexpr int kIdCreateTag = 3910;
    static constexpr int32_t kTwoCounterModuleType = 2;
    static constexpr uint32_t kHelpOneCounter = 17101, kHelpTwoCounters = 17102;

    /// Builds the pages of the module type; the caller then sets the
    /// parameters, the IR and OR bases and the module number.
    CLadCounterSheet(const std::string& caption, int32_t moduleType, wxWindow* parent, int startPage = 0);

    /// Also creates the hidden "Create Tag" check box.
    bool OnInitDialog() override;
    /// Topic 17101 for module type 1, 17102 for type 2; nothing for others.
    void OnHelp() override;
    void OnCreateTagClicked();

    /// "OR%d" of the OR base plus the word offset.
    [[nodiscard]] std::string GetOutputRegisterName(int32_t offset) const;
    /// "IR%d" of the IR base plus the word offset.
    [[nodiscard]] std::string GetInputRegisterName(int32_t offset) const;
    /// What the module tag creation needs of the sheet.
    [[nodiscard]] CCounterModuleTagSource GetTagSource() const;
    [[nodiscard]] wxCheckBox* CreateTagBox() const { return m_pCreateTag; }

    CLadCounterParameters m_params;
    int32_t m_nModuleType;
    int32_t m_nIRBase = 0;
    int32_t m_nORBase = 0;
    int32_t m_nModuleNumber = 0; ///< the module's position, 0-based
    int m_bCreateTag = 0;

private:
    wxCheckBox* m_pCreateTag = nullptr;
};

/// How the counter module sheet is run: modally unless a test installs its
/// own runner (returns the previous one). True for OK.
using CLadCounterSheetRunner = std::function<bool(CLadCounterSheet& sheet)>;
CLadCounterSheetRunner SetLadCounterSheetRunner(CLadCounterSheetRunner runner);

/// The module's setup parameters: "Counter module configuration" of the
/// module type on a copy of params, with the module's IR and OR bases and
/// its 0-based position. OK copies the set back into params and returns
/// true; createTag then tells whether the sheet's "Create Tag" box was set.
bool RunLadCounterSheet(wxWindow* parent, int32_t moduleType, CLadCounterParameters& params, int32_t irBase,
                        int32_t orBase, int32_t moduleNumber, bool* createTag = nullptr);
