#pragma once
// Program-wide values of the application shell. Folder texts end with '/', so
// that file names are appended directly. The start-up construction
// (ConstructProgramGlobals) gives the texts their first values in its fixed order.

#include <cstdint>
#include <string>

// Folders and paths.
extern std::string g_strProgramFolder;      ///< folder of the executable
extern std::string g_strFirmwareFolder;     ///< g_strProgramFolder + "Firmware/"
extern std::string g_strSymbolProgramPath;  ///< the outside symbol-library program
extern std::string g_strProjectFolder;      ///< where projects are created and opened
extern std::string g_strTempFolder;         ///< this run's private temporary folder
extern std::string g_strProjectFileName;    ///< project named on the command line, else empty
extern std::string g_strProjectPath;        ///< working file of the open project
extern std::string g_strLastProjectName;    ///< file name (name and extension) of the open project
extern bool g_bProjectOpen;                 ///< a project is open
extern bool g_bDoNotSaveProject;            ///< closing and exiting write nothing
extern bool g_bWriteAnnotations;            ///< the screen check writes the annotations file
/// The start-up dialog's action (2: PLC online edit), for the rest of the editor.
extern int32_t g_nStartupAction;
/// Hardware of the open project: the panel type (an index into the loader's
/// panel list), the PLC kind byte and the I/O base (0, 1, 2 for 3, 5, 7 slots).
extern uint32_t g_nPanelType;
extern uint8_t g_cPlcKind;
extern int32_t g_nIoBase;
/// Set whenever the project's panel is chosen: nonzero when the loader gives
/// the panel a small resolution class (a 320 x 240 panel screen), else 0.
extern uint8_t g_bSmallPanelScreenFlag;
/// The language (1 to 9) in which the user edits the texts of screen objects.
extern int32_t g_nActiveEditingLanguage;

// Communication and tag settings.
extern int32_t g_nComMode;           ///< 0 serial, 1 Ethernet, 2 simulator, 3 WiFi access point, 4 modem, 5 Nubrix
extern std::string g_strComPort;     ///< serial port name
extern uint16_t g_nGroupAndUnit;
extern bool g_bLongTagNames;
extern int32_t g_nDefaultDataType;   ///< tag data type code of new tags
extern bool g_bTagNameAsAddress;
/// Set when the device is reached through the maker's Ethernet library.
extern uint8_t g_bNubrixDevice;

// Hardware and file defaults.
extern uint32_t g_nDefaultPanelType;           ///< the loader library's default panel type
extern std::string g_strDefaultUsbProjectFileName;  ///< "kyx.plc"
/// Text of the in-place cell editor; emptied by every editor helper.
extern std::string g_strInPlaceEditText;

/// Communication mode values of g_nComMode.
enum ComMode : int32_t {
    COM_MODE_SERIAL = 0,
    COM_MODE_ETHERNET = 1,
    COM_MODE_SIMULATOR = 2,
    COM_MODE_WIFI = 3,
    COM_MODE_MODEM = 4,
    COM_MODE_NUBRIX = 5,
};
