#pragma once
// A main frame with a project world around it (tags, a driver, the project
// parts) and a scripted start-up dialog; the navigator's and title's text.

#include <gtest/gtest.h>

#include <functional>

#include <wx/treectrl.h>

#include "FrameTestFixture.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProjectUi.h"
#include "platform/ui/WxString.h"

class ProjectFrameTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_world.Start(m_root);
        CProjectUi::SetStartupDialogRunner([this](CStartupChoice& choice) { RunStartup(choice); });
    }
    void TearDown() override
    {
        CProjectUi::SetStartupDialogRunner(RunInitialDlg);
        if (m_frame != nullptr && g_bProjectOpen)
            m_app->CloseProject();
        FrameTest::TearDown();
        m_world.Stop();
    }
    /// What the start-up dialog leaves in the choice.
    virtual void RunStartup(CStartupChoice& choice) = 0;

    [[nodiscard]] std::string Title() const { return plat::ui::FromWx(m_frame->GetTitle()); }
    [[nodiscard]] std::string NavigatorRoot() const
    {
        wxTreeCtrl& tree = m_frame->Panes().m_dlgNavigator.m_tree;
        const wxTreeItemId root = tree.GetRootItem();
        return root.IsOk() ? plat::ui::FromWx(tree.GetItemText(root)) : std::string();
    }

    LifecycleTestWorld m_world;
};

/// The start-up dialog as the user drives it, without a modal loop: the
/// script sets its controls.
class ScriptedStartupFrameTest : public ProjectFrameTest {
protected:
    void RunStartup(CStartupChoice& choice) override
    {
        CInitialDlg dialog(m_frame);
        dialog.OnInitDialog();
        if (m_startupScript)
            m_startupScript(dialog);
        choice = static_cast<const CStartupChoice&>(dialog);
        dialog.Hide();
        dialog.Destroy();
    }

    std::function<void(CInitialDlg&)> m_startupScript;
};
