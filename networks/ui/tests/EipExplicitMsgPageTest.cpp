// The explicit-message instruction page: the device and connection choice,
// the assemblies it replaces on OK with the message parameters, the
// refusals of OK, and the new assemblies of an instruction copied from
// another.

#include <gtest/gtest.h>

#include "../../../ladder/pages/tests/PagesTestFixture.h"
#include "ladder/elements/EipExplicitMsg.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipExplicitMsgPage.h"
#include "networks/ui/EipTabCtrl.h"
#include "platform/ui/WxString.h"
#include "tags/PlcMemoryType.h"

#include <wx/choice.h>

namespace {

using MsgPage = CEIP_ExplicitMsgPage;

// Builds the scanner configuration in the global theEipConfiguration, so SetUp and TearDown both
// clear it and the instruction id registry, and each test starts from the same three devices.
class EipExplicitMsgPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        RegisterEipExplicitMsgPage();
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        // SetRegistrationPass returns the pass it replaces; the tests run with an empty one unless
        // they set their own, and TearDown puts the saved one back.
        m_previousPass = MsgPage::SetRegistrationPass({});
        // "Press" scans an explicit connection 1 (assemblies 1 and 2, one
        // word each) and an implicit 2; "Scale" has no explicit connection.
        CEIP_Configuration& c = theEipConfiguration;
        // The adapter-side device takes number 1 first, so AddDevice's size-plus-one numbering
        // gives Press 2 and Scale 3; the device choice is expected to list only Press and Scale.
        c.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kAdapterSide, 1));
        CEIP_Device* press = AddDevice("Press");
        m_explicit = AddConnection(press, 1, true);
        AddAssembly(m_explicit, CEIP_Assembly::kInput, 1);
        AddAssembly(m_explicit, CEIP_Assembly::kOutput, 2);
        AddConnection(press, 2, false);
        AddConnection(AddDevice("Scale"), 3, false);
    }
    void TearDown() override
    {
        MsgPage::SetRegistrationPass(std::move(m_previousPass));
        // Reset so no static pointer to an instruction is left once the test's local elements are
        // gone.
        CEIP_ExplicitMsg::SetInstructionUnderEdit(nullptr);
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        PagesTest::TearDown();
    }
    static CEIP_Device* AddDevice(const std::string& name)
    {
        CEIP_Configuration& c = theEipConfiguration;
        // Numbered by position: with the adapter and Press present, Scale gets 3.
        c.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kScannedSide, static_cast<int>(c.devices.size()) + 1));
        c.devices.back()->name = name;
        c.ConnectionsOf(c.devices.back().get());
        return c.devices.back().get();
    }
    static CEIP_Connection* AddConnection(CEIP_Device* device, uint8_t number, bool isExplicit)
    {
        auto& list = theEipConfiguration.ConnectionsOf(device);
        list.push_back(std::make_unique<CEIP_Connection>());
        list.back()->number = number;
        // The flag is stored as 1 or 0; only Press's connection 1 is explicit, which is why the
        // connection choice holds just "Explicit Msg 1".
        list.back()->explicitMessage = isExplicit ? 1 : 0;
        return list.back().get();
    }
    static CEIP_Assembly* AddAssembly(CEIP_Connection* connection, uint8_t kind, uint8_t number)
    {
        auto& list = theEipConfiguration.AssembliesOf(connection);
        list.push_back(std::make_unique<CEIP_Assembly>(kind, 0));
        CEIP_Assembly* assembly = list.back().get();
        assembly->number = number;
        assembly->connectionNumber = connection->number;
        auto field = std::make_unique<CEIP_Field>();
        field->memoryType = PLC_MEMORY_R;
        // Each assembly gets one 16-bit R field at ten times its number (assembly 1 at 10,
        // assembly 2 at 20), so a test can tell from the word address which assembly a field came
        // from.
        field->wordAddress = 10 * number;
        field->size = 16;
        theEipConfiguration.FieldsOf(assembly).push_back(std::move(field));
        return assembly;
    }
    // Assembly numbers of the explicit connection, in list order, to show which assemblies OK
    // kept, removed or added.
    [[nodiscard]] std::vector<uint8_t> Numbers() const
    {
        std::vector<uint8_t> numbers;
        for (const auto& assembly : theEipConfiguration.AssembliesOf(m_explicit))
            numbers.push_back(assembly->number);
        return numbers;
    }
    static std::vector<std::string> Items(MsgPage& page, int id)
    {
        std::vector<std::string> items;
        auto* choice = page.FindCtrl<wxChoice>(id);
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            items.push_back(plat::ui::FromWx(choice->GetString(i)));
        return items;
    }
    // Points the element at connection 1 and assemblies 1 and 2 as built in SetUp, so the page
    // opens on an instruction that is already configured.
    static void MakeExisting(CEIP_ExplicitMsg& element)
    {
        element.connectionNumber = 1;
        element.inputAssemblyNumber = 1;
        element.outputAssemblyNumber = 2;
    }

    std::function<void()> m_previousPass;
    CEIP_Connection* m_explicit = nullptr;
};

TEST_F(EipExplicitMsgPageTest, OkReplacesTheAssembliesWithTheMessageParameters)
{
    CEIP_ExplicitMsg element;
    MakeExisting(element);
    const bool ok = Open(element, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<MsgPage>();
        EXPECT_EQ(Items(page, MsgPage::kIdDevice), (std::vector<std::string>{"Press", "Scale"}));
        EXPECT_EQ(Items(page, MsgPage::kIdConnection), (std::vector<std::string>{"Explicit Msg 1"}));
        EXPECT_TRUE(page.Tabs()->IsTabChecked(0));
        EXPECT_TRUE(page.Tabs()->IsTabChecked(1));
        // Two assemblies with one field each, so the page counts two of both.
        EXPECT_EQ(page.ownAssemblies, 2);
        EXPECT_EQ(page.ownFields, 2);
        EXPECT_EQ(page.GetDlgItemText(MsgPage::kIdClassId), "4");
        Shot(sheet, "eip-explicit-msg");
        // A service of 300 comes back as serviceId 44 after OK, which is 300 minus 256.
        SetText(page, MsgPage::kIdServiceId, "300");
        SetText(page, MsgPage::kIdClassId, "1");
        SetText(page, MsgPage::kIdInstanceId, "7");
        page.CheckDlgButton(MsgPage::kIdUseAttribute, 1);
        SetText(page, MsgPage::kIdAttributeId, "12");
        // The instance id is echoed in hex with two digits: 7 shows as "( 0x07 )".
        EXPECT_EQ(page.GetDlgItemText(MsgPage::kIdInstanceHex), "( 0x07 )");
        sheet.PressOK();
    });
    // On failure, the last message shown by the sheet explains why OK was refused.
    ASSERT_TRUE(ok) << (MessageTexts().empty() ? "" : MessageTexts().back());
    EXPECT_EQ(element.connectionNumber, 1);
    EXPECT_EQ(element.inputAssemblyNumber, 1);
    EXPECT_EQ(element.outputAssemblyNumber, 2);
    // OK keeps the numbers 1 and 2 instead of adding new assemblies, and every other parameter is
    // written into both.
    ASSERT_EQ(Numbers(), (std::vector<uint8_t>{1, 2}));
    for (const auto& assembly : theEipConfiguration.AssembliesOf(m_explicit)) {
        SCOPED_TRACE(static_cast<int>(assembly->number));
        EXPECT_EQ(assembly->serviceId, 44);
        EXPECT_EQ(assembly->classId, 1u);
        EXPECT_EQ(assembly->pathInstance, 7u);
        EXPECT_EQ(assembly->attributeId, 12u);
        EXPECT_EQ(assembly->useAttributeId, 1);
        EXPECT_EQ(assembly->connectionNumber, 1);
        ASSERT_EQ(theEipConfiguration.FieldsOf(assembly.get()).size(), 1u);
        // Word addresses 10 and 20 show that each assembly still has its own field after the
        // replacement.
        EXPECT_EQ(theEipConfiguration.FieldsOf(assembly.get())[0]->wordAddress, 10u * assembly->number);
    }
    EXPECT_EQ(element.GetConfigurationError(), "");
}

TEST_F(EipExplicitMsgPageTest, UntickingATabRemovesItsAssembly)
{
    CEIP_ExplicitMsg element;
    MakeExisting(element);
    ASSERT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        // Tab 1 is the output; with it unticked OK sets outputAssemblyNumber to 0 and assembly 2
        // goes from the list.
        sheet.FindPage<MsgPage>()->Tabs()->SetTabChecked(1, false);
        sheet.PressOK();
    }));
    EXPECT_EQ(element.inputAssemblyNumber, 1);
    EXPECT_EQ(element.outputAssemblyNumber, 0);
    ASSERT_EQ(Numbers(), (std::vector<uint8_t>{1}));
}

TEST_F(EipExplicitMsgPageTest, Refusals)
{
    CEIP_ExplicitMsg element;
    MakeExisting(element);
    EXPECT_EQ(Refusal<MsgPage>(element,
                               [](MsgPage& page) {
                                   // Item 1 is Scale; refilling the combo for it leaves no
                                   // explicit connection to pick, so OK is refused.
                                   page.SetDlgItemSel(MsgPage::kIdDevice, 1);
                                   page.FillConnectionCombo();
                               }),
              "Please select connection.");
    EXPECT_EQ(Refusal<MsgPage>(element,
                               [](MsgPage& page) {
                                   page.Tabs()->SetTabChecked(0, false);
                                   page.Tabs()->SetTabChecked(1, false);
                               }),
              "Please select atleast one of Input / Output");
    // Refused sheets end with Cancel: the configuration is as it was.
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2}));
    // The refusals leave the element's numbers as MakeExisting set them.
    EXPECT_EQ(element.outputAssemblyNumber, 2);
}

TEST_F(EipExplicitMsgPageTest, ACopiedInstructionGetsAssembliesOfItsOwn)
{
    CEIP_ExplicitMsg original, copy;
    MakeExisting(original);
    MakeExisting(copy);
    // Both instructions register with assemblies 1 and 2, so the copy opened next is seen as
    // sharing them with the original.
    MsgPage::SetRegistrationPass([&] {
        original.RegisterInProject();
        copy.RegisterInProject();
    });
    ASSERT_TRUE(Open(copy, [&](CCircleSheet& sheet) { sheet.PressOK(); }));
    EXPECT_EQ(original.inputAssemblyNumber, 1);
    EXPECT_EQ(original.outputAssemblyNumber, 2);
    // The copy is given the next free numbers, 3 and 4, while the original keeps 1 and 2.
    EXPECT_EQ(copy.inputAssemblyNumber, 3);
    EXPECT_EQ(copy.outputAssemblyNumber, 4);
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Assembly 3's field sits at word 10, the address of assembly 1's field, so the new assembly
    // takes its field from the one it stands in for.
    EXPECT_EQ(theEipConfiguration.FieldsOf(theEipConfiguration.FindAssemblyByNumber(3).second)[0]->wordAddress, 10u);

    // Alone, the instruction keeps its numbers.
    MsgPage::SetRegistrationPass([&] { copy.RegisterInProject(); });
    ASSERT_TRUE(Open(copy, [&](CCircleSheet& sheet) { sheet.PressOK(); }));
    EXPECT_EQ(copy.inputAssemblyNumber, 3);
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

}  // namespace
