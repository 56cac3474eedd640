/*
 * Wires the ladder instruction pages into the application. Each page class is registered with the
 * property sheet under its own class name, followed by the string tables of the Modbus master and
 * marquee pages. A subroutine program adapter over the ladder logic is then installed. Finally,
 * the ladder elements' service table is copied, its sheet runner and subroutine lookups are
 * replaced, and the table is set back. Services this function does not assign keep their existing
 * values.
 */
#include "ladder/pages/LadInstructionPage.h"

#include <algorithm>

#include "ladder/editor/LadderLogic.h"
#include "ladder/pages/AdvMathPage.h"
#include "ladder/pages/AlarmPages.h"
#include "ladder/pages/ComparePages.h"
#include "ladder/pages/CreateObjectPage.h"
#include "ladder/pages/DataLogPages.h"
#include "ladder/pages/DataLogToFilePage.h"
#include "ladder/pages/DrumPages.h"
#include "ladder/pages/HelpPage.h"
#include "ladder/pages/JumpLabelPage.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "ladder/pages/ModbusMasterPage.h"
#include "ladder/pages/MovePages.h"
#include "ladder/pages/MqttPublishPage.h"
#include "ladder/pages/PortPages.h"
#include "ladder/pages/ScalePages.h"
#include "ladder/pages/SendMarqueePage.h"
#include "ladder/pages/SmallPages.h"
#include "ladder/pages/StringPackPages.h"
#include "ladder/pages/SubroutinePages.h"
#include "ladder/pages/SwitchScreenPage.h"
#include "ladder/pages/TimerCounterPage.h"
#include "ladder/pages/UserFaultsPage.h"

void RegisterLadderPages()
{
    // The class-name strings are the keys under which the sheet finds each page.
    RegisterCirclePage<CLadderDisPage>("CLadderDisPage");
    RegisterCirclePage<CLadTimerCounterPage>("CLadTimerCounterPage");
    RegisterCirclePage<CLadAlarmPage>("CLadAlarmPage");
    RegisterCirclePage<CLadJumpLabelPage>("CLadJumpLabelPage");
    RegisterCirclePage<CLadInstructionHelpPage>("CLadInstructionHelpPage");
    RegisterCirclePage<CLadUserDefFaultsPage>("CLadUserDefFaultsPage");
    RegisterCirclePage<CLadSubroutinePage>("CLadSubroutinePage");
    RegisterCirclePage<CLadCompPage>("CLadCompPage");
    RegisterCirclePage<CLadCompareValuesPage>("CLadCompareValuesPage");
    RegisterCirclePage<CLadLimitPage>("CLadLimitPage");
    RegisterCirclePage<CLadMathBitwisePage>("CLadMathBitwisePage");
    RegisterCirclePage<CAdvMathPage>("CAdvMathPage");
    RegisterCirclePage<CLadNotAbsolutePage>("CLadNotAbsolutePage");
    RegisterCirclePage<CLadMoveBitPage>("CLadMoveBitPage");
    RegisterCirclePage<CLadRampGenPage>("CLadRampGenPage");
    RegisterCirclePage<CLadScaleLinearPage>("CLadScaleLinearPage");
    RegisterCirclePage<CLadScaleNonLinearPage>("CLadScaleNonLinearPage");
    RegisterCirclePage<CLadStrPackPage>("CLadStrPackPage");
    RegisterCirclePage<CLadStrUnPackPage>("CLadStrUnPackPage");
    RegisterCirclePage<CLadMoveConstantDataPage>("CLadMoveConstantDataPage");
    RegisterCirclePage<CLadStringBlockPage>("CLadStringBlockPage");
    RegisterCirclePage<CLadFindMinMaxPage>("CLadFindMinMaxPage");
    RegisterCirclePage<CLadFlasherPage>("CLadFlasherPage");
    RegisterCirclePage<CLadFormatConversionPage>("CLadFormatConversionPage");
    RegisterCirclePage<CLadForPage>("CLadForPage");
    RegisterCirclePage<CLadConversionPage>("CLadConversionPage");
    RegisterCirclePage<CLadSwitchScreenPage>("CLadSwitchScreenPage");
    RegisterCirclePage<CLadDrumGeneralPage>("CLadDrumGeneralPage");
    RegisterCirclePage<CLadDrumOutputsPage>("CLadDrumOutputsPage");
    RegisterCirclePage<CLadChangeValuePage>("CLadChangeValuePage");
    RegisterCirclePage<CLadDataLogPage>("CLadDataLogPage");
    RegisterCirclePage<CLadDataLogToFilePage>("CLadDataLogToFilePage");
    RegisterCirclePage<CLadMqttPublishPage>("CLadMqttPublishPage");
    RegisterCirclePage<CLadSendRecvPortPage>("CLadSendRecvPortPage");
    RegisterCirclePage<CLadOpenPortPage>("CLadOpenPortPage");
    RegisterCirclePage<CLadModbusMasterPage>("CLadModbusMasterPage");
    RegisterCirclePage<CLadSendMarqueeGeneralPage>("CLadSendMarqueeGeneralPage");
    RegisterModbusMasterPageStrings();
    RegisterMarqueeEditStrings();

    // The static lives for the whole program, so the address handed to SetLadSubroutineProgram
    // stays valid after this function returns. Repeated calls reuse the same object.
    static CLadderLogicSubroutines subroutines(LadderLogic());
    SetLadSubroutineProgram(&subroutines);

    // Working on a copy and setting it back keeps every service not reassigned here.
    CLadderElementServices services = LadderElementServices();
    // An element's open operation reaches RunLadderPropertySheet through this entry.
    services.runPropertySheet = [](CLadderSheetRequest& request) { return RunLadderPropertySheet(request); };
    // A Call element names and checks its subroutine in the manager's list.
    services.getSubroutineName = [](uint32_t number) { return LadderLogic().GetSubroutineName(static_cast<int32_t>(number)); };
    // This is a linear search of the manager's numbers after the cast to int32_t. For example, 5
    // checked against {1, 5} answers true.
    services.isSubroutineNumber = [](uint32_t number) {
        const auto& numbers = LadderLogic().m_arrSubroutineNumbers;
        return std::find(numbers.begin(), numbers.end(), static_cast<int32_t>(number)) != numbers.end();
    };
    SetLadderElementServices(std::move(services));
}
