/*
 * Routes every message box and file dialog through one replaceable global handler each, with a
 * fallback when none is installed: message boxes print to standard error and take the refusing
 * answer, and file dialogs come back cancelled. DialogRecorder installs its own handlers on
 * construction and puts the earlier ones back on destruction, so recorders nest correctly only
 * when destroyed in reverse order of creation.
 */
#include "platform/base/UserDialogs.h"

#include <cstdio>
#include <utility>

namespace plat {

namespace {

// Called from the UI thread only, so plain globals do.
MessageBoxHandler g_messageBoxHandler;
FileDialogHandler g_fileDialogHandler;

}  // namespace

int SafeAnswerFor(uint32_t type)
{
    // Only the button bits decide; icon bits are masked off, so MB_YESNO | MB_ICONQUESTION (0x24)
    // reads as 0x04 and gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    // Cancel, not No: "No" to "Save changes?" would discard the changes.
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    // Button codes 0x06 to 0x0F, which have no name, also get IDCANCEL.
    default:
        return IDCANCEL;
    }
}

int ShowMessageBox(const MessageBoxRequest& request)
{
    if (g_messageBoxHandler)
        return g_messageBoxHandler(request);
    // Headless: nobody can answer, so the message is logged and refused.
    if (request.caption.empty())
        std::fprintf(stderr, "%s\n", request.text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return SafeAnswerFor(request.type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // The old handler is returned so the caller can put it back later.
    return std::exchange(g_messageBoxHandler, std::move(handler));
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request)
{
    if (g_fileDialogHandler)
        return g_fileDialogHandler(request);
    return {};
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(g_fileDialogHandler, std::move(handler));
}

DialogRecorder::DialogRecorder()
{
    // The lambdas capture this, so the recorder must outlive their installation, which its
    // destructor ensures; queued answers are used in order, one per request.
    m_previousMessageHandler = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        m_messages.push_back(request);
        if (m_messageAnswers.empty())
            return SafeAnswerFor(request.type);
        int answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    });
    m_previousFileHandler = SetFileDialogHandler([this](const FileDialogRequest& request) {
        m_fileDialogs.push_back(request);
        if (m_fileAnswers.empty())
            return FileDialogResult{};
        FileDialogResult answer = std::move(m_fileAnswers.front());
        m_fileAnswers.pop_front();
        return answer;
    });
}

DialogRecorder::~DialogRecorder()
{
    SetMessageBoxHandler(std::move(m_previousMessageHandler));
    SetFileDialogHandler(std::move(m_previousFileHandler));
}

}  // namespace plat
