/*
 * Holds the editor's command table and answers lookups on it. Each row pairs a command id with its
 * menu text, an icon glyph, an optional tile label and a tile colour. The rows are copied once, on
 * first use, into a vector sorted by id. AllCommands and FindCommand read that vector, and the
 * text helpers build on FindCommand: the menu text, the tool tip derived from it, and the
 * not-available message derived from the tool tip. CommandIconLabel works on a row it is given. An
 * unknown id yields a null entry and an empty menu text rather than an error.
 */
#include "app/ui/Commands.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "outside/loader/MenuModel.h"

namespace {

using G = IconGlyph;

// Instruction tiles are warm, setup and device commands cool.
constexpr uint32_t kMath = 0x4080E0;
// Tile colour of the comparison instructions: Equal To through Less Than Or Equal To, Limit and
// Compare Values.
constexpr uint32_t kCompare = 0x40A040;
// Tile colour of the bit instructions: AND, OR, XOR, NOT, the shifts and the rotates.
constexpr uint32_t kBits = 0xA06030;
// Tile colour of the data-moving instructions: Move Data, Move Block, Block Fill, Move Table Of
// Constants, X=Y Conversion, Number Format Conversion and Move Bit.
constexpr uint32_t kMove = 0x8040A0;
// Tile colour of program-flow rows: Timer, Counter, Jump Label, Switch Screen Coil, Drum, For Loop
// and Next Statement, Interrupt Logic, and the subroutine commands.
constexpr uint32_t kFlow = 0x3070C0;
// Tile colour of the string instructions: move, compare, length, unpack and pack.
constexpr uint32_t kString = 0x909020;
// Tile colour of the communication instructions: the serial port rows, Send To Marquee, both
// Modbus Master rows, the MQTT publish and the EtherNet/IP explicit message.
constexpr uint32_t kSerial = 0xB07050;
// Tile colour of the function-block rows: data logging, Alarm, Change of Value, Min and Max, Ramp,
// both Scale rows, User Defined Faults and Flasher.
constexpr uint32_t kBlock = 0x6060C0;
// The most common tile colour, used by project, screen, database, option, toolbar-toggle and
// window commands.
constexpr uint32_t kSetup = 0x806040;
// Tile colour of rows that talk to the PLC: Display Screen, Clear Program, RAM and Flash
// transfers, firmware upgrades, monitoring and the reads from the PLC.
constexpr uint32_t kDevice = 0x406080;

// The rows are not strictly in id order (32840 precedes 32831, 33021 precedes 33017, 33431
// precedes 33430), so a binary search over this array would miss rows; SortedCommands orders a
// copy. Every Tile row carries its own label, and every non-Tile row keeps label null and colour
// 0. Two rows, Stop PLC and Exit, give a literal colour instead of a group constant.
const CommandInfo kCommands[] = {
    {32772, "Selection", G::Selection, nullptr, 0},
    {32773, "&Rectangle...", G::Tile, "RE", kSetup},
    {32774, "Save Project", G::Save, nullptr, 0},
    {32775, "Copy project As...", G::Tile, "CP", kSetup},
    {32783, "Transfer to PLC...\tCtrl+T", G::Transfer, nullptr, 0},
    {32790, "Line", G::Line, nullptr, 0},
    {32802, "Rename Screen...", G::Tile, "RS", kSetup},
    {32804, "&Delete Screen...", G::Tile, "DS", kSetup},
    {32808, "Screen Descriptio&n...", G::Tile, "SD", kSetup},
    {32810, "New Screen...", G::Tile, "NS", kSetup},
    {32811, "Open Screen...", G::Tile, "OS", kSetup},
    {32840, "&Line...", G::Tile, "LI", kSetup},
    {32831, "&Dynamic Text...", G::Tile, "DT", kSetup},
    {32834, "&Analog...", G::Tile, "AC", kSetup},
    {32835, "&Digital...", G::Tile, "DC", kSetup},
    {33024, "&Frame...", G::Tile, "FR", kSetup},
    {33052, "&Increment Decrement Hour...", G::Tile, "IH", kSetup},
    {32843, "Poly&line...", G::Tile, "PL", kSetup},
    {32846, "&Circle...", G::Tile, "CI", kSetup},
    {32850, "Display Screen...", G::Tile, "DS", kDevice},
    {32851, "Information...", G::Information, nullptr, 0},
    {32853, "Reboot", G::Reboot, nullptr, 0},
    {32854, "Clear Program", G::Tile, "CL", kDevice},
    {32856, "Update PLC Driver", G::Tile, "UD", kDevice},
    {32857, "&Time/Date...", G::Clock, nullptr, 0},
    {32859, "Diagnostics...", G::Tile, "DG", kDevice},
    {32870, "Message Database...", G::Tile, "MD", kSetup},
    {32871, "Alarm Database...", G::Tile, "AD", kSetup},
    {32872, "Project Attributes...", G::Tile, "PA", kSetup},
    {32873, "Project Description...", G::Tile, "PD", kSetup},
    {32877, "Select PLC...", G::Tile, "SP", kSetup},
    {32880, "RAM to Flash", G::Tile, "RF", kDevice},
    {32882, "Flash to RAM", G::Tile, "FR", kDevice},
    {32884, "&Open  Project...", G::OpenFolder, nullptr, 0},
    {32910, "Close Project", G::Tile, "CP", kSetup},
    {32911, "Upgrade Firmware...", G::Tile, "FW", kDevice},
    {32923, "Tag Database...", G::TagDatabase, nullptr, 0},
    {32956, "Show &Touch Cells", G::Tile, "TC", kSetup},
    {32958, "Save Project As Protected...", G::Tile, "SP", kSetup},
    {32970, "Show &320x240 Rectangle", G::Tile, "QV", kSetup},
    {32977, "Tag Cross Reference...", G::Tile, "XR", kSetup},
    {32979, "Import Tags/Excel format...", G::Tile, "IT", kSetup},
    {32980, "Export Tags/To Excel...", G::Tile, "ET", kSetup},
    {33016, "Read Alarm History / Count...", G::Tile, "RA", kDevice},
    {33021, "Print Pre&view", G::Tile, "PV", kSetup},
    {33017, "Export Tags/Comma delimited...", G::Tile, "ET", kSetup},
    {33018, "Import Tags/Comma delimited...", G::Tile, "IT", kSetup},
    {33027, "Monitor Tags...", G::Tile, "MT", kDevice},
    {33028, "Read Line Graph From PLC...", G::Tile, "LG", kDevice},
    {33034, "Show Address on Instruction", G::Tile, "AD", kSetup},
    {33035, "Copy Screen", G::Tile, "CS", kSetup},
    {33036, "Close", G::Tile, "X", kSetup},
    {33037, "Close All", G::Tile, "XA", kSetup},
    {33039, "&Objects Overlapping Warning", G::Tile, "OW", kSetup},
    {33040, "COM Configuration...", G::Connection, nullptr, 0},
    {33041, "Multi-Function...", G::Tile, "MF", kSetup},
    {33042, "Edit Objects...", G::Tile, "EO", kSetup},
    {33043, "Delete Objects...", G::Tile, "DO", kSetup},
    {33044, "Export Alarms/Comma delimited...", G::Tile, "EA", kSetup},
    {33046, "Export Alarms/To Excel...", G::Tile, "EA", kSetup},
    {33048, "Export Messages/Comma delimited...", G::Tile, "EM", kSetup},
    {33049, "Export Messages/To Excel...", G::Tile, "EM", kSetup},
    {33056, "Data Acquisition - FIFO...", G::Tile, "FI", kSetup},
    {33058, "Import Messages/Excel format...", G::Tile, "IM", kSetup},
    {33059, "Import Messages/Comma delimited...", G::Tile, "IM", kSetup},
    {33060, "Read FIFO From PLC", G::Tile, "RF", kDevice},
    {33063, "Current Editing &Language...", G::Tile, "EL", kSetup},
    {33067, "Import Alarms/Comma delimited...", G::Tile, "IA", kSetup},
    {33069, "Import Alarms/Excel format...", G::Tile, "IA", kSetup},
    {33077, "De&fault Tag Datatype...", G::Tile, "DT", kSetup},
    {33152, "Default Zoom", G::ZoomDefault, nullptr, 0},
    {33153, "Zoom In", G::ZoomIn, nullptr, 0},
    {33154, "Zoom Out", G::ZoomOut, nullptr, 0},
    {33155, "Syntax Check - Current Logic...", G::Check, nullptr, 0},
    {33157, "Copy Rungs...", G::Tile, "CR", kSetup},
    {33176, "Normally Open Contact", G::ContactNO, nullptr, 0},
    {33179, "Normally Open Coil", G::CoilNO, nullptr, 0},
    {33180, "Normally Closed Coil", G::CoilNC, nullptr, 0},
    {33181, "Set Coil", G::CoilSet, nullptr, 0},
    {33182, "Reset Coil", G::CoilReset, nullptr, 0},
    {33183, "Normally Closed Contact", G::ContactNC, nullptr, 0},
    {33189, "Equal To", G::Tile, "=", kCompare},
    {33190, "Not Equal To", G::Tile, "<>", kCompare},
    {33191, "Greater Than", G::Tile, ">", kCompare},
    {33192, "Less Than", G::Tile, "<", kCompare},
    {33193, "Greater Than Or Equal To", G::Tile, ">=", kCompare},
    {33194, "Less Than Or Equal To", G::Tile, "<=", kCompare},
    {33202, "Add", G::Tile, "+", kMath},
    {33203, "Subtract", G::Tile, "-", kMath},
    {33204, "Multiply", G::Tile, "x", kMath},
    {33205, "Divide", G::Tile, "/", kMath},
    {33206, "Modulo", G::Tile, "%", kMath},
    {33207, "AND", G::Tile, "&", kBits},
    {33208, "OR", G::Tile, "|", kBits},
    {33209, "XOR", G::Tile, "^", kBits},
    {33210, "Shift Left", G::Tile, "<<", kBits},
    {33211, "Shift Right", G::Tile, ">>", kBits},
    {33212, "Rotate Left", G::Tile, "RL", kBits},
    {33213, "Rotate Right", G::Tile, "RR", kBits},
    {33227, "NOT", G::Tile, "!", kBits},
    {33228, "Absolute", G::Tile, "|x|", kMath},
    {33231, "Move Data", G::Tile, "MV", kMove},
    {33232, "Move Block", G::Tile, "MB", kMove},
    {33233, "Block Fill", G::Tile, "BF", kMove},
    {33234, "Move Table Of Constants", G::Tile, "MT", kMove},
    {33239, "String Move", G::Tile, "SM", kString},
    {33240, "String Compare", G::Tile, "SC", kString},
    {33241, "String Length", G::Tile, "SL", kString},
    {33252, "Switch Screen Coil", G::Tile, "SW", kFlow},
    {33265, "Instructions Window", G::Instructions, nullptr, 0},
    {33274, "Timer", G::Tile, "T", kFlow},
    {33275, "Counter", G::Tile, "C", kFlow},
    {33276, "Jump Label", G::Tile, "JL", kFlow},
    {33277, "Monitor Mode", G::Monitor, nullptr, 0},
    {33278, "Limit", G::Tile, "LM", kCompare},
    {33279, "Monitor Element...", G::Tile, "ME", kDevice},
    {33309, "Switch to  Objects Screen...", G::Tile, "OS", kSetup},
    {33311, "Go to Rung...", G::GotoRung, nullptr, 0},
    {33312, "Switch to Ladder", G::Logic, nullptr, 0},
    {33321, "Monitor Rung...", G::Tile, "MR", kDevice},
    {33328, "Start PLC...", G::DebugRun, nullptr, 0},
    {33329, "Stop PLC...", G::Tile, "ST", 0x2020C0},
    {33330, "Positive Contact", G::ContactPositive, nullptr, 0},
    {33331, "Negative Contact", G::ContactNegative, nullptr, 0},
    {33334, "Go to Label", G::GotoLabel, nullptr, 0},
    {33355, "Standard", G::Tile, "TB", kSetup},
    {33356, "PLC", G::Tile, "TB", kSetup},
    {33357, "Relay/Boolean", G::Tile, "TB", kSetup},
    {33358, "Compare", G::Tile, "TB", kSetup},
    {33359, "Math", G::Tile, "TB", kSetup},
    {33360, "Bit Logic", G::Tile, "TB", kSetup},
    {33361, "Move", G::Tile, "TB", kSetup},
    {33362, "Timer/Counter/Drum", G::Tile, "TB", kSetup},
    {33363, "Program Control", G::Tile, "TB", kSetup},
    {33364, "String", G::Tile, "TB", kSetup},
    {33365, "Serial Comunication", G::Tile, "TB", kSetup},
    {33366, "Data Logging", G::Tile, "TB", kSetup},
    {33367, "DataType Conversion", G::Tile, "TB", kSetup},
    {33368, "Process Alarms/Faults", G::Tile, "TB", kSetup},
    {33369, "Analog", G::Tile, "TB", kSetup},
    {33370, "Function Blocks", G::Tile, "TB", kSetup},
    {33371, "Ethernet Comunication", G::Tile, "TB", kSetup},
    {33380, "Edit Multiple Toolbars...", G::Tile, "TB", kSetup},
    {33384, "Upgrade Firmware (Analog Card)...", G::Tile, "FA", kDevice},
    {33387, "X=Y  Conversion", G::Tile, "X=Y", kMove},
    {33412, "Open Port", G::Tile, "OP", kSerial},
    {33413, "Send to Serial Port", G::Tile, "TX", kSerial},
    {33414, "Receive from Serial Port", G::Tile, "RX", kSerial},
    {33415, "Close Port", G::Tile, "CP", kSerial},
    {33421, "Downtime...", G::Tile, "DT", kSetup},
    {33424, "Read Downtime From PLC...", G::Tile, "RD", kDevice},
    {33425, "High Speed Counters...", G::Tile, "HS", kSetup},
    {33428, "Connect to Modem...", G::Tile, "MC", kDevice},
    {33429, "Hangup Modem Connection...", G::Tile, "MH", kDevice},
    {33431, "Project Options...", G::Tile, "PO", kSetup},
    {33430, "Initialize PLC - Modem...", G::Tile, "MI", kDevice},
    {33440, "I/O Configuration...", G::Tile, "IO", kSetup},
    {33453, "Normally Open Immediate Input", G::ContactImmediateNO, nullptr, 0},
    {33454, "Normally Closed Immediate Input", G::ContactImmediateNC, nullptr, 0},
    {33455, "Normally Open Immediate Output", G::CoilImmediateNO, nullptr, 0},
    {33456, "Normally Closed Immediate Output", G::CoilImmediateNC, nullptr, 0},
    {33465, "&Add Subroutine...", G::Tile, "S+", kFlow},
    {33476, "Subroutine", G::Tile, "SB", kFlow},
    {33477, "Return", G::Tile, "RT", kFlow},
    {33483, "&Rename Subroutine...", G::Tile, "SR", kFlow},
    {33484, "&Delete Subroutine...", G::Tile, "S-", kFlow},
    {33600, "Send To Marquee", G::Tile, "MQ", kSerial},
    {33601, "Message Database...", G::Tile, "MD", kSetup},
    {33602, "Device Network...", G::Tile, "DN", kSetup},
    {33603, "PLC Ethernet Setup..", G::Tile, "EN", kSetup},
    {33604, "Drum", G::Tile, "DR", kFlow},
    {33605, "For Loop", G::Tile, "FOR", kFlow},
    {33606, "Next Statement", G::Tile, "NX", kFlow},
    {33607, "Read Kyx Panel / PLC Tags...", G::Tile, "RT", kDevice},
    {33608, "Number Format Conversion", G::Tile, "NF", kMove},
    {33609, "Move Bit", G::Tile, "MBt", kMove},
    {33616, "Main Logic...", G::Logic, nullptr, 0},
    {33617, "Interrupt Logic...", G::Tile, "INT", kFlow},
    {33620, "Syntax Check - All Logic...", G::Check, nullptr, 0},
    {33623, "Subroutine Logic", G::Tile, "SUB", kFlow},
    {33625, "Go to Rung", G::GotoRung, nullptr, 0},
    {33650, "PID Setup...", G::Tile, "PID", kSetup},
    {33651, "PID Monitor...", G::Tile, "PID", kDevice},
    {33652, "Modbus Master", G::Tile, "MB", kSerial},
    {33667, "Read Event Log...", G::Tile, "EL", kDevice},
    {33671, "Show Abbreviated Tag Names", G::Tile, "AB", kSetup},
    {33672, "Create OEM Package...", G::Package, nullptr, 0},
    {33674, "Read Register Block...", G::Tile, "RB", kDevice},
    {33675, "Advance Math", G::Tile, "f(x)", kMath},
    {33676, "Program Flash Modules...", G::Tile, "PF", kDevice},
    {33679, "Tag Cross Reference By Ladder Logic...", G::Tile, "XL", kSetup},
    {33680, "Data Log Instruction", G::Tile, "DL", kBlock},
    {33683, "Create USB Project File...", G::Tile, "USB", kDevice},
    {33687, "Log Data To File", G::Tile, "LOG", kBlock},
    {33688, "Go Online", G::Online, nullptr, 0},
    {33689, "Start Debug", G::DebugStart, nullptr, 0},
    {33690, "Run", G::DebugRun, nullptr, 0},
    {33691, "Single Step", G::DebugStep, nullptr, 0},
    {33692, "Enable Outputs", G::Outputs, nullptr, 0},
    {33693, "Simulate", G::Simulate, nullptr, 0},
    {33702, "Compare Values", G::Tile, "CV", kCompare},
    {33703, "Alarm", G::Tile, "AL", kBlock},
    {33705, "Change of Value", G::Tile, "COV", kBlock},
    {33706, "Find Min && Max Value", G::Tile, "MM", kBlock},
    {33707, "Ramp Generator", G::Tile, "RG", kBlock},
    {33708, "Scale (Linear)", G::Tile, "SL", kBlock},
    {33709, "Scale (Non-Linear)", G::Tile, "SN", kBlock},
    {33710, "User Defined Faults", G::Tile, "UF", kBlock},
    {33711, "Flasher", G::Tile, "FL", kBlock},
    {33712, "String Unpack", G::Tile, "SU", kString},
    {33713, "String Pack", G::Tile, "SP", kString},
    {33714, "IIoT (MQTT) Publish", G::Tile, "MQ", kSerial},
    {33716, "MQTT Setup...", G::Tile, "MQ", kSetup},
    {33717, "EtherNet/IP Adapter Setup...", G::Tile, "EA", kSetup},
    {33718, "Address Suggestion Preference...", G::Tile, "AS", kSetup},
    {33719, "Sparkplug Setup...", G::Tile, "SB", kSetup},
    {33732, "Create USB Firmware File...", G::Tile, "UF", kDevice},
    {33733, "Show Last Syntax Check Results...", G::Check, nullptr, 0},
    {33734, "EtherNet/IP Scanner Setup...", G::Tile, "ES", kSetup},
    {33736, "Modbus Master (Ethernet)", G::Tile, "MB", kSerial},
    {33737, "EtherNet/IP Explicit Message", G::Tile, "EM", kSerial},
    {33738, "Restore Toolbars to Factory Defaults", G::Tile, "TB", kSetup},
    {57603, "&Save Project\tCtrl+S", G::Save, nullptr, 0},
    {57607, "&Print...\tCtrl+P", G::Print, nullptr, 0},
    {57634, "&Copy\tCtrl+C", G::Copy, nullptr, 0},
    {57635, "Cu&t\tCtrl+X", G::Cut, nullptr, 0},
    {57637, "&Paste\tCtrl+V", G::Paste, nullptr, 0},
    {57643, "&Undo\tCtrl+Z", G::Undo, nullptr, 0},
    {57644, "&Redo\tCtrl+Y", G::Redo, nullptr, 0},
    {57649, "&Arrange Icons", G::Tile, "AR", kSetup},
    {57650, "&Cascade", G::Tile, "CA", kSetup},
    {57651, "&Tile", G::Tile, "TI", kSetup},
    {57664, "About Tarvo...", G::About, nullptr, 0},
    {57665, "E&xit", G::Tile, "EX", 0x2020A0},
    {57667, "&Help Topics...", G::ContextHelp, nullptr, 0},
    {57669, "Help", G::ContextHelp, nullptr, 0},
    {57670, "&Help", G::ContextHelp, nullptr, 0},
    {59393, "&Status Bar", G::Tile, "SB", kSetup},
    {92001, "Project", G::Tree, nullptr, 0},
    {92002, "I/O Layout", G::Tile, "IO", kSetup},
};

// The function-local static is initialised on the first call, which C++11 makes thread-safe, and
// it lives until exit, so pointers and spans into it stay valid.
const std::vector<CommandInfo>& SortedCommands()
{
    static const std::vector<CommandInfo> sorted = [] {
        std::vector<CommandInfo> commands(std::begin(kCommands), std::end(kCommands));
        // A stable sort keeps table order among equal ids, so if an id were listed twice,
        // FindCommand's lower_bound would return the earlier row.
        std::stable_sort(commands.begin(), commands.end(),
                         [](const CommandInfo& a, const CommandInfo& b) { return a.id < b.id; });
        return commands;
    }();
    return sorted;
}

}  // namespace

// The span views the static sorted vector rather than kCommands, so callers see ascending ids and
// the view never dangles.
std::span<const CommandInfo> AllCommands() { return SortedCommands(); }

const CommandInfo* FindCommand(uint32_t id)
{
    const auto& commands = SortedCommands();
    // lower_bound returns the first row whose id is not less than the requested one. The equality
    // test below then rejects a near miss: 32832 lands on 32834 and yields null.
    const auto it = std::lower_bound(commands.begin(), commands.end(), id,
                                     [](const CommandInfo& c, uint32_t value) { return c.id < value; });
    // The pointer refers into the static vector, so a caller may keep it for the whole run.
    return it != commands.end() && it->id == id ? &*it : nullptr;
}

std::string CommandMenuText(uint32_t id)
{
    const CommandInfo* command = FindCommand(id);
    // The raw text is returned, with its '&' mnemonics and any tab-separated accelerator such as
    // "\tCtrl+T".
    return command != nullptr ? command->text : "";
}

std::string CommandToolTip(uint32_t id)
{
    std::string text = MenuTextWithoutMnemonic(CommandMenuText(id));
    // After mnemonic removal, trailing dots and spaces are popped one at a time, so a text ending
    // "Screen..." loses all three dots. An unknown id stays an empty string.
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string CommandNotAvailableText(uint32_t id)
{
    // The tool tip is wrapped in double quotes; for an unknown id the quotes enclose nothing.
    return "\"" + CommandToolTip(id) + "\" is not available in this version of the program.";
}

std::string CommandIconLabel(const CommandInfo& command)
{
    // An explicit label always wins, and every Tile row in the table has one.
    if (command.label != nullptr)
        return command.label;
    std::string label;
    // Otherwise the label is the upper-cased first character of each of the first two words:
    // "Time/Date..." gives "TD" and "I/O Layout" gives "IO". An '&' left in the text would only
    // act as a separator, so the result is the same either way.
    bool atWordStart = true;
    for (char c : MenuTextWithoutMnemonic(command.text)) {
        // The cast to unsigned char keeps isalnum and toupper defined for bytes above 127.
        const bool isAlnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        // After two characters, later words are skipped, but the loop still scans to the end of
        // the text.
        if (isAlnum && atWordStart && label.size() < 2)
            label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Any character that is not a letter or digit starts a new word, so '/', '-' and '.' split
        // words just as a space does.
        atWordStart = !isAlnum;
    }
    return label;
}

