// The instruction palette in a real frame: the filter box narrows the
// visible list, the two views, the lists keep their own filters, and a
// click posts the entry's command.

#include <memory>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>

#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvChildFrames.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "plcconfig/ModuleInformation.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// Records each menu event that reaches the frame as its id and extra long, so a test can see what
// a palette click posted without anything running the command.
class PaletteFrame : public wxAuiMDIParentFrame {
public:
    PaletteFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(900, 700))
    {
        // The manager must take the frame before the MDI client window can be added to it as the
        // centre pane.
        m_mgr.SetManagedWindow(this);
        m_mgr.AddPane(GetClientWindow(), wxAuiPaneInfo().CenterPane().Name("documents"));
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            posted.push_back({event.GetId(), event.GetExtraLong()});
        });
    }
    // wxAuiManager has to be uninitialised while the frame it manages still exists, so this runs
    // in the frame's own destructor body.
    ~PaletteFrame() override { m_mgr.UnInit(); }

    wxAuiManager m_mgr;
    COperatorPaneWnd m_pane;
    std::vector<std::pair<int, long>> posted;
};

class PaletteWindow : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterLadderElementsStrings();
        CIOModuleCatalog& catalogue = IOModuleCatalog();
        // The catalogue is global, so it is cleared before and after each test. The one module
        // added here is the whole IO list, and its serial id 41 comes back in the high word of the
        // posted value.
        catalogue.Clear();
        catalogue.m_featureNames = {"Digital Input"};
        CModuleInformation module;
        module.m_strName = "Sixteen Inputs [X16]";
        module.m_nSerialId = 41;
        module.m_featureFlags = {1};
        catalogue.m_modules.push_back(module);
        // Plain new: wx deletes a closed top-level frame itself, and TearDown waits for that with
        // ProcessIdle.
        m_frame = new PaletteFrame;
        m_frame->Show();
        ASSERT_TRUE(m_frame->m_pane.CreatePane(m_frame));
        // No child frame is active yet, so the pane opens on list 1, the PLC instruction list.
        m_frame->m_pane.ShowPaneNow(true);
    }
    void TearDown() override
    {
        m_frame->Close(true);
        wxTheApp->ProcessIdle();
        IOModuleCatalog().Clear();
    }
    COperatorPaneWnd& Pane() { return m_frame->m_pane; }

    PaletteFrame* m_frame = nullptr;
};

TEST_F(PaletteWindow, FilterBoxNarrowsTheInstructionList)
{
    COperatorPaneWnd& pane = Pane();
    ASSERT_EQ(pane.m_nShownTaskPane, 1);
    EXPECT_EQ(pane.m_strCaption, "PLC Instructions");
    EXPECT_EQ(pane.m_wndTaskPanePlc.Groups().size(), 15u);

    // Setting the box's value is enough to refilter the shown list, and GetFilterText then reports
    // the same text.
    pane.m_editDescription.SetValue("modbus");
    const auto& groups = pane.m_wndTaskPanePlc.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].caption, "Serial Communication");
    EXPECT_EQ(pane.m_wndTaskPanePlc.GetFilterText(), "modbus");
    // Tree rows count headings and tasks alike: two group headings plus one task under each gives
    // 4.
    EXPECT_EQ(pane.m_wndTaskPanePlc.m_tree.GetCount(), 4u) << "two headings, one task each";

    // The alphabetical view drops the grouping and leaves a single group whose records are the two
    // matches.
    pane.SetAlphabetical(true);
    ASSERT_EQ(pane.m_wndTaskPanePlc.Groups().size(), 1u);
    EXPECT_EQ(pane.m_wndTaskPanePlc.Groups()[0].records.size(), 2u) << "both Modbus entries, their commands differ";
    plat::ui::testing::SaveWindowShot(pane, "palette-modbus");

    pane.m_wndTaskPanePlc.ClickTask(0, 0);
    // The click's command only reaches the frame's recorder once pending events are processed.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_frame->posted.size(), 1u);
    EXPECT_EQ(m_frame->posted[0].first, pane.m_wndTaskPanePlc.Groups()[0].records[0].code);
}

TEST_F(PaletteWindow, EachListKeepsItsOwnFilter)
{
    COperatorPaneWnd& pane = Pane();
    pane.m_editDescription.SetValue("coil");
    // Once created, the child belongs to the MDI parent and is destroyed through Close below.
    auto* io = new CChildFrame;
    ASSERT_TRUE(io->Create(m_frame, wxID_ANY, "io"));
    io->SetActiveViewInfo({EDITOR_KIND_IO_LAYOUT, kCmdIoLayout, "io", false});
    io->Activate();
    // ShowPaneNow rereads the active child's kind. The IO layout kind switches the pane to list 0
    // and loads that list's own filter, empty here, into the box.
    pane.ShowPaneNow(true);
    ASSERT_EQ(pane.m_nShownTaskPane, 0);
    EXPECT_EQ(pane.m_strCaption, "IO Modules");
    EXPECT_EQ(pane.m_editDescription.GetValue(), "") << "the module list's own filter";
    ASSERT_EQ(pane.m_wndTaskPaneIo.Groups().size(), 1u);
    // The name comes back with a line break put before the bracketed part of "Sixteen Inputs
    // [X16]".
    EXPECT_EQ(pane.m_wndTaskPaneIo.Groups()[0].records[0].Name(), "Sixteen Inputs \n[X16]");

    pane.m_editDescription.SetValue("nothing like it");
    EXPECT_TRUE(pane.m_wndTaskPaneIo.Groups().empty());
    pane.m_editDescription.SetValue("sixteen");
    pane.m_wndTaskPaneIo.ClickTask(0, 0);
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_frame->posted.size(), 1u);
    EXPECT_EQ(m_frame->posted[0].first, 2624);
    // The serial id 41 given to the module in SetUp is carried in the bits above 16 of the extra
    // long.
    EXPECT_EQ(m_frame->posted[0].second >> 16, 41) << "the module id in the high word";

    io->Close(true);
    wxTheApp->ProcessIdle();
    // With the IO child gone the PLC list returns, and the box gets back the "coil" filter that
    // list kept.
    pane.ShowPaneNow(true);
    ASSERT_EQ(pane.m_nShownTaskPane, 1);
    EXPECT_EQ(pane.m_editDescription.GetValue(), "coil");
    EXPECT_EQ(pane.m_wndTaskPanePlc.GetFilterText(), "coil");
}

}  // namespace
