// The tree of the function-tree panes and the recent-projects list it shows.

#include <utility>

#include <wx/settings.h>

#include "app/Globals.h"
#include "app/RecentProjects.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/ui/panes/MainFramePanes.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"

namespace {

// One icon callback shared by every CFuncTree. As a function-local static it exists before any
// SetIconProvider call, and while empty no item gets an icon.
CFuncTree::IconProvider& FuncTreeIconProvider()
{
    static CFuncTree::IconProvider provider;
    return provider;
}

// Shared command sink; ClickItem posts through it and does nothing while it is empty.
std::function<void(uint32_t)>& FuncTreeCommandPoster()
{
    static std::function<void(uint32_t)> poster;
    return poster;
}

// Shared enabled test used by EnabledValue. While it is empty, an entry counts as enabled exactly
// when g_bProjectOpen is set.
std::function<bool(int32_t)>& FuncTreeEnabledQuery()
{
    static std::function<bool(int32_t)> query;
    return query;
}

// Carries each item's int32 value. ItemData reads it back with dynamic_cast and treats other data,
// or none, as 0.
class FuncTreeItemData : public wxTreeItemData {
public:
    explicit FuncTreeItemData(int32_t value) : m_nValue(value) {}
    int32_t m_nValue;
};

}  // namespace

void CFuncTree::SetIconProvider(IconProvider provider)
{
    FuncTreeIconProvider() = std::move(provider);
}

void CFuncTree::SetCommandPoster(std::function<void(uint32_t)> poster)
{
    FuncTreeCommandPoster() = std::move(poster);
}

void CFuncTree::SetCommandEnabledQuery(std::function<bool(int32_t)> query)
{
    FuncTreeEnabledQuery() = std::move(query);
}

// Creates the tree with a hidden root, so groups show as top-level rows, then binds the handlers
// and fills it. Only kind 2 gets tooltips, because ItemTip returns nothing for other kinds.
bool CFuncTree::Create(wxWindow* pane)
{
    const long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxTR_HIDE_ROOT;
    if (!wxTreeCtrl::Create(pane, kControlId, wxDefaultPosition, wxDefaultSize, style))
        return false;
    Bind(wxEVT_LEFT_DOWN, &CFuncTree::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CFuncTree::OnMotion, this);
    if (m_nKind == 2)
        Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &CFuncTree::OnGetToolTip, this);
    // Compares the flag stored by the last UpdateItemColours with the global one, so entries
    // change colour at the next UI update after a project opens or closes. Skip lets other
    // handlers still see the event.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        if (m_bColoursForOpenProject != g_bProjectOpen)
            UpdateItemColours();
    });
    Populate();
    return true;
}

// Only kind 2 has items: a group header, then the stored paths in reverse order. The index counts
// down and stores i+1, so three paths get values 3, 2 and 1, and ItemTip maps value v back to
// entry v-1.
std::vector<CFuncTree::Item> CFuncTree::BuildItems() const
{
    std::vector<Item> items;
    if (m_nKind != 2)
        return items;
    items.push_back({"Recent Projects", kRecentProjectsGroupId});
    for (size_t i = m_arrRecentProjects.size(); i-- > 0;)
        items.push_back({RecentProjectDisplayName(m_arrRecentProjects[i]), static_cast<int32_t>(i + 1)});
    return items;
}

// An item whose value is at least kFirstGroupId starts a new bold group, and later items go under
// the latest group, or under the root if none exists yet. Each group is expanded when the next one
// starts, and the last one after the loop.
void CFuncTree::Populate()
{
    const std::vector<Item> items = BuildItems();
    DeleteAllItems();
    const wxTreeItemId root = AddRoot(wxEmptyString);
    // Each item gets its command's icon; one image per item keeps them
    // apart without the frame's one shared image.
    m_imlIcons.Create(18, 18, true, static_cast<int>(items.size()));
    const auto& iconOf = FuncTreeIconProvider();
    wxTreeItemId group;
    for (const Item& item : items) {
        int image = -1;
        // Values above 92000 are commands in themselves. Lower values in the recent tree all use
        // kRecentEntryCommand's icon, and in other kinds the value is the command, matching
        // ItemCommand.
        const int32_t command = item.data > 92000 ? item.data : (m_nKind == 2 ? kRecentEntryCommand : item.data);
        if (iconOf) {
            const wxBitmap icon = iconOf(command);
            if (icon.IsOk())
                image = m_imlIcons.Add(icon);
        }
        if (item.data >= kFirstGroupId) {
            if (group.IsOk())
                Expand(group);
            group = AppendItem(root, plat::ui::ToWx(item.text), image, image, new FuncTreeItemData(item.data));
            SetItemBold(group);
        } else {
            AppendItem(group.IsOk() ? group : root, plat::ui::ToWx(item.text), image, image,
                       new FuncTreeItemData(item.data));
        }
    }
    SetImageList(&m_imlIcons);
    if (group.IsOk())
        Expand(group);
    UpdateItemColours();
}

// Gives 0 for an invalid id or an item without FuncTreeItemData, such as the hidden root.
int32_t CFuncTree::ItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return 0;
    const auto* data = dynamic_cast<const FuncTreeItemData*>(GetItemData(item));
    return data != nullptr ? data->m_nValue : 0;
}

int32_t CFuncTree::ItemCommand(const wxTreeItemId& item) const
{
    const int32_t data = ItemData(item);
    if (data > 92000)
        return data;
    return m_nKind == 2 ? kRecentEntryCommand : data;
}

// Gives the value to act on, or nothing for the root, values above 92000 and entries the enabled
// test rejects. Colouring, cursor and click all call it, so they agree.
std::optional<int32_t> CFuncTree::EnabledValue(const wxTreeItemId& item) const
{
    if (!item.IsOk() || item == GetRootItem())
        return std::nullopt;
    const int32_t data = ItemData(item);
    if (data > 92000)
        return std::nullopt;
    const auto& query = FuncTreeEnabledQuery();
    const bool enabled = query ? query(data) : g_bProjectOpen;
    if (!enabled)
        return std::nullopt;
    return data;
}

// For a value v from 1 to the list size this is stored path v-1; any other kind or value gives an
// empty string, which ClickItem takes as nothing to open.
std::string CFuncTree::ItemTip(const wxTreeItemId& item) const
{
    const int32_t data = ItemData(item);
    if (m_nKind != 2 || data < 1 || data > 92000 || static_cast<size_t>(data) > m_arrRecentProjects.size())
        return {};
    return m_arrRecentProjects[static_cast<size_t>(data - 1)];
}

// The flag is recorded first so the UI-update handler stays quiet until it changes again. Only
// groups and their direct children are visited; groups keep the normal colour, and entries turn
// grey when EnabledValue rejects them.
void CFuncTree::UpdateItemColours()
{
    m_bColoursForOpenProject = g_bProjectOpen;
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    const wxColour normal = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    wxTreeItemIdValue groupCookie;
    for (wxTreeItemId group = GetFirstChild(root, groupCookie); group.IsOk(); group = GetNextChild(root, groupCookie)) {
        SetItemTextColour(group, normal);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId entry = GetFirstChild(group, cookie); entry.IsOk(); entry = GetNextChild(group, cookie))
            SetItemTextColour(entry, EnabledValue(entry) ? normal : grey);
    }
}

// For a recent entry, the path goes into g_strProjectFileName and the command becomes
// kOpenProjectCommand. If the path matches the open project (case-insensitive, folder plus last
// name), a message shows instead.
void CFuncTree::ClickItem(const wxTreeItemId& item)
{
    const std::optional<int32_t> value = EnabledValue(item);
    if (!value)
        return;
    uint32_t command = static_cast<uint32_t>(*value);
    if (m_nKind == 2) {
        const std::string path = ItemTip(item);
        if (path.empty())
            return;
        if (app_text::EqualNoCase(path, g_strProjectFolder + g_strLastProjectName)) {
            theApp().AppMessageBox("Project Already Opened", plat::MB_OK);
            return;
        }
        g_strProjectFileName = path;
        command = kOpenProjectCommand;
    }
    if (const auto& post = FuncTreeCommandPoster())
        post(command);
}

void CFuncTree::OnLeftDown(wxMouseEvent& event)
{
    // Skip lets the tree still handle the click. Only hits on the label or icon trigger an action.
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)) != 0)
        ClickItem(item);
}

void CFuncTree::OnMotion(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    const bool live = item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)) != 0
                      && EnabledValue(item).has_value();
    // Groups, disabled entries and empty space keep the arrow.
    SetCursor(wxCursor(live ? wxCURSOR_HAND : wxCURSOR_ARROW));
    event.Skip();
}

void CFuncTree::OnGetToolTip(wxTreeEvent& event)
{
    event.SetToolTip(plat::ui::ToWx(ItemTip(event.GetItem())));
}

// Non-recent trees report success with nothing to load. Without a settings profile the call fails
// and the list stays as it is; the loader's extension, dot included, goes to the reader.
bool CFuncTree::LoadRecentProjects(const std::string& section, const std::string& value)
{
    if (m_nKind != 2)
        return true;
    if (!theApp().HasSettingsProfile())
        return false;
    return LoadRecentProjectList(theApp().Profile(), section, value, m_arrRecentProjects,
                                 GetProgramLoader().ExtWithDot(true));
}

bool CFuncTree::SaveRecentProjects(const std::string& section, const std::string& value)
{
    if (m_nKind != 2)
        return true;
    if (!theApp().HasSettingsProfile())
        return false;
    return SaveRecentProjectList(theApp().Profile(), section, value, m_arrRecentProjects);
}

void CFuncTree::AddRecentProject(const std::string& path)
{
    if (m_nKind != 2)
        return;
    // Reloads the stored list so the add starts from it. The list is saved only when
    // AddRecentProjectPath reports a change, but the tree is always repopulated.
    LoadRecentProjects(kRecentProjectsSection, kRecentProjectsValue);
    if (AddRecentProjectPath(m_arrRecentProjects, path))
        SaveRecentProjects(kRecentProjectsSection, kRecentProjectsValue);
    Populate();
}
