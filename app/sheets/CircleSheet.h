#pragma once
// The common property sheet in which every screen object, global object and
// ladder instruction is edited. A sheet kind (1 to 97) chooses its caption
// and its pages, in tab order, from one table; the pages are found by their
// class names in a registry that the subsystems owning them fill at start-up.
//
// Registering a page class (the ladder pages, the screen object pages):
//
//     RegisterCirclePage<CLadTimerCounterPage>("CLadTimerCounterPage");
//
// where the page class derives from CCircleSheetPage and is constructed
// with the sheet's book window as its parent. From then on every sheet kind
// whose row names that class shows the page in its place. Pages whose
// class is not registered yet are left out of their rows; a kind none of
// whose pages is registered opens nothing (RunModal answers IDCANCEL
// without showing a window, and nothing is reported).
//
// Running a sheet (the opener's side): construct it with the kind's caption
// and kind, give the pages what they edit (FindPage<T>()), RunModal; on
// IDOK keep the edit, on any other result restore the scratch copy. Tags the
// pages create go into the sheet's working tag list, which RunModal copies
// to the project tag list only on IDOK.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/IdSheet.h"
#include "tags/TagDialogUtilities.h"

class CCircleSheet;
class CTagControl;
class wxButton;

/// The base of every page of the common property sheet.
class CCircleSheetPage : public plat::ui::IdSheetPage {
public:
    CCircleSheetPage(wxWindow* book, int dialogId, std::string title);

    [[nodiscard]] CCircleSheet* GetCircleSheet() const;
    /// The sheet's working tag list (null outside a sheet).
    [[nodiscard]] CTagDialogUtilities* GetTagUtil() const;
    /// A tag control of the page, switched with EnableTagNotifications.
    void RegisterTagControl(CTagControl* control);
    /// Sets the notification flag of the page's tag controls; pages that
    /// keep a flag of their own for their tag combos override it as well.
    virtual void EnableTagNotifications(uint8_t enable);
    /// Shows the instruction help of the ladder element the page edits;
    /// false when the page edits none.
    virtual bool ShowElementHelp() { return false; }
    /// "Simulate Press": shows the edited object in its other state.
    virtual void OnSimulatePress() {}

    /// The class name the page was registered under.
    [[nodiscard]] const std::string& GetPageClassName() const { return m_strClassName; }

private:
    friend class CCircleSheet;
    std::vector<CTagControl*> m_tagControls;
    std::string m_strClassName;
};

/// Creates a page with the sheet's book window as parent.
using CCirclePageFactory = std::function<CCircleSheetPage*(wxWindow* book)>;
/// Registers (or, with an empty factory, removes) the page class.
void RegisterCirclePage(const std::string& className, CCirclePageFactory factory);
template <class Page>
void RegisterCirclePage(const std::string& className)
{
    RegisterCirclePage(className, [](wxWindow* book) -> CCircleSheetPage* { return new Page(book); });
}
[[nodiscard]] bool IsCirclePageRegistered(const std::string& className);

/// One row of the kinds table.
struct CCircleSheetKind {
    int32_t kind;
    uint32_t captionId;       ///< 0: the opener passes its own caption
    const char* caption;      ///< the text of captionId, or the fixed caption
    uint32_t altCaptionId;    ///< the caption of the Unicode-text variant, or 0
    const char* altCaption;
    std::array<const char*, 5> pages;  ///< class names in tab order, then null
};
inline constexpr int32_t kCircleSheetKindCount = 97;
/// The row of a kind, or null outside 1 to 97.
[[nodiscard]] const CCircleSheetKind* FindCircleSheetKind(int32_t kind);
/// Registers the captions of the kinds table (owner "sheets").
void RegisterCircleSheetStrings();

/// What the sheet asks of the application, which registers it.
struct CCircleSheetServices {
    /// The command "Setup", "Message Database...", run while the sheet stays open.
    std::function<void()> messageDatabase;
    /// The program language is Spanish.
    std::function<bool()> spanishLanguage;
};
void SetCircleSheetServices(CCircleSheetServices services);

class CCircleSheet : public plat::ui::IdSheet {
public:
    static constexpr int kIdSimulatePress = 325;
    static constexpr int kIdMessageDatabase = 326;
    /// The help topic of pages that have no instruction help.
    static constexpr uint32_t kLadderHelpContext = 131659;
    static constexpr uint32_t kInformationHelpContext = 16111;

    CCircleSheet(uint32_t captionId, wxWindow* parent, int startPage, int32_t sheetKind, uint8_t sheetHelp);
    CCircleSheet(const std::string& caption, wxWindow* parent, int startPage, int32_t sheetKind, uint8_t sheetHelp);

    /// Loads the working tag list, stores the kind and adds its pages.
    void AddPagesForKind(int32_t sheetKind);
    /// Shows the sheet modally and commits the working tag list on IDOK; a
    /// kind without pages shows nothing and answers IDCANCEL.
    int RunModal();
    /// The end of RunModal after the sheet has closed with the result.
    int CompleteModal(int result);
    void EnableTagNotifications(uint8_t enable);

    [[nodiscard]] int32_t GetSheetKind() const { return m_nSheetKind; }
    [[nodiscard]] CTagDialogUtilities& GetTagUtil() { return m_TagUtil; }
    [[nodiscard]] CCircleSheetPage* FindPage(const std::string& className) const;
    template <class Page>
    [[nodiscard]] Page* FindPage() const
    {
        for (int i = 0; i < GetPageCount(); ++i)
            if (auto* page = dynamic_cast<Page*>(GetPage(i)))
                return page;
        return nullptr;
    }
    [[nodiscard]] wxButton* GetExtraButton() const { return m_btnExtra; }

    bool OnInitDialog() override;
    void OnHelp() override;
    void OnCancelStarting() override { EnableTagNotifications(0); }
    void OnActivateApp(bool active) override { EnableTagNotifications(active ? 1 : 0); }
    void OnSimulatePress();
    void OnMessageDatabase();

    uint8_t m_bSheetHelp = 0;

private:
    void ShowHelpContext(uint32_t contextId);
    [[nodiscard]] bool ShowPageElementHelp(int index);

    CTagDialogUtilities m_TagUtil;
    wxButton* m_btnExtra = nullptr;
    int32_t m_nSheetKind = 0;
};
