// The project navigator's tree: the project root, the three kinds of
// ladder logic with one item per subroutine, the hardware setup and the
// sections of editor commands; in the online-edit state a status area
// under the tree with the connection, the online mode and the PLC status.

#include <algorithm>
#include <cstdio>
#include <span>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "app/AppSettings.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "platform/ui/WindowIds.h"
#include "app/ui/panes/MainFramePanes.h"
#include "comm/CommEnvironment.h"
#include "comm/StatusIdRecord.h"
#include "online/OnlineMgr.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace {

// Tag of a tree item, read back by ItemData: 0 for the root, logic and hardware nodes, the row id
// for section and command rows, and the subroutine number for subroutine items.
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
// RebuildNavigator attaches each command row to the latest section row before it, so the order of
// the table decides the tree's shape.
static_assert(std::size(kNavigatorCommandRows) == 29, "the navigator's command table has 29 rows");

// Image slot of new subroutine items; SetSubroutineItem uses it only when the image list holds
// more images than this index, else the item gets no image.
constexpr int kNavigatorSubroutineImage = 10;
// "I/O Configuration..." of the Setup menu.
constexpr int32_t kNavigatorIoConfigurationCommand = 33440;

// Function-local statics, so every CTestDialog shares one set of actions and queries, and
// SetNavigatorActions and SetOnlineQueries replace them for all instances.
CTestDialog::NavigatorActions& NavigatorActionSlot()
{
    static CTestDialog::NavigatorActions actions;
    return actions;
}

CTestDialog::NavigatorOnlineQueries& NavigatorOnlineSlot()
{
    static CTestDialog::NavigatorOnlineQueries queries;
    return queries;
}

// Each Navigator* query calls the injected callback when one is set, else reads the global state:
// here bit 0 of byte 27 of the program status record.
bool NavigatorPlcRunning()
{
    const auto& query = NavigatorOnlineSlot().plcRunning;
    return query ? query() : (ProgramStatusIdRecord().bytes[27] & 1) != 0;
}

bool NavigatorCommandEnabled(uint32_t command)
{
    const auto& query = NavigatorOnlineSlot().isCommandEnabled;
    return query ? query(command) : OnlineManager().IsCommandEnabled(command);
}

std::string NavigatorCommandText(uint32_t command)
{
    const auto& query = NavigatorOnlineSlot().commandText;
    return query ? query(command) : OnlineManager().GetCommandText(command);
}

bool NavigatorOnlineEdit()
{
    const auto& query = NavigatorOnlineSlot().onlineEdit;
    return query ? query() : theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT;
}

// Text colour of the commands that match the current online state, set in OnTreeCustomDraw.
const wxColour kNavigatorOnlineGreen(57, 181, 74);
// Height in pixels of the status area that OnSize places under the tree in the online-edit state.
constexpr int kNavigatorStatusHeight = 73;
// Third row of the status list; its value cell gets the blinking or blue PLC state colour.
constexpr long kNavigatorPlcStatusRow = 2;

// Text placed in the status document must not open groups or control words.
std::string NavigatorRtfEscape(const std::string& text)
{
    // A backslash prefix makes each backslash or brace literal text, so "a{b}" becomes "a\{b\}".
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

wxBitmap NavigatorImage(int id)
{
    // CommandIcon may give an invalid bitmap, which is returned as is for callers to test; a valid
    // one of another size is rescaled to the 18x18 cells of the image list.
    wxBitmap bitmap = COpTaskPane::CommandIcon(id);
    if (bitmap.IsOk() && (bitmap.GetWidth() != 18 || bitmap.GetHeight() != 18))
        bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(18, 18));
    return bitmap;
}

}  // namespace

void CTestDialog::SetNavigatorActions(NavigatorActions actions) { NavigatorActionSlot() = std::move(actions); }

void CTestDialog::SetOnlineQueries(NavigatorOnlineQueries queries) { NavigatorOnlineSlot() = std::move(queries); }

bool CTestDialog::Create(wxWindow* parent)
{
    // A null parent or a window that already has a handle fails, so Create runs at most once per
    // window.
    if (!parent || GetHandle())
        return false;
    if (!IdPage::Create(parent, kTemplateId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL))
        return false;
    // The rich edit receives the RTF status text but stays hidden; the list below is what shows
    // the status.
    m_editStatus.Create(this, kIdStatusText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_NO_VSCROLL);
    m_editStatus.Hide();
    m_listStatus.Create(this, kIdStatusList, wxDefaultPosition, wxDefaultSize,
                        wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxBORDER_SIMPLE);
    m_tree.Create(this, kIdTree, wxDefaultPosition, wxDefaultSize,
                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    // Skip lets the tree's default handling of the activation, such as expanding, still run after
    // the navigator's action.
    m_tree.Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        OnTreeDoubleClick(event.GetItem());
        event.Skip();
    });
    // Menu ids go through CommandToWindowId; an item with no menu entries shows no popup at all.
    m_tree.Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& event) {
        const CMenuDef menu = ContextMenuFor(event.GetItem());
        if (menu.items.empty())
            return;
        wxMenu popup;
        for (const CMenuItem& item : menu.items)
            popup.Append(CommandToWindowId(item.id), plat::ui::ToWx(item.text));
        PopupMenu(&popup);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        OnSize();
    });
    // Escape is consumed because PreTranslateMessage returns true for it; every other key is
    // passed on.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!PreTranslateMessage(event))
            event.Skip();
    });
    return InitStatusArea();
}

bool CTestDialog::InitStatusArea()
{
    // Set first because OnSize returns early while this is 0; the OnSize call at the end then lays
    // out the children.
    m_bInitialised = 1;
    m_listStatus.InitListStyle(false, -1);
    m_listStatus.InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 100);
    m_listStatus.InsertColumn(1, wxEmptyString, wxLIST_FORMAT_LEFT, 100);
    // Only the first two rows get labels here; RefreshStatusArea writes the PLC status label, and
    // only while the online mode is nonzero.
    m_listStatus.m_arrItemData = {0, 1, 2, 3};
    m_listStatus.SetCellText(0, 0, "Connected To  ");
    m_listStatus.SetCellText(1, 0, "Mode");
    m_listStatus.UpdateItemCount();
    m_listStatus.Disable();
    m_listStatus.Hide();
    RefreshStatusArea();
    OnSize();
    return true;
}

bool CTestDialog::PreTranslateMessage(const wxKeyEvent& event) { return event.GetKeyCode() == WXK_ESCAPE; }

int32_t CTestDialog::ItemData(const wxTreeItemId& item) const
{
    // An invalid item, a missing tree handle and an item without NavigatorItemData all give 0, the
    // same as the tag of a structural node.
    if (!item.IsOk() || !m_tree.GetHandle())
        return 0;
    const auto* data = dynamic_cast<NavigatorItemData*>(m_tree.GetItemData(item));
    return data != nullptr ? data->data : 0;
}

void CTestDialog::ClearNavigator()
{
    if (m_tree.GetHandle())
        m_tree.DeleteAllItems();
    // Invalid node ids make FindItemByData and the subroutine methods do nothing until a full
    // rebuild; the empty icon state makes the next OnTreeCustomDraw reload the state icons.
    m_arrNodeItems = {};
    m_strIconState.clear();
}

void CTestDialog::RebuildNavigator(bool full)
{
    if (!m_tree.GetHandle())
        return;
    m_tree.Freeze();
    ClearNavigator();
    // std::exchange puts a new 18x18 list in place and deletes the previous one; SetImageList
    // below hands the new list to the tree.
    delete std::exchange(m_pImageList, new wxImageList(18, 18, true, 16));
    // Images 0-7 as the tree's fixed images: blanks where no toolbar has them.
    // A bitmap made only by size holds whatever memory held (black under GTK).
    wxImage blank(18, 18);
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), 18 * 18, wxIMAGE_ALPHA_TRANSPARENT);
    // A non-full rebuild adds only 4 blanks and no items, leaving the tree empty; a full rebuild
    // needs 8 because the root and rows without an icon use image 7.
    for (int i = 0; i < (full ? 8 : 4); ++i)
        m_pImageList->Add(wxBitmap(blank));
    // Gives the new slot of the command's icon, or -1 when the command has none.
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
        // A row with an id from kFirstSectionId up starts a new section under the root, and a
        // lower id joins the latest section; a command row before any section is dropped. Each
        // section is expanded when the next one starts, and the last one after the loop.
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
    // Runs in both modes, so the item colours, state icons and status area follow the rebuilt
    // tree.
    RefreshStatusArea();
}

wxTreeItemId CTestDialog::FindItemByData(int32_t data) const
{
    // Searches two levels only, the root's children and their children, and returns the first
    // match in tree order. A search for 0 finds the first untagged child, Main Logic.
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

// An existing child tagged with the number is renamed; otherwise a new child is appended with that
// tag, so calling twice with one number never adds a second item.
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
        // The slot is used only when it exists in the current image list, else the item gets no
        // image.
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

// With all set every child is deleted; otherwise only the first child whose tag equals data. A
// missing parent or one without children is left alone and not refreshed.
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

// Each child's tag is looked up in oldNumbers, and its position picks the new tag in newNumbers:
// old {3, 5} and new {4, 6} turn 5 into 6. Tags are read before they are replaced and each child
// is visited once, so old {3, 5} with new {5, 3} swaps them; tags missing from oldNumbers stay,
// and a duplicated old number maps by its first position.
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

// The fixed nodes are tested first, then the subroutine children, which open their logic by
// subroutine number, then any other tagged row. A missing callback makes the click do nothing.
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
    // The root's text, set from the last project name at rebuild, is replaced with a string-table
    // entry.
    if (m_arrNodeItems[NAV_ROOT].IsOk())
        m_tree.SetItemText(m_arrNodeItems[NAV_ROOT], plat::ui::ToWx(plat::StringTable::Instance().Load(2719)));
}

// Updates item captions and colours first, then composes the status; outside online edit all four
// strings stay empty, so the status text becomes "".
void CTestDialog::RefreshStatusArea()
{
    if (!m_tree.GetHandle())
        return;
    UpdateOnlineItemTexts(false);
    OnTreeCustomDraw();
    std::string connectedTo;
    std::string mode;
    std::string plcStatus;
    std::string text;
    const int onlineMode = CQvDockablePane::GetOnlineMode();
    if (NavigatorOnlineEdit()) {
        if (g_nComMode == COM_MODE_ETHERNET) {
            const std::array<uint8_t, 4> ip =
                NavigatorOnlineSlot().ipAddress ? NavigatorOnlineSlot().ipAddress() : CommDefaultSettings().ipAddress;
            char buffer[20];
            std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
            connectedTo = buffer;
        } else if (g_nComMode == COM_MODE_SIMULATOR) {
            connectedTo = "Simulator";
        } else {
            connectedTo = GetCommunicationModeName();
        }
        mode = "ON-LINE";
        // Mode 1 appends MONITOR and 2 appends DEBUG; any other nonzero mode keeps plain "ON-LINE"
        // but still reports the PLC state.
        if (onlineMode == 1)
            mode += " MONITOR";
        else if (onlineMode == 2)
            mode += " DEBUG";
        if (onlineMode != 0)
            plcStatus = NavigatorPlcRunning() ? "PLC STARTED" : "PLC STOPPED";
        m_listStatus.SetCellText(kNavigatorPlcStatusRow, 1, plcStatus);
        // Written on every refresh: the repaint turns the stopped value's blink phase.
        if (m_listStatus.IsShown() && m_listStatus.GetItemCount() > kNavigatorPlcStatusRow)
            m_listStatus.RefreshItem(kNavigatorPlcStatusRow);
        text = ComposeStatusText(connectedTo, mode, plcStatus, onlineMode != 0);
    }
    // When the composed text is unchanged the refresh ends here, so the cell writes, column sizing
    // and size event below happen only on a change, including the switch to "" when online edit
    // ends.
    if (text == m_strLastStatus)
        return;
    m_strLastStatus = text;
    m_editStatus.Hide();
    m_editStatus.ChangeValue(plat::ui::ToWx(text));
    m_listStatus.SetCellText(0, 1, connectedTo);
    m_listStatus.SetCellText(1, 1, mode);
    // The label is emptied when the online mode is 0, so the PLC row shows nothing then.
    m_listStatus.SetCellText(kNavigatorPlcStatusRow, 0, onlineMode != 0 ? "PLC Status" : "");
    m_listStatus.AutoSizeColumns();
    // The queued size event makes OnSize run after this, which shows or hides the status list for
    // the new state.
    PostSizeEvent();
}

std::string CTestDialog::ComposeStatusText(const std::string& connectedTo, const std::string& mode,
                                           const std::string& plcStatus, bool withPlcStatus)
{
    // Each table row has two bordered cells whose right edges sit at 1300 and 3200 twips; row()
    // puts the label in the first and the value in the second.
    static const std::string kCells = "\\trowd"
                                      "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx1300"
                                      "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx3200";
    const auto row = [](const std::string& label, const std::string& value) {
        return kCells + "\\intbl " + label + "\\cell " + value + "\\cell\\row\n";
    };
    std::string oneLineMode = mode;
    // The search resumes one past the replaced position, so "ON-LINE<br>DEBUG" becomes "ON-LINE
    // DEBUG".
    for (size_t at = oneLineMode.find("<br>"); at != std::string::npos; at = oneLineMode.find("<br>", at + 1))
        oneLineMode.replace(at, 4, " ");
    // Colour table entries: 0 black, 1 red, 2 blue; the PLC status value uses 2 when started and 1
    // otherwise.
    std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Segoe UI;}}"
                       "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                       "\\f0\\fs20\n";
    text += row("Connected To", NavigatorRtfEscape(connectedTo));
    text += row("Mode", NavigatorRtfEscape(oneLineMode));
    if (withPlcStatus) {
        // Only the exact text "PLC STARTED" counts as started; any other status, including "", is
        // drawn in bold red.
        const bool started = plcStatus == "PLC STARTED";
        text += row("PLC Status", std::string("\\b\\cf") + (started ? "2 " : "1 ") + NavigatorRtfEscape(plcStatus) +
                                      "\\cf0\\b0");
    }
    text += "\\pard}";
    return text;
}

// With onlineItems set, the Go Online, Monitor Mode and Start Debug captions are checked,
// otherwise only Enable Outputs. An empty caption or one equal to the item's text is skipped, and
// the tree is repainted only when a caption changed.
void CTestDialog::UpdateOnlineItemTexts(bool onlineItems)
{
    if (!m_tree.GetHandle())
        return;
    static constexpr uint32_t kOnline[] = {ID_GO_ONLINE, ID_MONITOR_MODE, ID_START_DEBUG};
    static constexpr uint32_t kOutputs[] = {ID_DEBUG_OUTPUTS};
    bool changed = false;
    for (const uint32_t command : onlineItems ? std::span<const uint32_t>(kOnline) : std::span<const uint32_t>(kOutputs)) {
        const wxTreeItemId item = FindItemByData(static_cast<int32_t>(command));
        const std::string caption = item.IsOk() ? NavigatorCommandText(command) : std::string();
        if (caption.empty() || m_tree.GetItemText(item) == plat::ui::ToWx(caption))
            continue;
        m_tree.SetItemText(item, plat::ui::ToWx(caption));
        changed = true;
    }
    if (!changed)
        return;
    if (onlineItems)
        m_tree.Refresh();
    else
        m_tree.Update();
}

// Visits the children of the root's children, colours each row tagged from 1 to below 92000, and
// reloads the state icons when the online state key changes.
void CTestDialog::OnTreeCustomDraw()
{
    const wxTreeItemId root = m_arrNodeItems[NAV_ROOT];
    if (!root.IsOk())
        return;
    const bool onlineEdit = NavigatorOnlineEdit();
    const int onlineMode = CQvDockablePane::GetOnlineMode();
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    // The toolbar images follow the online state: taken again only when it changed.
    std::string iconState = std::to_string(onlineEdit) + ' ' + std::to_string(onlineMode) + ' ' +
                            std::to_string(g_nComMode);
    for (const uint32_t command : {ID_GO_ONLINE, ID_MONITOR_MODE, ID_START_DEBUG, ID_DEBUG_OUTPUTS})
        iconState += ' ' + NavigatorCommandText(command);
    const bool newIcons = iconState != m_strIconState;
    m_strIconState = iconState;
    wxTreeItemIdValue sections;
    for (wxTreeItemId section = m_tree.GetFirstChild(root, sections); section.IsOk();
         section = m_tree.GetNextChild(root, sections)) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = m_tree.GetFirstChild(section, cookie); item.IsOk();
             item = m_tree.GetNextChild(section, cookie)) {
            const int32_t data = ItemData(item);
            if (data == 0 || data >= 92000)
                continue;
            const auto command = static_cast<uint32_t>(data);
            wxColour colour = *wxBLACK;
            if (!NavigatorCommandEnabled(command))
                colour = grey;
            // Green overrides grey: Go Online whenever online edit is on, Monitor Mode in mode 1,
            // Start Debug in mode 2, Simulate while the simulator is the communication mode.
            if (onlineEdit && (command == ID_GO_ONLINE || (command == ID_MONITOR_MODE && onlineMode == 1) ||
                               (command == ID_START_DEBUG && onlineMode == 2) ||
                               (command == ID_SIMULATE && g_nComMode == COM_MODE_SIMULATOR)))
                colour = kNavigatorOnlineGreen;
            // The colour is written only when it differs, so an unchanged item is not redrawn.
            if (m_tree.GetItemTextColour(item) != colour)
                m_tree.SetItemTextColour(item, colour);
            // State icons are Monitor Mode and the commands from ID_GO_ONLINE to ID_DEBUG_OUTPUTS,
            // and they reload only when the icon state key changed.
            const bool stateIcon = command == ID_MONITOR_MODE || (command >= ID_GO_ONLINE && command <= ID_DEBUG_OUTPUTS);
            if (!stateIcon || !newIcons || m_pImageList == nullptr)
                continue;
            // The item shows its toolbar button's current image; the fixed images stay as they are.
            const auto& toolbarIcon = NavigatorOnlineSlot().toolbarIcon;
            // Sources in order: the injected toolbar icon, rescaled to 18x18, then the command's
            // own icon; when neither exists the item keeps its image.
            wxBitmap icon = toolbarIcon ? toolbarIcon(data) : wxBitmap();
            if (icon.IsOk() && (icon.GetWidth() != 18 || icon.GetHeight() != 18))
                icon = wxBitmap(icon.ConvertToImage().Rescale(18, 18));
            if (!icon.IsOk())
                icon = NavigatorImage(data);
            if (!icon.IsOk())
                continue;
            // An index above 7 is a slot of the item's own and is replaced in place; an item on a
            // fixed image gets a new slot, so the shared blanks stay as they are.
            const int index = m_tree.GetItemImage(item);
            if (index > 7 && index < m_pImageList->GetImageCount())
                m_pImageList->Replace(index, icon);
            else
                m_tree.SetItemImage(item, m_pImageList->Add(icon));
        }
    }
}

void CTestDialog::OnSize()
{
    // Does nothing before InitStatusArea has run or without a tree handle.
    if (m_bInitialised == 0 || !m_tree.GetHandle())
        return;
    const wxSize client = GetClientSize();
    if (NavigatorOnlineEdit()) {
        // The status list and the hidden edit fill the bottom 73 pixels, and the tree takes the
        // rest less 75; std::max keeps the tree's height at 0 or more in a very short pane.
        const int top = client.y - kNavigatorStatusHeight;
        m_editStatus.SetSize(0, top, client.x, kNavigatorStatusHeight);
        m_listStatus.SetSize(0, top, client.x, kNavigatorStatusHeight);
        m_listStatus.SetColumnWidth(1, client.x);
        m_listStatus.Show();
        m_tree.SetSize(0, 0, client.x, std::max(0, client.y - 75));
    } else {
        m_listStatus.Hide();
        m_tree.SetSize(0, 0, client.x, client.y);
    }
}

// ---- the status list ----------------------------------------------------------------

void CTestDialog::CStatusListCtrl::SetCellText(long row, int column, const std::string& text)
{
    // Rows outside kRows, columns other than 0 and 1, and unchanged text are ignored; a row is
    // redrawn only when the virtual list already has that item.
    if (row < 0 || row >= kRows || column < 0 || column > 1 || m_cells[row][column] == text)
        return;
    m_cells[row][column] = text;
    if (GetHandle() && row < GetItemCount())
        RefreshItem(row);
}

std::string CTestDialog::CStatusListCtrl::CellText(long row, int column) const
{
    // Out-of-range cells read as "", as do cells never written.
    return row >= 0 && row < kRows && column >= 0 && column <= 1 ? m_cells[row][column] : std::string();
}

std::string CTestDialog::CStatusListCtrl::GetCellText(uint32_t, long row, int column, int) const
{
    return CellText(row, column);
}

// The PLC value cell is blue while the PLC runs. Otherwise each call flips m_bBlinkPhase and
// returns white or red, so successive repaints alternate the colours.
wxColour CTestDialog::CStatusListCtrl::OnGetCellTextColor(long row, int column) const
{
    if (row == kNavigatorPlcStatusRow && column == 1) {
        if (NavigatorPlcRunning())
            return {0, 0, 255};
        m_bBlinkPhase = !m_bBlinkPhase;
        return m_bBlinkPhase ? *wxWHITE : wxColour(255, 0, 0);
    }
    // Other cells use the helper's item colour when it has one, else the system list text colour.
    const wxItemAttr* attr = CListCtrlHelper::OnGetItemAttr(row);
    return attr != nullptr && attr->HasTextColour() ? attr->GetTextColour()
                                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
}

// An attribute from the helper takes precedence. For the PLC row without one, the bold font and
// text colour are rebuilt only on the first call after a paint event, so the blink phase moves
// once per paint and not once per query.
wxItemAttr* CTestDialog::CStatusListCtrl::OnGetItemAttr(long item) const
{
    wxItemAttr* attr = CListCtrlHelper::OnGetItemAttr(item);
    if (attr != nullptr || item != kNavigatorPlcStatusRow)
        return attr;
    if (std::exchange(m_bRepainting, false)) {
        wxFont bold = GetFont();
        bold.MakeBold();
        m_rowAttr.SetFont(bold);
        m_rowAttr.SetTextColour(OnGetCellTextColor(item, 1));
    }
    return &m_rowAttr;
}

void CTestDialog::CStatusListCtrl::OnListCreated()
{
    // The paint handler marks the next OnGetItemAttr call as the first of a repaint; Skip lets the
    // list still paint.
    if (wxWindow* rows = RowsWindow())
        rows->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            m_bRepainting = true;
            event.Skip();
        });
}


// Selects the clicked item first. Subroutine Logic offers Add only outside online edit, while a
// subroutine child offers Rename always and Delete only outside online edit; any other item gets
// an empty menu.
CMenuDef CTestDialog::ContextMenuFor(const wxTreeItemId& item)
{
    CMenuDef menu;
    if (!item.IsOk())
        return menu;
    m_tree.SelectItem(item);
    const bool onlineEdit = NavigatorOnlineEdit();
    const wxTreeItemId subroutines = m_arrNodeItems[NAV_SUBROUTINES];
    if (item == subroutines) {
        if (!onlineEdit)
            menu.items.push_back(CMenuItem::Command(33465, "&Add Subroutine..."));
    } else if (subroutines.IsOk() && m_tree.GetItemParent(item) == subroutines) {
        // The loop stops at the clicked item, so its zero-based place among the subroutines is
        // stored: the third child gives 2.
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
    // The stored position is passed with 1, or 0 when it is not positive; the dialog is skipped
    // when no callback is set.
    if (const auto& dialog = NavigatorActionSlot().runSubroutineDialog)
        dialog(1, m_nSubroutinePosition > 0 ? m_nSubroutinePosition : 0);
    // Reset after each use, so a later call without a new context menu passes position 0.
    m_nSubroutinePosition = 0;
}

void CTestDialog::OnDeleteSubroutine()
{
    // Same as rename, with 2 as the dialog's first argument.
    if (const auto& dialog = NavigatorActionSlot().runSubroutineDialog)
        dialog(2, m_nSubroutinePosition > 0 ? m_nSubroutinePosition : 0);
    m_nSubroutinePosition = 0;
}
