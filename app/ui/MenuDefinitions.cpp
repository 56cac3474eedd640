/*
 * Builds the editor's menu resources as data trees of commands, separators and popups.
 * LoadMenuResource picks the built-in tree for the three fixed ids, or a copy of a tree another
 * subsystem registered, and then passes every command and popup text through the program-language
 * translation. Command items start with the text CommandMenuText gives for their id, and popups
 * with the literals written here, so the translation is keyed by command id for commands and by
 * this literal text for popups. Each load builds or copies a fresh tree, so translating one never
 * changes a stored menu.
 */
#include "app/ui/MenuDefinitions.h"

#include <map>

#include "app/ui/Commands.h"
#include "app/ui/ProgramLanguage.h"

namespace {

// The label is fixed when the item is built; Translate may replace it later, looking it up by the
// same id.
CMenuItem Cmd(uint32_t id) { return CMenuItem::Command(id, CommandMenuText(id)); }
CMenuItem Sep() { return CMenuItem::Separator(); }
CMenuItem Pop(const char* text, std::vector<CMenuItem> items) { return CMenuItem::Popup(text, std::move(items)); }

// Adds one toggle command for every id from ID_TOOLBAR_TOGGLE_FIRST through
// ID_TOOLBAR_TOGGLE_LAST, both ends included, then the two commands that act on several toolbars.
// The first frame menu and both project menus share this popup, so any id added inside that range
// shows up in every View menu.
CMenuItem ToolbarsPopup()
{
    std::vector<CMenuItem> items;
    for (uint32_t id = ID_TOOLBAR_TOGGLE_FIRST; id <= ID_TOOLBAR_TOGGLE_LAST; ++id)
        items.push_back(Cmd(id));
    items.push_back(Sep());
    items.push_back(Cmd(ID_EDIT_MULTIPLE_TOOLBARS));
    items.push_back(Cmd(ID_RESTORE_TOOLBARS));
    return Pop("&Toolbars", std::move(items));
}

// Shared by the first frame menu and the project menus, so both Help menus hold the same items.
CMenuItem HelpPopup() { return Pop("&Help", {Cmd(57667), Sep(), Cmd(57664)}); }

// The menu shown before any project is open: only File, View and Help.
CMenuDef FirstFrameMenu()
{
    return CMenuDef{{
        Pop("&File", {Cmd(32884), Sep(), Cmd(57665)}),
        Pop("&View", {ToolbarsPopup(), Cmd(59393)}),
        HelpPopup(),
    }};
}

// Each popup here groups instruction commands for the Instructions submenu of the Ladder menu. The
// grouping only decides where the items appear; the commands themselves are handled through their
// ids elsewhere.
std::vector<CMenuItem> InstructionPopups()
{
    return {
        Pop("Relay/Boolean", {Cmd(33176), Cmd(33183), Cmd(33330), Cmd(33331), Sep(), Cmd(33179), Cmd(33180),
                              Cmd(33181), Cmd(33182), Sep(), Cmd(33453), Cmd(33454), Cmd(33455), Cmd(33456)}),
        Pop("Compare", {Cmd(33189), Cmd(33190), Cmd(33191), Cmd(33192), Cmd(33193), Cmd(33194), Cmd(33278),
                        Cmd(33702)}),
        Pop("Math", {Cmd(33202), Cmd(33203), Cmd(33204), Cmd(33205), Cmd(33206), Cmd(33228), Cmd(33675)}),
        Pop("Bit Logic", {Cmd(33207), Cmd(33208), Cmd(33209), Cmd(33227), Cmd(33210), Cmd(33211), Cmd(33212),
                          Cmd(33213)}),
        Pop("Move", {Cmd(33231), Cmd(33232), Cmd(33233), Cmd(33234), Cmd(33609)}),
        Pop("Timer/Counter/Drum", {Cmd(33274), Cmd(33275), Cmd(33604)}),
        Pop("Program Control", {Cmd(33276), Cmd(33605), Cmd(33606), Cmd(33476), Cmd(33477)}),
        Pop("String", {Cmd(33239), Cmd(33240), Cmd(33241), Cmd(33713), Cmd(33712)}),
        Pop("Serial Communication", {Cmd(33412), Cmd(33413), Cmd(33414), Cmd(33415), Cmd(33600), Cmd(33652)}),
        Pop("Data Logging", {Cmd(33687)}),
        Pop("DataType Conversion", {Cmd(33387), Cmd(33608)}),
        Pop("Process Alarms/Faults", {Cmd(33703), Cmd(33710)}),
        Pop("Analog", {Cmd(33707), Cmd(33708), Cmd(33709)}),
        Pop("Function Blocks", {Cmd(33705), Cmd(33706), Cmd(33711)}),
        Pop("Ethernet Communication", {Cmd(33714), Cmd(33737), Cmd(33736)}),
    };
}

// The frame menu of an open project; the screen menu adds the screen view's items.
CMenuDef ProjectMenu(bool screenDocument)
{
    // Built apart from the menu literal and then moved into it.
    std::vector<CMenuItem> edit{Cmd(57643), Cmd(57644), Sep(), Cmd(57635), Cmd(57634), Cmd(57637), Sep(),
                                Cmd(33309), Cmd(33312), Cmd(33311), Cmd(33334)};
    // Kept in a variable of its own so that the screen variant can append to it before the popup
    // is built.
    std::vector<CMenuItem> view{ToolbarsPopup(), Cmd(59393), Sep(), Cmd(33034), Cmd(33671), Sep(),
                                Cmd(33152), Cmd(33153), Cmd(33154), Cmd(33265)};
    // A screen document adds a separator and three commands at the end of View; the plain project
    // menu stops at the previous command.
    if (screenDocument) {
        view.push_back(Sep());
        view.push_back(Cmd(32956));
        view.push_back(Cmd(32970));
        view.push_back(Cmd(33039));
    }
    CMenuDef menu{{
        Pop("&File", {Cmd(32884), Cmd(32910), Cmd(32774), Cmd(32775), Cmd(32958), Sep(), Cmd(33035), Cmd(33157),
                      Sep(), Cmd(32783), Sep(), Cmd(33683), Cmd(33732), Cmd(33672), Sep(), Cmd(57607), Sep(),
                      Cmd(57665)}),
        Pop("&Edit", std::move(edit)),
        Pop("&View", std::move(view)),
        Pop("&Screen", {Cmd(32810), Cmd(32811), Cmd(32802), Cmd(32804), Sep(), Cmd(32808)}),
        Pop("&Ladder", {Cmd(33616), Cmd(33617),
                        Pop("Subroutine", {Cmd(33465), Cmd(33483), Cmd(33484)}), Sep(), Cmd(33155), Cmd(33620),
                        Cmd(33733), Sep(), Pop("Instructions", InstructionPopups())}),
        Pop("Set&up",
            {Cmd(32923), Cmd(32977), Cmd(33679), Cmd(33077), Cmd(33718),
             Pop("Import Tags", {Cmd(32979), Cmd(33018)}), Pop("Export Tags", {Cmd(32980), Cmd(33017)}),
             Pop("Import Alarms", {Cmd(33069), Cmd(33067)}), Pop("Export Alarms", {Cmd(33046), Cmd(33044)}),
             Pop("Import Messages", {Cmd(33058), Cmd(33059)}), Pop("Export Messages", {Cmd(33049), Cmd(33048)}), Sep(),
             Cmd(32870), Cmd(32871), Cmd(33601), Cmd(32872), Cmd(32873), Cmd(32877), Cmd(33063), Sep(),
             Cmd(33425), Cmd(33440), Cmd(33602), Cmd(33603), Cmd(33650),
             Pop("Industrial Networks", {Cmd(33716), Cmd(33717), Cmd(33734), Cmd(33719)}), Sep(),
             Pop("Global Objects", {Cmd(33041), Cmd(33042), Cmd(33043), Cmd(33056), Cmd(33421)}), Sep(),
             Cmd(32911), Cmd(33384)}),
        Pop("&PLC", {Cmd(32851), Cmd(32857), Cmd(32853), Cmd(32854), Cmd(32856), Cmd(32859), Cmd(32850),
                     Pop("Flash", {Cmd(32880), Cmd(32882), Cmd(33676)}), Sep(), Cmd(33328), Cmd(33329), Sep(),
                     Cmd(33027), Cmd(33651), Cmd(33674), Cmd(33667), Cmd(33016), Cmd(33028), Cmd(33060),
                     Cmd(33424), Cmd(33607), Sep(), Cmd(33040),
                     Pop("Modem", {Cmd(33428), Cmd(33429), Cmd(33430)})}),
        Pop("&Monitor", {Cmd(33688), Cmd(33693), Cmd(33277), Cmd(33279), Cmd(33321), Sep(), Cmd(33689),
                         Cmd(33690), Cmd(33691), Cmd(33692)}),
        Pop("&Window", {Cmd(57650), Cmd(57651), Cmd(57649), Sep(), Cmd(33036), Cmd(33037)}),
        HelpPopup(),
    }};
    // The screen view's drawing tools, after the Screen popup.
    if (screenDocument) {
        // At this point the items are File, Edit, View, Screen, Ladder and so on, so index 4 puts
        // Draw right after Screen and pushes Ladder to index 5. Inserting Objects next at index 5
        // gives Screen, Draw, Objects, Ladder. Doing the two inserts in the other order would put
        // Objects ahead of Draw.
        menu.items.insert(menu.items.begin() + 4,
                          Pop("&Draw", {Cmd(32773), Cmd(32840), Cmd(32846), Cmd(32843), Cmd(33024)}));
        menu.items.insert(menu.items.begin() + 5,
                          Pop("&Objects", {Pop("Text", {Cmd(32831)}), Pop("Clock", {Cmd(32834), Cmd(32835)}),
                                           Pop("System Objects", {Cmd(33052)})}));
    }
    return menu;
}

// A function-local static is created at its first use. A registration that runs during another
// file's static initialisation therefore still finds the map in place.
std::map<uint32_t, CMenuDef>& RegisteredMenus()
{
    static std::map<uint32_t, CMenuDef> menus;
    return menus;
}

// Works through the tree recursively. Commands are looked up by id, and popups by their
// untranslated text before their children are handled. Separators are neither command nor popup,
// so they stay as they are.
void Translate(std::vector<CMenuItem>& items)
{
    for (CMenuItem& item : items) {
        if (item.IsCommand())
            item.text = TranslateMenuText(item.id, item.text);
        else if (item.IsPopup()) {
            item.text = TranslatePopupText(item.text);
            Translate(item.items);
        }
    }
}

}  // namespace

// The three fixed ids are checked before the registry. A menu registered under 128, 355 or 379 is
// stored but never returned here.
std::optional<CMenuDef> LoadMenuResource(uint32_t resourceId)
{
    std::optional<CMenuDef> menu;
    switch (resourceId) {
    case IDR_MAINFRAME: menu = FirstFrameMenu(); break;
    case IDR_NO_DOCUMENT_MENU: menu = ProjectMenu(false); break;
    case IDR_SCREEN_MENU: menu = ProjectMenu(true); break;
    default: {
        const auto it = RegisteredMenus().find(resourceId);
        if (it == RegisteredMenus().end())
            return std::nullopt;
        // Copies the registered tree, so the translation below works on the copy and the stored
        // English texts stay available for a later load in another language.
        menu = it->second;
    }
    }
    // Every branch that reaches this point has set menu, so dereferencing it is valid here.
    Translate(menu->items);
    return menu;
}

// operator[] inserts the id or overwrites the entry it already has, so the last registration for
// an id is the one that counts.
void RegisterMenuResource(uint32_t resourceId, CMenuDef menu) { RegisteredMenus()[resourceId] = std::move(menu); }
