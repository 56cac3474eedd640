// The sheet's page life: initialised once when first shown, asked before it
// is left, applied on OK only when it was shown, and Cancel with its warning.

#include "platform/ui/IdSheet.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "platform/ui/tests/UiTestShots.h"

namespace plat::ui {
namespace {

class RecordingPage : public IdSheetPage {
public:
    RecordingPage(wxWindow* book, std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log)
    {
        Create(book, 100);
        SetPageTitle(m_name);
        new wxTextCtrl(this, 1000);
    }
    bool OnInitDialog() override { return Note("init"), true; }
    bool OnSetActive() override { return Note("active"), true; }
    bool OnKillActive() override { return Note("leave"), m_bMayLeave; }
    bool OnApply() override { return Note("apply"), m_bApplies; }
    void OnCancel() override { Note("cancel"); }

    bool m_bMayLeave = true;
    bool m_bApplies = true;

private:
    void Note(const char* what) { m_log.push_back(m_name + " " + what); }
    std::string m_name;
    std::vector<std::string>& m_log;
};

class CountingSheet : public IdSheet {
public:
    CountingSheet() : IdSheet(nullptr, "Sheet") {}
    void OnCancelStarting() override { ++m_nCancelStarts; }
    int m_nCancelStarts = 0;
};

TEST(IdSheet, PagesLiveTheSystemsPageLife)
{
    std::vector<std::string> log;
    CountingSheet sheet;
    auto* first = new RecordingPage(sheet.GetBookCtrl(), "A", log);
    auto* second = new RecordingPage(sheet.GetBookCtrl(), "B", log);
    auto* third = new RecordingPage(sheet.GetBookCtrl(), "C", log);
    for (IdSheetPage* page : {first, second, third})
        sheet.AddPage(page);
    sheet.SetStartPage(1);
    sheet.OnInitDialog();
    EXPECT_EQ(sheet.GetActivePage(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"B init", "B active"}));

    // A page that refuses to be left keeps the sheet where it is.
    log.clear();
    second->m_bMayLeave = false;
    EXPECT_FALSE(sheet.SetActivePage(first));
    EXPECT_EQ(sheet.GetActivePage(), second);
    second->m_bMayLeave = true;
    EXPECT_TRUE(sheet.SetActivePage(first));
    EXPECT_TRUE(sheet.SetActivePage(second));
    EXPECT_EQ(log, (std::vector<std::string>{"B leave", "B leave", "A init", "A active", "A leave", "B active"}));

    // OK: the active page is asked, then only the pages that were shown
    // apply; a page that refuses becomes the active one.
    log.clear();
    first->m_bApplies = false;
    sheet.PressOK();
    EXPECT_FALSE(sheet.GetResult().has_value());
    EXPECT_EQ(sheet.GetActivePage(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"B leave", "A apply", "B leave", "A active"}));
    first->m_bApplies = true;
    log.clear();
    sheet.PressOK();
    EXPECT_EQ(sheet.GetResult(), IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"A leave", "A apply", "B apply"}));
    EXPECT_FALSE(third->IsPageInitialized());
}

TEST(IdSheet, CancelWarnsFirstAndTellsTheShownPages)
{
    std::vector<std::string> log;
    CountingSheet sheet;
    sheet.AddPage(new RecordingPage(sheet.GetBookCtrl(), "A", log));
    sheet.AddPage(new RecordingPage(sheet.GetBookCtrl(), "B", log));
    sheet.OnInitDialog();
    log.clear();
    sheet.PressCancel();
    EXPECT_EQ(sheet.m_nCancelStarts, 1);
    EXPECT_EQ(sheet.GetResult(), IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"A cancel"}));
    // Removing a page takes its tab away.
    auto* extra = new RecordingPage(sheet.GetBookCtrl(), "C", log);
    sheet.AddPage(extra);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    sheet.RemovePage(extra);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
    // Removing the active page makes the one shown in its place active.
    log.clear();
    sheet.RemovePage(sheet.GetPage(0));
    EXPECT_EQ(log, (std::vector<std::string>{"B init", "B active"}));
}

// Every tab of a sheet is in sight when it opens: a tab scrolled out of the
// strip is a page the user never finds.
TEST(IdSheet, EveryTabIsInSightWhenTheSheetOpens)
{
    std::vector<std::string> log;
    CountingSheet sheet;
    for (const char* title : {"General", "Printer", "Passwords", "Panel to PLC", "PLC to PLC", "Language", "Ports",
                              "Alarm Protection"})
        sheet.AddPage(new RecordingPage(sheet.GetBookCtrl(), title, log));
    sheet.OnInitDialog();
    sheet.Show();
    testing::PumpUiEvents(20);
    auto* notebook = GTK_NOTEBOOK(sheet.GetBookCtrl()->GetHandle());
    ASSERT_NE(notebook, nullptr);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        GtkWidget* label = gtk_notebook_get_tab_label(notebook, sheet.GetPage(i)->GetHandle());
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(gtk_widget_get_child_visible(label)) << "tab " << i << " is scrolled out of sight";
    }
    testing::SaveWindowShot(sheet, "sheet-with-eight-tabs");
    sheet.Hide();

    // Few short tabs never make a sheet narrower than its widest page.
    CountingSheet narrow;
    auto* wide = new RecordingPage(narrow.GetBookCtrl(), "General", log);
    new wxTextCtrl(wide, 1001, "wide", wxPoint(0, 30), wxSize(600, -1));
    narrow.AddPage(wide);
    narrow.AddPage(new RecordingPage(narrow.GetBookCtrl(), "Colors", log));
    narrow.OnInitDialog();
    narrow.Show();
    testing::PumpUiEvents(20);
    EXPECT_GE(wide->GetSize().x, 600) << "the widest page is cut";
    narrow.Hide();
}

}  // namespace
}  // namespace plat::ui
