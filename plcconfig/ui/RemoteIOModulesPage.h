#pragma once
// The IO modules of the PLC's base: the page "Select I/O Modules and
// Location" of the "IO Configuration" sheet, which lists the positions of
// the base with their modules, and the modeless "Modules" entry dialog in
// which one position gets its module type and start addresses. The page and
// the dialog work on copies: the page on its own modules and tag list (OK
// stores them into the system attributes and the project), the dialog on a
// copy of the page's tag list (Apply writes it back to the page).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/IdDialog.h"
#include "platform/ui/IdSheet.h"
#include "platform/ui/QvInPlaceEdit.h"
#include "plcconfig/RemoteIOModule.h"
#include "tags/TagDialogUtilities.h"

class wxListCtrl;
class CLadSystemAttr;
class CLadOptionsSheet;
class CLadRemoteIOModulesPage;
class CLadOmbrelRemoteIOModuleEntryDlg;
class CCreateTagDlg;

/// Whether adding, moving and deleting modules keeps their IO tags in line
/// (the automatic IO tag option); on by default.
[[nodiscard]] bool& AutomaticIOTagOption();

/// The start address combos of one address range of the entry dialog
/// (dialog 881; 882 for the two ranges of a type-16 module).
class CLadIOModuleAddrDlg : public plat::ui::IdPage {
public:
    static constexpr int kIdInputStart = 2235, kIdOutputStart = 1031, kIdInputEnd = 1000, kIdOutputEnd = 1001;
    /// 0: a module without second range; 1: the first range of a type-16
    /// module; 2: its second range.
    CLadIOModuleAddrDlg(wxWindow* parent, CLadOmbrelRemoteIOModuleEntryDlg& owner, int kind);

    /// Fills both combos for the record the kind names and selects its starts.
    void FillCombos();
    /// The selected starts into the module (the second starts for kind 2);
    /// false, with "Invalid input address" or "Invalid output address", when
    /// a side with points has no selection.
    bool ReadStarts(CLadRemoteIOModule& module, bool showMessage) const;
    void OnStartChanged(bool input);
    /// The end texts of the selected starts.
    void ShowEnds();

    [[nodiscard]] int Kind() const { return m_nKind; }

private:
    /// The module whose range this dialog shows: the record, or its second range.
    [[nodiscard]] std::unique_ptr<CLadRemoteIOModule> RangeModule(const CLadRemoteIOModule& record) const;
    void FillCombo(bool input, const CLadRemoteIOModule& range);
    [[nodiscard]] int StartOf(bool input, bool& ok) const;

    CLadOmbrelRemoteIOModuleEntryDlg& m_owner;
    int m_nKind;
    int m_nInputSel = -1;
    int m_nOutputSel = -1;
};

/// The preview of a module's IO tags (inputs first): their names and the
/// data type of unused 16-bit register tags can be edited.
class CIOTagListCtrl : public plat::ui::CQvListCtrl {
public:
    explicit CIOTagListCtrl(CLadOmbrelRemoteIOModuleEntryDlg& owner);
    void ShowTags(const std::vector<CTagList*>& inputs, const std::vector<CTagList*>& outputs);
    uint8_t GetCellEditKind(long row, int& column) override;
    /// Names keep their module prefix and stay unique.
    bool ValidateCellText(long row, int column, const std::string& text) override;
    void OnCellTextChanged(long row, int column, const std::string& text) override;
    [[nodiscard]] CTagList* RowTag(long row) const;

private:
    void ShowRow(long row);

    CLadOmbrelRemoteIOModuleEntryDlg& m_owner;
    std::vector<CTagList*> m_rows;
};

/// What the setup of a high-speed counter module gets and gives back.
struct CCounterModuleSetup {
    std::string caption = "Counter module configuration";
    /// The catalogue's setup value of the module (its parameter block size).
    int32_t setupValue = 0;
    /// A copy of the module's set; copied back into the module after OK.
    CLadCounterParameters params;
    int32_t inputStart = 0;
    int32_t outputStart = 0;
    int32_t position = 0;  ///< 0-based
    /// Set by the sheet: its "Create Tag" choice and its counter kind
    /// (below 2 one counter, else two), read after OK.
    bool createTag = false;
    int32_t counterKind = 0;
};
/// Runs the counter module sheet modally over the setup; true for OK. The
/// counter module sheet unless a test installs its own. Returns the previous
/// runner.
using CCounterModuleSetupRunner = std::function<bool(wxWindow* parent, CCounterModuleSetup& setup)>;
CCounterModuleSetupRunner SetCounterModuleSetupRunner(CCounterModuleSetupRunner runner);

/// The modeless "Modules" dialog (714) of the IO modules page.
class CLadOmbrelRemoteIOModuleEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 714;
    static constexpr int kIdModuleCombo = 2532, kIdPosition = 2407, kIdApply = 2236, kIdSetup = 2537,
                         kIdTagList = 1653, kIdAddressGroup = 1312;
    static constexpr int kMaxPositions = 7;

    /// With an owner page the page's tag list is the target; otherwise the project's.
    CLadOmbrelRemoteIOModuleEntryDlg(wxWindow* parent, CLadRemoteIOModulesPage* ownerPage);
    ~CLadOmbrelRemoteIOModuleEntryDlg() override;

    /// The caller's modules (one per position) and the position to edit (-1: add).
    void SetWorkingList(CLadRemoteIOModuleList* list) { m_pWorkingList = list; }
    void SetPosition(int position) { m_nPosition = position; }
    [[nodiscard]] int GetPosition() const { return m_nPosition; }

    bool OnInitDialog() override;
    /// Loads another position (the page's selection changed).
    void Retarget(int position);
    void OnModuleChosen();
    /// "Apply Changes"; false when it was refused.
    bool OnApplyButton();
    /// "Click to define setup parameters": the parameter dialog of a
    /// thermocouple, PWM or counter module on a copy of its set.
    void OnSetupParameters();
    /// The close button: tells the page and goes.
    void OnCancel() override;
    /// The owner page is going: the dialog no longer reports to it.
    void DetachOwner() { m_pOwnerPage = nullptr; }

    /// The record under edit and the preview, for the address dialogs.
    [[nodiscard]] CLadRemoteIOModule& Record() { return m_record; }
    [[nodiscard]] const CLadRemoteIOModuleList& WorkingList() const { return *m_pWorkingList; }
    void RunTagPreview();
    /// The tags of the preview, inputs first.
    [[nodiscard]] const std::vector<CTagList*>& PreviewInputTags() const { return m_inputTags; }
    [[nodiscard]] const std::vector<CTagList*>& PreviewOutputTags() const { return m_outputTags; }
    [[nodiscard]] CTagDialogUtilities& TagAccess() { return m_tagAccess; }
    [[nodiscard]] const std::vector<CLadIOModuleAddrDlg*>& AddressDialogs() const { return m_addressDialogs; }
    [[nodiscard]] CIOTagListCtrl& TagList() const { return *m_pTagList; }
    /// A message box from inside the dialog; the page stays disabled meanwhile.
    int Message(const std::string& text, uint32_t type) const;

private:
    void LoadPosition();
    void FillModuleCombo();
    void RebuildAddressDialogs();
    /// The record with the starts the address dialogs select.
    bool ReadAddressDialogs(CLadRemoteIOModule& module, bool showMessage) const;
    [[nodiscard]] int FreeAddPosition() const;
    /// The module kind's tags through the create-tags dialog, then kept in
    /// the dialog's and the page's tag lists.
    void CreateModuleTags(CCreateTagDlg& dialog);
    [[nodiscard]] int ConfiguredCount() const;

    CLadRemoteIOModulesPage* m_pOwnerPage;
    CLadRemoteIOModuleList* m_pWorkingList = nullptr;
    int m_nPosition = -1;
    bool m_bAdding = false;
    CLadRemoteIOModule m_record;
    CLadRemoteIOModule m_loadedBackup;
    CLadRemoteIOModule m_appliedBackup;
    std::unique_ptr<CLadRemoteIOModule> m_lastPreviewed;
    bool m_bSuppressPreview = false;
    CTagDialogUtilities m_tagAccess;
    std::vector<CTagList*> m_inputTags;
    std::vector<CTagList*> m_outputTags;
    std::vector<CLadIOModuleAddrDlg*> m_addressDialogs;
    wxWindow* m_pAddressArea = nullptr;
    CIOTagListCtrl* m_pTagList = nullptr;
};

/// The page "Select I/O Modules and Location" (dialog 462).
class CLadRemoteIOModulesPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 462;
    static constexpr int kIdBaseCombo = 2401, kIdPicture = 2403, kIdList = 2404, kIdCount = 2405, kIdLimit = 2406,
                         kIdAddEdit = 2408, kIdDelete = 2409, kIdMoveUp = 2410, kIdMoveDown = 2411,
                         kIdAutoConfigure = 4118;
    static constexpr int kMenuAddEdit = 33001, kMenuDelete = 33002;
    static constexpr int kPositionCount = 7;

    CLadRemoteIOModulesPage(wxWindow* book, CLadSystemAttr& attributes);
    ~CLadRemoteIOModulesPage() override;

    bool OnInitDialog() override;
    /// The page cannot be left while the entry dialog is open.
    bool OnKillActive() override;
    /// Stores the configured modules into the attributes and the page's tag
    /// list into the project's; false, with the message, refuses.
    bool OnApply() override;

    void OnAddEdit();
    void OnDelete();
    void OnMoveUp() { MoveSelected(-1); }
    void OnMoveDown() { MoveSelected(1); }
    void OnBaseChanged();
    void OnAutoConfigure();
    void OnSelectionChanged();
    void UpdateControls();

    /// The entry dialog applied a record: redraw its row (-1: a new one).
    void OnEntryApplied(int position);
    void OnEntryClosed();

    [[nodiscard]] CLadRemoteIOModuleList& Modules() { return m_modules; }
    [[nodiscard]] CTagDialogUtilities& TagAccess() { return m_tagAccess; }
    [[nodiscard]] CLadOmbrelRemoteIOModuleEntryDlg* EntryDialog() const { return m_pEntryDlg; }
    [[nodiscard]] wxListCtrl& List() const { return *m_pList; }
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void SelectRow(int row, bool only = true);
    [[nodiscard]] int RowCount() const;

private:
    void ShowRows();
    void ShowRow(int row);
    void MoveSelected(int step);
    void RebuildIOTags();
    void ShowContextMenu();
    [[nodiscard]] bool EditLocked() const;

    CLadSystemAttr& m_attributes;
    CLadRemoteIOModuleList m_modules;
    CTagDialogUtilities m_tagAccess;
    CLadOmbrelRemoteIOModuleEntryDlg* m_pEntryDlg = nullptr;
    wxListCtrl* m_pList = nullptr;
    wxWindow* m_pPicture = nullptr;
    int m_nShownBase = 0;
    bool m_bAutoConfiguring = false;
};

/// How the "IO Configuration" sheet is run: modally unless a test installs
/// its own runner (returns the previous one). True for OK.
using CIOConfigurationSheetRunner = std::function<bool(CLadOptionsSheet& sheet)>;
CIOConfigurationSheetRunner SetIOConfigurationSheetRunner(CIOConfigurationSheetRunner runner);

/// "I/O Configuration...": the "IO Configuration" sheet over the attributes
/// through CLadSystemAttr::EditIOConfiguration; true for OK (the caller
/// marks the attributes modified).
bool EditIOConfigurationSheet(wxWindow* parent, CLadSystemAttr& attributes);
