// The PID setup as a user meets it: the loop count and the dialog's height,
// a loop page filled from its record with the registers beside the words,
// the checks in their order with their messages, and OK, Cancel and the
// online state through the attributes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/LadPIDDlg.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

using Page = CLadPIDLoopDlg;

// Fixture adding five project tags, ids 1 to 5, that the loop pages' combos name; the dialogs look
// the tags up by name in this list.
class LadPIDDlgTest : public PlcConfigTest {
protected:
    void SetUp() override
    {
        PlcConfigTest::SetUp();
        // Level is an input register and Valve an output register, the PV and CV tags
        // FillValidPage types.
        AddTag(1, "Level", PLC_MEMORY_IR, 0, UNSIGNED_INT_16);
        AddTag(2, "Valve", PLC_MEMORY_OR, 0, UNSIGNED_INT_16);
        // LoopRegs sits at R word offset 100 and LoopBits at S offset 20; the register labels
        // count from them.
        AddTag(3, "LoopRegs", PLC_MEMORY_R, 100, UNSIGNED_INT_16);
        AddTag(4, "LoopBits", PLC_MEMORY_S, 20, DISCRETE);
        AddTag(5, "Heater", PLC_MEMORY_O, 3, DISCRETE);
    }
    void TearDown() override
    {
        // Clears the hooks and the PID loop entries in the tag usage index, so nothing a test
        // registered reaches the next test.
        SetPIDSetupDialogRunner({});
        SetOnlineQuery({});
        GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_PID_LOOP);
        GetTagUsageIndex().RemoveEntries(0);
        // Pending window events run before the base fixture tears the project down.
        plat::ui::testing::PumpUiEvents();
        PlcConfigTest::TearDown();
    }
    static void AddTag(uint32_t id, const std::string& name, uint8_t memoryType, uint16_t word, uint8_t dataType)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = dataType;
        tag->m_strAddress = name;
        // The bytes hold the memory type, then the word offset high byte first: word 100 gives 0
        // and 100.
        const uint8_t address[4] = {memoryType, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF),
                                    255};
        tag->SetAddressBytes(4, address);
        // The tag list takes ownership of the tag.
        GetProjectTagList().Add(std::move(tag));
    }
    // A page that passes every check.
    static void FillValidPage(Page& page)
    {
        // Only the four tag combos are filled; the default values in the other edits pass their
        // checks.
        page.SetDlgItemText(Page::kIdPVTag, "Level");
        page.SetDlgItemText(Page::kIdCVTag, "Valve");
        page.SetDlgItemText(Page::kIdBaseRegisterTag, "LoopRegs");
        page.SetDlgItemText(Page::kIdBaseDiscreteTag, "LoopBits");
    }
    [[nodiscard]] std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
};

TEST_F(LadPIDDlgTest, LoopCountOffersZeroToEightAndZeroLeavesOnlyTheTopRow)
{
    CLadPIDDlg dialog(nullptr);
    // Zero loops set before OnInitDialog, so the dialog opens collapsed.
    dialog.SetLoopCount(0);
    dialog.OnInitDialog();
    auto* count = dialog.FindCtrl<wxChoice>(CLadPIDDlg::kIdLoopCount);
    ASSERT_NE(count, nullptr);
    // Nine entries, 0 to 8, so the selection index equals the loop count.
    ASSERT_EQ(count->GetCount(), 9u);
    EXPECT_EQ(plat::ui::FromWx(count->GetString(0)), "0");
    EXPECT_EQ(plat::ui::FromWx(count->GetString(8)), "8");
    EXPECT_EQ(count->GetSelection(), 0);
    EXPECT_FALSE(dialog.Tabs().IsShown());
    EXPECT_FALSE(dialog.GetDlgItem(CLadPIDDlg::kIdCreateTag)->IsShown());
    // With no loops the tabs and the create-tag button are hidden and the dialog shrinks to
    // kCollapsedHeight.
    EXPECT_EQ(dialog.GetSize().y, CLadPIDDlg::kCollapsedHeight);

    count->SetSelection(2);
    // The selection is read only when OnLoopCountChanged runs; 2 shows the tabs and grows the
    // dialog above 400 pixels.
    dialog.OnLoopCountChanged();
    EXPECT_EQ(dialog.GetLoopCount(), 2);
    EXPECT_TRUE(dialog.Tabs().IsShown());
    EXPECT_GT(dialog.GetSize().y, 400);
    dialog.Show();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "pid-setup-two-loops");
    // OK with 0 loops ends with OK at once.
    count->SetSelection(0);
    dialog.OnLoopCountChanged();
    EXPECT_EQ(dialog.GetSize().y, CLadPIDDlg::kCollapsedHeight);
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "pid-setup-no-loops");
    // With no loop there is no page to check, so OK ends the dialog with IDOK.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
}

TEST_F(LadPIDDlgTest, PageShowsTheRecordAndTheRegistersOfItsWords)
{
    CLadPIDDlg dialog(nullptr);
    // Two loop pages exist after SetLoopCount, so loop 2's record can be filled before its
    // controls are.
    dialog.SetLoopCount(2);
    CLadPID& record = dialog.LoopPage(1)->m_record;
    record.m_nSetpoint = 1234;
    record.m_bReverseActing = 1;
    record.m_bDoNotProcessWhenStopped = 1;
    record.m_nPIDMathType = CLadPID::kMathType1;
    record.m_nCVLow = 0;
    record.m_nCVHigh = 4095;
    record.m_bControlOutputEnabled = 0;
    record.m_nBaseRegisterTagId = 3;
    record.m_nBaseDiscreteTagId = 4;
    // OnInitDialog fills each page from its record, so the values set above appear in the boxes.
    dialog.OnInitDialog();
    Page& page = *dialog.LoopPage(1);
    // Page index 1 is titled LOOP 2: titles count from 1.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdTitle), "LOOP 2");
    EXPECT_EQ(page.GetDlgItemText(Page::kIdSetpoint), "1234");
    // The gain was not set, so 100 is the record's default.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdGain), "100");
    // m_bDoNotProcessWhenStopped 1 shows as an unchecked process-when-stopped box: the box inverts
    // the flag.
    EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdProcessWhenStopped), plat::ui::BST_UNCHECKED);
    EXPECT_EQ(page.GetCheckedRadioButton(Page::kIdDirectActing, Page::kIdReverseActing), Page::kIdReverseActing);
    EXPECT_EQ(page.GetCheckedRadioButton(Page::kIdAuto, Page::kIdManual), Page::kIdAuto);
    EXPECT_EQ(page.GetDlgItemText(Page::kIdCycleTime), "") << "no cycle time without the control output";
    // Selection 0 is Type1, matching kMathType1.
    EXPECT_EQ(page.GetDlgItemSel(Page::kIdPIDMath), 0);
    EXPECT_EQ(page.GetDlgItemText(Page::kIdBaseRegisterTag), "LoopRegs");
    // R101 is word offset 100: word 2 is R103.
    EXPECT_EQ(page.GetDlgItemText(Page::kRegisterLabelIds[2]), "Base Reg + 2 (R103)");
    // Word 14: 101 + 14 = R115.
    EXPECT_EQ(page.GetDlgItemText(Page::kRegisterLabelIds[14]), "Base Reg + 14 (R115)");
    // LoopBits at offset 20 is S21, so discrete word 5 is S26.
    EXPECT_EQ(page.GetDlgItemText(Page::kDiscreteLabelIds[5]), "Discrete Base + 5 (S26)");
    // Type1: the duty cycles follow from the CV limits; the percent step is hidden.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdMinOnTime), "0");
    // For CV limits 0 to 4095 the derived duty cycles are 0 and 100.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdMinOffTime), "100");
    EXPECT_EQ(page.GetDlgItemText(Page::kIdMinOnCaption), "Min Duty Cycle (in %)");
    EXPECT_EQ(page.GetDlgItemText(Page::kRegisterLabelIds[15]), "Determined by CV Low");
    EXPECT_FALSE(page.GetDlgItem(Page::kIdPercentStep)->IsShown());
    EXPECT_FALSE(page.GetDlgItem(Page::kIdMinOnTime)->IsEnabled());
    // The record has the control output disabled, so its tag combo is disabled.
    EXPECT_FALSE(page.GetDlgItem(Page::kIdControlOutputTag)->IsEnabled());

    // Switching to Type2 tells once; back to Type1 says nothing.
    page.SetDlgItemSel(Page::kIdPIDMath, 1);
    page.OnMathTypeChanged();
    // Exactly one message, the Type2 note, whose text starts by moving the last R register to Base
    // Reg + 17.
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(LastMessage().rfind("For PID Math Type2 :\n\n1) Last R register will be now Base Reg +17", 0), 0u);
    // The math type is written into the record at once, not only on OK.
    EXPECT_EQ(page.m_record.m_nPIDMathType, CLadPID::kMathType2);
    EXPECT_EQ(page.GetDlgItemText(Page::kIdMinOnCaption), "Min On Time (1/10 sec)");
    // 101 + 17 = R118, the last register under Type2.
    EXPECT_EQ(page.GetDlgItemText(Page::kRegisterLabelIds[17]), "Base Reg + 17 (R118)");
    EXPECT_TRUE(page.GetDlgItem(Page::kIdPercentStep)->IsShown());
    page.SetDlgItemSel(Page::kIdPIDMath, 0);
    page.OnMathTypeChanged();
    // Still one message: returning to Type1 adds none.
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);

    // Switching the output on offers the record's cycle time and enables the section.
    page.CheckDlgButton(Page::kIdEnableControlOutput, plat::ui::BST_CHECKED);
    page.OnEnableControlOutputClicked();
    // The record's default cycle time, 100, fills the edit when the output is enabled.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdCycleTime), "100");
    EXPECT_TRUE(page.GetDlgItem(Page::kIdControlOutputTag)->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(Page::kIdMinOnTime)->IsEnabled()) << "Type1 derives the duty cycles";
    // Under Type2 a typed min on time survives leaving a CV limit edit.
    page.SetDlgItemSel(Page::kIdPIDMath, 1);
    page.OnMathTypeChanged();
    EXPECT_TRUE(page.GetDlgItem(Page::kIdMinOnTime)->IsEnabled());
    page.SetDlgItemText(Page::kIdMinOnTime, "5");
    // UpdateControlOutput runs when a CV limit edit is left; under Type2 it keeps the typed min on
    // time.
    page.UpdateControlOutput();
    EXPECT_EQ(page.GetDlgItemText(Page::kIdMinOnTime), "5");

    // A base tag the local copy does not hold.
    page.SetDlgItemText(Page::kIdBaseDiscreteTag, "");
    CLadPIDDlg other(nullptr);
    other.SetLoopCount(1);
    // Tag id 77 is not in the fixture's list and the discrete base was never set, so both labels
    // show question marks for the address.
    other.LoopPage(0)->m_record.m_nBaseRegisterTagId = 77;
    other.OnInitDialog();
    EXPECT_EQ(other.LoopPage(0)->GetDlgItemText(Page::kRegisterLabelIds[0]), "Base Reg + 0 (\?\?\?\?)");
    EXPECT_EQ(other.LoopPage(0)->GetDlgItemText(Page::kDiscreteLabelIds[0]), "Discrete Base + 0 (\?\?\?\?)");

    // Shows loop 2's tab for the saved screenshot.
    dialog.Tabs().ShowPage(1);
    dialog.Show();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "pid-setup-loop2-type1");
}

TEST_F(LadPIDDlgTest, ChecksRunInOrderWithTheirMessages)
{
    CLadPIDDlg dialog(nullptr);
    dialog.SetLoopCount(1);
    dialog.OnInitDialog();
    Page& page = *dialog.LoopPage(0);
    // Each case gives a name for the failure output, the change that breaks an otherwise valid
    // page, and the one message Validate should show.
    struct Case {
        const char* what;
        std::function<void(Page&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"PV empty", [](Page& p) { p.SetDlgItemText(Page::kIdPVTag, ""); }, "Process Variable tag not specified!"},
        {"CV empty", [](Page& p) { p.SetDlgItemText(Page::kIdCVTag, ""); }, "Control Variable tag not specified!"},
        {"base register empty", [](Page& p) { p.SetDlgItemText(Page::kIdBaseRegisterTag, ""); },
         "Base Register tag not specified!"},
        {"base discrete empty", [](Page& p) { p.SetDlgItemText(Page::kIdBaseDiscreteTag, ""); },
         "Base Discrete tag not specified!"},
        {"65536", [](Page& p) { p.SetDlgItemText(Page::kIdGain, "65536"); },
         "Value Range is 0 - 65535.\n\nPlease Re-enter Value!"},
        {"empty edit", [](Page& p) { p.SetDlgItemText(Page::kIdDeadband, ""); },
         "Value not entered. Please enter a value between 0 and 65535!"},
        // The setpoint high limit is checked before the sample rate.
        {"order of the edits",
         [](Page& p) {
             // 70000 is above 65535, but the empty high limit is reported instead, so the high
             // limit is checked first.
             p.SetDlgItemText(Page::kIdSampleRate, "70000");
             p.SetDlgItemText(Page::kIdSetpointHigh, "");
         },
         "Value not entered. Please enter a value between 0 and 65535!"},
        {"control output without tag",
         [](Page& p) { p.CheckDlgButton(Page::kIdEnableControlOutput, plat::ui::BST_CHECKED); },
         "Control Output tag not specified!"},
        {"control output without cycle time",
         [](Page& p) {
             p.CheckDlgButton(Page::kIdEnableControlOutput, plat::ui::BST_CHECKED);
             p.SetDlgItemText(Page::kIdControlOutputTag, "Heater");
         },
         "Value not entered. Please enter a value between 0 and 65535!"},
        // Checked under Type1 too, where the edit is hidden.
        {"percent step 0",
         [](Page& p) {
             p.SetDlgItemSel(Page::kIdPIDMath, 0);
             p.OnMathTypeChanged();
             p.SetDlgItemText(Page::kIdPercentStep, "0");
         },
         "Percent Step Change Range is 1 - 99.\n\nPlease Re-enter Percent Step Change!"},
    };
    for (const Case& c : cases) {
        // Each case starts from a default record and re-runs OnInitDialog, which refills the page
        // from it, so one case's change does not carry into the next.
        page.m_record = CLadPID();
        dialog.OnInitDialog();
        FillValidPage(page);
        c.change(page);
        // Cleared after setup, so only Validate's messages are counted.
        m_dialogs->Clear();
        EXPECT_FALSE(page.Validate()) << c.what;
        EXPECT_EQ(LastMessage(), c.message) << c.what;
        // Exactly one message: Validate stops at the first failing check.
        EXPECT_EQ(m_dialogs->Messages().size(), 1u) << c.what;
        if (!m_dialogs->Messages().empty()) {
            // Every check's message carries the error icon.
            EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONERROR) << c.what;
        }
    }
    // The sample rate's own message once the high limit is there.
    page.m_record = CLadPID();
    dialog.OnInitDialog();
    FillValidPage(page);
    page.SetDlgItemText(Page::kIdSampleRate, "70000");
    m_dialogs->Clear();
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(LastMessage(), "Value Range is 0 - 65535.\n\nPlease Re-enter Value!");

    // Control output disabled: an empty output combo and cycle time pass.
    page.m_record = CLadPID();
    dialog.OnInitDialog();
    FillValidPage(page);
    // The control output stays disabled, so an empty output tag and cycle time must pass.
    page.SetDlgItemText(Page::kIdSetpoint, "500");
    m_dialogs->Clear();
    // A passing Validate writes the page back into m_record.
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
    const CLadPID& record = page.m_record;
    EXPECT_EQ(record.m_nSetpoint, 500);
    // The PV tag Level is id 1, in the input register space.
    EXPECT_EQ(record.m_nPVTagId, 1u);
    EXPECT_EQ(record.m_nPVMemoryType, PLC_MEMORY_IR);
    EXPECT_EQ(record.m_nBaseRegisterTagId, 3u);
    EXPECT_EQ(record.m_nBaseRegisterMemoryType, PLC_MEMORY_R);
    // The base register offset is LoopRegs' word offset, 100, not the R number 101.
    EXPECT_EQ(record.m_BaseRegisterOffset.GetValue(), 100);
    EXPECT_EQ(record.m_nBaseDiscreteTagId, 4u);
    EXPECT_EQ(record.m_BaseDiscreteOffset.GetValue(), 20);
    EXPECT_EQ(record.m_nControlOutputTagId, 0u);
    // With no output tag the output memory type is expected to be S.
    EXPECT_EQ(record.m_nControlOutputMemoryType, PLC_MEMORY_S);
    EXPECT_EQ(record.m_bDoNotProcessWhenStopped, 0);
}

TEST_F(LadPIDDlgTest, OkStoresTheShownLoopsAndCancelKeepsThem)
{
    // Local attributes, not a fixture member, holding one loop with setpoint 11.
    CLadSystemAttr attributes;
    attributes.m_pidLoops.resize(1);
    attributes.m_pidLoops[0].m_nSetpoint = 11;
    int tagUsageUpdates = 0;
    // Counts calls to the PID tag usage update, so the test can see that OK runs it and Cancel
    // does not.
    LadSystemAttrServices().updatePidTagUsage = [&tagUsageUpdates] { ++tagUsageUpdates; };

    // Cancel after editing keeps the stored loop.
    SetPIDSetupDialogRunner([](CLadPIDDlg& dialog) {
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetLoopCount(), 1);
        EXPECT_EQ(dialog.LoopPage(0)->GetDlgItemText(Page::kIdSetpoint), "11");
        dialog.LoopPage(0)->SetDlgItemText(Page::kIdSetpoint, "99");
        dialog.OnCancel();
        return *dialog.GetResult();
    });
    // Cancel returns false and leaves the stored loop and the tag usage alone.
    EXPECT_FALSE(PIDSetupCommand(nullptr, attributes));
    ASSERT_EQ(attributes.m_pidLoops.size(), 1u);
    EXPECT_EQ(attributes.m_pidLoops[0].m_nSetpoint, 11);
    EXPECT_EQ(tagUsageUpdates, 0);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "offline there is no note";

    // A failing second loop keeps the dialog open on its tab; then OK stores two loops.
    SetPIDSetupDialogRunner([this](CLadPIDDlg& dialog) {
        dialog.OnInitDialog();
        dialog.FindCtrl<wxChoice>(CLadPIDDlg::kIdLoopCount)->SetSelection(2);
        dialog.OnLoopCountChanged();
        FillValidPage(*dialog.LoopPage(0));
        dialog.LoopPage(0)->SetDlgItemText(Page::kIdSetpoint, "42");
        // Loop 2 has no tags yet, so OK fails on it, keeps the dialog open and switches to loop
        // 2's tab with the first check's message.
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
        EXPECT_EQ(dialog.Tabs().CurrentPageIndex(), 1);
        EXPECT_EQ(LastMessage(), "Process Variable tag not specified!");
        FillValidPage(*dialog.LoopPage(1));
        dialog.OnOK();
        // value_or turns a dialog that never ended into IDCANCEL instead of reading an empty
        // optional.
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    EXPECT_TRUE(PIDSetupCommand(nullptr, attributes));
    ASSERT_EQ(attributes.m_pidLoops.size(), 2u);
    EXPECT_EQ(attributes.m_pidLoops[0].m_nSetpoint, 42);
    // Loop 2's CV tag is Valve, id 2.
    EXPECT_EQ(attributes.m_pidLoops[1].m_nCVTagId, 2u);
    // The tag usage update ran once, for this OK only.
    EXPECT_EQ(tagUsageUpdates, 1);

    // OK with 0 loops empties the array.
    SetPIDSetupDialogRunner([](CLadPIDDlg& dialog) {
        dialog.OnInitDialog();
        dialog.FindCtrl<wxChoice>(CLadPIDDlg::kIdLoopCount)->SetSelection(0);
        dialog.OnLoopCountChanged();
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    EXPECT_TRUE(PIDSetupCommand(nullptr, attributes));
    // OK with zero loops still returns true and empties the loop array.
    EXPECT_TRUE(attributes.m_pidLoops.empty());
}

TEST_F(LadPIDDlgTest, OnlineTheNoteComesFirstAndEverythingIsReadOnly)
{
    // The online query reports online for this test.
    SetOnlineQuery([] { return true; });
    CLadSystemAttr attributes;
    attributes.m_pidLoops.resize(1);
    attributes.m_pidLoops[0].m_nPVTagId = 1;
    attributes.m_pidLoops[0].m_nCVTagId = 2;
    attributes.m_pidLoops[0].m_nBaseRegisterTagId = 3;
    attributes.m_pidLoops[0].m_nBaseDiscreteTagId = 4;
    attributes.m_pidLoops[0].m_nSetpoint = 7;
    size_t messagesBefore = 0;
    SetPIDSetupDialogRunner([&messagesBefore, this](CLadPIDDlg& dialog) {
        // Taken at the start of the runner, so it counts the messages shown before the dialog
        // opens.
        messagesBefore = m_dialogs->Messages().size();
        dialog.OnInitDialog();
        // Online, the loop count, the page and each control checked below are disabled.
        EXPECT_FALSE(dialog.GetDlgItem(CLadPIDDlg::kIdLoopCount)->IsEnabled());
        Page& page = *dialog.LoopPage(0);
        EXPECT_FALSE(page.IsEnabled());
        for (const int id : {Page::kIdSetpoint, Page::kIdPVTag, Page::kIdPIDMath, Page::kIdAuto,
                             Page::kIdEnableControlOutput, Page::kIdPercentStep})
            EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        dialog.Show();
        plat::ui::testing::PumpUiEvents();
        plat::ui::testing::SaveWindowShot(dialog, "pid-setup-online");
        // OK is still accepted online and stores the records as they were.
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    EXPECT_TRUE(PIDSetupCommand(nullptr, attributes));
    EXPECT_EQ(messagesBefore, 1u) << "the note comes before the dialog";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "PID configurations can only be viewed in the online mode.\nAll modificatons must be made in the offline "
              "mode.");
    // The note carries the information icon, not the error one.
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);
    ASSERT_EQ(attributes.m_pidLoops.size(), 1u);
    EXPECT_EQ(attributes.m_pidLoops[0].m_nSetpoint, 7) << "OK stores the unchanged record";
    EXPECT_EQ(attributes.m_pidLoops[0].m_nPVTagId, 1u);
}

}  // namespace

// OK after RegisterPIDSetup renews the tag usage entries for the loops' tags.
TEST_F(LadPIDDlgTest, OkRenewsTheLoopsTagUses)
{
    CLadSystemAttr attributes;
    // RegisterPIDSetup is given a getter for the attributes the tag usage is built from.
    RegisterPIDSetup([&attributes]() -> CLadSystemAttr& { return attributes; });
    SetPIDSetupDialogRunner([](CLadPIDDlg& dialog) {
        dialog.OnInitDialog();
        dialog.FindCtrl<wxChoice>(CLadPIDDlg::kIdLoopCount)->SetSelection(1);
        dialog.OnLoopCountChanged();
        // One loop filled with the fixture's tags, so LoopRegs (id 3) becomes its base register.
        FillValidPage(*dialog.LoopPage(0));
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    EXPECT_TRUE(EditPIDLoopsDialog(nullptr, attributes));
    // Tag 3 is expected to have one use, named "Base Register" and marked with the PID loop
    // source.
    const std::vector<CTagUsageEntry*> uses = GetTagUsageIndex().EntriesOfTag(3);
    ASSERT_EQ(uses.size(), 1u) << "the base register tag is used by loop 1";
    EXPECT_EQ(uses[0]->m_item, "Base Register");
    EXPECT_EQ(uses[0]->m_sourceId, TAG_USAGE_SOURCE_PID_LOOP);
}
