/*
 * Holds the command layer's message texts by string id, hands them to the shared string table, and
 * maps device result codes to either one of those ids or a fixed text. CommResultText finds the
 * code's row and returns the fixed text if there is one. Otherwise it asks CommStringText, which
 * reads the string table and falls back to a load-error text when the id is absent. Id lookups
 * rely on RegisterCommStrings having put these entries in the table.
 */
#include "comm/CommStrings.h"

#include "platform/base/StringTable.h"

#include <array>

namespace {

// Ids are not in ascending order here; 2357 sits between 2160 and 2161. The 2128 text carries a
// %d, and CommStringText returns it unformatted, so a caller must fill in the error code itself.
constexpr plat::StringEntry kCommStrings[] = {
    {124, "Error C01_5:  Unable to Connect to host device.\nPlease check the cable and connection."},
    {1028, "Communication aborted due to modem errors."},
    {2125, "Error C01_1:  Unable to open communication port."},
    {2127, "Error C01_3:  communication port is being used by some other application, Access denied."},
    {2128, "Error C01_4:  Unknown communication error.\nPlease check the cable and connection.\nError Code: %d"},
    {2157, "Incorrect Communication Packet  (Checksum Error)."},
    {2160, "Incorrect Communication Packet  (Incorrect message code)."},
    {2357, "Error V06_1:  Value is not within range."},
    {2161, "Incorrect Communication Packet  (Incorrect message number)."},
    {2162, "Incorrect Communication Packet  (Incorrect message length)."},
    {2164, "Incorrect Communication Packet  (Error in EEPROM program)."},
    {2165, "Incorrect Communication Packet  (Incorrect message load)."},
    {2166, "Incorrect Communication Packet  (Incorrect Format)."},
    {2167, "Incorrect Communication Packet  (Image not found)."},
    {2171, "There is a Port conflict. Check the ports."},
    {2173, "Incorrect Communication Packet  (Protection error)."},
    {2174, "Incorrect Communication Packet  (Program read only error)."},
    {2177, "User aborted communication."},
    {2179, "Incorrect Communication Packet  (Incorrect type)."},
    {2180, "Nubrix dll not initialized."},
    {2183, "Unable to close communication port."},
    {2184, "Nubrix Dll not loaded."},
    {2187, "The starting address does not match."},
    {2188, "Could not start/re-boot PLC. Please make sure that the Run Switch (Switch 3) is set to ON position."},
    {2189, "Error in transmitting data."},
    {2190, "Incorrect Communication Packet  (Time Out Error). \nCheck cable, communication port and ports assignment on PLC."},
    {2913, "PLC out of memory!"},
    {2914, "Function not allowed during motion!"},
    {2915, "PLC is not in Program Mode"},
    {2916, "Invalid Access Password!"},
    {3022, "Can not force the type of element specified!"},
};

// One result code and its message. A row fills either the string id or the fixed text and leaves
// the other at its default.
struct ResultRow {
    int result;
    CommResultMessage message;
};

// ORDER: result code.
constexpr std::array kResultRows{
    ResultRow{1, {2157, nullptr}},   ResultRow{2, {2190, nullptr}},   ResultRow{3, {2160, nullptr}},
    ResultRow{6, {2913, nullptr}},   ResultRow{7, {2161, nullptr}},   ResultRow{8, {2162, nullptr}},
    ResultRow{9, {2179, nullptr}},   ResultRow{10, {2164, nullptr}},  ResultRow{11, {2165, nullptr}},
    ResultRow{14, {2174, nullptr}},  ResultRow{15, {2166, nullptr}},  ResultRow{16, {2167, nullptr}},
    ResultRow{17, {2171, nullptr}},  ResultRow{19, {2173, nullptr}},  ResultRow{20, {2914, nullptr}},
    ResultRow{21, {2915, nullptr}},  ResultRow{22, {2916, nullptr}},  ResultRow{23, {3022, nullptr}},
    ResultRow{25, {2188, nullptr}},  ResultRow{26, {0, "Invalid Request."}},
    ResultRow{30, {2180, nullptr}},  ResultRow{31, {0, "The PLC is in break point."}},
    ResultRow{32, {0, "File System Error."}},
    ResultRow{33, {2183, nullptr}},  ResultRow{34, {2184, nullptr}},  ResultRow{35, {2189, nullptr}},
    ResultRow{36, {2125, nullptr}},  ResultRow{37, {2127, nullptr}},  ResultRow{39, {124, nullptr}},
    ResultRow{100, {2187, nullptr}}, ResultRow{212, {2177, nullptr}}, ResultRow{213, {1028, nullptr}},
};
// Catches a row that is added or dropped without the expected count of 32 being updated.
static_assert(kResultRows.size() == 32, "one row per result code with a message");

}  // namespace

void RegisterCommStrings()
{
    plat::StringTable::Instance().Register("comm", kCommStrings);
}

CommResultMessage FindCommResultMessage(int result)
{
    // Linear scan in table order. The first row with a matching code wins, so a second row for the
    // same code would never be reached.
    for (const auto& row : kResultRows)
        if (row.result == result)
            return row.message;
    // An unknown code yields id 0 and a null text, which CommResultText turns into an empty
    // string.
    return {};
}

std::string CommResultText(int result)
{
    const auto message = FindCommResultMessage(result);
    // The fixed text is checked first, so a row that set both fields would show the fixed text.
    if (message.fixedText)
        return message.fixedText;
    // Id 0 means the code has no message, so the load-error fallback is never shown for it.
    // Example: result 4 gives "", and result 1 gives the text of id 2157.
    if (message.stringId == 0)
        return {};
    return CommStringText(message.stringId);
}

std::string CommStringText(uint32_t stringId)
{
    const auto text = plat::StringTable::Instance().Find(stringId);
    // An id missing from the table gives this fixed text rather than an empty string.
    return text ? *text : std::string("Unable to load error string from resources.");
}
