#include "app/Globals.h"

// Only constant initialisers here: every text gets its first value from the
// start-up construction, never from static initialisation order.
std::string g_strProgramFolder;
std::string g_strFirmwareFolder;
std::string g_strSymbolProgramPath;
std::string g_strProjectFolder;
std::string g_strTempFolder;
std::string g_strProjectFileName;
std::string g_strProjectPath;
std::string g_strLastProjectName;
bool g_bProjectOpen = false;
bool g_bDoNotSaveProject = false;
bool g_bWriteAnnotations = true;
int32_t g_nStartupAction = 3;
uint32_t g_nPanelType = 0;
uint8_t g_cPlcKind = 'j';
int32_t g_nIoBase = 0;
uint8_t g_bSmallPanelScreenFlag = 0;
int32_t g_nActiveEditingLanguage = 1;

int32_t g_nComMode = COM_MODE_SERIAL;
std::string g_strComPort;
uint16_t g_nGroupAndUnit = 4097;
bool g_bLongTagNames = true;
int32_t g_nDefaultDataType = 5;  // UNSIGNED_INT_16
bool g_bTagNameAsAddress = false;
uint8_t g_bNubrixDevice = 0;

uint32_t g_nDefaultPanelType = 0;
std::string g_strDefaultUsbProjectFileName;
std::string g_strInPlaceEditText;
