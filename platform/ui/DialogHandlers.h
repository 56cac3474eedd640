#pragma once
// The wx side of the program's one message-box function and one file-dialog
// function (platform/base/UserDialogs.h). The mappings from the system's
// request forms to wx are pure functions, so tests check them without
// showing a dialog.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/UserDialogs.h"

namespace plat::ui {

/// Installs the handlers that show real wx dialogs. Called by UiApp::OnInit;
/// GUI tests never call it (they install a plat::DialogRecorder).
void InstallDialogHandlers();
/// Removes them again (headless answers from then on). Called at exit,
/// before wx goes away.
void RemoveDialogHandlers();

/// How a message box of one MB_ type is built from a wxMessageDialog.
/// wx only knows OK, OK/Cancel, Yes/No and Yes/No/Cancel, so the other
/// button sets reuse those buttons with their own labels.
struct MessageBoxLayout {
    long style = 0;          ///< wxOK, wxCANCEL, wxYES_NO, default and icon flags
    std::string okLabel;     ///< custom label of the wx button, empty for the stock one
    std::string cancelLabel;
    std::string yesLabel;
    std::string noLabel;
    // The system's button id answered by each wx button (0: not shown).
    int onOk = 0;
    int onCancel = 0;  ///< also the answer when the box is closed or escaped
    int onYes = 0;
    int onNo = 0;
};

/// The layout of a box of the given type (buttons | icon). Unknown button
/// sets fall back to a plain OK box.
[[nodiscard]] MessageBoxLayout MessageBoxLayoutFor(uint32_t type);
/// The system's button id for the wx id a shown box returned.
[[nodiscard]] int MessageBoxResult(const MessageBoxLayout& layout, int wxId);

/// Converts a filter of the "Desc|pattern|Desc|pattern||" form into wx's
/// "Desc|pattern|Desc|pattern". Reading stops at the first empty
/// description, as the system's file dialog does; a description without a
/// pattern is dropped. Each pattern is also given in upper case, because the
/// GTK file chooser matches case-sensitively and the system's files come in
/// either case. An empty filter gives an empty text (all files).
[[nodiscard]] std::string ConvertFileFilter(std::string_view filter);

/// The extension of a path's file name, without the dot; empty when it has none.
[[nodiscard]] std::string FileExtension(std::string_view path);
/// True when a default extension is given and the path's extension is not
/// that one (compared without regard to case).
[[nodiscard]] bool ExtensionDiffers(std::string_view path, std::string_view defaultExtension);

/// The path the program gets for the name the user chose: a name without an
/// extension gets the default one. An open dialog keeps the name as typed
/// when a file of exactly that name exists.
[[nodiscard]] std::string ApplyDefaultExtension(const std::string& path, std::string_view defaultExtension,
                                                bool saveDialog,
                                                const std::function<bool(const std::string&)>& exists);

/// What comes of the names the user chose in a file dialog: each gets the
/// default extension when it has none, then the checks the chooser could
/// only make on the names as typed: an existing file is replaced only when
/// the user agrees (overwritePrompt), and an open dialog that must find its
/// file says when it is missing (mustExist). The questions go through
/// plat::ShowMessageBox.
struct ChosenFiles {
    bool accepted = false;   ///< false: show the dialog again
    FileDialogResult result; ///< when accepted
    std::string retryPath;   ///< when not: the name to show again
};
[[nodiscard]] ChosenFiles CheckChosenFiles(const FileDialogRequest& request, const std::vector<std::string>& chosen,
                                           const std::function<bool(const std::string&)>& exists);

}  // namespace plat::ui
