/*
 * Connects the program's MB_-style message boxes and filter-string file choosers to wx dialogs
 * once InstallDialogHandlers registers them. For a message box, MessageBoxLayoutFor turns the type
 * flags into a wx style, optional button labels and one answer per button, and MessageBoxResult
 * turns the wx button id back into that answer. For a file chooser, ConvertFileFilter builds the
 * wildcard, then the chooser is shown in a loop. CheckChosenFiles adds the default extension and
 * applies the must-exist and overwrite checks on each pass, and a refused name reopens the chooser
 * on that name. The helper functions need no wx and can be tested on their own.
 */
#include "platform/ui/DialogHandlers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "platform/ui/WxString.h"

namespace plat::ui {
namespace {

// Each byte goes through unsigned char because std::toupper is undefined for negative char values.
std::string ToUpperAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Strips at most one leading dot: ".png" and "png" both give "png".
std::string_view WithoutDot(std::string_view extension)
{
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    return extension;
}

// Only '/' separates: "a/b/c.txt" gives "c.txt", and a path ending in '/' gives an empty name.
std::string_view FileNamePart(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name such as "*.txt" is not used as the chooser's initial file name.
bool IsPattern(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string FileDialogTitle(const FileDialogRequest& request)
{
    if (!request.title.empty())
        return request.title;
    return request.save ? "Save As" : "Open";
}

// The error_code overload makes a failure report false instead of throwing; a directory also
// counts as absent.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// The window a box belongs to: the window the user works in (a modal
// dialog may be on top of the main window), else the main window.
wxWindow* DialogParent()
{
    if (wxWindow* focus = wxWindow::FindFocus()) {
        wxWindow* top = wxGetTopLevelParent(focus);
        if (top != nullptr && top->IsShown())
            return top;
    }
    if (wxTheApp != nullptr) {
        wxWindow* top = wxTheApp->GetTopWindow();
        if (top != nullptr && top->IsShown())
            return top;
    }
    // With no shown window, the dialog gets no parent.
    return nullptr;
}

// An empty custom label keeps the stock label of the given id.
wxMessageDialog::ButtonLabel Label(const std::string& custom, int stockId)
{
    if (custom.empty())
        return wxMessageDialog::ButtonLabel(stockId);
    return wxMessageDialog::ButtonLabel(ToWx(custom));
}

int ShowWxMessageBox(const MessageBoxRequest& request)
{
    const MessageBoxLayout layout = MessageBoxLayoutFor(request.type);
    wxString caption = ToWx(request.caption);
    if (caption.empty() && wxTheApp != nullptr)
        caption = wxTheApp->GetAppDisplayName();

    wxMessageDialog dialog(DialogParent(), ToWx(request.text), caption, layout.style | wxCENTRE);
    // Only the abort/retry/ignore and retry/cancel layouts set labels.
    const bool custom = !layout.okLabel.empty() || !layout.cancelLabel.empty() ||
                        !layout.yesLabel.empty() || !layout.noLabel.empty();
    if (custom) {
        // Yes/No/Cancel is tested first because its style also contains wxYES_NO.
        if ((layout.style & wxYES_NO) != 0 && (layout.style & wxCANCEL) != 0)
            dialog.SetYesNoCancelLabels(Label(layout.yesLabel, wxID_YES), Label(layout.noLabel, wxID_NO),
                                        Label(layout.cancelLabel, wxID_CANCEL));
        else if ((layout.style & wxYES_NO) != 0)
            dialog.SetYesNoLabels(Label(layout.yesLabel, wxID_YES), Label(layout.noLabel, wxID_NO));
        else if ((layout.style & wxCANCEL) != 0)
            dialog.SetOKCancelLabels(Label(layout.okLabel, wxID_OK), Label(layout.cancelLabel, wxID_CANCEL));
        else
            dialog.SetOKLabel(Label(layout.okLabel, wxID_OK));
    }
    return MessageBoxResult(layout, dialog.ShowModal());
}

FileDialogResult ShowWxFileDialog(const FileDialogRequest& request)
{
    // The overwrite prompt and the existence check are CheckChosenFiles's,
    // not the chooser's, which would check the names as typed.
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    // Multiple selection applies only to open choosers.
    if (!request.save && request.multiSelect)
        style |= wxFD_MULTIPLE;
    const wxString title = ToWx(FileDialogTitle(request));
    std::string wildcard = ConvertFileFilter(request.filter);
    // A filter that converts to nothing falls back to wx's default wildcard.
    if (wildcard.empty())
        wildcard = FromWx(wxFileSelectorDefaultWildcardStr);
    std::string folder = request.initialFolder;
    std::string name = IsPattern(request.initialName) ? std::string() : request.initialName;

    // Runs until the user cancels or CheckChosenFiles accepts. Each refusal reopens the chooser in
    // the refused path's folder with its name filled in.
    for (;;) {
        wxFileDialog dialog(DialogParent(), title, ToWx(folder), ToWx(name), ToWx(wildcard), style);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        wxArrayString paths;
        dialog.GetPaths(paths);
        if (paths.empty())
            return {};
        std::vector<std::string> chosen;
        for (const wxString& path : paths)
            chosen.push_back(FromWx(path));

        ChosenFiles checked = CheckChosenFiles(request, chosen, FileExists);
        if (checked.accepted)
            return checked.result;
        // retryPath already carries any added default extension, so the reopened chooser shows the
        // full name.
        const std::filesystem::path retry(checked.retryPath);
        folder = retry.parent_path().string();
        name = retry.filename().string();
    }
}

}  // namespace

void InstallDialogHandlers()
{
    SetMessageBoxHandler(ShowWxMessageBox);
    SetFileDialogHandler(ShowWxFileDialog);
}

void RemoveDialogHandlers()
{
    SetMessageBoxHandler(nullptr);
    SetFileDialogHandler(nullptr);
}

MessageBoxLayout MessageBoxLayoutFor(uint32_t type)
{
    // Closing or escaping a box answers onCancel, so it is always the answer
    // that refuses what the box asks.
    MessageBoxLayout layout;
    // The button set comes from the type bits and the icon from the icon bits; the two are handled
    // independently.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        layout.style = wxOK | wxCANCEL;
        layout.onOk = IDOK;
        layout.onCancel = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        // Abort sits on the Cancel button so that escaping aborts.
        layout.style = wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT;
        // Cancel is labelled Abort, No is labelled Retry and Yes is labelled Ignore.
        layout.cancelLabel = "&Abort";
        layout.noLabel = "&Retry";
        layout.yesLabel = "&Ignore";
        layout.onCancel = IDABORT;
        layout.onNo = IDRETRY;
        layout.onYes = IDIGNORE;
        break;
    case MB_YESNOCANCEL:
        layout.style = wxYES_NO | wxCANCEL;
        layout.onYes = IDYES;
        layout.onNo = IDNO;
        layout.onCancel = IDCANCEL;
        break;
    case MB_YESNO:
        layout.style = wxYES_NO;
        layout.onYes = IDYES;
        layout.onNo = IDNO;
        // A Yes/No box has no Cancel button, so closing it answers No.
        layout.onCancel = IDNO;
        break;
    case MB_RETRYCANCEL:
        // The OK button is relabelled Retry.
        layout.style = wxOK | wxCANCEL;
        layout.okLabel = "&Retry";
        layout.onOk = IDRETRY;
        layout.onCancel = IDCANCEL;
        break;
    default:  // MB_OK and the button sets this program never uses
        layout.style = wxOK;
        layout.onOk = IDOK;
        // Closing a plain OK box still answers IDOK.
        layout.onCancel = IDOK;
        break;
    }

    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        layout.style |= wxICON_ERROR;
        break;
    case MB_ICONQUESTION:
        layout.style |= wxICON_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        layout.style |= wxICON_WARNING;
        break;
    case MB_ICONINFORMATION:
        layout.style |= wxICON_INFORMATION;
        break;
    default:
        // Without this wx picks an icon of its own for Yes/No boxes.
        layout.style |= wxICON_NONE;
        break;
    }
    return layout;
}

// Example: wxID_CANCEL, or closing the box, falls to the default case, so answer stays 0 and
// onCancel is returned. A button whose layout answer is zero also yields onCancel.
int MessageBoxResult(const MessageBoxLayout& layout, int wxId)
{
    int answer = 0;
    switch (wxId) {
    case wxID_OK:
        answer = layout.onOk;
        break;
    case wxID_YES:
        answer = layout.onYes;
        break;
    case wxID_NO:
        answer = layout.onNo;
        break;
    default:
        break;
    }
    return answer != 0 ? answer : layout.onCancel;
}

// Example: "Text|*.txt;*.log|All|*.*" becomes "Text|*.txt;*.TXT;*.log;*.LOG|All|*.*". "*.*" gets
// no upper-case copy because it does not change.
std::string ConvertFileFilter(std::string_view filter)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Using <= keeps the empty piece after a trailing '|': "a|b|" gives a, b and "".
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t end = bar == std::string_view::npos ? filter.size() : bar;
        pieces.push_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }

    std::string result;
    // The pieces are read as description and pattern pairs, and a final description without
    // patterns is dropped.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string_view description = pieces[i];
        const std::string_view patterns = pieces[i + 1];
        // An empty description ends the filter, as in a list terminated by "||".
        if (description.empty())
            break;
        if (patterns.empty())
            continue;

        std::string converted;
        size_t from = 0;
        while (from <= patterns.size()) {
            const size_t semi = patterns.find(';', from);
            const size_t to = semi == std::string_view::npos ? patterns.size() : semi;
            const std::string pattern(patterns.substr(from, to - from));
            if (!pattern.empty()) {
                if (!converted.empty())
                    converted += ';';
                converted += pattern;
                const std::string upper = ToUpperAscii(pattern);
                // An upper-case copy is added so that a case-sensitive chooser also lists
                // upper-case names.
                if (upper != pattern)
                    converted += ';' + upper;
            }
            if (semi == std::string_view::npos)
                break;
            from = semi + 1;
        }
        if (converted.empty())
            continue;
        if (!result.empty())
            result += '|';
        result.append(description);
        result += '|';
        result += converted;
    }
    return result;
}

// The last dot of the name part only: "a.tar.gz" gives "gz", "dir.v2/report" gives "", and
// ".hidden" gives "hidden".
std::string FileExtension(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    return std::string(name.substr(dot + 1));
}

// Case-insensitive, so "X.QVT" matches "qvt". With no default extension nothing differs.
bool ExtensionDiffers(std::string_view path, std::string_view defaultExtension)
{
    defaultExtension = WithoutDot(defaultExtension);
    if (defaultExtension.empty())
        return false;
    return ToUpperAscii(FileExtension(path)) != ToUpperAscii(std::string(defaultExtension));
}

// The extension is added only when the name has no dot at all. For a save, "out/report" with "qvt"
// becomes "out/report.qvt". For an open, an existing "out/report" is kept as typed.
std::string ApplyDefaultExtension(const std::string& path, std::string_view defaultExtension, bool saveDialog,
                                  const std::function<bool(const std::string&)>& exists)
{
    defaultExtension = WithoutDot(defaultExtension);
    const std::string_view name = FileNamePart(path);
    if (defaultExtension.empty() || name.empty() || name.find('.') != std::string_view::npos)
        return path;
    if (!saveDialog && exists && exists(path))
        return path;
    return path + "." + std::string(defaultExtension);
}

// Checking stops at the first refused name. Paths accepted before it stay in result.paths, but
// accepted stays false and retryPath names the refused one.
ChosenFiles CheckChosenFiles(const FileDialogRequest& request, const std::vector<std::string>& chosen,
                             const std::function<bool(const std::string&)>& exists)
{
    const std::string caption = FileDialogTitle(request);
    ChosenFiles checked;
    for (const std::string& typed : chosen) {
        const std::string path = ApplyDefaultExtension(typed, request.defaultExtension, request.save, exists);
        bool again = false;
        // exists must be callable whenever mustExist or overwritePrompt applies.
        if (!request.save && request.mustExist && !exists(path)) {
            ShowMessageBox({path + "\nFile not found.\nCheck the file name and try again.", caption,
                            MB_OK | MB_ICONEXCLAMATION});
            // After the not-found box the chooser always reopens.
            again = true;
        } else if (request.save && request.overwritePrompt && exists(path)) {
            // Asked here for every name: "report" typed would otherwise
            // replace "report.qvt" without a question.
            again = ShowMessageBox({std::string(FileNamePart(path)) + " already exists.\nDo you want to replace it?",
                                    caption, MB_YESNO | MB_ICONEXCLAMATION}) != IDYES;
        }
        if (again) {
            checked.retryPath = path;
            return checked;
        }
        checked.result.paths.push_back(path);
    }
    // An empty selection is not accepted and leaves retryPath empty.
    if (checked.result.paths.empty())
        return checked;
    checked.accepted = true;
    checked.result.ok = true;
    // extensionDiffers is judged on the first path only.
    checked.result.extensionDiffers = ExtensionDiffers(checked.result.paths.front(), request.defaultExtension);
    return checked;
}

}  // namespace plat::ui
