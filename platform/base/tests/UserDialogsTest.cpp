/*
 * Checks the dialog hooks: SafeAnswerFor picks the refusing answer for each button set,
 * ShowMessageBox and ShowFileDialog fall back to that answer and to a cancelled result when no
 * handler is set, and a scoped DialogRecorder answers from queues, logs every request and, on
 * leaving scope, puts back the handler installed before it.
 */
#include "platform/base/UserDialogs.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// Sets only text and button type; every other request field keeps its default.
MessageBoxRequest Box(std::string text, uint32_t type = MB_OK)
{
    MessageBoxRequest request;
    request.text = std::move(text);
    request.type = type;
    return request;
}

TEST(UserDialogs, SafeAnswerRefusesEveryQuestion)
{
    const struct {
        uint32_t type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONSTOP, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONWARNING, IDABORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SafeAnswerFor(c.type), c.answer);
    }
}

TEST(UserDialogs, WithoutHandlerTheSafeAnswerAndCancelAreGiven)
{
    EXPECT_EQ(ShowMessageBox(Box("Delete all rungs?", MB_YESNO)), IDNO);
    EXPECT_FALSE(ShowFileDialog({}).ok);
}

TEST(DialogRecorder, RecordsAnswersAsScriptedAndRestoresThePreviousHandler)
{
    int outerCalls = 0;
    // The count staying at 1 after the single call outside the scope shows the recorder kept this
    // handler from being reached while it lived.
    auto before = SetMessageBoxHandler([&](const MessageBoxRequest&) { ++outerCalls; return IDRETRY; });
    {
        DialogRecorder recorder;
        recorder.QueueMessageAnswer(IDYES);
        FileDialogResult chosen;
        chosen.ok = true;
        chosen.paths = {"/tmp/a.prj"};
        recorder.QueueFileAnswer(chosen);

        EXPECT_EQ(ShowMessageBox({"Overwrite?", "Save", MB_YESNO | MB_ICONQUESTION, 0, 2691}), IDYES);
        EXPECT_EQ(ShowMessageBox(Box("Again?", MB_YESNOCANCEL)), IDCANCEL);  // queue empty: safe answer
        FileDialogRequest request;
        request.save = true;
        request.filter = "Projects (*.prj)|*.prj||";
        auto result = ShowFileDialog(request);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.paths, std::vector<std::string>{"/tmp/a.prj"});
        // The file queue is spent, so this dialog is cancelled, yet it is still logged as the
        // second request.
        EXPECT_FALSE(ShowFileDialog(request).ok);

        ASSERT_EQ(recorder.Messages().size(), 2u);
        EXPECT_EQ(recorder.Messages()[0].text, "Overwrite?");
        EXPECT_EQ(recorder.Messages()[0].caption, "Save");
        EXPECT_EQ(recorder.Messages()[0].type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(recorder.Messages()[0].stringId, 2691u);
        ASSERT_EQ(recorder.FileDialogs().size(), 2u);
        EXPECT_TRUE(recorder.FileDialogs()[0].save);
        EXPECT_EQ(recorder.FileDialogs()[0].filter, "Projects (*.prj)|*.prj||");
    }
    EXPECT_EQ(ShowMessageBox(Box("x")), IDRETRY);
    EXPECT_EQ(outerCalls, 1);
    SetMessageBoxHandler(std::move(before));
}

}  // namespace
}  // namespace plat
