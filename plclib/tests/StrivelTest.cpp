/*
 * Exercises CStrivel through its public calls. The areas covered are text-to-value conversions
 * with their result codes, formatting, packed BCD, the PLC conversion rule with its yes/no
 * question, serial-setting byte codes and combo lists, address error messages, temporary file
 * names, the program path and help. Message boxes are captured by plat::DialogRecorder, which
 * records each shown message and answers from queued replies, so tests can assert what was shown
 * and steer the user's answer. Help requests go to a handler set with SetHelpDisplayHandler; the
 * help test installs a recording lambda and resets the handler to nullptr afterwards.
 */
#include "plclib/Strivel.h"

#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"
#include "plclib/HelpDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>

namespace {

TEST(StrivelTest, StringtoLongValue)
{
    struct Case {
        const char* text;
        DATA_TYPE type;
        int code;
        std::optional<int32_t> value;
    };
    // Empty text and a lone '-' both give CONVERSION_EMPTY, and leading blanks are skipped. Signed
    // is exact at both 32-bit ends, and BCD and hex take up to eight digits. Octal reaches
    // 37777777777, which is 0xFFFFFFFF stored as -1; unsigned decimal reaches 4294967295, also -1.
    // The unlisted type 9 reads as unsigned decimal, so "-1" fails as CONVERSION_BAD_UNSIGNED.
    const Case cases[] = {
        {"", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_EMPTY, {}},
        {"-", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_EMPTY, {}},
        {"2147483647", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OK, INT32_MAX},
        {"2147483648", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"-2147483648", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OK, INT32_MIN},
        {"-2147483649", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"  -12", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OK, -12},
        {"5-3", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_BAD_SIGNED, {}},
        {"1x", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_BAD_SIGNED, {}},
        {"12345678", DATA_TYPE_BCD, CONVERSION_OK, 0x12345678},
        {"123456789", DATA_TYPE_BCD, CONVERSION_OUT_OF_RANGE, {}},
        {"12a", DATA_TYPE_BCD, CONVERSION_BAD_BCD, {}},
        {"ffFF0000", DATA_TYPE_HEXADECIMAL, CONVERSION_OK, static_cast<int32_t>(0xFFFF0000)},
        {"123456789", DATA_TYPE_HEXADECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"12g", DATA_TYPE_HEXADECIMAL, CONVERSION_BAD_HEX, {}},
        {"37777777777", DATA_TYPE_OCTAL, CONVERSION_OK, -1},
        {"40000000000", DATA_TYPE_OCTAL, CONVERSION_OUT_OF_RANGE, {}},
        {"8", DATA_TYPE_OCTAL, CONVERSION_BAD_OCTAL, {}},
        {"4294967295", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OK, -1},
        {"4294967296", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"12345678901", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"-1", static_cast<DATA_TYPE>(9), CONVERSION_BAD_UNSIGNED, {}},
    };
    const CStrivel strivel;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + std::to_string(c.type));
        // Preset to a marker so a failed conversion can be seen to leave the output untouched.
        int32_t value = 0x5A5A;
        // -1 is no conversion code, so every path must write one.
        int code = -1;
        // The return value is true exactly when the code is CONVERSION_OK.
        EXPECT_EQ(strivel.StringtoLongValue(c.text, value, c.type, code), c.code == CONVERSION_OK);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(value, c.value.value_or(0x5A5A));
    }
}

TEST(StrivelTest, StringtoValue)
{
    struct Case {
        const char* text;
        DATA_TYPE type;
        int code;
        std::optional<int32_t> value;
    };
    // The 16-bit variant reports empty input as CONVERSION_EMPTY_16, not CONVERSION_EMPTY. BCD
    // takes four digits, with leading zeros allowed ("0042" gives 0x42). Signed runs from -32768
    // up to 32767 and keeps negatives as negative int32 values. Unsigned stops at 65535, hex at
    // FFFF and octal at 177777 (0xFFFF).
    const Case cases[] = {
        {"", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_EMPTY_16, {}},
        {"-", DATA_TYPE_BCD, CONVERSION_EMPTY_16, {}},
        {"9999", DATA_TYPE_BCD, CONVERSION_OK, 0x9999},
        {"0042", DATA_TYPE_BCD, CONVERSION_OK, 0x42},
        {"10000", DATA_TYPE_BCD, CONVERSION_OUT_OF_RANGE, {}},
        {"9a", DATA_TYPE_BCD, CONVERSION_BAD_BCD, {}},
        {"-1", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OK, -1},
        {"-32768", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OK, -32768},
        {"32768", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"3-2", DATA_TYPE_SIGNED_DECIMAL, CONVERSION_BAD_SIGNED, {}},
        {"40000", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OK, 40000},
        {"70000", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"65536", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"x", DATA_TYPE_UNSIGNED_DECIMAL, CONVERSION_BAD_UNSIGNED, {}},
        {"FFFF", DATA_TYPE_HEXADECIMAL, CONVERSION_OK, 0xFFFF},
        {"10000", DATA_TYPE_HEXADECIMAL, CONVERSION_OUT_OF_RANGE, {}},
        {"177777", DATA_TYPE_OCTAL, CONVERSION_OK, 0xFFFF},
        {"200000", DATA_TYPE_OCTAL, CONVERSION_OUT_OF_RANGE, {}},
        {"9", DATA_TYPE_OCTAL, CONVERSION_BAD_OCTAL, {}},
    };
    const CStrivel strivel;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + std::to_string(c.type));
        int32_t value = 0x5A5A;
        int code = -1;
        EXPECT_EQ(strivel.StringtoValue(c.text, value, c.type, code), c.code == CONVERSION_OK);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(value, c.value.value_or(0x5A5A));
    }
}

TEST(StrivelTest, ValuesToText)
{
    const CStrivel strivel;
    // ValuetoString reads 16 bits, so 0xFFFF as signed is "-1". Hex is upper case, and 8 in octal
    // is "10".
    EXPECT_EQ(strivel.ValuetoString(0xFFFF, DATA_TYPE_SIGNED_DECIMAL), "-1");
    EXPECT_EQ(strivel.ValuetoString(0x1234, DATA_TYPE_BCD), "1234");
    EXPECT_EQ(strivel.ValuetoString(0xABCD, DATA_TYPE_HEXADECIMAL), "ABCD");
    EXPECT_EQ(strivel.ValuetoString(8, DATA_TYPE_OCTAL), "10");
    EXPECT_EQ(strivel.ValuetoString(40000, DATA_TYPE_UNSIGNED_DECIMAL), "40000");
    EXPECT_EQ(strivel.LongValuetoString(-1, DATA_TYPE_SIGNED_DECIMAL), "-1");
    EXPECT_EQ(strivel.LongValuetoString(0x12345678, DATA_TYPE_BCD), "12345678");
    // The same 32 bits of -1 print as eight F digits in hex, eleven octal digits, or 4294967295
    // unsigned.
    EXPECT_EQ(strivel.LongValuetoString(-1, DATA_TYPE_HEXADECIMAL), "FFFFFFFF");
    EXPECT_EQ(strivel.LongValuetoString(-1, DATA_TYPE_OCTAL), "37777777777");
    EXPECT_EQ(strivel.LongValuetoString(-1, DATA_TYPE_UNSIGNED_DECIMAL), "4294967295");
}

TEST(StrivelTest, Bcd)
{
    EXPECT_EQ(CStrivel::BinaryToBCD(12345678), 0x12345678u);
    EXPECT_EQ(CStrivel::BinaryToBCD(9), 0x9u);
    // Only eight 4-bit groups fit, so the leading 1 of 123456789 is dropped.
    EXPECT_EQ(CStrivel::BinaryToBCD(123456789), 0x23456789u);  // the last eight digits
    EXPECT_EQ(CStrivel::BCDToBinary(0x12345678), 12345678u);
    // Group A counts as 10, so 0xA0 is 10*10 = 100. For 0xFFFFFFFF, 15 * 11111111 = 166666665.
    EXPECT_EQ(CStrivel::BCDToBinary(0xA0), 100u);
    EXPECT_EQ(CStrivel::BCDToBinary(0xFFFFFFFF), 166666665u);
}

TEST(StrivelTest, IsPLCConvertible)
{
    struct Case {
        uint8_t sourceMaker, sourceModel, targetMaker, targetModel;
        bool result;
    };
    // Maker and model are plain numbers here. Different makers are refused except the listed 31/33
    // pairs. The same maker and model is not always accepted: 1/6 to 1/6 is true, while 31/2 to
    // 31/2 and 7/1 to 7/1 are false.
    const Case cases[] = {
        {1, 4, 1, 9, true},   {1, 1, 1, 8, true},   {1, 6, 1, 6, true},   {1, 4, 1, 6, false},
        {1, 4, 2, 4, false},  {31, 1, 31, 2, true}, {31, 1, 33, 1, true}, {31, 2, 31, 1, true},
        {31, 2, 31, 2, false}, {31, 1, 33, 3, false}, {31, 1, 5, 1, false}, {33, 5, 31, 2, true},
        {33, 5, 33, 1, true}, {33, 1, 33, 3, false}, {33, 1, 1, 1, false}, {7, 1, 7, 1, false},
    };
    plat::DialogRecorder recorder;
    const CStrivel strivel;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceMaker) + "/" + std::to_string(c.sourceModel) + " to " +
                     std::to_string(c.targetMaker) + "/" + std::to_string(c.targetModel));
        EXPECT_EQ(strivel.IsPLCConvertible(c.sourceMaker, c.sourceModel, c.targetMaker, c.targetModel), c.result);
    }
    // None of these pairs may show a message or ask a question.
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(StrivelTest, ConversionToOctalAddressingAsksTheUser)
{
    plat::DialogRecorder recorder;
    CStrivel strivel;
    // Converting to maker 31, model 3 asks the user from either source model, and the queued
    // answer decides: yes converts, no refuses.
    recorder.QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(strivel.IsPLCConvertible(31, 2, 31, 3));
    recorder.QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(strivel.IsPLCConvertible(31, 1, 31, 3));
    ASSERT_EQ(recorder.Messages().size(), 2u);
    const auto& question = recorder.Messages()[0];
    EXPECT_EQ(question.type, plat::MB_YESNO | plat::MB_ICONQUESTION);
    EXPECT_EQ(question.text,
              "Addresses of type X,T,GX,V(0-377) will be converted as is.  But, these addresses are Read Only "
              "Addresses in the octal Modbus addressing format of that PLC family.\n\nIf you have associated any "
              "touch objects (Numeric Entry, Pushbutton, etc.), you must reassign the addresses.\n\nDo you want to "
              "continue the conversion?");

    // Without messages nobody is asked and the conversion is refused.
    recorder.Clear();
    strivel.SetMessagesEnabled(false);
    // With messages disabled, the question is not shown and the conversion is refused.
    EXPECT_FALSE(strivel.IsPLCConvertible(31, 2, 31, 3));
    EXPECT_TRUE(recorder.Messages().empty());
    // A suppressed box returns 1 and records nothing, whatever buttons were asked for.
    EXPECT_EQ(strivel.QvAfxMessageBox("hidden", plat::MB_YESNO, 0), 1);
}

TEST(StrivelTest, SerialSettingCodes)
{
    // Out-of-enum inputs (-1, 3, 200) map to 0. The two-valued settings keep only 1, and parity
    // and the RS kind keep 1 and 2.
    for (int v : {-1, 0, 1, 2, 3, 200}) {
        SCOPED_TRACE(v);
        const uint8_t oneOrZero = v == 1 ? 1 : 0;
        const uint8_t upToTwo = (v == 1 || v == 2) ? static_cast<uint8_t>(v) : 0;
        EXPECT_EQ(CStrivel::ConvertStopEnumtoUnsignedChar(static_cast<STOP_ENUM>(v)), oneOrZero);
        EXPECT_EQ(CStrivel::ConvertDataEnumtoUnsignedChar(static_cast<DATA_ENUM>(v)), oneOrZero);
        EXPECT_EQ(CStrivel::ConvertChecksumEnumtoUnsignedChar(static_cast<PLCCHECKSUM_TYPE>(v)), oneOrZero);
        EXPECT_EQ(CStrivel::ConvertControlRTSEnumtoUnsignedChar(static_cast<CONTROL_RTS>(v)), oneOrZero);
        EXPECT_EQ(CStrivel::ConvertRequireCTSEnumtoUnsignedChar(static_cast<REQUIRE_CTS>(v)), oneOrZero);
        EXPECT_EQ(CStrivel::ConvertParityEnumtoUnsignedChar(static_cast<PARITY_ENUM>(v)), upToTwo);
        EXPECT_EQ(CStrivel::ConvertRS232EnumtoUnsignedChar(static_cast<RS232_422_485>(v)), upToTwo);
        // The byte direction skips -1, which has no uint8_t form.
        if (v >= 0 && v <= 255) {
            const auto byte = static_cast<uint8_t>(v);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoStopEnum(byte), oneOrZero);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoDataEnum(byte), oneOrZero);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoChecksumEnum(byte), oneOrZero);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoControlRTSEnum(byte), oneOrZero);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoRequireCTSEnum(byte), oneOrZero);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoParityEnum(byte), upToTwo);
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoRS232Enum(byte), upToTwo);
        }
    }
    // Baud codes 0 to 5 pass through; anything else, such as 6, -1 or 255, becomes 3, which is
    // BAUD_9600.
    const std::pair<int, int> baud[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 3}, {-1, 3}, {255, 3}};
    for (const auto& [in, out] : baud) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CStrivel::ConvertBaudrateEnumtoUnsignedChar(static_cast<BAUD_ENUM>(in)), out);
        if (in >= 0) {
            EXPECT_EQ(CStrivel::ConvertUnsignedChartoBaudEnum(static_cast<uint8_t>(in)), out);
        }
    }
}

TEST(StrivelTest, SerialSettingLists)
{
    auto texts = [](const std::vector<StrivelListEntry>& list) {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.size(); ++i) {
            // Each entry's value must equal its index, so a combo position maps straight to the
            // enum value.
            EXPECT_EQ(list[i].value, static_cast<int>(i));
            out.emplace_back(list[i].text);
        }
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(CStrivel::GetParityList()), (Texts{"None", "Odd", "Even"}));
    EXPECT_EQ(texts(CStrivel::GetStopbitsList()), (Texts{"One", "Two"}));
    EXPECT_EQ(texts(CStrivel::GetDatabitsList()), (Texts{"Seven", "Eight"}));
    EXPECT_EQ(texts(CStrivel::GetChecksumTypeList()), (Texts{"BCC", "CRC"}));
    EXPECT_EQ(texts(CStrivel::GetRS232422485List()), (Texts{"RS 232", "RS 422", "RS 485"}));
    EXPECT_EQ(texts(CStrivel::GetBaudrateTable()), (Texts{"1200", "2400", "4800", "9600", "19200", "38400"}));
}

TEST(StrivelTest, BaudrateCombo)
{
    struct Case {
        int32_t appType;
        BAUD_ENUM rate;
        size_t entries;
        int selection;
    };
    // App types 0 and 1 show all six rates and select the rate's own index. Other types drop 1200
    // and 38400 and keep four, so BAUD_19200 lands at position 3. A rate missing from the list,
    // such as BAUD_1200 or the out-of-range 9, falls back to position 2.
    const Case cases[] = {
        {0, BAUD_38400, 6, 5}, {1, BAUD_1200, 6, 0},  {2, BAUD_9600, 4, 2},
        {2, BAUD_1200, 4, 2},  {2, BAUD_19200, 4, 3}, {0, static_cast<BAUD_ENUM>(9), 6, 2},
    };
    plat::DialogRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.appType) + "/" + std::to_string(c.rate));
        CStrivel strivel;
        strivel.SetAppType(c.appType);
        EXPECT_EQ(strivel.GetAppType(), c.appType);
        const BaudrateComboContent content = strivel.GetBaudrateComboContent(c.rate);
        EXPECT_EQ(content.entries.size(), c.entries);
        EXPECT_EQ(content.selection, c.selection);
    }
    EXPECT_EQ(CStrivel().GetBaudrateComboContent(BAUD_9600).entries,
              (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400"}));
    CStrivel limited;
    limited.SetAppType(5);
    EXPECT_EQ(limited.GetBaudrateComboContent(BAUD_9600).entries,
              (std::vector<std::string>{"2400", "4800", "9600", "19200"}));
    // Position 2 exists in every case here, so the "Unable to Select Baud Rate" message never
    // appears.
    EXPECT_TRUE(recorder.Messages().empty());

    EXPECT_EQ(CStrivel::GetBaudrateFromComboText("38400"), BAUD_38400);
    EXPECT_EQ(CStrivel::GetBaudrateFromComboText("2400"), BAUD_2400);
    // 57600 is not in the table, so the default BAUD_19200 comes back.
    EXPECT_EQ(CStrivel::GetBaudrateFromComboText("57600"), BAUD_19200);
}

TEST(StrivelTest, AddressErrorTexts)
{
    // The T02 numbers in the texts do not follow the code order: code 5 shows _7, and 6 and 7 show
    // _5 and _6. Code 0 gets the same text as code 3.
    const std::pair<int, const char*> cases[] = {
        {1, "Error T02_1:  Invalid Unit Number."},
        {2, "Error T02_2:  Invalid Address Type."},
        {3, "Error T02_3:  Invalid Address."},
        {4, "Error T02_4:  Invalid Bit Number."},
        {5, "Error T02_7:  Address type does not match Tag data type, or the address is invalid."},
        {6, "Error T02_5:  Address is not Word Aligned (Even address is required)."},
        {7, "Error T02_6:  Address is not Word Aligned (Odd address is required)."},
        {0, "Error T02_3:  Invalid Address."},
    };
    plat::DialogRecorder recorder;
    const CStrivel strivel;
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        // Cleared each round so exactly one message per code is counted.
        recorder.Clear();
        strivel.DisplayDLLErrorStrings(code);
        ASSERT_EQ(recorder.Messages().size(), 1u);
        EXPECT_EQ(recorder.Messages()[0].text, text);
        EXPECT_EQ(recorder.Messages()[0].type, plat::MB_ICONEXCLAMATION);
    }
}

TEST(StrivelTest, TemporaryFileNames)
{
    const CStrivel strivel;
    // The folder ends with a separator, which the parent_path + "/" comparisons rely on.
    const std::string folder = plat::RunTempFolder();
    ASSERT_FALSE(folder.empty());
    // An empty text makes the name start with "tmp"; "bmp" starts the name itself.
    for (const char* extension : {"", "bmp"}) {
        SCOPED_TRACE(extension);
        const std::string name = strivel.GetTemporaryFileName(extension);
        const std::filesystem::path path(name);
        EXPECT_EQ(path.parent_path().string() + "/", folder);
        EXPECT_EQ(path.filename().string().rfind(*extension ? extension : "tmp", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));  // made empty, so the name stays ours
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        // Each call must produce a new name.
        EXPECT_NE(strivel.GetTemporaryFileName(extension), name);
    }
    // A text with a path part still lands directly in the run folder; ".." does not move the file
    // out of it.
    const std::filesystem::path escaped(strivel.GetTemporaryFileName("../x"));
    EXPECT_EQ(escaped.parent_path().string() + "/", folder);
}

TEST(StrivelTest, ProgramPathAndHelpFile)
{
    const CStrivel strivel;
    std::string folder;
    std::string fileName;
    strivel.GetEXEPathAndFileName(folder, fileName);
    // The test program's file name without any extension.
    EXPECT_EQ(fileName, "Strivel_tests");
    EXPECT_EQ(folder + "/", plat::ProgramFolder());
    // The help file name is the folder, '/', the program name up to its first '.', then ".chm".
    EXPECT_EQ(strivel.GetHelpFileName(), folder + "/Strivel_tests.chm");
}

TEST(StrivelTest, HelpGoesThroughTheHelpLayer)
{
    plat::DialogRecorder recorder;
    const CStrivel strivel;
    // With no handler installed, opening help fails and returns false.
    SetHelpDisplayHandler(nullptr);
    EXPECT_FALSE(strivel.DisplayHelp(nullptr));

    std::vector<HelpRequest> requests;
    bool knowsContexts = true;
    // The handler always accepts the start-topic command, and it accepts context ids only while
    // knowsContexts is true.
    SetHelpDisplayHandler([&](const HelpRequest& request) {
        requests.push_back(request);
        return request.command == HELP_DISPLAY_TOPIC || knowsContexts;
    });
    int window = 0;
    // A known id needs a single HELP_CONTEXT request carrying the id, the window and the help
    // file, and it shows no message.
    EXPECT_TRUE(strivel.DisplayContextSensitiveHelp(&window, 16201));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
    EXPECT_EQ(requests[0].contextId, 16201u);
    EXPECT_EQ(requests[0].window, &window);
    EXPECT_EQ(requests[0].helpFile, strivel.GetHelpFileName());
    EXPECT_TRUE(recorder.Messages().empty());

    // An unknown context id says so, then opens the help at its start.
    knowsContexts = false;
    requests.clear();
    // The refused context request shows "Help Id 255 (0xff) not found." with the id in decimal and
    // hex. A HELP_DISPLAY_TOPIC request follows and succeeds, so the call still returns true.
    EXPECT_TRUE(strivel.DisplayContextSensitiveHelp(nullptr, 255));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].command, HELP_DISPLAY_TOPIC);
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, "Help Id 255 (0xff) not found.");
    EXPECT_EQ(recorder.Messages()[0].type, plat::MB_OK);

    SetHelpDisplayHandler(nullptr);
    // Without a handler, the fallback to the help start fails as well, so the result is false.
    EXPECT_FALSE(strivel.DisplayContextSensitiveHelp(nullptr, 1));
}

}  // namespace
