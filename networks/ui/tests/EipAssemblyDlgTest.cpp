// The assembly page and its data mapping view: a memory block and a list of
// mapped tags defined, the refusals with their messages, the memory types
// offered, and the adapter's I/O block committed and written to the file.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "networks/tests/EipTestFixture.h"
#include "networks/ui/EipAssemblyDlg.h"
#include "networks/ui/EipDeviceDlg.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"

namespace {

using View = CEtherNetIPDataDlg;
using Page = CEIP_AssemblyDlg;
using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;

class EipAssemblyDlgTest : public EipTest {
protected:
    void SetUp() override
    {
        EipTest::SetUp();
        AddTag(1, "Run", DISCRETE, PLC_MEMORY_O, 1);
        AddTag(2, "Stop", DISCRETE, PLC_MEMORY_O, 2);
        AddTag(3, "Speed", UNSIGNED_INT_16, PLC_MEMORY_R, 10);
        AddTag(4, "Total", UNSIGNED_INT_32, PLC_MEMORY_R, 11);
        AddTag(5, "Ratio", FLOATING_PT_32, PLC_MEMORY_R, 20);
        AddTag(6, "Sensor", DISCRETE, PLC_MEMORY_I, 1);
        // Loaded after the adds so the pages' available lists contain them.
        m_tags.LoadProjectTags();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Assembly", wxDefaultPosition, wxSize(900, 600));
    }
    void TearDown() override
    {
        // Events are pumped after destroying the frame so its deferred destruction completes, and
        // the hooks the tests set are reset for the next test.
        m_frame->Destroy();
        PumpUiEvents();
        SetOnlineQuery({});
        SetEipAdapterSetupEditor({});
        SetEipDeviceDlgRunner({});
        EipTest::TearDown();
    }
    // Each call makes a new record with instance 101, which the fixture keeps alive beyond the
    // page; the memory-type test destroys each page before opening the next.
    Page& Open(int owner, uint8_t kind)
    {
        m_record = std::make_unique<CEIP_Assembly>(kind, 101);
        m_page = new Page(owner, m_record.get(), {}, &m_tags, m_frame);
        m_frame->Show();
        m_page->SetSize(m_frame->GetClientSize());
        return *m_page;
    }
    // Sets the radio and sends wxEVT_RADIOBUTTON by hand, since SetValue raises no event and the
    // view only switches mode on that event.
    static void SetMode(View& view, bool tagList)
    {
        auto* radio = view.FindCtrl<wxRadioButton>(tagList ? View::kIdListRadio : View::kIdBlockRadio);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
    static std::vector<std::string> MemoryTypes(View& view)
    {
        std::vector<std::string> names;
        auto* combo = view.FindCtrl<wxChoice>(View::kIdMemoryType);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            names.push_back(plat::ui::FromWx(combo->GetString(i)));
        return names;
    }
    // The choice event goes first so the type handler runs before start and count are written;
    // SetStringSelection alone raises no event.
    static void SetBlock(View& view, const std::string& type, const std::string& start, const std::string& count)
    {
        auto* combo = view.FindCtrl<wxChoice>(View::kIdMemoryType);
        combo->SetStringSelection(type);
        wxCommandEvent event(wxEVT_CHOICE, combo->GetId());
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
        view.SetDlgItemText(View::kIdStart, start);
        view.SetDlgItemText(View::kIdCount, count);
    }
    // Selects exactly the named rows and clears the rest, so tags are added in the available
    // list's order, not in names' order.
    static void Map(View& view, const std::vector<std::string>& names)
    {
        auto* list = view.FindCtrl<wxListCtrl>(View::kIdAvailable);
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const bool wanted = std::find(names.begin(), names.end(), plat::ui::FromWx(list->GetItemText(row))) !=
                                names.end();
            list->SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        view.AddSelectedTags();
    }
    // As the assertions read them: column 1 is the word offset, 2 the bit offset, 3 the name and 5
    // the type.
    static std::vector<std::string> MappedRow(View& view, long row)
    {
        auto* list = view.FindCtrl<wxListCtrl>(View::kIdMapped);
        std::vector<std::string> cells;
        for (int column = 0; column < 6; ++column)
            cells.push_back(plat::ui::FromWx(list->GetItemText(row, column)));
        return cells;
    }
    [[nodiscard]] std::string LastMessage() const
    {
        // Empty when no message box was shown.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    CProjectTagList m_projectTags;
    CTagDialogUtilities m_tags;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CEIP_Assembly> m_record;
    Page* m_page = nullptr;
};

// Every case goes through Validate; the last one is valid and left in the view for StoreFields.
TEST_F(EipAssemblyDlgTest, ABlockIsCheckedAgainstItsMemoryType)
{
    const struct {
        const char* type;
        const char* start;
        const char* count;
        const char* message;
    } cases[] = {
        {"R", "0", "10", "Invalid Start Address for R type.\nRange R [1 to 16384]"},
        {"R", "1", "251", "Invalid Number of Words.\nValid Number of Words for R type is between 1 to 250."},
        {"S", "1", "2049", "Invalid Number of Bits.\nValid Number of Bits for S type is between 1 to 2048."},
        {"OR", "120", "20",
         "Number of Words for OR type is between 1 to 9 starting from address 120.\nOR type Range is 1 to 128."},
        {"R", "1", "0", "Data is not defined"},
        {"R", "16380", "5", ""},
    };
    Page& page = Open(CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kInput);
    for (const auto& c : cases) {
        SetBlock(*page.DataView(), c.type, c.start, c.count);
        wxWindow* focus = nullptr;
        EXPECT_EQ(page.Validate(focus, nullptr), c.message) << c.type << " " << c.start << " " << c.count;
    }
    SaveWindowShot(*m_frame, "eip-assembly-block");
    page.StoreFields();
    CEIP_List<CEIP_Field> fields = page.TakeFields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->memoryType, PLC_MEMORY_R);
    // The entered start 16380 is stored as 16379, and the size 80 matches five 16-bit words.
    EXPECT_EQ(fields[0]->wordAddress, 16379u);
    EXPECT_EQ(fields[0]->size, 80u);
    EXPECT_EQ(m_record->sizeWords, 5u);
    EXPECT_EQ(m_record->dataMode, CEIP_Assembly::kBlockMode);
    EXPECT_EQ(page.GetDlgItemText(View::kIdMaximum), "");  // the page's own 1390 is the type group
    EXPECT_EQ(page.DataView()->GetDlgItemText(View::kIdMaximum), "(Maximum 250 Words)");
}

// A configuration block counts bytes, and, unlike an input, an empty one is valid.
TEST_F(EipAssemblyDlgTest, AConfigurationBlockCountsBytesAndMayBeEmpty)
{
    Page& page = Open(CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kConfiguration);
    View& view = *page.DataView();
    EXPECT_EQ(view.GetDlgItemText(View::kIdCountLabel), "Number of Bytes:");
    wxWindow* focus = nullptr;
    EXPECT_EQ(page.Validate(focus, nullptr), "");  // no data
    SetBlock(view, "R", "1", "10");
    EXPECT_EQ(view.GetDlgItemText(View::kIdMaximum), "(Maximum 500 Bytes)");
    // 10 bytes make 5 words, hence the field size of 80 below.
    EXPECT_EQ(page.GetDataWords(), 5);
    EXPECT_EQ(page.Validate(focus, nullptr), "");
    page.StoreFields();
    const CEIP_List<CEIP_Field> fields = page.TakeFields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->size, 80u);

    // Cleared again: no block is kept.
    view.SetDlgItemText(View::kIdCount, "0");
    EXPECT_EQ(page.Validate(focus, nullptr), "");
    page.StoreFields();
    EXPECT_TRUE(page.TakeFields().empty());
}

// Boundary values of both ranges: 0 and 256 fail for the instance, 9 fails for the RPI, 255/65535
// and 1/10 pass.
TEST_F(EipAssemblyDlgTest, TheInstanceAndRpiAreChecked)
{
    Page& page = Open(CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kInput);
    SetBlock(*page.DataView(), "R", "1", "4");
    const struct {
        const char* instance;
        const char* rpi;
        const char* message;
    } cases[] = {
        {"0", "100", "Assembly Instance should be between 1 and 255."},
        {"256", "100", "Assembly Instance should be between 1 and 255."},
        {"255", "9", "RPI should be between 10 and 65535."},
        {"255", "65535", ""},
        {"1", "10", ""},
    };
    for (const auto& c : cases) {
        page.SetDlgItemText(Page::kIdInstance, c.instance);
        page.SetDlgItemText(Page::kIdRpi, c.rpi);
        wxWindow* focus = nullptr;
        EXPECT_EQ(page.Validate(focus, nullptr), c.message) << c.instance << " " << c.rpi;
    }
    // The hex label follows the last instance entered, 1.
    EXPECT_EQ(page.GetDlgItemText(Page::kIdInstanceHex), "( 0x01 )");
    // 1 is already in the used set, so the same page now fails as a duplicate and points focus at
    // the instance field.
    std::set<uint8_t> used{1};
    wxWindow* focus = nullptr;
    EXPECT_EQ(page.Validate(focus, &used),
              "Assembly Instance should be unique for a device.\nAssembly Instance 1 is already used.");
    EXPECT_EQ(focus, page.FindWindow(Page::kIdInstance));
    // Multicast is stored as chosen.
    page.FindCtrl<wxRadioButton>(Page::kIdMulticast)->SetValue(true);
    EXPECT_EQ(page.Validate(focus, nullptr), "");
    EXPECT_EQ(m_record->multicast, 1);
    // A record switched back and forth leaves exactly one radio checked.
    CEIP_Assembly other(CEIP_Assembly::kInput, 7);
    page.TransferData(other, WM_EIP_SET_ASSEMBLY);
    EXPECT_TRUE(page.FindCtrl<wxRadioButton>(Page::kIdUnicast)->GetValue());
    EXPECT_FALSE(page.FindCtrl<wxRadioButton>(Page::kIdMulticast)->GetValue());
    other.multicast = 1;
    page.TransferData(other, WM_EIP_SET_ASSEMBLY);
    EXPECT_FALSE(page.FindCtrl<wxRadioButton>(Page::kIdUnicast)->GetValue());
    EXPECT_TRUE(page.FindCtrl<wxRadioButton>(Page::kIdMulticast)->GetValue());
    EXPECT_EQ(page.GetDlgItemText(Page::kIdInstance), "7");
}

TEST_F(EipAssemblyDlgTest, TagsAreMappedMovedAndDeleted)
{
    Page& page = Open(CEIP_AssemblyPage::kAdapterOwner, CEIP_Assembly::kInput);
    View& view = *page.DataView();
    // Floats are never offered; the input's I tag is, on the adapter side.
    std::vector<std::string> available;
    for (const CTagList* tag : view.AvailableTags())
        available.push_back(tag->m_strName);
    EXPECT_EQ(available, (std::vector<std::string>{"Run", "Stop", "Speed", "Total", "Sensor"}));
    const auto shown = [&view] {
        std::vector<std::string> names;
        auto* list = view.FindCtrl<wxListCtrl>(View::kIdAvailable);
        for (long row = 0; row < list->GetItemCount(); ++row)
            names.push_back(plat::ui::FromWx(list->GetItemText(row)));
        return names;
    };
    // A second sort on the same column reverses it. The type sort keeps the previous descending
    // order among equal types, so the three bits come first as Stop, Sensor, Run.
    view.SortAvailable(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Run", "Sensor", "Speed", "Stop", "Total"}));
    view.SortAvailable(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Total", "Stop", "Speed", "Sensor", "Run"}));
    view.SortAvailable(2);  // by type, names in their order before
    EXPECT_EQ(shown(), (std::vector<std::string>{"Stop", "Sensor", "Run", "Speed", "Total"}));
    view.Refresh(true);  // back in the tag list's order
    EXPECT_EQ(shown(), available);
    wxWindow* focus = nullptr;
    SetMode(view, true);
    EXPECT_EQ(page.Validate(focus, nullptr), "Data is not defined");
    // Run and Stop share word 0 as bits 0 and 1, Speed takes word 1 and Total words 2 and 3,
    // making 4 words.
    Map(view, {"Run", "Stop", "Speed", "Total"});
    EXPECT_EQ(MappedRow(view, 0), (std::vector<std::string>{"1", "0", "0", "Run", "", "BIT"}));
    EXPECT_EQ(MappedRow(view, 1)[2], "1");
    EXPECT_EQ(MappedRow(view, 2)[1], "1");
    EXPECT_EQ(MappedRow(view, 3)[1], "2");
    EXPECT_EQ(page.GetDataWords(), 4);
    SaveWindowShot(*m_frame, "eip-assembly-tags");

    // "Total" up above "Speed": the word tag now follows the 32-bit one.
    auto* mapped = view.FindCtrl<wxListCtrl>(View::kIdMapped);
    // Moving the last row down is disabled; MoveSelected(true) moves it up, after which Total
    // holds words 1 and 2 and Speed word 3.
    mapped->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    view.UpdateControls();
    EXPECT_FALSE(view.FindWindow(View::kIdMoveDown)->IsEnabled());
    view.MoveSelected(true);
    EXPECT_EQ(MappedRow(view, 2)[3], "Total");
    EXPECT_EQ(MappedRow(view, 3)[1], "3");
    EXPECT_EQ(page.GetDataWords(), 4);

    // Deleting asks first; No keeps the tags.
    mapped->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    mapped->SetItemState(2, 0, wxLIST_STATE_SELECTED);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    view.DeleteSelectedTags();
    EXPECT_EQ(LastMessage(), "Do you want to delete selected Mapped Tag(s)?");
    EXPECT_EQ(mapped->GetItemCount(), 4);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    view.DeleteSelectedTags();
    ASSERT_EQ(mapped->GetItemCount(), 3);
    EXPECT_EQ(MappedRow(view, 0)[3], "Stop");
    EXPECT_EQ(MappedRow(view, 1)[1], "1");  // "Total" after the bit
    EXPECT_EQ(page.Validate(focus, nullptr), "");
    page.StoreFields();
    EXPECT_EQ(page.CountMappedFields(), 3);
    const CEIP_List<CEIP_Field> fields = page.TakeFields();
    ASSERT_EQ(fields.size(), 3u);
    // Tag 4 is Total, stored with the word offset it had in the list.
    EXPECT_EQ(fields[1]->tagId, 4u);
    EXPECT_EQ(fields[1]->wordOffset, 1u);
    EXPECT_EQ(m_record->dataMode, CEIP_Assembly::kTagListMode);
}

// 251 one-word tags pass the 250-word limit by one: mapping warns but keeps them all, and Validate
// then refuses the page.
TEST_F(EipAssemblyDlgTest, MoreThanTheMaximumWordsWarnsAndIsRefused)
{
    for (uint32_t id = 100; id < 100 + 251; ++id)
        AddTag(id, "W" + std::to_string(id), UNSIGNED_INT_16, PLC_MEMORY_R, static_cast<uint16_t>(id));
    m_tags.LoadProjectTags();
    Page& page = Open(CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kOutput);
    View& view = *page.DataView();
    SetMode(view, true);
    std::vector<std::string> names;
    for (uint32_t id = 100; id < 100 + 251; ++id)
        names.push_back("W" + std::to_string(id));
    Map(view, names);
    EXPECT_EQ(LastMessage(), "Maximum allowed mapped words is 250.");
    EXPECT_EQ(page.GetDataWords(), 251);
    wxWindow* focus = nullptr;
    EXPECT_EQ(page.Validate(focus, nullptr), "Maximum allowed mapped words is 250.");
}

TEST_F(EipAssemblyDlgTest, TheMemoryTypesFollowTheDirection)
{
    const struct {
        int owner;
        uint8_t kind;
        std::vector<std::string> types;
    } cases[] = {
        {CEIP_AssemblyPage::kAdapterOwner, CEIP_Assembly::kInput, {"I", "O", "S", "IR", "OR", "R"}},
        {CEIP_AssemblyPage::kAdapterOwner, CEIP_Assembly::kOutput, {"O", "S", "OR", "R"}},
        {CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kOutput, {"I", "O", "S", "IR", "OR", "R"}},
        {CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kInput, {"O", "S", "OR", "R"}},
    };
    for (const auto& c : cases) {
        Page& page = Open(c.owner, c.kind);
        EXPECT_EQ(MemoryTypes(*page.DataView()), c.types) << c.owner << " " << int{c.kind};
        page.Destroy();
    }
    Page& page = Open(CEIP_AssemblyPage::kExplicitPageOwner, CEIP_Assembly::kInput);
    EXPECT_EQ(page.DataView()->maxWords, 248);
}

// Online, the instance, RPI and block controls are disabled; the two lists stay enabled for
// viewing, while adding and filtering are not.
TEST_F(EipAssemblyDlgTest, OnlineOnlyTheTagListsStayEnabled)
{
    SetOnlineQuery([] { return true; });
    Page& page = Open(CEIP_AssemblyPage::kRemoteOwner, CEIP_Assembly::kInput);
    View& view = *page.DataView();
    page.OnTabChecked(true);
    EXPECT_FALSE(page.FindWindow(Page::kIdInstance)->IsEnabled());
    EXPECT_FALSE(page.FindWindow(Page::kIdRpi)->IsEnabled());
    EXPECT_FALSE(view.FindWindow(View::kIdBlockRadio)->IsEnabled());
    EXPECT_FALSE(view.FindWindow(View::kIdCount)->IsEnabled());
    SetMode(view, true);
    EXPECT_TRUE(view.FindWindow(View::kIdMapped)->IsEnabled());
    EXPECT_TRUE(view.FindWindow(View::kIdAvailable)->IsEnabled());
    EXPECT_FALSE(view.FindWindow(View::kIdAdd)->IsEnabled());
    EXPECT_FALSE(view.FindWindow(View::kIdFilter)->IsEnabled());
}

// The device dialog hook adds a connection, checks only the first assembly tab, maps two tags and
// presses OK; the saved file is then loaded into a new configuration.
TEST_F(EipAssemblyDlgTest, TheAdapterBlockIsCommittedAndWrittenToTheFile)
{
    SetEipAdapterSetupEditor(RunEipAdapterSetup);
    SetEipDeviceDlgRunner([](CEIP_DeviceDlg& dialog) {
        dialog.OnInitDialog();
        dialog.AddConnection(false);
        CEIP_ConnectionDlg* tab = dialog.ConnectionTab(1);
        tab->AssemblyTabs()->SetTabChecked(0, true);
        auto* input = dynamic_cast<Page*>(tab->AssemblyPage(0));
        EXPECT_NE(input, nullptr);
        if (input == nullptr)
            return plat::IDCANCEL;
        input->OnTabChecked(true);
        SetMode(*input->DataView(), true);
        // Mapped in the available list's order, Speed before Sensor: one word for Speed and a bit
        // in the next, so the size shows 2.
        Map(*input->DataView(), {"Sensor", "Speed"});
        dialog.SetSize(900, 700);
        PumpUiEvents();
        EXPECT_EQ(input->GetDlgItemText(Page::kIdSize), "2");
        SaveWindowShot(dialog, "eip-adapter-io-block");
        dialog.OnOK();
        // The dialog's result, or cancel when it has none.
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    ASSERT_TRUE(theEipConfiguration.EditAdapterSetup());
    std::string error;
    ASSERT_TRUE(theEipConfiguration.SaveToFile({}, &error)) << error;

    CEIP_Configuration back;
    ASSERT_TRUE(back.LoadFromFile(&error)) << error;
    ASSERT_EQ(back.devices.size(), 1u);
    const auto& connections = back.ConnectionsOf(back.devices[0].get());
    ASSERT_EQ(connections.size(), 1u);
    const auto& assemblies = back.AssembliesOf(connections[0].get());
    ASSERT_EQ(assemblies.size(), 1u);  // the unchecked output is dropped
    const CEIP_Assembly& input = *assemblies[0];
    EXPECT_EQ(input.kind, CEIP_Assembly::kInput);
    EXPECT_EQ(input.instance, 101u);
    EXPECT_EQ(input.dataMode, CEIP_Assembly::kTagListMode);
    const auto& fields = back.FieldsOf(&input);
    ASSERT_EQ(fields.size(), 2u);
    // In the available list's order: the word, then the bit in the next word.
    EXPECT_EQ(fields[0]->tagId, 3u);
    EXPECT_EQ(fields[0]->memoryType, PLC_MEMORY_R);
    EXPECT_EQ(fields[0]->wordAddress, 10u);
    EXPECT_EQ(fields[1]->tagId, 6u);
    EXPECT_EQ(fields[1]->memoryType, PLC_MEMORY_I);
    EXPECT_EQ(fields[1]->wordOffset, 1u);
    EXPECT_EQ(fields[1]->bitOffset, 0);
    EXPECT_EQ(back.GetAssemblyDataWords(&input), 2);
}

}  // namespace
