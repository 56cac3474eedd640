#pragma once
// The one message-box function and the one file-dialog function of the whole
// program. Core code calls them without any GUI header; the GUI layer installs
// the handler that shows real dialogs, and tests install a recorder that
// captures each request and answers as scripted.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Message-box types (buttons | icon) and results, with the numbers the stored
// texts and callers were written for.
inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_OKCANCEL = 0x01;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x02;
inline constexpr uint32_t MB_YESNOCANCEL = 0x03;
inline constexpr uint32_t MB_YESNO = 0x04;
inline constexpr uint32_t MB_RETRYCANCEL = 0x05;
inline constexpr uint32_t MB_TYPEMASK = 0x0F;
inline constexpr uint32_t MB_ICONSTOP = 0x10;
inline constexpr uint32_t MB_ICONERROR = MB_ICONSTOP;
inline constexpr uint32_t MB_ICONHAND = MB_ICONSTOP;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr uint32_t MB_ICONMASK = 0xF0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

/// The answer that refuses whatever a box of this type asks (No, Cancel,
/// Abort; OK for a plain OK box). Used where nobody can be asked.
[[nodiscard]] int SafeAnswerFor(uint32_t type);

struct MessageBoxRequest {
    std::string text;
    std::string caption;   ///< empty: the program's own title
    uint32_t type = MB_OK; ///< buttons | icon
    uint32_t helpId = 0;
    uint32_t stringId = 0; ///< string-table id the text came from, 0 when none
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

/// Shows a message box through the installed handler and returns the button
/// id. With no handler installed (a headless run), the text goes to standard
/// error and the safe answer of SafeAnswerFor() is returned.
int ShowMessageBox(const MessageBoxRequest& request);
/// Installs the handler; returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

struct FileDialogRequest {
    bool save = false;           ///< save dialog, else open dialog
    std::string title;
    std::string initialFolder;
    std::string initialName;     ///< file name shown first (may be a "*.ext" pattern)
    std::string defaultExtension;///< without the dot
    /// Filter in the "Description|pattern|Description|pattern||" form.
    std::string filter;
    bool overwritePrompt = false;
    bool mustExist = false;
    bool multiSelect = false;
};

struct FileDialogResult {
    bool ok = false;                 ///< false: the user cancelled
    std::vector<std::string> paths;  ///< full paths chosen (one unless multiSelect)
    /// True when the chosen name's extension differs from defaultExtension.
    bool extensionDiffers = false;
};

using FileDialogHandler = std::function<FileDialogResult(const FileDialogRequest&)>;

/// Shows a file dialog through the installed handler; with none installed it
/// answers as cancelled.
FileDialogResult ShowFileDialog(const FileDialogRequest& request);
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

/// Installed for its lifetime by a test: records every message box and file
/// dialog, and answers each from the scripted queues (or the safe answer and
/// cancel when a queue is empty). Restores the previous handlers when destroyed.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void QueueMessageAnswer(int buttonId) { m_messageAnswers.push_back(buttonId); }
    void QueueFileAnswer(FileDialogResult result) { m_fileAnswers.push_back(std::move(result)); }

    [[nodiscard]] const std::vector<MessageBoxRequest>& Messages() const { return m_messages; }
    [[nodiscard]] const std::vector<FileDialogRequest>& FileDialogs() const { return m_fileDialogs; }
    void Clear() { m_messages.clear(); m_fileDialogs.clear(); }

private:
    std::vector<MessageBoxRequest> m_messages;
    std::vector<FileDialogRequest> m_fileDialogs;
    std::deque<int> m_messageAnswers;
    std::deque<FileDialogResult> m_fileAnswers;
    MessageBoxHandler m_previousMessageHandler;
    FileDialogHandler m_previousFileHandler;
};

}  // namespace plat
