#include "app/ui/ProgramGlobals.h"

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/LadderScreen.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "tags/TagDialogUtilities.h"
#include "tags/usage/TagUsage.h"

CProgramGlobals::CProgramGlobals()
{
    // The fixed construction order. Objects of the subsystems that are not
    // built yet join this order, at their places, in the work that builds them.
    g_strDefaultUsbProjectFileName = "kyx.plc";
    m_steps.push_back("default USB project file name");

    g_strInPlaceEditText.clear();
    m_steps.push_back("in-place edit text");

    m_pProgramLoader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    InstallProgramLoader(m_pProgramLoader.get());
    m_steps.push_back("loader object");

    // The panel object is built from the loader object's type.
    m_pPanel = std::make_unique<CPanel>(1, m_pProgramLoader->GetPL());
    InstallPanel(m_pPanel.get());
    m_steps.push_back("panel object");

    g_nDefaultPanelType = m_pProgramLoader->GetDefaultPanelType();
    m_steps.push_back("default panel type");

    g_strProjectPath.clear();
    m_steps.push_back("project path");

    m_pProjectTagList = std::make_unique<CProjectTagList>();
    InstallTagIdCopyRemap();
    // The ladder model reads rows through the element factory it cannot link.
    InstallLadderElementFactory();
    m_steps.push_back("project tag list");

    g_strProgramFolder.clear();
    g_strFirmwareFolder.clear();
    g_strSymbolProgramPath.clear();
    g_strProjectFolder.clear();
    g_strTempFolder.clear();
    g_strLastProjectName.clear();
    m_steps.push_back("program folder and path strings");

    g_strComPort = "COM1";
    m_steps.push_back("communication port name");

    g_strProjectFileName.clear();
    m_steps.push_back("project file name");

    // After the loader object: the application object reads product data.
    m_pApp = std::make_unique<CTarvoApp>();
    InstallTheApp(m_pApp.get());
    m_pPlcDetailsList = std::make_unique<CPlcDetailsList>();
    SetPlcDetailsList(m_pPlcDetailsList.get());
    m_steps.push_back("application object");
}

CProgramGlobals::~CProgramGlobals()
{
    // Copied rungs hold elements whose tags live in the project tag list.
    ClearRungClipboard();
    SetPlcDetailsList(nullptr);
    m_pPlcDetailsList.reset();
    InstallTheApp(nullptr);
    m_pApp.reset();
    m_pProjectTagList.reset();
    InstallPanel(nullptr);
    m_pPanel.reset();
    InstallProgramLoader(nullptr);
    m_pProgramLoader.reset();
}

std::unique_ptr<CProgramGlobals> ConstructProgramGlobals()
{
    return std::make_unique<CProgramGlobals>();
}
