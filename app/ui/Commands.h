#pragma once
// The editor's commands as data: id, menu text and the glyph of its icon.
// Menus, toolbars, tool tips and command icons all read this one table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/WindowIds.h"

/// Command ids the frame itself handles or refers to by name.
enum FrameCommandId : uint32_t {
    ID_OPEN_PROJECT = 32884,
    ID_SAVE_PROJECT = 32774,
    ID_COPY_PROJECT_AS = 32775,
    ID_CLOSE_PROJECT = 32910,
    ID_SAVE_PROJECT_PROTECTED = 32958,
    ID_PROJECT_ATTRIBUTES = 32872,
    ID_PROJECT_DESCRIPTION = 32873,
    ID_SELECT_PLC = 32877,
    ID_DELETE_SCREEN = 32804,
    ID_DEFAULT_TAG_DATATYPE = 33077,
    ID_TAGNAME_AS_ADDRESS = 33034,
    ID_EDITING_LANGUAGE = 33063,
    ID_EDIT_MULTIPLE_TOOLBARS = 33380,
    ID_SHOW_ABBREVIATED_TAGS = 33671,
    ID_MONITOR_FIRST = 33688,
    ID_MONITOR_LAST = 33694,
    ID_TOOLBAR_TOGGLE_FIRST = 33355,
    ID_TOOLBAR_TOGGLE_LAST = 33371,
    ID_RESTORE_TOOLBARS = 33738,
    ID_ADDRESS_SUGGESTION = 33718,
    ID_HELP_FINDER = 57667,
    ID_HELP = 57670,
    ID_CONTEXT_HELP = 57669,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_STATUS_BAR = 59393,
    ID_COPY_RUNGS = 33157,
    ID_CREATE_OEM_PACKAGE = 33672,
    ID_GOTO_RUNG = 33311,
    ID_SWITCH_TO_LADDER = 33312,
    ID_MONITOR_ELEMENT = 33279,
    ID_MONITOR_RUNG = 33321,
    ID_UPGRADE_ANALOG_FIRMWARE = 33384,
    ID_IO_CONFIGURATION = 33440,
    ID_WINDOW_CLOSE = 33036,
    ID_WINDOW_CLOSE_ALL = 33037,
    /// Dynamic ladder-screen commands: 4124 + the subroutine's screen number.
    ID_LADDER_SCREEN_FIRST = 4124,
    ID_LADDER_SCREEN_LAST = 5124,
    ID_SUBROUTINE_ICON = 33623,
};

/// How a command's icon is drawn.
enum class IconGlyph {
    Tile,           ///< a coloured tile with the command's short label
    OpenFolder, Save, Print, Cut, Copy, Paste, Undo, Redo, About, ContextHelp,
    ZoomDefault, ZoomIn, ZoomOut, Check, Selection, Line, GotoRung, GotoLabel,
    TagDatabase, Instructions, Monitor, Transfer, Information, Reboot, Clock, Connection, Package,
    ContactNO, ContactNC, ContactPositive, ContactNegative, ContactImmediateNO, ContactImmediateNC,
    CoilNO, CoilNC, CoilSet, CoilReset, CoilImmediateNO, CoilImmediateNC,
    DebugStart, DebugRun, DebugStep, Outputs, Online, Simulate,
    Logic, Tree,
};

/// One command of the table.
struct CommandInfo {
    uint32_t id;
    const char* text;    ///< menu text, with '&' and an optional "\t" accelerator
    IconGlyph glyph;
    const char* label;   ///< short label of a Tile glyph (null: made from the text)
    uint32_t colour;     ///< tile colour 0x00BBGGRR (0: by the command's group)
};

/// The whole table, in ascending id order.
[[nodiscard]] std::span<const CommandInfo> AllCommands();
/// The entry of a command, or null when the table has none.
[[nodiscard]] const CommandInfo* FindCommand(uint32_t id);
/// The menu text of a command ("" when unknown).
[[nodiscard]] std::string CommandMenuText(uint32_t id);
/// The tool tip of a command: its menu text without mnemonics, accelerator
/// and trailing dots.
[[nodiscard]] std::string CommandToolTip(uint32_t id);
/// What a command of the program's that this build does not carry says.
[[nodiscard]] std::string CommandNotAvailableText(uint32_t id);
/// The short label a Tile icon shows.
[[nodiscard]] std::string CommandIconLabel(const CommandInfo& command);

