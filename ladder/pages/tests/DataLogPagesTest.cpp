// The data log page with its entry dialog, and the logging and publish
// instructions opened from the ladder view.

#include <typeinfo>

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/Rung.h"
#include "ladder/pages/DataLogPages.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

using LogPage = CLadDataLogPage;
using LogDlg = CLadDataLogEntryDlg;

// CLEAR, STAT and RECS are the clear, status and records control tags. FLOW, LEVEL and
// LONGTAGNAME12 are tags to log, and the longest name exceeds the 11-character field limit.
class DataLogPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddProjectTag(5, "CLEAR", DISCRETE);
        AddRegisterTag(10, "STAT", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "RECS", UNSIGNED_INT_16, 11);
        AddRegisterTag(12, "FLOW", FLOATING_PT_32, 12);
        AddRegisterTag(13, "LEVEL", SIGNED_INT_16, 14);
        AddRegisterTag(14, "LONGTAGNAME12", UNSIGNED_INT_32, 16);
    }
    // Picks the three control tags that OK requires. The first refusal case leaves them out.
    static void PickControlTags(LogPage& page)
    {
        PickTag(page, LogPage::kIdClearTag, "CLEAR");
        PickTag(page, LogPage::kIdStatusTag, "STAT");
        PickTag(page, LogPage::kIdRecordsTag, "RECS");
    }
    /// Adds or applies one row in the entry dialog; an empty field name keeps the tag's name.
    static void Enter(LogDlg& dialog, const char* tag, const std::string& fieldName)
    {
        PickTag(dialog, LogDlg::kIdTag, tag);
        // Checking "use tag name" when no field name is given makes the row take the tag's own
        // name. ApplyFieldNameRule then enables or disables the field name edit to match.
        dialog.CheckDlgButton(LogDlg::kIdUseTagName, fieldName.empty() ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
        dialog.ApplyFieldNameRule();
        if (!fieldName.empty())
            SetText(dialog, LogDlg::kIdFieldName, fieldName);
        // The dialog is still usable after OnOK, so repeated Enter calls on the same dialog keep
        // adding rows in add mode or replacing the edited row.
        dialog.OnOK();
    }
    static std::string Title(const wxDialog& dialog) { return plat::ui::FromWx(dialog.GetTitle()); }
    // The list's columns are row number, tag name, register and field name.
    static std::string Cell(LogPage& page, int row, int column)
    {
        return plat::ui::FromWx(page.FindCtrl<wxListCtrl>(LogPage::kIdList)->GetItemText(row, column));
    }
};

// Control tags, id, maximum, options and the two logged rows written by OK read back unchanged.
TEST_F(DataLogPagesTest, OkStoresSettingsAndLoggedTagsAsTheReaderReadsThem)
{
    CLadDrawDataLog log;
    ASSERT_TRUE(Open(log, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<LogPage>();
        ASSERT_NE(page, nullptr);
        // The labels state the accepted ranges. Date and FIFO are checked by default.
        EXPECT_EQ(page->GetDlgItemText(LogPage::kIdIdLabel), "Data Log ID (1 - 255):");
        EXPECT_EQ(page->GetDlgItemText(LogPage::kIdMaxLabel), "Max Records(1 - 65535):");
        EXPECT_EQ(page->IsDlgButtonChecked(LogPage::kIdDate), plat::ui::BST_CHECKED);
        EXPECT_EQ(page->IsDlgButtonChecked(LogPage::kIdFifo), plat::ui::BST_CHECKED);
        PickControlTags(*page);
        SetText(*page, LogPage::kIdId, "7");
        SetText(*page, LogPage::kIdMaxRecords, "65535");
        page->CheckDlgButton(LogPage::kIdDate, plat::ui::BST_UNCHECKED);
        page->CheckDlgButton(LogPage::kIdTime, plat::ui::BST_CHECKED);
        page->CheckRadioButton(LogPage::kIdStopWhenFull, LogPage::kIdFifo, LogPage::kIdStopWhenFull);
        // Index -1 opens the entry dialog for a new row, and Entry() returns it.
        page->OpenEntry(-1);
        LogDlg* dialog = page->Entry();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Title(*dialog), "Add Data Log Details");
        // In add mode the OK button reads "Add " with a trailing space. In edit mode it reads
        // "Apply Changes".
        EXPECT_EQ(plat::ui::FromWx(dialog->FindWindow(wxID_OK)->GetLabel()), "Add ");
        // FLOW is added with an empty field name, so its row keeps the tag name.
        Enter(*dialog, "FLOW", "");
        // Exactly eleven characters are taken.
        Enter(*dialog, "LEVEL", "Tank_Level1");
        EXPECT_EQ(page->GetDlgItemText(LogPage::kIdTagsPresent), "2");
        EXPECT_EQ(Cell(*page, 1, 0), "2");
        EXPECT_EQ(Cell(*page, 1, 1), "LEVEL");
        // LEVEL, registered with 14, shows in the register column as R14.
        EXPECT_EQ(Cell(*page, 1, 2), "R14");
        EXPECT_EQ(Cell(*page, 1, 3), "Tank_Level1");
        // The dialog leaves the use counts as it found them.
        EXPECT_EQ(UseCount(12), 0);
        EXPECT_EQ(UseCount(13), 0);
        ShotDialog(sheet, *dialog, "datalog");
        // Editing the first row replaces it.
        page->Table().SelectRow(0);
        page->OpenEntry(0);
        EXPECT_EQ(Title(*dialog), "Edit Data Log Details");
        EXPECT_EQ(plat::ui::FromWx(dialog->FindWindow(wxID_OK)->GetLabel()), "Apply Changes");
        EXPECT_EQ(dialog->IsDlgButtonChecked(LogDlg::kIdUseTagName), plat::ui::BST_CHECKED);
        EXPECT_FALSE(dialog->GetDlgItem(LogDlg::kIdFieldName)->IsEnabled());
        Enter(*dialog, "FLOW", "Flow");
        EXPECT_EQ(Cell(*page, 0, 3), "Flow");
        sheet.PressOK();
    }));
    // The sheet itself reports IDOK, separately from Open returning true.
    EXPECT_EQ(m_nSheetResult, plat::IDOK);
    const auto read = ReadBack(log);
    EXPECT_EQ(read->m_nClearTagId, 5u);
    EXPECT_EQ(read->m_nStatusTagId, 10u);
    EXPECT_EQ(read->m_nRecordsTagId, 11u);
    EXPECT_EQ(read->m_nDataLogId, 7);
    EXPECT_EQ(read->m_nMaxRecords, 65535u);
    // Date off, time on and stop-when-full together are stored as options 6 (2 | 4).
    EXPECT_EQ(read->m_nOptions, 2 | 4);
    EXPECT_EQ(read->m_nLoggedTagCount, 2);
    ASSERT_EQ(read->m_definition.m_tags.size(), 2u);
    // Row order is kept. The edited first row still logs FLOW (12) but now carries the field name
    // Flow.
    EXPECT_EQ(read->m_definition.m_tags[0]->m_nTagId, 12u);
    EXPECT_EQ(read->m_definition.m_tags[0]->m_strFieldName, "Flow");
    EXPECT_EQ(read->m_definition.m_tags[1]->m_nTagId, 13u);
    EXPECT_EQ(read->m_definition.m_tags[1]->m_strFieldName, "Tank_Level1");
}

TEST_F(DataLogPagesTest, CancelLeavesTheRecordAsItWas)
{
    CLadDrawDataLog log;
    // The record is preset, so Cancel has real values to preserve.
    log.m_nClearTagId = 5;
    log.m_nDataLogId = 3;
    log.m_definition.m_tags.push_back(std::make_unique<CLadDataLogTag>(12, "FLOW"));
    const Bytes before = Record(log);
    EXPECT_FALSE(Open(log, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<LogPage>();
        PickControlTags(*page);
        SetText(*page, LogPage::kIdId, "9");
        page->OpenEntry(-1);
        Enter(*page->Entry(), "LEVEL", "Level");
        page->Table().SelectRow(0);
        // Delete asks a yes/no question, and the queued IDYES answers it.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        // After the FLOW row is deleted the remaining LEVEL row is renumbered 1, and the count
        // drops to 1.
        EXPECT_EQ(page->GetDlgItemText(LogPage::kIdTagsPresent), "1");
        EXPECT_EQ(Cell(*page, 0, 0), "1");
        EXPECT_EQ(Cell(*page, 0, 1), "LEVEL");
        sheet.PressCancel();
    }));
    // Control tags, id, added row and deletion were all made on the page. Cancel leaves the record
    // byte-identical.
    EXPECT_EQ(Record(log), before);
}

TEST_F(DataLogPagesTest, OkRefusesEachBadSettingWithItsMessage)
{
    struct Case {
        const char* id;
        const char* maxRecords;
        bool tags;
        bool rows;
        const char* message;
    };
    // With no control tags the refusal names the records tag. The remaining cases test each range
    // just outside its bounds: id 0 and 256 against 1 to 255, and maximum 0 and 65536 against 1 to
    // 65535.
    const Case cases[] = {
        {"1", "1", false, true, "Error T01_1:  Define a valid tag for  No. of Records Logged Tag"},
        {"1", "1", true, false, "Atleast one tag should be selected for Data log"},
        {"0", "1", true, true, "Data Log ID must be between 1 and 255."},
        {"256", "1", true, true, "Data Log ID must be between 1 and 255."},
        {"255", "0", true, true, "Max Records must be between 1 and 65535."},
        {"255", "65536", true, true, "Max Records must be between 1 and 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::string(" ") + c.id + "/" + c.maxRecords);
        m_dialogs->Clear();
        CLadDrawDataLog log;
        const Bytes before = Record(log);
        EXPECT_FALSE(Open(log, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<LogPage>();
            if (c.tags)
                PickControlTags(*page);
            SetText(*page, LogPage::kIdId, c.id);
            SetText(*page, LogPage::kIdMaxRecords, c.maxRecords);
            if (c.rows) {
                page->OpenEntry(-1);
                Enter(*page->Entry(), "FLOW", "");
            }
            sheet.PressOK();
            EXPECT_FALSE(sheet.GetResult().has_value()) << "the sheet stays open";
        }));
        ASSERT_FALSE(MessageTexts().empty());
        EXPECT_EQ(MessageTexts().back(), c.message);
        // The unchanged record is checked only when no control tags were picked.
        if (!c.tags) {
            EXPECT_EQ(Record(log), before);
        }
    }
}

TEST_F(DataLogPagesTest, EntryDialogRefusesMissingAndLongFieldNamesAndASeventhRow)
{
    CLadDrawDataLog log;
    Open(log, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<LogPage>();
        page->OpenEntry(-1);
        LogDlg* dialog = page->Entry();
        PickTag(*dialog, LogDlg::kIdTag, "FLOW");
        dialog->CheckDlgButton(LogDlg::kIdUseTagName, plat::ui::BST_UNCHECKED);
        dialog->ApplyFieldNameRule();
        // A field name of only spaces counts as missing.
        SetText(*dialog, LogDlg::kIdFieldName, "  ");
        dialog->OnOK();
        EXPECT_EQ(MessageTexts().back(), "Enter a Field Name");
        // A tag name of twelve characters is too long for a field name.
        Enter(*dialog, "LONGTAGNAME12", "");
        EXPECT_EQ(MessageTexts().back(), "Error: Max length of field name is 11");
        EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);
        // Neither refused OK added a row.
        EXPECT_TRUE(page->m_workingCopy.m_tags.empty());
        // Six adds fill the table. On reaching the limit the dialog reports it and switches to
        // editing row 0: index 0, edit title, row 0 selected and field L0 loaded.
        for (int i = 0; i < 6; ++i)
            Enter(*dialog, "LEVEL", "L" + std::to_string(i));
        ASSERT_EQ(page->m_workingCopy.m_tags.size(), 6u);
        EXPECT_EQ(MessageTexts().back(), "Maximum Data Log Details Limit reached.\nSelecting first row.");
        EXPECT_EQ(dialog->m_nIndex, 0);
        EXPECT_EQ(Title(*dialog), "Edit Data Log Details");
        EXPECT_EQ(page->Table().SelectedRows(), std::vector<int>{0});
        EXPECT_EQ(dialog->GetDlgItemText(LogDlg::kIdFieldName), "L0");
        sheet.PressCancel();
    });
}

TEST_F(DataLogPagesTest, TheListAddsOnADoubleClickBelowItsRowsAndKeepsItsRowsWhileOnline)
{
    bool online = false;
    // The page asks this query whether the system is online, and the test flips the captured flag.
    SetOnlineQuery([&online] { return online; });
    CLadDrawDataLog log;
    log.m_definition.m_tags.push_back(std::make_unique<CLadDataLogTag>(12, "FLOW"));
    Open(log, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<LogPage>();
        wxListCtrl* list = page->Table().List();
        // The double-click goes to ListRows(), a window other than the list control, at y 150
        // below the single row.
        const auto doubleClickBelowRows = [&] {
            wxMouseEvent click(wxEVT_LEFT_DCLICK);
            click.SetPosition(wxPoint(20, 150));
            ASSERT_NE(page->ListRows(), list);
            click.SetEventObject(page->ListRows());
            page->ListRows()->GetEventHandler()->ProcessEvent(click);
        };
        const auto pressDelete = [&] {
            // Delete is simulated as a list key event carrying WXK_DELETE, sent through the list's
            // own handler.
            wxListEvent key(wxEVT_LIST_KEY_DOWN, list->GetId());
            key.m_code = WXK_DELETE;
            key.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(key);
        };
        page->Table().SelectRow(0);
        // While online, a double-click opens no entry dialog, and Delete removes nothing and shows
        // no message.
        online = true;
        doubleClickBelowRows();
        EXPECT_EQ(page->Entry(), nullptr) << "no new row while online";
        pressDelete();
        EXPECT_EQ(page->m_workingCopy.m_tags.size(), 1u);
        EXPECT_TRUE(MessageTexts().empty());
        online = false;
        // Offline, Delete asks for confirmation first, and the queued IDYES accepts it.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        pressDelete();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected operation(s)?");
        EXPECT_TRUE(page->m_workingCopy.m_tags.empty());
        doubleClickBelowRows();
        ASSERT_NE(page->Entry(), nullptr);
        // A double-click below the rows opens the dialog in add mode, with index -1.
        EXPECT_EQ(page->Entry()->m_nIndex, -1);
        sheet.PressCancel();
    });
    // The online query is reset so later tests do not see the captured flag.
    SetOnlineQuery({});
    // Deleting from the page's working copy did not touch the element, because the sheet was
    // cancelled.
    EXPECT_EQ(log.m_definition.m_tags.size(), 1u);
}

// ---- opened from the ladder view ----------------------------------------------------------------

class LogOpenTestView : public CLadderViewCore {
public:
    using CLadderViewCore::CLadderViewCore;
    // Drawing is skipped, so the view can run without a window.
    void Repaint() override {}
};

TEST_F(DataLogPagesTest, DoubleClickInTheLadderViewOpensTheLoggingAndPublishPages)
{
    // The factory is installed first so that CreateLadderElement can build these kinds.
    InstallLadderElementFactory();
    struct Case {
        int32_t kind;
        int sheetKind;
        const char* page;
    };
    // Element kinds 69, 70 and 83 must open sheets of kinds 82, 83 and 96, each holding the named
    // page class.
    const Case cases[] = {
        {69, 82, "CLadDataLogPage"}, {70, 83, "CLadDataLogToFilePage"}, {83, 96, "CLadMqttPublishPage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CLadderDoc doc;
        // Each case gets its own document with one rung.
        auto rung = std::make_unique<CRung>(1, 2, 1, 1000, &doc);
        rung->m_pDocument = &doc;
        rung->SetRowOwners();
        doc.m_screen.m_rungs.push_back(std::move(rung));
        LogOpenTestView view(doc);
        std::unique_ptr<CDrawObjLad> created = CreateLadderElement(c.kind);
        ASSERT_NE(created, nullptr);
        // The element is placed at x -340 with its top at 1000, and the rectangle is sized from
        // GetSize. The double-click later aims at its center.
        created->m_rect = plat::Rect(-340, 1000, -340 + created->GetSize().cx, 1000 - created->GetSize().cy);
        created->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
        CDrawObjLad* element = doc.AddElement(std::move(created));
        view.Select(element, false);
        bool found = false;
        // The driver takes the place of running the sheet. It initializes the sheet, checks its
        // kind, searches its pages and cancels.
        SetLadderSheetDriver([&](CCircleSheet& sheet) {
            sheet.OnInitDialog();
            EXPECT_EQ(sheet.GetSheetKind(), c.sheetKind);
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                found = found || std::string(typeid(*sheet.GetPage(i)).name()).find(c.page) != std::string::npos;
            sheet.PressCancel();
            return plat::IDCANCEL;
        });
        // A double-click through the select tool on the element's center is what opens its sheet.
        CLadderSelectTool().OnLButtonDblClk(view, 0, element->m_rect.CenterPoint());
        EXPECT_TRUE(found);
        // The driver is cleared so that later cases and tests run without it.
        SetLadderSheetDriver({});
    }
}

}  // namespace
