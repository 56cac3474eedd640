#pragma once
// The tab control of the EtherNet/IP dialogs and the base of their tab
// pages. The control owns its pages, can put an enable check box on each
// tab and colours connection tabs by their kind. Deleting a tab is asked of
// the parent first, then told to it; check box changes are posted to the
// page and the parent. The dialogs speak through CEipMessageEvent, one event
// type carrying the message number and its two arguments.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/panel.h>

#include "platform/ui/IdControls.h"
#include "tags/ui/TagControls.h"

class wxButton;
class wxCheckBox;
struct CEIP_Device;
class CTagDialogUtilities;

// The dialogs' own message numbers.
enum : int {
    WM_EIP_DATA_SIZE_CHANGED = 2524,
    WM_EIP_GET_ASSEMBLY = 2525,
    WM_EIP_SET_ASSEMBLY = 2526,
    WM_EIP_DELETE_TAB = 2527,
    WM_EIP_TAB_CHECKED = 2528,
    // The tab control's notifications to its parent: the active tab is about
    // to change (wParam the new tab; a nonzero reply refuses), and has changed.
    EIP_TAB_ACTIVE_CHANGING = 2600,
    EIP_TAB_ACTIVE_CHANGED = 2601,
};

class CEipMessageEvent : public wxEvent {
public:
    CEipMessageEvent(int message = 0, intptr_t wParam = 0, intptr_t lParam = 0);
    [[nodiscard]] wxEvent* Clone() const override { return new CEipMessageEvent(*this); }

    int m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
    long m_result = 0;  ///< the handler's reply
};
wxDECLARE_EVENT(EVT_EIP_MESSAGE, CEipMessageEvent);

/// Handles the message at once; the handler's reply, 0 when none handled it.
long SendEipMessage(wxWindow* target, int message, intptr_t wParam, intptr_t lParam);
/// Queues the message for the target's next event round.
void PostEipMessage(wxWindow* target, int message, intptr_t wParam, intptr_t lParam);

class CEIP_MFCTabCtrl : public wxPanel {
public:
    static constexpr int kControlId = 1;
    static constexpr int kFirstCheckBoxId = 2529;
    static constexpr int kDeviceVariant = 3;
    static constexpr int kConnectionVariant = 4;
    /// The prefix that leaves room for a tab's check box.
    static constexpr const char* kCheckBoxRoom = "     ";

    CEIP_MFCTabCtrl() = default;
    ~CEIP_MFCTabCtrl() override;
    bool Create(const wxRect& rect, wxWindow* parent, int variant);

    /// Appends a tab for the page (a child of this control), shown when it
    /// becomes active. In check-box mode its box gets the state.
    void AddTab(wxWindow* page, const std::string& label, bool checked);
    /// Asks the parent, removes the tab, destroys its page and tells the
    /// parent; the parent's last answer, 0 when it refused. -1: the active tab.
    int RemoveTab(int index);
    void SetTabChecked(int index, bool checked);
    [[nodiscard]] bool IsTabChecked(int index) const;
    void SetCloseButtonTip(const std::string& text);
    void EnableActiveTabCloseButton(bool enable);

    /// The tab's background: invalid (no colour) outside the tabs.
    [[nodiscard]] wxColour GetTabBkColor(int index) const;

    [[nodiscard]] int GetTabsNum() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] int GetActiveTab() const { return m_nActive; }
    /// Asks the parent first; false when it refused or the index is none.
    bool SetActiveTab(int index);
    [[nodiscard]] wxWindow* GetTabWnd(int index) const;
    /// The label without the check box's room.
    [[nodiscard]] std::string GetTabLabel(int index) const;
    void SetTabLabel(int index, const std::string& label);
    [[nodiscard]] wxCheckBox* GetTabCheckBox(int index) const;
    [[nodiscard]] wxButton* GetCloseButton() const { return m_pClose; }
    [[nodiscard]] wxWindow* GetTabStrip() const { return m_pStrip; }
    /// The strip's arrows, shown while the tabs do not fit.
    [[nodiscard]] wxButton* GetScrollButton(bool right) const { return right ? m_pScrollRight : m_pScrollLeft; }
    /// The tab's rectangle in the strip.
    [[nodiscard]] wxRect GetTabRect(int index) const;

    /// Set right after Create by the connection tab and the explicit-message page.
    bool m_bCheckBoxMode = false;

private:
    void OnCheckBoxCommand(int id);
    void LayoutTabs();
    void ScrollTabs(int step);
    void EnsureTabVisible(int index);
    void LayoutPages();
    void PaintStrip();
    void OnStripClick(const wxPoint& point);

    wxPanel* m_pStrip = nullptr;
    wxButton* m_pClose = nullptr;
    wxButton* m_pScrollLeft = nullptr;
    wxButton* m_pScrollRight = nullptr;
    int m_nFirstVisible = 0;  ///< the first tab in view
    int m_nVisibleRight = 0;  ///< where the buttons begin
    std::vector<wxWindow*> m_pages;
    std::vector<wxCheckBox*> m_checkBoxes;
    std::vector<std::string> m_labels;  ///< as shown on the tabs
    std::vector<wxRect> m_tabRects;
    int m_nActive = -1;
    int m_nVariant = kDeviceVariant;
};

/// The base of the device dialog's tab pages. Until a page is first shown,
/// its operations answer from the records of the edit copy.
class CEIP_TabDlgCommon : public plat::ui::IdControls<wxPanel> {
public:
    enum Kind : int { kOtherKind = 0, kImplicitConnection = 1, kExplicitConnection = 2 };

    CEIP_TabDlgCommon(wxWindow* parent, CEIP_Device* device, CTagDialogUtilities* tags);

    [[nodiscard]] virtual int GetKind() const { return kOtherKind; }
    /// The number of assemblies the tab defines; its fields are added.
    virtual int CountAssemblies(int& fieldCount) { (void)fieldCount; return 0; }
    virtual void CollectInstances(std::vector<uint8_t>& instances, bool onlyEnabled) { (void)instances; (void)onlyEnabled; }
    virtual void ApplyTab() {}
    /// The tab's first input error, empty when valid; focus names the control.
    virtual std::string ValidateTab(wxWindow*& focus, std::set<uint8_t>& usedInstances)
    {
        (void)focus;
        (void)usedInstances;
        return {};
    }
    /// The tab control shows the page: the first time it fills its controls.
    void OnTabShown();
    [[nodiscard]] bool IsDisplayed() const { return m_bDisplayed; }

    CEIP_Device* m_pDevice;
    CTagDialogUtilities* m_pTags;
    CTagControl m_tagControl;

protected:
    virtual void LoadControls() {}
    /// Later showings.
    virtual void RefreshControls() { m_tagControl.FillAllTagCombos(); }

private:
    bool m_bDisplayed = false;
};

/// Disables every child that is not static text (nothing for null).
void DisableNonStaticChildren(wxWindow* window);
