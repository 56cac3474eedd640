/*
 * Implements the common property sheet. A kinds table maps each sheet kind to a caption and up to
 * five page class names, and a registry maps class names to factories that the subsystems fill.
 * Building a sheet loads the working tag list, then creates one page per registered class in the
 * kind's row and tags each page with its class name, so FindPage and the help and Simulate Press
 * handlers can find it again. RunModal shows the sheet only when at least one page was added, and
 * saves the working tags only on IDOK. Application services are stored through
 * SetCircleSheetServices and are optional; a missing one counts as absent.
 */
#include "app/sheets/CircleSheet.h"

#include <algorithm>
#include <map>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/window.h>

#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "plclib/Strivel.h"
#include "tags/ui/TagControls.h"

namespace {

// The kinds table: caption and pages in tab order. Kinds 6, 52, 64 and 86
// have no pages.
const std::array<CCircleSheetKind, kCircleSheetKindCount> kCircleSheetKinds{{
    {1, 2836, "Circle", 0, "", {"CCirclePage"}},
    {2, 2837, "Rectangle", 0, "", {"CRectanglePage"}},
    {3, 2765, "Buttons", 0, "", {"CPushButtonPage", "CProtectionPage", "CDetailPage"}},
    {4, 2767, "Indicator Button", 0, "", {"CIndicatorPage", "CProtectionPage", "CDetailPage"}},
    {5, 2781, "Numeric Entry", 0, "", {"CNumericEntryPage", "CScaling", "CNumericEntryNotificationPage", "CProtectionPage", "CDetailPage"}},
    {6, 0, "", 0, "", {}},
    {7, 2769, "Indicator Light", 0, "", {"CIndicatorLightPage", "CDetailPage"}},
    {8, 2795, "Static Text", 0, "", {"CStaticText"}},
    {9, 2835, "Line", 0, "", {"CLinePage"}},
    {10, 2824, "Radio Buttons", 0, "", {"CRadioButtonGeneralPage", "CProtectionPage", "CDetailPage"}},
    {11, 2771, "Numeric Display", 0, "", {"CNumericDisplayPage", "CScaling", "CDetailPage"}},
    {12, 2779, "Switches", 0, "", {"CSwitchesPage", "CProtectionPage", "CDetailPage"}},
    {13, 2849, "Step Switch", 0, "", {"CStepSwitchGeneralPage", "CProtectionPage", "CDetailPage"}},
    {14, 2830, "Tri-state Switch", 0, "", {"CTriStateSwitchPage", "CProtectionPage", "CDetailPage"}},
    {15, 2789, "Recipe", 0, "", {"CRecipeGeneralPage", "CRecipeTagsPage", "CProtectionPage", "CDetailPage"}},
    {16, 2815, "Thumbwheel", 0, "", {"CThumbWheelPage", "CProtectionPage", "CDetailPage"}},
    {17, 2797, "Trigger Text", 0, "", {"CTriggeredTextPage", "CDetailPage"}},
    {18, 2801, "LookUp Text", 0, "", {"CLookupTextPage", "CDetailPage"}},
    {19, 2799, "Dynamic Text", 0, "", {"CAscciTextPage", "CDetailPage"}},
    {20, 2785, "Analog Clock", 0, "", {"CAnalogPage", "CDetailPage"}},
    {21, 2783, "Digital Clock", 0, "", {"CDigitalGeneralPage", "CDetailPage"}},
    {22, 2843, "Meter", 0, "", {"CGeneralMeterPage", "CAlarmsPage", "CBargraphDigitalDisplayPage", "CScaling", "CDetailPage"}},
    {23, 2845, "Bar Graph", 0, "", {"CBarGraphPage", "CBargraphDigitalDisplayPage", "CScaling", "CDetailPage"}},
    {24, 2826, "Line Graph", 0, "", {"CLineGraphPage", "CLineGraphPenPage", "CLineGraphXYAxisPage", "CDetailPage"}},
    {25, 2805, "PID FacePlate", 0, "", {"CPIDFacePlatePage", "CPIDFacePlateLegendsPage", "CDetailPage"}},
    {26, 2813, "Dynamic Bitmap", 1046, "Unicode Indicator Light", {"CDynamicBitmapPage", "CDetailPage"}},
    {27, 2787, "Change Screen", 0, "", {"CChangScreenPage", "CProtectionPage", "CDetailPage"}},
    {28, 2811, "Alarm History", 0, "", {"CAlarmHistoryPage", "CProtectionPage", "CDetailPage"}},
    {29, 2817, "Text Entry", 0, "", {"CTextEntryPage", "CProtectionPage", "CDetailPage"}},
    {30, 2838, "Arc", 0, "", {"CArcPage"}},
    {31, 2839, "Pie", 0, "", {"CPiePage"}},
    {32, 2821, "Select Language", 0, "", {"CSelectLanguagePage", "CProtectionPage", "CDetailPage"}},
    {33, 2942, "Increment Decrement Hour", 0, "", {"CIncrementDecrementHourPage", "CProtectionPage", "CDetailPage"}},
    {34, 2944, "Activate Screen Saver", 0, "", {"CActivateScreenSaverPage", "CProtectionPage", "CDetailPage"}},
    {35, 2946, "Adjust Contrast", 0, "", {"CAdjustContrastPage", "CProtectionPage", "CDetailPage"}},
    {36, 2948, "Multi-state Indicator", 0, "", {"CMultiStateIndicatorPage", "CMultiStateIndicatorMsgPage", "CDetailPage"}},
    {37, 2950, "Bitmap Button", 1048, "Unicode Indicator Button", {"CBitmapButtonPage", "CProtectionPage", "CDetailPage"}},
    {38, 2952, "Multi-state Bitmap", 1047, "Unicode Multistate Button", {"CMultiStateBmpPage", "CMultiStateBmpImgPage", "CDetailPage"}},
    {39, 2842, "Frame", 0, "", {"CFramePage"}},
    {40, 2793, "Multi-Function", 0, "", {"CMathLogicPage", "CMathLogicOprPage", "CProtectionPage", "CDetailPage"}},
    {41, 2791, "Report", 0, "", {"CReportPage", "CReportMsgPage", "CProtectionPage", "CDetailPage"}},
    {42, 2846, "Increment/Decrement Value", 0, "", {"CMathLogicPage", "CRestrictedOprPage", "CProtectionPage", "CDetailPage"}},
    {43, 2851, "Multi-Function", 0, "", {"CMultiFunctionPage", "CMathLogicOprPage"}},
    {44, 2773, "Data Acquisition - Table View", 0, "", {"CFifoTablePage", "CDetailPage"}},
    {45, 2775, "Data Acquisition - Frequency Chart", 0, "", {"CFifoFrequencyPage", "CDetailPage"}},
    {46, 2777, "Data Acquisition - Statistics", 0, "", {"CFifoStatsPage", "CDetailPage"}},
    {47, 2850, "Data Acquisition - FIFO", 0, "", {"CFifoPage"}},
    {48, 3504, "Screen List Selector", 0, "", {"CScreenListSelectorPage", "CScreenListSelectorScreenPage", "CProtectionPage", "CDetailPage"}},
    {49, 3564, "ControlList Selector", 0, "", {"CControlListGeneralPage", "CControlListValuesPage", "CProtectionPage", "CDetailPage"}},
    {50, 3590, "Alarm List", 0, "", {"CAlarmListGeneralPage", "CProtectionPage", "CDetailPage"}},
    {51, 3532, "Rerod OVUR", 0, "", {"CPRLSPage", "CDetailPage"}},
    {52, 0, "", 0, "", {}},
    {53, 0, "", 0, "", {"CLadderDisPage"}},
    {54, 0, "", 0, "", {"CLadCompPage"}},
    {55, 0, "", 0, "", {"CLadMathBitwisePage"}},
    {56, 0, "", 0, "", {"CLadNotAbsolutePage", "CLadInstructionHelpPage"}},
    {57, 0, "", 0, "", {"CLadStringBlockPage", "CLadInstructionHelpPage"}},
    {58, 0, "", 0, "", {"CLadSwitchScreenPage"}},
    {59, 0, "", 0, "", {"CLadTimerCounterPage"}},
    {60, 0, "", 0, "", {"CLadJumpLabelPage"}},
    {61, 0, "", 0, "", {"CLadLimitPage"}},
    {62, 0, "", 0, "", {"CLadMoveConstantDataPage", "CLadInstructionHelpPage"}},
    {63, 61448, "Monitor Element", 0, "", {"CMonitorElementPage", "CMonitorElementTaglistPage", "CProtectionPage", "CDetailPage"}},
    {64, 0, "", 0, "", {}},
    {65, 61450, "Monitor Rung", 0, "", {"CMonitorRungPage", "CProtectionPage", "CDetailPage"}},
    {66, 2985, "Information", 0, "", {"CLadPlcStatusPage", "CEIP_PlcStatusPage"}},
    {67, 0, "Data Type (x=y) conversion Instruction", 0, "", {"CLadConversionPage"}},
    {68, 0, "", 0, "", {"CLadOpenPortPage"}},
    {69, 0, "", 0, "", {"CLadSendRecvPortPage"}},
    {70, 1019, "Downtime", 0, "", {"CGlobalDownTimePage"}},
    {71, 1027, "Downtime Table", 0, "", {"CDownTimeTablePage", "CDetailPage"}},
    {72, 3553, "Multiple PRLS", 0, "", {"CMultiplePrlsPage", "CDetailPage"}},
    {73, 1045, "XY Graph", 0, "", {"CXYGraphPage", "CXYGraphXYAxisPage", "CDetailPage"}},
    {74, 0, "", 0, "", {"CLadSubroutinePage"}},
    {75, 0, "", 0, "", {"CLadForPage"}},
    {76, 0, "", 0, "", {"CLadDrumGeneralPage", "CLadDrumOutputsPage"}},
    {77, 0, "", 0, "", {"CLadSendMarqueeGeneralPage", "CLadInstructionHelpPage"}},
    {78, 0, "Number Format Conversion Instruction", 0, "", {"CLadFormatConversionPage", "CLadInstructionHelpPage"}},
    {79, 0, "", 0, "", {"CLadMoveBitPage", "CLadInstructionHelpPage"}},
    {80, 0, "", 0, "", {"CLadModbusMasterPage"}},
    {81, 0, "", 0, "", {"CAdvMathPage"}},
    {82, 0, "", 0, "", {"CLadDataLogPage"}},
    {83, 0, "", 0, "", {"CLadDataLogToFilePage", "CLadInstructionHelpPage"}},
    {84, 0, "", 0, "", {"CLadCompareValuesPage"}},
    {85, 0, "", 0, "", {"CLadAlarmPage"}},
    {86, 0, "", 0, "", {}},
    {87, 0, "", 0, "", {"CLadChangeValuePage"}},
    {88, 0, "", 0, "", {"CLadFindMinMaxPage"}},
    {89, 0, "", 0, "", {"CLadRampGenPage"}},
    {90, 0, "", 0, "", {"CLadScaleLinearPage"}},
    {91, 0, "", 0, "", {"CLadScaleNonLinearPage"}},
    {92, 0, "", 0, "", {"CLadUserDefFaultsPage"}},
    {93, 0, "", 0, "", {"CLadFlasherPage"}},
    {94, 0, "", 0, "", {"CLadStrUnPackPage"}},
    {95, 0, "", 0, "", {"CLadStrPackPage"}},
    {96, 0, "", 0, "", {"CLadMqttPublishPage"}},
    {97, 0, "", 0, "", {"CEIP_ExplicitMsgPage", "CLadInstructionHelpPage"}},
}};

// String ids of the two extra button captions. RegisterCircleSheetStrings registers them along
// with the table captions, and OnInitDialog loads them.
constexpr uint32_t kSimulatePressTextId = 2709;
constexpr uint32_t kMessageDatabaseTextId = 2883;

// Map from class name to factory, created on first use. Registrations made from start-up code in
// other translation units therefore find it already constructed. Keys are unique, so registering a
// name again replaces its factory.
std::map<std::string, CCirclePageFactory>& CirclePageRegistry()
{
    static std::map<std::string, CCirclePageFactory> registry;
    return registry;
}

// The application services, empty until SetCircleSheetServices stores them. Either std::function
// member may stay empty, so callers test it before calling it.
CCircleSheetServices& CircleSheetCommands()
{
    static CCircleSheetServices services;
    return services;
}

bool CircleSheetSpanish()
{
    // False both when no language callback was set and when the callback answers false.
    return CircleSheetCommands().spanishLanguage && CircleSheetCommands().spanishLanguage();
}

bool CircleKindIn(int32_t kind, std::initializer_list<int32_t> kinds)
{
    // Linear search over a short literal list of kinds, used for the kind groups in OnInitDialog,
    // OnSimulatePress and OnHelp.
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

// ---- pages ------------------------------------------------------------------------------

CCircleSheetPage::CCircleSheetPage(wxWindow* book, int dialogId, std::string title)
{
    Create(book, dialogId);
    SetPageTitle(std::move(title));
}

CCircleSheet* CCircleSheetPage::GetCircleSheet() const
{
    // Null when the page is not in a sheet or its sheet is some other IdSheet type.
    return dynamic_cast<CCircleSheet*>(GetSheet());
}

CTagDialogUtilities* CCircleSheetPage::GetTagUtil() const
{
    CCircleSheet* sheet = GetCircleSheet();
    // The pointer refers to the sheet's own member, so it is valid only while the sheet lives.
    return sheet != nullptr ? &sheet->GetTagUtil() : nullptr;
}

void CCircleSheetPage::RegisterTagControl(CTagControl* control)
{
    // Null pointers and controls already listed are ignored, so a control registered twice is
    // still switched only once.
    if (control != nullptr && std::find(m_tagControls.begin(), m_tagControls.end(), control) == m_tagControls.end())
        m_tagControls.push_back(control);
}

void CCircleSheetPage::EnableTagNotifications(uint8_t enable)
{
    // Only controls passed to RegisterTagControl are reached, and they are switched in
    // registration order.
    for (CTagControl* control : m_tagControls)
        control->SetNotificationsEnabled(enable);
}

// ---- registry and table -----------------------------------------------------------------

void RegisterCirclePage(const std::string& className, CCirclePageFactory factory)
{
    // An empty factory erases the name, and AddPagesForKind then leaves that class out of every
    // row. A non-empty factory adds the name or replaces its entry.
    if (factory)
        CirclePageRegistry()[className] = std::move(factory);
    else
        CirclePageRegistry().erase(className);
}

bool IsCirclePageRegistered(const std::string& className)
{
    return CirclePageRegistry().count(className) != 0;
}

const CCircleSheetKind* FindCircleSheetKind(int32_t kind)
{
    // Kinds are 1-based: kind 1 is element 0 and kind 97 is element 96. Zero, negatives and 98 or
    // more give null.
    if (kind < 1 || kind > kCircleSheetKindCount)
        return nullptr;
    return &kCircleSheetKinds[static_cast<size_t>(kind - 1)];
}

void RegisterCircleSheetStrings()
{
    // The entry list is built once, on the first call; later calls register the same list again.
    static const std::vector<plat::StringEntry> entries = [] {
        std::vector<plat::StringEntry> list{{kSimulatePressTextId, "Simulate Press"},
                                            {kMessageDatabaseTextId, "Message Database..."}};
        for (const CCircleSheetKind& row : kCircleSheetKinds) {
            // Rows with caption id 0 add no entry, even those with fixed caption text such as kind
            // 67.
            if (row.captionId != 0)
                list.push_back({row.captionId, row.caption});
            // Only kinds 26, 37 and 38 carry an alternative caption.
            if (row.altCaptionId != 0)
                list.push_back({row.altCaptionId, row.altCaption});
        }
        return list;
    }();
    plat::StringTable::Instance().Register("sheets", entries);
}

void SetCircleSheetServices(CCircleSheetServices services)
{
    // Replaces every service at once; a member left empty disables its feature.
    CircleSheetCommands() = std::move(services);
}

// ---- the sheet --------------------------------------------------------------------------

CCircleSheet::CCircleSheet(uint32_t captionId, wxWindow* parent, int startPage, int32_t sheetKind, uint8_t sheetHelp)
    : CCircleSheet(plat::StringTable::Instance().Load(captionId), parent, startPage, sheetKind, sheetHelp)
{
}

CCircleSheet::CCircleSheet(const std::string& caption, wxWindow* parent, int startPage, int32_t sheetKind,
                           uint8_t sheetHelp)
    : IdSheet(parent, caption, kWithHelp)
{
    // The start page is set before the pages are added, so AddPagesForKind can override it for
    // kind 66.
    SetStartPage(startPage);
    AddPagesForKind(sheetKind);
    m_bSheetHelp = sheetHelp;
    // Both handlers are bound for every kind, but OnInitDialog creates at most one of the two
    // buttons, and for most kinds it creates neither.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSimulatePress(); }, kIdSimulatePress);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMessageDatabase(); }, kIdMessageDatabase);
    Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
        // With sheet help off, the event is skipped so that it goes on to other handlers instead
        // of reaching OnHelp.
        if (m_bSheetHelp != 0)
            OnHelp();
        else
            event.Skip();
    });
}

void CCircleSheet::AddPagesForKind(int32_t sheetKind)
{
    // The working tag list is loaded before any page constructor runs, even for a kind outside the
    // table.
    m_TagUtil.LoadProjectTags();
    m_nSheetKind = sheetKind;
    const CCircleSheetKind* row = FindCircleSheetKind(sheetKind);
    if (row == nullptr)
        return;
    // When a row is shorter than five, its pages array ends in null and the loop stops at the
    // first null. Classes that are not registered, or whose factory returns null, are skipped. Tab
    // order is therefore the table's order minus the missing pages.
    for (const char* className : row->pages) {
        if (className == nullptr)
            break;
        auto found = CirclePageRegistry().find(className);
        if (found == CirclePageRegistry().end())
            continue;
        CCircleSheetPage* page = found->second(GetBookCtrl());
        if (page == nullptr)
            continue;
        // The class name is stored before AddPage so that FindPage by name works for every page
        // added here.
        page->m_strClassName = className;
        AddPage(page);
    }
    // For the Information kind, if some window other than the application's top window is active,
    // the sheet starts on the CEIP_PlcStatusPage tab when that page was added. Otherwise the
    // constructor's start page stays.
    if (sheetKind == 66) {
        wxWindow* active = wxGetActiveWindow();
        wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        if (active != nullptr && active != main)
            if (CCircleSheetPage* page = FindPage("CEIP_PlcStatusPage"))
                SetStartPage(GetPageIndex(page));
    }
}

int CCircleSheet::RunModal()
{
    // A kind with no added pages returns IDCANCEL without entering DoModal, so the project tags
    // are not saved.
    if (GetPageCount() == 0)
        return plat::IDCANCEL;
    return CompleteModal(DoModal());
}

int CCircleSheet::CompleteModal(int result)
{
    // Any result other than IDOK leaves the project tag list untouched, because the working list
    // is not copied to it.
    if (result == plat::IDOK)
        m_TagUtil.SaveProjectTags();
    return result;
}

void CCircleSheet::EnableTagNotifications(uint8_t enable)
{
    // Pages that are not CCircleSheetPage objects are skipped by the cast.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CCircleSheetPage*>(GetPage(i)))
            page->EnableTagNotifications(enable);
}

CCircleSheetPage* CCircleSheet::FindPage(const std::string& className) const
{
    // Returns the first page whose stored class name matches. Pages added outside AddPagesForKind
    // keep an empty name and never match a non-empty one.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CCircleSheetPage*>(GetPage(i)); page != nullptr &&
                                                                       page->GetPageClassName() == className)
            return page;
    return nullptr;
}

bool CCircleSheet::OnInitDialog()
{
    // Simulate Press is offered to the same kinds that OnSimulatePress accepts. Kind 18 gets the
    // message database button instead, with 164 as the third argument when the language is Spanish
    // and 124 otherwise. The buttons are added before the base OnInitDialog runs.
    if (CircleKindIn(m_nSheetKind, {3, 4, 7, 10, 13, 17, 26, 37, 38}))
        m_btnExtra = AddExtraButton(kIdSimulatePress, plat::StringTable::Instance().Load(kSimulatePressTextId), 109);
    else if (m_nSheetKind == 18)
        m_btnExtra = AddExtraButton(kIdMessageDatabase, plat::StringTable::Instance().Load(kMessageDatabaseTextId),
                                    CircleSheetSpanish() ? 164 : 124);
    return IdSheet::OnInitDialog();
}

void CCircleSheet::OnSimulatePress()
{
    // The object page of the kind; the multi-state bitmap's is its second.
    const int index = m_nSheetKind == 38 ? 1 : 0;
    const CCircleSheetKind* row = FindCircleSheetKind(m_nSheetKind);
    // Kinds outside the Simulate Press list do nothing, even if the button id arrives.
    if (row == nullptr || !CircleKindIn(m_nSheetKind, {3, 4, 7, 10, 13, 17, 26, 37, 38}))
        return;
    // Example: kind 38 uses row entry 1, CMultiStateBmpImgPage, and kind 3 uses entry 0,
    // CPushButtonPage. Nothing happens if that page was not added.
    if (CCircleSheetPage* page = FindPage(row->pages[static_cast<size_t>(index)]))
        page->OnSimulatePress();
}

void CCircleSheet::OnMessageDatabase()
{
    // Without a registered command the button does nothing.
    if (CircleSheetCommands().messageDatabase)
        CircleSheetCommands().messageDatabase();
}

void CCircleSheet::ShowHelpContext(uint32_t contextId)
{
    // Help is shown through a temporary CStrivel, with this sheet as the window.
    CStrivel().DisplayContextSensitiveHelp(this, contextId);
}

bool CCircleSheet::ShowPageElementHelp(int index)
{
    const CCircleSheetKind* row = FindCircleSheetKind(m_nSheetKind);
    // Looks the page up by the row's class name at index, not by tab position, so an unregistered
    // earlier page does not shift it. The index must lie in 0 to 4, and every caller here passes
    // 0. An unknown kind, a null entry, a page that was not added, or a page without element help
    // gives false.
    const char* className = row != nullptr ? row->pages[static_cast<size_t>(index)] : nullptr;
    CCircleSheetPage* page = className != nullptr ? FindPage(className) : nullptr;
    return page != nullptr && page->ShowElementHelp();
}

void CCircleSheet::OnHelp()
{
    const int active = GetActiveIndex();
    // A page that is not a CCircleSheetPage skips every case and leads to the message box.
    auto* page = dynamic_cast<CCircleSheetPage*>(GetPage(active));
    bool shown = false;
    if (page != nullptr) {
        // The instruction help tab counts as tab 0, so from it the element help of the row's first
        // page is shown.
        const int index = page->GetPageClassName() == "CLadInstructionHelpPage" ? 0 : active;
        const int32_t kind = m_nSheetKind;
        // Ladder kinds show the first page's element help on tab 0 and the general ladder topic on
        // any other tab.
        if (CircleKindIn(kind, {52, 53, 54, 55, 56, 57, 59, 61, 62, 67, 69})) {
            if (index == 0) {
                shown = ShowPageElementHelp(0);
            } else {
                ShowHelpContext(kLadderHelpContext);
                shown = true;
            }
        } else if (CircleKindIn(kind, {58, 60, 68})) {
            // Any tab but 0 counts as handled without showing anything; tab 0 tries the element
            // help.
            shown = index != 0 || ShowPageElementHelp(0);
        } else if ((kind >= 74 && kind <= 85) || (kind >= 87 && kind <= 97)) {
            // Kinds 74 to 85 and 87 to 97 try the first page's element help from every tab.
            shown = ShowPageElementHelp(0);
        } else if (kind == 66) {
            // Kind 66 shows the fixed Information topic from every tab.
            ShowHelpContext(kInformationHelpContext);
            shown = true;
        }
    }
    // Every other kind, and any element help that returned false, ends in this message box.
    if (!shown)
        theApp().AppMessageBox("Help case missing!", plat::MB_OK);
}
