// The project navigator's tree: the project root, the three kinds of
// ladder logic with one item per subroutine, the hardware setup and the
// sections of editor commands.

#include <wx/image.h>

#include <wx/menu.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/ui/panes/MainFramePanes.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace {

struct NavigatorItemData : wxTreeItemData {
    explicit NavigatorItemData(int32_t value) : data(value) {}
    int32_t data;
};

struct NavigatorCommandRow {
    int32_t id;
    const char* text;
};

// ORDER: sections (ids from 92003) and their commands, as the tree shows them.
constexpr NavigatorCommandRow kNavigatorCommandRows[] = {
    {92003, "Communication Setup"}, {33040, "PC to PLC COM"},        {33603, "PLC Ethernet Setup"},
    {33716, "MQTT Setup"},          {33717, "EtherNet/IP Adapter Setup"}, {33734, "EtherNet/IP Scanner Setup"},
    {33719, "Sparkplug Setup"},     {92004, "Database"},             {32923, "Tag Database"},
    {32977, "Tag Cross Reference"}, {33601, "Message Database"},     {92005, "PID Control"},
    {33650, "PID Setup"},           {33651, "PID Monitor"},          {92006, "CPU Control"},
    {33328, "Start PLC"},           {33329, "Stop PLC"},             {32783, "Transfer to PLC"},
    {33683, "Create USB Project File"}, {33732, "Create USB Firmware File"}, {92007, "Monitor"},
    {33688, "Go Online "},          {33693, "Simulate"},             {33277, "Monitor Mode"},
    {92008, "Debug"},               {33689, "Start Debug"},          {33690, "Run Debug"},
    {33691, "Single Step"},         {33692, "Enable Outputs"},
};
static_assert(std::size(kNavigatorCommandRows) == 29, "the navigator's command table has 29 rows");

constexpr int kNavigatorSubroutineImage = 10;
// "I/O Configuration..." of the Setup menu.
constexpr int32_t kNavigatorIoConfigurationCommand = 33440;

CTestDialog::NavigatorActions& NavigatorActionSlot()
{
    static CTestDialog::NavigatorActions actions;
    return actions;
}

wxBitmap NavigatorImage(int id)
{
    wxBitmap bitmap = COpTaskPane::CommandIcon(id);
    if (bitmap.IsOk() && (bitmap.GetWidth() != 18 || bitmap.GetHeight() != 18))
        bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(18, 18));
    return bitmap;
}

}  // namespace

void CTestDialog::SetNavigatorActions(NavigatorActions actions) { NavigatorActionSlot() = std::move(actions); }

int32_t CTestDialog::ItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk() || !m_tree.GetHandle())
        return 0;
    const auto* data = dynamic_cast<NavigatorItemData*>(m_tree.GetItemData(item));
    return data != nullptr ? data->data : 0;
}

void CTestDialog::ClearNavigator()
{
    if (m_tree.GetHandle())
        m_tree.DeleteAllItems();
    m_arrNodeItems = {};
}

void CTestDialog::RebuildNavigator(bool full)
{
    if (!m_tree.GetHandle())
        return;
    m_tree.Freeze();
    ClearNavigator();
    delete std::exchange(m_pImageList, new wxImageList(18, 18, true, 16));
    // Images 0-7 as the tree's fixed images: blanks where no toolbar has them.
    for (int i = 0; i < (full ? 8 : 4); ++i)
        m_pImageList->Add(wxBitmap(18, 18));
    const auto image = [this](int id) {
        const wxBitmap bitmap = NavigatorImage(id);
        return bitmap.IsOk() ? m_pImageList->Add(bitmap) : -1;
    };
    m_tree.SetImageList(m_pImageList);
    if (full) {
        const wxTreeItemId root = m_tree.AddRoot(plat::ui::ToWx(g_strLastProjectName), 7, 7, new NavigatorItemData(0));
        m_tree.SetItemBold(root, true);
        m_arrNodeItems[NAV_ROOT] = root;
        m_arrNodeItems[NAV_MAIN_LOGIC] = m_tree.AppendItem(root, "Main Logic", image(33616), -1, new NavigatorItemData(0));
        m_arrNodeItems[NAV_INTERRUPT_LOGIC] =
            m_tree.AppendItem(root, "Interrupt Logic", image(33617), -1, new NavigatorItemData(0));
        m_arrNodeItems[NAV_SUBROUTINES] =
            m_tree.AppendItem(root, "Subroutine Logic", image(33623), -1, new NavigatorItemData(0));
        const wxTreeItemId hardware =
            m_tree.AppendItem(root, "Hardware Setup", image(kHardwareSetupId), -1, new NavigatorItemData(0));
        m_arrNodeItems[NAV_HARDWARE] = hardware;
        m_arrNodeItems[NAV_IO_TABLE] =
            m_tree.AppendItem(hardware, "I/O Table Layout", image(33440), -1, new NavigatorItemData(0));
        m_arrNodeItems[NAV_IO_GRAPHICAL] =
            m_tree.AppendItem(hardware, "I/O Graphical Layout", image(kIoGraphicalId), -1, new NavigatorItemData(0));
        m_tree.Expand(hardware);
        wxTreeItemId section;
        for (const NavigatorCommandRow& row : kNavigatorCommandRows) {
            int index = image(row.id);
            if (index < 0)
                index = 7;
            if (row.id >= kFirstSectionId) {
                if (section.IsOk())
                    m_tree.Expand(section);
                section = m_tree.AppendItem(root, row.text, index, -1, new NavigatorItemData(row.id));
            } else if (section.IsOk()) {
                m_tree.AppendItem(section, row.text, index, -1, new NavigatorItemData(row.id));
            }
        }
        if (section.IsOk())
            m_tree.Expand(section);
        m_tree.Expand(root);
    }
    m_tree.Thaw();
    RefreshStatusArea();
}

wxTreeItemId CTestDialog::FindItemByData(int32_t data) const
{
    const wxTreeItemId root = m_arrNodeItems[NAV_ROOT];
    if (!root.IsOk())
        return {};
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree.GetFirstChild(root, cookie); child.IsOk(); child = m_tree.GetNextChild(root, cookie)) {
        if (ItemData(child) == data)
            return child;
        wxTreeItemIdValue inner;
        for (wxTreeItemId grand = m_tree.GetFirstChild(child, inner); grand.IsOk();
             grand = m_tree.GetNextChild(child, inner))
            if (ItemData(grand) == data)
                return grand;
    }
    return {};
}

void CTestDialog::SetSubroutineItem(const std::string& name, int32_t number)
{
    const wxTreeItemId parent = m_arrNodeItems[NAV_SUBROUTINES];
    if (!parent.IsOk())
        return;
    wxTreeItemIdValue cookie;
    wxTreeItemId item;
    for (wxTreeItemId child = m_tree.GetFirstChild(parent, cookie); child.IsOk();
         child = m_tree.GetNextChild(parent, cookie))
        if (ItemData(child) == number) {
            item = child;
            break;
        }
    if (!item.IsOk()) {
        const int image = m_pImageList != nullptr && m_pImageList->GetImageCount() > kNavigatorSubroutineImage
                              ? kNavigatorSubroutineImage
                              : -1;
        item = m_tree.AppendItem(parent, wxEmptyString, image, image, new NavigatorItemData(number));
    }
    m_tree.SetItemText(item, plat::ui::ToWx(name));
    m_tree.SetItemData(item, new NavigatorItemData(number));
    m_tree.Refresh();
}

void CTestDialog::RemoveSubroutineItem(int32_t number, bool all)
{
    RemoveChildItem(m_arrNodeItems[NAV_SUBROUTINES], number, all);
}

void CTestDialog::RemoveIOTableItems(int32_t data, bool all) { RemoveChildItem(m_arrNodeItems[NAV_IO_TABLE], data, all); }

void CTestDialog::RemoveChildItem(const wxTreeItemId& parent, int32_t data, bool all)
{
    if (!parent.IsOk() || !m_tree.HasChildren(parent))
        return;
    if (all) {
        m_tree.DeleteChildren(parent);
    } else {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree.GetFirstChild(parent, cookie); child.IsOk();
             child = m_tree.GetNextChild(parent, cookie))
            if (ItemData(child) == data) {
                m_tree.Delete(child);
                break;
            }
    }
    m_tree.Refresh();
}

void CTestDialog::RenumberSubroutineItems(const std::vector<int32_t>& oldNumbers, const std::vector<int32_t>& newNumbers)
{
    const wxTreeItemId parent = m_arrNodeItems[NAV_SUBROUTINES];
    if (!parent.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree.GetFirstChild(parent, cookie); child.IsOk(); child = m_tree.GetNextChild(parent, cookie)) {
        const auto found = std::find(oldNumbers.begin(), oldNumbers.end(), ItemData(child));
        if (found == oldNumbers.end())
            continue;
        const auto position = static_cast<size_t>(found - oldNumbers.begin());
        // Lists of different lengths: the item keeps its number rather than reading past the end.
        if (position < newNumbers.size())
            m_tree.SetItemData(child, new NavigatorItemData(newNumbers[position]));
    }
    m_tree.Refresh();
}

void CTestDialog::OnTreeDoubleClick(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return;
    const NavigatorActions& actions = NavigatorActionSlot();
    const auto show = [&](int32_t kind) {
        if (actions.showLogic)
            actions.showLogic(kind);
    };
    if (item == m_arrNodeItems[NAV_MAIN_LOGIC]) {
        show(1);
    } else if (item == m_arrNodeItems[NAV_INTERRUPT_LOGIC]) {
        show(2);
    } else if (item == m_arrNodeItems[NAV_IO_GRAPHICAL]) {
        // Without their windows the items go the commands' way, which says so.
        if (actions.showIoGraphicalLayout)
            actions.showIoGraphicalLayout();
        else if (actions.postCommand)
            actions.postCommand(kIoGraphicalId);
    } else if (item == m_arrNodeItems[NAV_IO_TABLE]) {
        if (actions.runIoConfiguration)
            actions.runIoConfiguration();
        else if (actions.postCommand)
            actions.postCommand(kNavigatorIoConfigurationCommand);
    } else if (m_arrNodeItems[NAV_SUBROUTINES].IsOk() && m_tree.GetItemParent(item) == m_arrNodeItems[NAV_SUBROUTINES]) {
        show(ItemData(item));
    } else if (const int32_t data = ItemData(item); data != 0 && data < 92000) {
        if (actions.postCommand)
            actions.postCommand(data);
    }
}

void CTestDialog::RetitleRoot()
{
    if (m_arrNodeItems[NAV_ROOT].IsOk())
        m_tree.SetItemText(m_arrNodeItems[NAV_ROOT], plat::ui::ToWx(plat::StringTable::Instance().Load(2719)));
}

void CTestDialog::RefreshStatusArea()
{
    if (!m_tree.GetHandle())
        return;
    const bool onlineEdit = false;
    m_editStatus.Show(onlineEdit);
    m_listStatus.Show(onlineEdit);
    Layout();
}

CMenuDef CTestDialog::ContextMenuFor(const wxTreeItemId& item)
{
    CMenuDef menu;
    if (!item.IsOk())
        return menu;
    m_tree.SelectItem(item);
    const bool onlineEdit = theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT;
    const wxTreeItemId subroutines = m_arrNodeItems[NAV_SUBROUTINES];
    if (item == subroutines) {
        if (!onlineEdit)
            menu.items.push_back(CMenuItem::Command(33465, "&Add Subroutine..."));
    } else if (subroutines.IsOk() && m_tree.GetItemParent(item) == subroutines) {
        int32_t position = 0;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree.GetFirstChild(subroutines, cookie); c.IsOk() && c != item;
             c = m_tree.GetNextChild(subroutines, cookie))
            ++position;
        m_nSubroutinePosition = position;
        menu.items.push_back(CMenuItem::Command(33483, "&Rename Subroutine..."));
        if (!onlineEdit)
            menu.items.push_back(CMenuItem::Command(33484, "&Delete Subroutine..."));
    }
    return menu;
}

void CTestDialog::OnRenameSubroutine()
{
    if (const auto& dialog = NavigatorActionSlot().runSubroutineDialog)
        dialog(1, m_nSubroutinePosition > 0 ? m_nSubroutinePosition : 0);
    m_nSubroutinePosition = 0;
}

void CTestDialog::OnDeleteSubroutine()
{
    if (const auto& dialog = NavigatorActionSlot().runSubroutineDialog)
        dialog(2, m_nSubroutinePosition > 0 ? m_nSubroutinePosition : 0);
    m_nSubroutinePosition = 0;
}
