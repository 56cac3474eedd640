#pragma once
// The device dialogs on the editor's menus and toolbars.

#include <cstdint>
#include <string>

#include <functional>

class wxWindow;

enum COMM_DIALOG_COMMAND : uint32_t {
    ID_COMM_PLC_INFORMATION = 32851,
    ID_COMM_REBOOT = 32853,
    ID_COMM_CLEAR_PROGRAM = 32854,
    ID_COMM_DIAGNOSTICS = 32859,
    ID_COMM_RAM_TO_FLASH = 32880,
    ID_COMM_FLASH_TO_RAM = 32882,
    ID_COMM_CONFIGURATION = 33040,
    ID_COMM_READ_ALARM_HISTORY = 33016,
    ID_COMM_READ_EVENT_LOG = 33667,
    ID_COMM_READ_REGISTER_BLOCK = 33674,
};

/// Hands each command and its action to add (the frame's router), and
/// installs the password question of the project read; dialogs open over the frame.
using CommCommandAdder = std::function<void(uint32_t id, std::function<void()> action)>;
void RegisterCommDialogCommands(const CommCommandAdder& add, wxWindow* frame);

/// "Write Program To PLC" (Transfer to PLC, after the project was saved).
void RunWriteProjectDialog(wxWindow* parent);

/// What "Read Project from PLC" leaves: the component path of the read
/// files (in the temporary folder) and the folder and project file name the
/// user chose for the project.
struct CReadProjectResult {
    std::string componentPath;
    std::string folder;
    std::string projectName;
};
/// Reads the project from the PLC into component files under the base path
/// ("Read Project from PLC"); true when the user kept the read project.
bool RunReadProjectFromPlc(wxWindow* parent, const std::string& basePath, CReadProjectResult& result);

/// Save Project while editing online: "Save Online Changes" unless the user
/// asked not to see it again (Cancel ends the save: false), the disk copy
/// through saveAs when chosen, then the online edits written to the PLC.
/// True when the online edits reached the PLC.
bool RunSaveOnlineChanges(wxWindow* parent, const std::function<bool(const std::string& path)>& saveAs);
