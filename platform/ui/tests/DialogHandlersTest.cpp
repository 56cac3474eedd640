/*
 * Checks the pieces that stand between the program's Windows-style dialog calls and wxWidgets. A
 * DialogRecorder captures every message box and answers it from a queue. MessageBoxLayoutFor turns
 * an MB_ button and icon set into a wx style and labels, and MessageBoxResult maps the wx button
 * id back to an ID result. The file-dialog helpers convert filter strings, add or compare default
 * extensions, and run CheckChosenFiles, which asks before replacing a file or reports a missing
 * one. It also tests the UTF-8 conversion between std::string and wxString.
 */
#include "platform/ui/DialogHandlers.h"

#include <set>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "platform/ui/WxString.h"

namespace plat::ui {
namespace {

TEST(DialogRecorder, CapturesMessageAndAnswersAsScripted)
{
    // While this recorder lives, ShowMessageBox records each box instead of showing it. It answers
    // with the next queued value, and the recorder's field names are checked below.
    DialogRecorder recorder;
    // One answer is queued, so only the first box is confirmed and the second gets the refusing
    // default.
    recorder.QueueMessageAnswer(IDYES);
    const int answer = ShowMessageBox({"Save changes to \"Line 1\"?", "", MB_YESNO | MB_ICONQUESTION, 0, 3001});
    EXPECT_EQ(answer, IDYES);
    // Exactly one record shows that the box was captured once and not also shown on screen.
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, "Save changes to \"Line 1\"?");
    EXPECT_EQ(recorder.Messages()[0].type, MB_YESNO | MB_ICONQUESTION);
    // The string id passes through unchanged, so a test can identify a box without matching its
    // translated text.
    EXPECT_EQ(recorder.Messages()[0].stringId, 3001u);
    // Nothing queued any more: the question is refused, not confirmed.
    EXPECT_EQ(ShowMessageBox({"Delete screen?", "", MB_YESNO, 0, 0}), IDNO);
}

// One row per MB_ button set. onOk, onCancel, onYes and onNo hold the ID result expected when wx
// returns that button. A 0 means the set has no such button, so the loop expects the cancel result
// instead.
struct ButtonCase {
    const char* name;
    uint32_t type;
    long buttons;  // wxOK / wxCANCEL / wxYES_NO part of the style
    int onOk, onCancel, onYes, onNo;
    // Only the non-empty custom labels are compared, as a set, so the test does not fix which wx
    // button carries which label.
    std::set<std::string> labels;  // custom labels shown
};

TEST(MessageBoxLayout, ButtonSetsMapToWxButtonsAndSystemResults)
{
    // Abort/retry/ignore has no wx button set of its own. It rides on Yes/No/Cancel: Yes gives
    // IDIGNORE, No gives IDRETRY and Cancel gives IDABORT, with all three labels renamed.
    // Retry/cancel reuses OK/Cancel with only OK relabelled. An unlisted set falls back to a
    // single OK that returns IDOK whatever is pressed.
    const ButtonCase cases[] = {
        {"ok", MB_OK, wxOK, IDOK, IDOK, 0, 0, {}},
        {"ok-cancel", MB_OKCANCEL, wxOK | wxCANCEL, IDOK, IDCANCEL, 0, 0, {}},
        {"abort-retry-ignore", MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, 0, IDABORT, IDIGNORE, IDRETRY,
         {"&Abort", "&Retry", "&Ignore"}},
        {"yes-no-cancel", MB_YESNOCANCEL, wxYES_NO | wxCANCEL, 0, IDCANCEL, IDYES, IDNO, {}},
        {"yes-no", MB_YESNO, wxYES_NO, 0, IDNO, IDYES, IDNO, {}},
        {"retry-cancel", MB_RETRYCANCEL, wxOK | wxCANCEL, IDRETRY, IDCANCEL, 0, 0, {"&Retry"}},
        {"unknown set", 0x0E, wxOK, IDOK, IDOK, 0, 0, {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An icon flag is ORed in to show that icon bits do not disturb the button mapping.
        const MessageBoxLayout layout = MessageBoxLayoutFor(c.type | MB_ICONEXCLAMATION);
        // Only the button bits are masked out, because the icon adds its own wx style bit.
        EXPECT_EQ(layout.style & (wxOK | wxCANCEL | wxYES_NO), c.buttons);
        // Trace for yes-no: it has no OK button, so wxID_OK must yield onCancel, which is IDNO.
        EXPECT_EQ(MessageBoxResult(layout, wxID_OK), c.onOk != 0 ? c.onOk : c.onCancel);
        EXPECT_EQ(MessageBoxResult(layout, wxID_CANCEL), c.onCancel);
        EXPECT_EQ(MessageBoxResult(layout, wxID_YES), c.onYes != 0 ? c.onYes : c.onCancel);
        EXPECT_EQ(MessageBoxResult(layout, wxID_NO), c.onNo != 0 ? c.onNo : c.onCancel);
        // Closing the box (wx reports an unknown id or Cancel) refuses.
        EXPECT_EQ(MessageBoxResult(layout, wxID_NONE), c.onCancel);

        std::set<std::string> labels;
        // The four label fields are gathered by address so that every one is looked at, whichever
        // button the layout relabels.
        for (const std::string* label : {&layout.okLabel, &layout.cancelLabel, &layout.yesLabel, &layout.noLabel})
            if (!label->empty())
                labels.insert(*label);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(MessageBoxLayout, IconsMapToWxIcons)
{
    // Each MB_ icon maps to one wx icon, and no icon maps to wxICON_NONE.
    const struct {
        uint32_t icon;
        long wxIcon;
    } cases[] = {
        {0, wxICON_NONE},
        {MB_ICONSTOP, wxICON_ERROR},
        {MB_ICONQUESTION, wxICON_QUESTION},
        {MB_ICONEXCLAMATION, wxICON_WARNING},
        {MB_ICONINFORMATION, wxICON_INFORMATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        // Each icon is crossed with three button sets, so the icon result is shown to be
        // independent of the buttons.
        for (const uint32_t buttons : {MB_OK, MB_YESNO, MB_ABORTRETRYIGNORE})
            EXPECT_EQ(MessageBoxLayoutFor(buttons | c.icon).style & wxICON_MASK, c.wxIcon);
    }
}

TEST(FileFilter, ConvertsToWxForm)
{
    // Input is the "description|pattern|...|" form ended by an empty description. Output is wx's
    // form without the trailing separators, with each lower-case pattern followed by its
    // upper-case twin so that files on case-sensitive file systems still match.
    const struct {
        const char* filter;
        const char* wx;
    } cases[] = {
        {"Project Files (*.qvt)|*.qvt||", "Project Files (*.qvt)|*.qvt;*.QVT"},
        {"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", "CSV Files (*.csv)|*.csv;*.CSV|All Files (*.*)|*.*"},
        {"Images|*.bmp;*.jpg|", "Images|*.bmp;*.BMP;*.jpg;*.JPG"},
        // Reading stops at the empty description that ends the filter.
        {"Text|*.txt||Ignored|*.x||", "Text|*.txt;*.TXT"},
        // A description without a pattern is dropped; an upper-case pattern stays single.
        {"Broken||", ""},
        {"Upper|*.PLC|Lost", "Upper|*.PLC"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ConvertFileFilter(c.filter), c.wx);
    }
}

TEST(FileExtensionCheck, DiffersIgnoringCase)
{
    // The comparison ignores case and a leading dot on the default extension. Only the file name
    // is looked at, and a name with no extension differs from a non-empty default.
    const struct {
        const char* path;
        const char* defaultExtension;
        bool differs;
    } cases[] = {
        {"/home/u/Line1.qvt", "qvt", false},
        {"/home/u/Line1.QVT", "qvt", false},
        {"/home/u/Line1.qvt", ".qvt", false},
        {"/home/u/Line1.csv", "qvt", true},
        {"/home/u/Line1", "qvt", true},
        {"/home/u.v2/Line1", "v2", true},  // a dot in the folder is no extension
        {"/home/u/Line1.csv", "", false},  // no default: nothing to differ from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtensionDiffers(c.path, c.defaultExtension), c.differs);
    }
}

TEST(FileExtensionCheck, DefaultExtensionAddedOnlyWhenNoneTyped)
{
    // Only "/p/readme" exists, which separates the open case (an existing file stays as named)
    // from the save case (the extension is always added).
    const auto exists = [](const std::string& path) { return path == "/p/readme"; };
    const struct {
        const char* path;
        bool save;
        const char* result;
    } cases[] = {
        {"/p/Line1", true, "/p/Line1.qvt"},
        {"/p/Line1.csv", true, "/p/Line1.csv"},
        {"/p/Line1", false, "/p/Line1.qvt"},
        {"/p/readme", false, "/p/readme"},     // an existing file opens as named
        {"/p/readme", true, "/p/readme.qvt"},  // but a save always gets the extension
        {"/p.d/Line1", true, "/p.d/Line1.qvt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ApplyDefaultExtension(c.path, "qvt", c.save, exists), c.result);
    }
    // An empty default extension leaves the path untouched, even for a save.
    EXPECT_EQ(ApplyDefaultExtension("/p/Line1", "", true, exists), "/p/Line1");
}

TEST(ChosenFiles, ReplacingAFileTheExtensionNamesIsAsked)
{
    // The recorder answers the overwrite question, so no box waits for a click.
    DialogRecorder recorder;
    const auto exists = [](const std::string& path) { return path == "/p/report.qvt"; };
    // The request describes a save dialog that asks before replacing, with qvt as the default
    // extension.
    FileDialogRequest request;
    request.save = true;
    request.overwritePrompt = true;
    request.defaultExtension = "qvt";

    // "report" typed means report.qvt, which exists: refused, shown again.
    recorder.QueueMessageAnswer(IDNO);
    // The default extension is applied before the existence check, so "report" is tested as
    // "/p/report.qvt". The refusal returns that expanded path as retryPath, for showing the dialog
    // again.
    ChosenFiles checked = CheckChosenFiles(request, {"/p/report"}, exists);
    EXPECT_FALSE(checked.accepted);
    EXPECT_EQ(checked.retryPath, "/p/report.qvt");
    ASSERT_EQ(recorder.Messages().size(), 1u);
    // The question names only the file name, not the folder.
    EXPECT_EQ(recorder.Messages()[0].text, "report.qvt already exists.\nDo you want to replace it?");
    EXPECT_EQ(recorder.Messages()[0].type, MB_YESNO | MB_ICONEXCLAMATION);

    recorder.QueueMessageAnswer(IDYES);
    // The same input with a Yes answer is accepted, and the result carries the expanded path.
    checked = CheckChosenFiles(request, {"/p/report"}, exists);
    ASSERT_TRUE(checked.accepted);
    EXPECT_TRUE(checked.result.ok);
    EXPECT_EQ(checked.result.paths, std::vector<std::string>{"/p/report.qvt"});
    // The added default extension matches itself, so extensionDiffers stays false.
    EXPECT_FALSE(checked.result.extensionDiffers);

    // A new name is not asked about; another extension is reported.
    recorder.Clear();
    checked = CheckChosenFiles(request, {"/p/report.csv"}, exists);
    ASSERT_TRUE(checked.accepted);
    // A typed extension other than the default is kept, and the caller is told through
    // extensionDiffers.
    EXPECT_TRUE(checked.result.extensionDiffers);
    EXPECT_TRUE(recorder.Messages().empty());

    // Without the prompt an existing file is taken as chosen.
    request.overwritePrompt = false;
    // With overwritePrompt off, no question is asked even though the file exists.
    EXPECT_TRUE(CheckChosenFiles(request, {"/p/report"}, exists).accepted);
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(ChosenFiles, MissingFileOfAnOpenDialogIsReported)
{
    DialogRecorder recorder;
    // Both files exist only with the .qvt extension, so "/p/a" passes only because the default is
    // added first.
    const auto exists = [](const std::string& path) { return path == "/p/a.qvt" || path == "/p/b.qvt"; };
    FileDialogRequest request;
    request.mustExist = true;
    request.multiSelect = true;
    request.defaultExtension = "qvt";

    // In a multi-select, each chosen path gets the default extension on its own and keeps its
    // order.
    ChosenFiles checked = CheckChosenFiles(request, {"/p/a", "/p/b.qvt"}, exists);
    ASSERT_TRUE(checked.accepted);
    EXPECT_EQ(checked.result.paths, (std::vector<std::string>{"/p/a.qvt", "/p/b.qvt"}));

    // One missing file rejects the whole selection, and retryPath names that file.
    checked = CheckChosenFiles(request, {"/p/a.qvt", "/p/c.qvt"}, exists);
    EXPECT_FALSE(checked.accepted);
    EXPECT_EQ(checked.retryPath, "/p/c.qvt");
    ASSERT_EQ(recorder.Messages().size(), 1u);
    // The caption names the open dialog, and the text holds the full path followed by "File not
    // found."
    EXPECT_EQ(recorder.Messages()[0].caption, "Open");
    EXPECT_NE(recorder.Messages()[0].text.find("/p/c.qvt\nFile not found."), std::string::npos);
}

TEST(WxString, RoundTripsUtf8AndRepairsInvalidText)
{
    // Multi-byte UTF-8 must come back byte for byte after a round trip.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 1";
    EXPECT_EQ(FromWx(ToWx(text)), text);
    // The wx length counts characters, not bytes, so it is smaller than the byte count of the
    // text.
    EXPECT_EQ(ToWx(text).length(), 9u);
    // A broken byte costs one character, not the whole text.
    const wxString repaired = ToWx("ab\xFF" "cd");
    EXPECT_EQ(repaired.length(), 5u);
    EXPECT_EQ(FromWx(repaired), "ab\xEF\xBF\xBD" "cd");
    // Empty input gives an empty wxString rather than failing.
    EXPECT_TRUE(ToWx("").empty());
}

}  // namespace
}  // namespace plat::ui
