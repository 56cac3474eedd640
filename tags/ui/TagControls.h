#pragma once
// The tag selector controls of every page and entry dialog. CTagComboBox is
// a combo box whose items are tags (name on the left, data type on the
// right, the bound tag in bold, tags it may not offer removed). CTagControl
// binds a page's tag combos to the page's tag-ID variables and operand
// kinds: it fills them, keeps the variables and the use counts of the
// page's working tag list in step as the user picks or types, resolves
// typed names (finding or creating the tag), completes typed names and
// checks the bindings when the page is left.
//
// A page calls Init in its OnInitDialog, fills one entry per combo (the
// arrays are public, or BindCombo does it), calls FillAllTagCombos from
// OnSetActive and OnKillActive from its own OnKillActive. The control hears
// the combos' events itself; OnCommand is the one place they go through, so
// a test can send a notification directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/odcombo.h>

class CTagDialogUtilities;
class CTagList;
class CTagControl;
class wxItemContainer;
class wxTextEntry;

/// The combo notifications the control handles.
enum TagComboNotify : int {
    TAG_CBN_SETFOCUS = 3,
    TAG_CBN_KILLFOCUS = 4,
    TAG_CBN_EDITCHANGE = 5,
    TAG_CBN_EDITUPDATE = 6,
    TAG_CBN_SELCHANGE = 1,
};

class CTagComboBox : public wxOwnerDrawnComboBox {
public:
    CTagComboBox() = default;
    CTagComboBox(wxWindow* parent, int id, const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, int id, const wxSize& size = wxDefaultSize);

    /// A tag the combo may list: every tag when no types are set; ASCII
    /// strings shorter than the control's minimum length never.
    [[nodiscard]] bool IsTagAllowed(const CTagList* tag) const;
    /// The data type's short name ("BIT", "S16", ...), or with details on
    /// the address text and short name as "%10s %6s".
    [[nodiscard]] std::string GetTagDetailText(const CTagList* tag) const;
    /// Refills the combo when the set of types really changes.
    void SetAllowedDataTypes(std::vector<uint32_t> types);
    /// One type, or 255 for every type.
    void SetAllowedDataType(uint32_t dataType);
    [[nodiscard]] const std::vector<uint32_t>& GetAllowedDataTypes() const { return m_arrAllowedTypes; }
    /// The dropped list's width for the widest item.
    void AdjustDroppedWidth();

    /// The tag of an item, or null.
    [[nodiscard]] CTagList* GetItemTag(int item) const;
    /// The bound tag (the owner control's variable holds its ID).
    [[nodiscard]] bool IsCurrentTag(const CTagList* tag) const;

    bool m_bItemsChanged = true;
    CTagControl* m_pOwnerControl = nullptr;
    int m_nIndex = -1;
    uint8_t m_bDetails = 0;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;
    void DoDeleteOneItem(unsigned int n) override;

private:
    std::vector<uint32_t> m_arrAllowedTypes;
};

/// The items and text of a tag combo (a CTagComboBox or a plain combo box).
[[nodiscard]] wxItemContainer* TagComboItems(wxWindow* combo);
[[nodiscard]] wxTextEntry* TagComboText(wxWindow* combo);
/// The combo's text: its edit text, else the selected item's.
[[nodiscard]] std::string GetTagComboText(wxWindow* combo);

/// Adds the tag when the combo may offer it for the kind; its index or -1.
int AddTagToCombo(const CTagDialogUtilities& access, wxWindow* combo, CTagList* tag, uint32_t selectedTagId,
                  int operandKind);
/// Refills the combo with the local tags it may offer and selects the one
/// with the ID.
bool FillTagCombo(const CTagDialogUtilities& access, wxWindow* combo, uint32_t selectedTagId, int operandKind);
/// The data type combo of the kind, with the type selected (data types by
/// their symbolic names, the code as item data).
void FillDataTypeCombo(wxWindow* combo, int dataType, int operandKind);
[[nodiscard]] uint8_t GetDataTypeFromCombo(wxWindow* combo);
[[nodiscard]] bool IsStringTypeInCombo(wxWindow* combo);

/// Makes the page of the control the active page of its sheet, then
/// focuses the control.
void ActivateControlPage(wxWindow* control);

/// Keeps the first of the text's length-prefixed fields ("%02d" and the
/// field) and puts the given field after it the same way.
void ReplaceSecondLengthField(std::string& text, const std::string& field);

class CTagControl {
public:
    CTagControl() = default;
    virtual ~CTagControl();
    CTagControl(const CTagControl&) = delete;
    CTagControl& operator=(const CTagControl&) = delete;

    /// False (nothing allocated) for a count below 1.
    bool Init(wxWindow* owner, int count, CTagDialogUtilities* tagUtil);
    /// One entry of the arrays.
    void BindCombo(int index, uint32_t* tagId, int operandKind, wxWindow* combo, std::string caption);
    uint8_t SetNotificationsEnabled(uint8_t enable);

    void FillAllTagCombos();
    /// A notification of the combo with the id: 2 a tag was selected or a
    /// typed name resolved (for comboOfInterest, when given), 0 a typed name
    /// could not be resolved, 1 nothing of that kind.
    int OnCommand(int comboId, int notifyCode, uint8_t* pageFlag = nullptr, wxWindow* comboOfInterest = nullptr);
    /// 0: the page must not be left; 1 nothing to do; 2 resolved.
    int OnKillActive(uint8_t quiet = 0);
    /// A right-button press on the combo: resolves its text, opening the tag
    /// entry dialog; true when the combo now holds a tag.
    bool OnComboRightDown(int index, const uint32_t* tagIdOfInterest = nullptr);
    /// A key pressed in the combo: Delete and Backspace stop completion.
    void OnComboKeyDown(int index, int keyCode);

    bool ValidateTag(int index, bool showMessage);
    bool ValidateAllTags();
    bool ValidateAnyTag(const std::string& message);
    bool ValidateAnyTagOrError(uint32_t stringId);
    bool ValidateTagAccess(int index);
    bool ValidateAllTagAccess();
    [[nodiscard]] int GetFirstTagValueClass() const;
    bool CheckFirstTagValueClass(int dataType, uint32_t stringId);
    bool CheckCommonValueClass(uint32_t stringId);
    void UpdateToolTip(int index);
    void CreateToolTips();
    int ResolveTypedTag(int index, bool edit);
    int OnSelChange(int index);
    int OnKillFocus(int index);

    [[nodiscard]] int IndexOfCombo(const wxWindow* combo) const;
    /// Told of every result of a combo notification the control handled.
    std::function<void(int index, int notifyCode, int result)> m_fnNotified;

    // Per combo, m_nCount entries.
    std::vector<uint32_t*> m_ppTagIds;
    std::vector<int32_t> m_pnOperandKinds;
    std::vector<wxWindow*> m_ppCombos;
    std::vector<std::string> m_pCaptions;
    std::vector<uint8_t> m_pNewStringLengths;
    std::vector<uint8_t> m_pMinStringLengths;
    int32_t m_nCount = 0;
    uint8_t m_bNotify = 1;
    int32_t m_nEditIndex = -1;
    uint8_t m_bToolTipsCreated = 0;
    uint8_t m_bAutoComplete = 1;
    wxWindow* m_pOwner = nullptr;
    CTagDialogUtilities* m_pTagUtil = nullptr;

private:
    [[nodiscard]] bool IsIndex(int index) const { return index >= 0 && index < m_nCount; }
    [[nodiscard]] uint32_t TagIdOf(int index) const;
    void BindEvents(int index);
    int OnEditUpdate(int index);
    int CompleteTypedText(int index);

    std::vector<bool> m_bound;
    bool m_bCompleting = false;
    // The combos' handlers hold it weakly: a combo outlives its binder when a
    // page's members go before its child windows, and its last focus change
    // must not reach the binder then.
    std::shared_ptr<char> m_liveToken = std::make_shared<char>();
};
