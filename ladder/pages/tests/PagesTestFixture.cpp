/*
 * Test base for ladder property pages. SetUp registers the ladder string tables and pages and
 * installs empty element services. Open then installs a sheet driver that initialises the sheet
 * and runs a test script in place of a modal loop. Helpers pick tags, type text, snapshot records
 * and count tag uses. TearDown puts back the services and the driver saved in m_previousDriver.
 */
#include "PagesTestFixture.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderModelStrings.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"
#include "tags/ui/TagControls.h"

void PagesTest::SetUp()
{
    SheetTest::SetUp();
    RegisterLadderModelStrings();
    RegisterLadderElementsStrings();
    // The services that were replaced are kept so that TearDown can restore them.
    m_previousServices = SetLadderElementServices({});
    RegisterLadderPages();
}

void PagesTest::TearDown()
{
    SetLadderSheetDriver(std::move(m_previousDriver));
    SetLadderElementServices(std::move(m_previousServices));
    SheetTest::TearDown();
}

bool PagesTest::Open(CDrawObjLad& element, const std::function<void(CCircleSheet&)>& script)
{
    // Reset so that an open which never reaches the driver leaves the result at 0.
    m_nSheetResult = 0;
    m_previousDriver = SetLadderSheetDriver([this, script](CCircleSheet& sheet) {
        // No modal loop runs, so the driver calls OnInitDialog itself; the pages are initialised
        // before the script sees them.
        sheet.OnInitDialog();
        script(sheet);
        if (!sheet.GetResult())
            sheet.PressCancel();
        // A sheet with no result counts as IDCANCEL.
        m_nSheetResult = sheet.GetResult().value_or(plat::IDCANCEL);
        return m_nSheetResult;
    });
    // Open returns OnOpen's result: true after an accepted OK and false after Cancel in these
    // tests.
    return element.OnOpen(nullptr);
}

void PagesTest::PickTag(wxWindow& page, int comboId, const std::string& tagName)
{
    auto* combo = dynamic_cast<CTagComboBox*>(page.FindWindow(comboId));
    ASSERT_NE(combo, nullptr) << comboId;
    int item = -1;
    // Keeps the last matching item and skips items that carry no tag.
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (const CTagList* tag = combo->GetItemTag(static_cast<int>(i)); tag != nullptr && tag->m_strName == tagName)
            item = static_cast<int>(i);
    ASSERT_GE(item, 0) << tagName << " not offered";
    combo->SetSelection(item);
    ASSERT_NE(combo->m_pOwnerControl, nullptr);
    // As the combo reports the user's choice, so that the page hears it too.
    wxCommandEvent event(wxEVT_COMBOBOX, comboId);
    event.SetEventObject(combo);
    event.SetInt(item);
    combo->ProcessWindowEvent(event);
}

void PagesTest::SetText(wxWindow& page, int id, const std::string& text)
{
    ASSERT_TRUE(plat::ui::SetItemText(page, id, text)) << id;
}

Bytes PagesTest::Record(CDrawObjLad& element)
{
    plat::MemoryFile file;
    // Writes the element through WriteRecord into memory; a failed write fails the test.
    EXPECT_TRUE(element.WriteRecord(file));
    return file.Bytes();
}

std::vector<std::string> PagesTest::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& message : m_dialogs->Messages())
        texts.push_back(message.text);
    return texts;
}

int PagesTest::UseCount(uint32_t tagId) const
{
    for (const auto& tag : GetProjectTagList())
        if (tag->m_nTagId == tagId)
            return static_cast<int>(tag->m_nUseCount);
    // Returns -1 for an unknown id, so a missing tag is not mistaken for one with zero uses.
    return -1;
}

CTagList* PagesTest::AddRegisterTag(uint32_t id, const std::string& name, uint8_t dataType, int number)
{
    CTagList* tag = AddProjectTag(id, name, dataType);
    tag->m_nIoType = TAG_IO_PLC1;
    tag->m_strAddress = "R" + std::to_string(number);
    // R1 is word 0.
    const auto word = static_cast<uint16_t>(number - g_PlcMemoryTypes[PLC_MEMORY_R].firstAddress);
    const uint8_t bytes[4] = {PLC_MEMORY_R, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF), 0};
    tag->SetAddressBytes(4, bytes);
    return tag;
}

void PagesTest::Shot(CCircleSheet& sheet, const std::string& name)
{
    if (std::getenv("LUM_UI_SHOTS") == nullptr)
        return;
    sheet.Show();
    // A newly mapped window is drawn by the X server in its own time.
    for (int i = 0; i < 25; ++i) {
        plat::ui::testing::PumpUiEvents(2);
        wxMilliSleep(20);
    }
    plat::ui::testing::SaveWindowShot(sheet, name);
    sheet.Hide();
}

void PagesTest::ShotDialog(CCircleSheet& sheet, wxWindow& dialog, const std::string& name)
{
    if (std::getenv("LUM_UI_SHOTS") == nullptr)
        return;
    // Saves the sheet as name-page first, then shows the dialog over it and saves it as
    // name-dialog.
    Shot(sheet, name + "-page");
    sheet.Show();
    dialog.Show();
    for (int i = 0; i < 25; ++i) {
        plat::ui::testing::PumpUiEvents(2);
        wxMilliSleep(20);
    }
    plat::ui::testing::SaveWindowShot(dialog, name + "-dialog");
    dialog.Hide();
    sheet.Hide();
}

bool PagesTest::ChoiceShowsItsItemsWhole(wxWindow* window)
{
    auto* choice = dynamic_cast<wxChoice*>(window);
    // Anything that is not a choice, or a choice with no items, counts as not showing its items.
    if (choice == nullptr || choice->GetCount() == 0)
        return false;
    // A throwaway choice with the same strings and parent gives the width needed to show the
    // longest item, which is compared with the real choice's minimum width.
    wxChoice probe(choice->GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, choice->GetStrings());
    return choice->GetEffectiveMinSize().GetWidth() >= probe.GetBestSize().GetWidth();
}
