// The driver's address entry window: bound by entry-point name, placed over
// the placeholder, told the address and access, released before the next.

#include <gtest/gtest.h>

#include <map>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "tags/ui/PlcAddressUI.h"

namespace {

// What the fake drivers' entry points were asked, in order.
std::vector<std::string> g_addressUiCalls;
wxWindow* g_addressUiWindow = nullptr;

void* FakeInit(void* parent)
{
    g_addressUiCalls.push_back("init");
    g_addressUiWindow = new wxPanel(static_cast<wxWindow*>(parent));
    new wxChoice(g_addressUiWindow, wxID_ANY);
    new wxTextCtrl(g_addressUiWindow, wxID_ANY);
    new wxChoice(g_addressUiWindow, wxID_ANY);
    return g_addressUiWindow;
}
void FakeExit() { g_addressUiCalls.push_back("exit"); }
void FakeSet(const char* address, int32_t dataType, int32_t mask)
{
    g_addressUiCalls.push_back(std::string("set ") + address + " " + std::to_string(dataType) + " " +
                               std::to_string(mask));
}

class PlcAddressUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_addressUiCalls.clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "address");
        m_plain = new wxTextCtrl(m_frame, 1004);
        m_placeholder = new wxPanel(m_frame, 1005, wxPoint(10, 40), wxSize(200, 24));
    }
    void TearDown() override { m_frame->Destroy(); }
    // Port 1 offers init, exit and set; port 2 init and set only; port 3 nothing.
    static void* Lookup(int32_t port, const char* name)
    {
        const std::string entry = name;
        if (entry == "PLCAddressUI_Init" && port <= 2)
            return reinterpret_cast<void*>(&FakeInit);
        if (entry == "PLCAddressUI_Exit" && port == 1)
            return reinterpret_cast<void*>(&FakeExit);
        if (entry == "PLCAddressUI_Set" && port <= 2)
            return reinterpret_cast<void*>(&FakeSet);
        return nullptr;
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_plain = nullptr;
    wxPanel* m_placeholder = nullptr;
};

TEST_F(PlcAddressUITest, BindsTheDriversWindowOverThePlaceholder)
{
    CPlcAddressUI binding(m_frame, m_plain, m_placeholder);
    binding.SetEntryLookup(&Lookup);
    binding.SetPlcAddressUI(1, "R100", 5, 30, 1, 1);
    ASSERT_TRUE(binding.IsBound());
    EXPECT_EQ(binding.m_pPlugInWindow->GetRect(), wxRect(10, 40, 200, 24));
    EXPECT_FALSE(m_plain->IsShown());
    EXPECT_NE(binding.m_pEdit, nullptr);
    EXPECT_NE(binding.m_pFirstCombo, nullptr);
    EXPECT_NE(binding.m_pSecondCombo, nullptr);
    EXPECT_EQ(binding.m_fnGet, nullptr) << "a driver without the get entry";
    EXPECT_EQ(g_addressUiCalls, (std::vector<std::string>{"init", "set R100 5 5"}));

    // Another port: the first driver's exit comes before the second's init.
    binding.RebindPlcAddressUI(2);
    EXPECT_EQ(g_addressUiCalls, (std::vector<std::string>{"init", "set R100 5 5", "exit", "init", "set R100 5 5"}));
    // A port without the entry keeps the plain address box.
    binding.RebindPlcAddressUI(3);
    EXPECT_FALSE(binding.IsBound());
    EXPECT_TRUE(m_plain->IsShown());
}

TEST(PlcAddressAccessMask, FromTheChoice)
{
    EXPECT_EQ(PlcAddressAccessMask(30, 0, 1), 4);
    EXPECT_EQ(PlcAddressAccessMask(30, 1, 1), 5);
    EXPECT_EQ(PlcAddressAccessMask(30, 2, 1), 2);
    EXPECT_EQ(PlcAddressAccessMask(30, 0, 2), 7);
    // Kind 2 takes R/W or write only.
    EXPECT_EQ(PlcAddressAccessMask(2, 0, 0), 6);
    EXPECT_EQ(PlcAddressAccessMask(1, 0, 0), 4);
}

}  // namespace
