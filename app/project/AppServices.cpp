/*
 * Services of the application object that need no window of their own. Palette colours map to
 * their index, and screen-object kinds map to display names through a table offset by the first
 * named kind. Redraws and message dispatch go through ProjectUi, help goes through a CStrivel
 * instance, and the annotation switch sets a global flag. WaitWithMessages keeps the interface
 * responsive while time passes.
 */
#include "app/project/AppServices.h"

#include <array>
#include <chrono>
#include <thread>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectLifecycle.h"
#include "plclib/Strivel.h"
#include "imagelib/QvMetaUtility.h"

namespace {

/// Names of the screen-object kinds 3 to 59; kinds 8 and 17 have none.
constexpr std::array<const char*, 57> kObjectKindNames{
    "Line", "Circle", "Rectangle", "Arc", "Pie", nullptr, "Static Bitmap", "Buttons", "Indicator Button",
    "Radio Buttons", "Switches", "Step Switch", "Tri-state Switch", "Numeric Entry", nullptr, "Thumbwheel",
    "Indicator Light", "Numeric Display", "Static Text", "Trigger Text", "LookUp Text", "Dynamic Text",
    "Analog Clock", "Digital Clock", "Meter", "Bar Graph", "Line Graph", "PID FacePlate", "Dynamic Bitmap",
    "Change Screen", "Alarm History", "Text Entry", "Adjust Contrast", "Increment Decrement Hour",
    "Activate Screen Saver", "Select Language", "Multi-state Indicator", "Multi-state Bitmap", "Recipe",
    "Bitmap Button", "Multi-Function", "Report", "Frame", "Restricted Math Logic",
    "Data Acquisition - Table View", "Data Acquisition - Frequency Chart", "Data Acquisition - Statistics",
    "Alarm List", "Screen List Selector", "Control List Selector", "Rerod OVUR", "Monitor Rung",
    "Monitor Element", "Downtime", "Multiple PRLS", "XY Graph", "PolyLine",
};
constexpr int32_t kFirstNamedObjectKind = 3;
// The table must cover the kinds 3 to 59 inclusive, which is 57 entries.
static_assert(kObjectKindNames.size() == 59 - kFirstNamedObjectKind + 1);

}  // namespace

int32_t CTarvoApp::GetPanelColorIndex(uint32_t colour)
{
    // The first matching palette entry wins. A colour not in the palette also gives 0, so a result
    // of 0 cannot tell a match on entry 0 from no match.
    for (int32_t i = 0; i < CQvMetaUtility::kPaletteSize; ++i)
        if (CQvMetaUtility::m_crColours[i].crColour == colour)
            return i;
    return 0;
}

std::string CTarvoApp::GetObjectTypeName(int32_t kind)
{
    // Kind 5 gives index 2, "Rectangle". Kind 8 gives index 5, a null entry, so it falls through
    // to the error message and an empty name.
    const int32_t index = kind - kFirstNamedObjectKind;
    if (index >= 0 && index < static_cast<int32_t>(kObjectKindNames.size()) &&
        kObjectKindNames[static_cast<size_t>(index)] != nullptr)
        return kObjectKindNames[static_cast<size_t>(index)];
    AppMessageBox("Invalid arguments!", plat::MB_ICONSTOP);
    return {};
}

std::string GetGlobalObjectKindName(int32_t kind)
{
    switch (kind) {
    case 1: return "Multi-Function";
    case 2: return "Data Acquisition";
    default: return {};
    }
}

std::string FormatScreenEntry(uint32_t screenNumber, const std::string& name)
{
    // Screen 12 named "Main" gives "12 - Main".
    return FormatString("%u", screenNumber) + " - " + name;
}

void CTarvoApp::InvalidateActiveView() { ProjectUi().InvalidateActiveView(); }

void CTarvoApp::InvalidateAllViews() { ProjectUi().InvalidateAllViews(); }

void CTarvoApp::PumpOneMessage()
{
    // Messages are dispatched only while m_bPumpMessages is set.
    if (m_bPumpMessages)
        ProjectUi().DispatchWaitingMessages();
}

void CTarvoApp::WaitWithMessages(uint32_t milliseconds)
{
    // Dispatches, then sleeps 10 ms, until the deadline passes, so the wait can run up to about 10
    // ms over. A wait of 0 returns without dispatching.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        ProjectUi().DispatchWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CTarvoApp::ShowHelp() { CStrivel().DisplayHelp(nullptr); }

void CTarvoApp::ShowContextHelp(uint32_t contextId) { CStrivel().DisplayContextSensitiveHelp(nullptr, contextId); }

void CTarvoApp::SetWriteAnnotations(bool write) { g_bWriteAnnotations = write; }
