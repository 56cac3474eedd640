// The sample project the program installs beside itself ("SampleProjects"):
// its generator, which draws it in the editor's ladder windows and saves it
// with the project save, and the test that opens it as a user does,
// compiles it, writes it to a simulator and watches the machine run.
//
// The generator runs only when LUM_MAKE_SAMPLE_PROJECT names the folder to
// write into (tools/make-sample-project.sh).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/utils.h>

#include "ProjectFrameFixture.h"
#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/sheets/CircleSheet.h"
#include "app/ui/Commands.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/LumbrelApp.h"
#include "app/ui/MainFrame.h"
#include "comm/CommInterface.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/elements/Alarm.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/DataLogElements.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/Drum.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/JumpLabel.h"
#include "ladder/elements/MathElements.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/PortElements.h"
#include "ladder/elements/RampGen.h"
#include "ladder/elements/RateElements.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/elements/ScaleElements.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/elements/StringPack.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/elements/UserFaults.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/pages/LadInstructionPage.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/ui/tests/UiTestShots.h"
#include "simulator/SimulatorHost.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::testing::PumpUiEvents;

constexpr const char* kSampleName = "MixingTank";
constexpr const char* kSampleFile = "MixingTank.lmp";
constexpr const char* kSubroutineName = "Dosing";

CTagList* SampleTag(const std::string& name)
{
    for (const auto& tag : GetProjectTagList())
        if (tag->m_strName == name)
            return tag;
    return nullptr;
}

uint32_t TagId(const std::string& name)
{
    const CTagList* tag = SampleTag(name);
    EXPECT_NE(tag, nullptr) << name;
    return tag != nullptr ? tag->m_nTagId : 0;
}

class SampleProjectTest : public ScriptedStartupFrameTest {
protected:
    void SetUp() override
    {
        ScriptedStartupFrameTest::SetUp();
        // As the program's start-up installs them.
        InstallLadderElementFactory();
        InstallEditorServices();
        // A placed element's sheet is not wanted: its operands are set here.
        m_previousDriver = SetLadderSheetDriver([](CCircleSheet&) { return plat::IDCANCEL; });
    }
    void TearDown() override
    {
        SetLadderSheetDriver(std::move(m_previousDriver));
        g_nComMode = COM_MODE_SERIAL;
        ScriptedStartupFrameTest::TearDown();
    }
    /// The project of that name in the project folder, new or existing.
    void StartProject(const std::string& name)
    {
        m_startupScript = [name](CInitialDlg& dialog) {
            dialog.SetDlgItemText(CInitialDlg::kIdProjectList, name);
            dialog.OnProjectNameEdited();
            dialog.OnStart();
            if (!dialog.GetResult())
                dialog.OnStart();
        };
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
    }

    CLadderSheetDriver m_previousDriver;
};

// ---- the generator ---------------------------------------------------------------------

class SampleBuilder {
public:
    explicit SampleBuilder(CMainFrame& frame) : m_frame(frame) {}

    /// A new tag at the next automatic address, as a page makes it, with the
    /// members of its kind (TAG_MEMBER_NONE for none).
    CTagList* NewTag(const std::string& name, uint8_t dataType, int memberKind, uint8_t parameter, int32_t characters)
    {
        CTagDialogUtilities access;
        auto tag = std::make_unique<CTagList>();
        tag->m_strName = name;
        tag->m_nDataType = dataType;
        tag->m_nCharCount = characters;
        EXPECT_TRUE(access.ResolveNewTagAddress(*tag, false)) << name;
        std::string address = tag->m_strAddress;
        uint8_t bytes[kAddressByteCount] = {};
        uint8_t accessCode = 0;
        EXPECT_EQ(access.ValidatePlcAddress(address, dataType, bytes, accessCode, 0, 2, 1, false), PLC_ADDRESS_VALID)
            << name << " " << address;
        tag->m_strAddress = address;
        tag->SetAddressBytes(kAddressByteCount, bytes);
        tag->m_nAccess = accessCode;
        tag->m_nIoType = TAG_IO_PLC1;
        tag->m_nTagId = access.GetMaxTagId(false) + 1;
        CTagList* added = GetProjectTagList().Add(std::move(tag));
        if (memberKind != TAG_MEMBER_NONE) {
            std::vector<CTagSlot> members;
            bool created = false;
            EXPECT_EQ(access.CreateMemberTags(added, memberKind, parameter, members, created, false), "");
            EXPECT_TRUE(created) << name;
        }
        return added;
    }

    /// Inserts rungs above the first until the window has that many before its last.
    void MakeRungs(size_t count)
    {
        while (Screen().m_rungs.size() < count + 1)
            ASSERT_TRUE(m_frame.RouteCommand(ID_RUNG_INSERT_ABOVE));
    }
    [[nodiscard]] int32_t RowOf(int32_t rung) const
    {
        const CRung* r = Screen().GetRung(rung);
        return r->m_nFirstRow + r->m_nHeaderRowsShown;
    }

    /// Presses the kind's tool in the cell (page rows and columns from 1), as
    /// a click of the window does; the element placed there.
    template <class T = CDrawObjLad>
    T* Place(int32_t kind, int32_t row, int32_t column)
    {
        CLadderView& view = *ActiveLadderView(m_frame);
        CLadderDrawTool* tool = FindLadderTool(kind);
        EXPECT_NE(tool, nullptr) << kind;
        if (tool == nullptr)
            return nullptr;
        const plat::Point at{-420 + 40 * (column - 1) + 20, 1000 - 40 * (row - 1) - 20};
        std::unique_ptr<CDrawObjLad> probe = CreateLadderElement(kind);
        CLadderDoc& doc = view.GetDocument();
        view.m_highlightRect = LadderPlacementRect(at, probe->GetSize(), doc.PageWidth(), doc.PageHeight());
        const uint32_t id = doc.m_nElementCounter;
        const plat::Point device = view.LogicalToDevice(at);
        tool->OnLButtonDown(view, kLadderMouseLeftButton, device);
        tool->OnLButtonUp(view, 0, device);
        auto* element = dynamic_cast<T*>(doc.FindElementById(id));
        EXPECT_NE(element, nullptr) << "kind " << kind << " at " << row << "," << column;
        doc.SetLadderModified(true);
        return element;
    }
    CLadDrawDiscElements* Disc(int32_t kind, int32_t row, int32_t column, const std::string& tag)
    {
        auto* element = Place<CLadDrawDiscElements>(kind, row, column);
        if (element != nullptr)
            element->m_nTagId = TagId(tag);
        return element;
    }
    /// The rung's label, as its label and comment dialog gives it.
    void Label(int32_t rung, const std::string& label)
    {
        CLadderScreen& screen = Screen();
        CRung* r = screen.GetRung(rung);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(screen.SetRungLabelComment(label, r->m_strComment, 1, *r));
    }
    /// The contact selected and the parallel command given: a branch row below it.
    void Parallel(CDrawObjLad& element)
    {
        CLadderView& view = *ActiveLadderView(m_frame);
        view.ClearSelection();
        view.Select(&element, false);
        ASSERT_TRUE(m_frame.RouteCommand(ID_LAD_PARALLEL));
    }

private:
    [[nodiscard]] CLadderScreen& Screen() const { return ActiveLadderView(m_frame)->GetDocument().m_screen; }
    CMainFrame& m_frame;
};

CValueOperand SampleTagOperand(uint32_t id) { return {1, id, {}}; }
CValueOperand SampleConstant(uint16_t value)
{
    return {0, 0, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8), 0, 0}};
}
CValueOperand SampleTagOperand(const std::string& name) { return SampleTagOperand(TagId(name)); }

/// One rung of the sample: a contact on a tag, an instruction after it that
/// the setter fills, and a coil on a tag at the rung's end (none when empty).
struct SampleRung {
    int32_t contactKind;
    const char* contactTag;
    int32_t kind;
    std::function<void(CDrawObjLad&)> set;
    int32_t coilKind = LAD_KIND_NO_COIL;
    const char* coilTag = "";
    /// The rung's label, set with the rung's label and comment before it is drawn.
    const char* label = "";
};

template <class T>
std::function<void(CDrawObjLad&)> SampleSet(std::function<void(T&)> set)
{
    return [set = std::move(set)](CDrawObjLad& element) {
        auto* typed = dynamic_cast<T*>(&element);
        ASSERT_NE(typed, nullptr);
        set(*typed);
    };
}

std::function<void(CDrawObjLad&)> SampleMath(const char* input, uint16_t constant, const char* result)
{
    return SampleSet<CLadDrawMathBitwiseElements>([=](CLadDrawMathBitwiseElements& box) {
        box.m_inputs = {SampleTagOperand(input), SampleConstant(constant)};
        box.m_nResultTagId = TagId(result);
    });
}

std::function<void(CDrawObjLad&)> SampleCompare(const char* input, uint16_t constant)
{
    return SampleSet<CLadDrawCompElements>([=](CLadDrawCompElements& box) {
        box.m_inputs = {SampleTagOperand(input), SampleConstant(constant)};
    });
}

std::function<void(CDrawObjLad&)> SampleString(const char* first, const char* second, int32_t count)
{
    return SampleSet<CLadDrawStringBlock>([=](CLadDrawStringBlock& box) {
        box.m_nOperand1TagId = TagId(first);
        box.m_nOperand2TagId = TagId(second);
        box.m_nCount = count;
    });
}

std::function<void(CDrawObjLad&)> SampleMove(uint16_t constant, const char* result)
{
    return SampleSet<CLadDrawNotAbsMove>([=](CLadDrawNotAbsMove& box) {
        box.m_source = SampleConstant(constant);
        box.m_nResultTagId = TagId(result);
    });
}

std::function<void(CDrawObjLad&)> SampleTimerCounter(const char* tag, uint8_t preset, const char* reset)
{
    return SampleSet<CLadDrawTimerCounter>([=](CLadDrawTimerCounter& box) {
        box.m_nTimerTagId = TagId(tag);
        box.m_nPresetSource = 0;
        box.m_presetConstant = {preset, 0, 0, 0};
        box.m_nTimeBase = 2;  // 100 ms
        if (reset != nullptr)
            box.m_nResetTagId = TagId(reset);
    });
}

/// The machine's tags: name, data type, and the members the instruction on it reserves.
struct SampleTagSpec {
    const char* name;
    uint8_t dataType;
    int memberKind = TAG_MEMBER_NONE;
    uint8_t parameter = 0;
    int32_t characters = 0;  ///< string tags
};

// A mixing tank: a start/stop station, a timed mix, a batch counter, a speed
// command, a level window, a beacon and a dosing subroutine.
const SampleTagSpec kSampleTags[] = {
    {"START", DISCRETE},      {"STOP", DISCRETE},       {"MIXER", DISCRETE},     {"MIX_DONE", DISCRETE},
    {"BATCH_FULL", DISCRETE}, {"FAST", DISCRETE},       {"LEVEL_OK", DISCRETE},  {"ALARM", DISCRETE},
    {"STOPPED", DISCRETE},    {"RESET_COUNT", DISCRETE}, {"RAN", DISCRETE},      {"RECIPE_OK", DISCRETE},
    {"BEACON", DISCRETE},     {"T_MIX", UNSIGNED_INT_16, TAG_MEMBER_TIMER_COUNTER},
    {"C_BATCH", UNSIGNED_INT_16, TAG_MEMBER_TIMER_COUNTER},
    {"SPEED", UNSIGNED_INT_16}, {"SPEED_CMD", UNSIGNED_INT_16}, {"SPEED_X2", UNSIGNED_INT_16},
    {"STATUS", UNSIGNED_INT_16}, {"STATUS_LOW", UNSIGNED_INT_16}, {"STATUS_INV", UNSIGNED_INT_16},
    {"SHIFTED", UNSIGNED_INT_16}, {"RECIPE", UNSIGNED_INT_16},
    // The change of value keeps its state in the words after its input (its page reserves four),
    // the flasher in the two after its base.
    {"LEVEL", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 4}, {"LEVEL_CHANGE", UNSIGNED_INT_16},
    {"FLASH_BASE", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 2}, {"LOOPS", UNSIGNED_INT_16},
    {"DOSE", UNSIGNED_INT_16},
    // The status and speed worked every way the math and compare boxes can.
    {"STATUS_OR", UNSIGNED_INT_16}, {"STATUS_XOR", UNSIGNED_INT_16}, {"STATUS_SHR", UNSIGNED_INT_16},
    {"STATUS_ROL", UNSIGNED_INT_16}, {"STATUS_ROR", UNSIGNED_INT_16}, {"SPEED_LESS", UNSIGNED_INT_16},
    {"SPEED_DIV", UNSIGNED_INT_16}, {"SPEED_MOD", UNSIGNED_INT_16}, {"SPEED_ABS", UNSIGNED_INT_16},
    {"SPEED_32", UNSIGNED_INT_32}, {"ROOT", FLOATING_PT_32},
    {"SPEED_NE", DISCRETE}, {"SPEED_LT", DISCRETE}, {"SPEED_GE", DISCRETE}, {"SPEED_LE", DISCRETE},
    {"ABOVE", DISCRETE}, {"AT", DISCRETE}, {"BELOW", DISCRETE},
    // The temperature: its extremes (one word kept after it), its percentage, a ramp (three words after it).
    {"TEMP", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 1}, {"TEMP_MIN", UNSIGNED_INT_16}, {"TEMP_MAX", UNSIGNED_INT_16},
    {"TEMP_PCT", UNSIGNED_INT_16}, {"RAMP_OUT", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 3}, {"RAMP_DONE", DISCRETE},
    // Blocks of words the moves copy, fill and load; the temperature's limits, curve and fault.
    {"COPY", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 1}, {"FILL", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 2},
    {"TABLE", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 2}, {"SPEED_BCD", UNSIGNED_INT_16},
    {"TEMP_HH", DISCRETE}, {"TEMP_H", DISCRETE}, {"TEMP_L", DISCRETE}, {"TEMP_LL", DISCRETE},
    {"TEMP_CURVE", UNSIGNED_INT_16}, {"FAULT_CODE", UNSIGNED_INT_16}, {"FAULT", DISCRETE},
    // The rung a jump passes over, and the one it lands on.
    {"NOT_SKIPPED", DISCRETE}, {"LANDED", DISCRETE},
    // Four status bits, one after the other; the recipe's name and a copy.
    {"BIT0", DISCRETE}, {"BIT1", DISCRETE}, {"BIT2", DISCRETE}, {"BIT3", DISCRETE},
    {"NAME", ASCII_STRING, TAG_MEMBER_NONE, 0, 4}, {"NAME_COPY", ASCII_STRING, TAG_MEMBER_NONE, 0, 4},
    {"NAME_LENGTH", UNSIGNED_INT_16}, {"NAME_SAME", DISCRETE},
    // The agitator's drum: its step, the time in the step, two valves.
    {"DRUM_STEP", UNSIGNED_INT_16}, {"DRUM_TIME", UNSIGNED_INT_16}, {"VALVE_A", DISCRETE}, {"VALVE_B", DISCRETE},
    // The panel's line of text: the speed packed into it, and read back out of it.
    {"SPEED_TEXT", ASCII_STRING, TAG_MEMBER_NONE, 0, 4}, {"SPEED_READ", UNSIGNED_INT_16},
    // The batch log file's state.
    {"LOG_STATUS", UNSIGNED_INT_16}, {"LOG_SIZE", UNSIGNED_INT_32},
    // The panel's data log of the mixes.
    {"CLEAR_LOG", DISCRETE}, {"MIX_LOG_STATUS", UNSIGNED_INT_16}, {"MIX_LOG_RECORDS", UNSIGNED_INT_16},
    // The batch ticket printer on the serial port, used once the operator turns PRINT on.
    {"PRINT", DISCRETE}, {"TICKET", ASCII_STRING, TAG_MEMBER_NONE, 0, 16}, {"PRINT_CONTROL", UNSIGNED_INT_16},
    {"PRINT_COUNT", UNSIGNED_INT_16}, {"PRINTER_REPLY", ASCII_STRING, TAG_MEMBER_NONE, 0, 8},
    {"REPLY_CONTROL", UNSIGNED_INT_16}, {"REPLY_COUNT", UNSIGNED_INT_16},
    // The supply tank's level, read from its Modbus slave once POLL is on.
    {"POLL", DISCRETE}, {"SUPPLY_LEVEL", UNSIGNED_INT_16, TAG_MEMBER_RESERVED, 1},
    {"POLL_CONTROL", UNSIGNED_INT_16}, {"POLL_ERROR", UNSIGNED_INT_16},
    // The marquee over the line shows message 1 while the alarm stands.
    {"MARQUEE_STATUS", UNSIGNED_INT_16},
};

std::vector<SampleRung> SampleMainLogic()
{
    const auto none = std::function<void(CDrawObjLad&)>{};
    return {
        // 1 is the start/stop rung, drawn apart with its branch.
        // 2, 3: the mix runs half a second; each finished mix counts a batch, three fill it.
        {LAD_KIND_NO_CONTACT, "MIXER", 31, SampleTimerCounter("T_MIX", 5, nullptr), LAD_KIND_NO_COIL, "MIX_DONE"},
        {47, "MIX_DONE", 32, SampleTimerCounter("C_BATCH", 3, "RESET_COUNT"), LAD_KIND_NO_COIL, "BATCH_FULL"},
        // 4-8: FAST above 100; the speed command; the status's low byte; the recipe; the level window.
        {LAD_KIND_NO_CONTACT, "MIXER", 16,
         SampleSet<CLadDrawCompElements>([](CLadDrawCompElements& box) {
             box.m_inputs = {SampleTagOperand("SPEED"), SampleConstant(100)};
         }),
         LAD_KIND_NO_COIL, "FAST"},
        {LAD_KIND_NO_CONTACT, "MIXER", 21, SampleMath("SPEED", 25, "SPEED_CMD")},
        {LAD_KIND_NO_CONTACT, "MIXER", 6, SampleMath("STATUS", 0x00FF, "STATUS_LOW")},
        {LAD_KIND_NO_CONTACT, "MIXER", 27, SampleMove(1234, "RECIPE")},
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_LIMIT,
         SampleSet<CLadDrawLimit>([](CLadDrawLimit& box) {
             box.m_operands = {SampleConstant(10), SampleTagOperand("LEVEL"), SampleConstant(90)};
         }),
         LAD_KIND_NO_COIL, "LEVEL_OK"},
        // 9-12: a full batch sets ALARM, STOP resets it; STOPPED while idle; RAN once the mixer stopped.
        {LAD_KIND_NO_CONTACT, "BATCH_FULL", LAD_KIND_NONE, none, LAD_KIND_SET_COIL, "ALARM"},
        {LAD_KIND_NO_CONTACT, "STOP", LAD_KIND_NONE, none, LAD_KIND_RESET_COIL, "ALARM"},
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_NONE, none, LAD_KIND_NC_COIL, "STOPPED"},
        {48, "MIXER", LAD_KIND_NONE, none, LAD_KIND_SET_COIL, "RAN"},
        // 13-16: the inverted status, the doubled speed, the recipe check, the shifted status.
        {LAD_KIND_NO_CONTACT, "MIXER", 9,
         SampleSet<CLadDrawNotAbsMove>([](CLadDrawNotAbsMove& box) {
             box.m_source = SampleTagOperand("STATUS");
             box.m_nResultTagId = TagId("STATUS_INV");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 23, SampleMath("SPEED", 2, "SPEED_X2")},
        {LAD_KIND_NO_CONTACT, "MIXER", 14,
         SampleSet<CLadDrawCompElements>([](CLadDrawCompElements& box) {
             box.m_inputs = {SampleTagOperand("RECIPE"), SampleConstant(1234)};
         }),
         LAD_KIND_NO_COIL, "RECIPE_OK"},
        {LAD_KIND_NO_CONTACT, "MIXER", 10, SampleMath("STATUS_LOW", 4, "SHIFTED")},
        // 17, 18: the beacon flashes while mixing; the level's change per second.
        {LAD_KIND_NO_CONTACT, "MIXER", 80,
         SampleSet<CLadDrawFlasher>([](CLadDrawFlasher& box) {
             box.m_nRateSource = 0;
             box.m_nTimeBase = 2;  // 2 x 100 ms on, as long off
             box.m_rateConstant = {2, 0, 0, 0};
             box.m_nOperand1TagId = TagId("FLASH_BASE");
             box.m_nOutputTagId = TagId("BEACON");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 74,
         SampleSet<CLadDrawChangeValue>([](CLadDrawChangeValue& box) {
             box.m_nRateSource = 0;
             box.m_nTimeBase = 2;
             box.m_rateConstant = {10, 0, 0, 0};
             box.m_nOperand1TagId = TagId("LEVEL");
             box.m_nOutputTagId = TagId("LEVEL_CHANGE");
         })},
        // 19-21: three passes of a loop count LOOPS up.
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_FOR,
         SampleSet<CLadDrawForElement>([](CLadDrawForElement& box) {
             box.m_nIsTag = 0;
             box.m_constant = {3, 0, 0, 0};
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 21, SampleMath("LOOPS", 1, "LOOPS")},
        {LAD_KIND_NONE, "", LAD_KIND_NEXT, none},
        // 22-40: every other math, compare and conversion box on the speed, status and temperature.
        {LAD_KIND_NO_CONTACT, "MIXER", 7, SampleMath("STATUS", 0x00F0, "STATUS_OR")},
        {LAD_KIND_NO_CONTACT, "MIXER", 8, SampleMath("STATUS", 0x00FF, "STATUS_XOR")},
        {LAD_KIND_NO_CONTACT, "MIXER", 11, SampleMath("STATUS", 4, "STATUS_SHR")},
        {LAD_KIND_NO_CONTACT, "MIXER", 12, SampleMath("STATUS", 4, "STATUS_ROL")},
        {LAD_KIND_NO_CONTACT, "MIXER", 13, SampleMath("STATUS", 4, "STATUS_ROR")},
        {LAD_KIND_NO_CONTACT, "MIXER", 22, SampleMath("SPEED", 50, "SPEED_LESS")},
        {LAD_KIND_NO_CONTACT, "MIXER", 24, SampleMath("SPEED", 4, "SPEED_DIV")},
        {LAD_KIND_NO_CONTACT, "MIXER", 25, SampleMath("SPEED", 4, "SPEED_MOD")},
        {LAD_KIND_NO_CONTACT, "MIXER", 26,
         SampleSet<CLadDrawNotAbsMove>([](CLadDrawNotAbsMove& box) {
             box.m_source = SampleTagOperand("SPEED");
             box.m_nResultTagId = TagId("SPEED_ABS");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 15, SampleCompare("SPEED", 100), LAD_KIND_NO_COIL, "SPEED_NE"},
        {LAD_KIND_NO_CONTACT, "MIXER", 17, SampleCompare("SPEED", 100), LAD_KIND_NO_COIL, "SPEED_LT"},
        {LAD_KIND_NO_CONTACT, "MIXER", 18, SampleCompare("SPEED", 100), LAD_KIND_NO_COIL, "SPEED_GE"},
        {LAD_KIND_NO_CONTACT, "MIXER", 19, SampleCompare("SPEED", 100), LAD_KIND_NO_COIL, "SPEED_LE"},
        {LAD_KIND_NO_CONTACT, "MIXER", 71,
         SampleSet<CLadDrawCompareValues>([](CLadDrawCompareValues& box) {
             box.m_inputs = {SampleTagOperand("SPEED"), SampleConstant(100)};
             box.m_nOutputTagId = {TagId("ABOVE"), TagId("AT"), TagId("BELOW")};
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 49,
         SampleSet<CLadDrawConversion>([](CLadDrawConversion& box) {
             box.m_nSourceTagId = TagId("SPEED");
             box.m_nResultTagId = TagId("SPEED_32");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 68,
         SampleSet<CLadDrawAdvMathElement>([](CLadDrawAdvMathElement& box) {
             box.m_nFunctionCode = 0;  // square root of 16.0
             box.m_nInputSource = 0;
             box.m_inputConstant = {0x00, 0x00, 0x80, 0x41};
             box.m_nResultTagId = TagId("ROOT");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 75,
         SampleSet<CLadDrawFindMinMax>([](CLadDrawFindMinMax& box) {
             box.m_nTagId = {TagId("TEMP"), TagId("TEMP_MIN"), TagId("TEMP_MAX"), TagId("RESET_COUNT")};
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 77,
         SampleSet<CLadDrawScaleLinear>([](CLadDrawScaleLinear& box) {
             box.m_operands = {SampleTagOperand("TEMP"), SampleConstant(0), SampleConstant(1000), SampleConstant(0),
                               SampleConstant(100)};
             box.m_nOutputTagId = TagId("TEMP_PCT");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 76,
         SampleSet<CLadDrawRampGen>([](CLadDrawRampGen& box) {
             box.m_operands = {SampleConstant(100), SampleConstant(0), SampleConstant(10), SampleConstant(1),
                               SampleConstant(0)};
             box.m_nRampTimeBase = 2;
             box.m_nCurrentOutputTagId = TagId("RAMP_OUT");
             box.m_nOverflowTagId = TagId("RAMP_DONE");
         })},
        // 41-47: the block moves, the BCD speed, the temperature's alarm limits, curve and fault.
        {LAD_KIND_NO_CONTACT, "MIXER", 28,
         SampleSet<CLadDrawStringBlock>([](CLadDrawStringBlock& box) {
             box.m_nOperand1TagId = TagId("TEMP");
             box.m_nOperand2TagId = TagId("COPY");
             box.m_nCount = 2;
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 29,
         SampleSet<CLadDrawNotAbsMove>([](CLadDrawNotAbsMove& box) {
             box.m_source = SampleConstant(7);
             box.m_nResultTagId = TagId("FILL");
             box.m_nCount = 3;
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 30,
         SampleSet<CLadDrawMoveConstantData>([](CLadDrawMoveConstantData& box) {
             box.m_constants = {{11, 0, 0, 0}, {22, 0, 0, 0}, {33, 0, 0, 0}};
             box.m_nDestinationTagId = TagId("TABLE");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 65,
         SampleSet<CLadDrawFormatConversion>([](CLadDrawFormatConversion& box) {
             box.m_nConversionCode = 2;  // binary to BCD
             box.m_nSourceTagId = TagId("SPEED");
             box.m_nResultTagId = TagId("SPEED_BCD");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 72,
         SampleSet<CLadDrawAlarm>([](CLadDrawAlarm& box) {
             box.m_nValueSource = {1, 0, 0, 0, 0};
             box.m_nValueTagId = {TagId("TEMP"), 0, 0, 0, 0};
             box.m_valueConstant = {ValueImage{}, {0x84, 0x03, 0, 0}, {0xBC, 0x02, 0, 0}, {100, 0, 0, 0}, {50, 0, 0, 0}};
             box.m_nAlarmTagId = {TagId("TEMP_HH"), TagId("TEMP_H"), TagId("TEMP_L"), TagId("TEMP_LL")};
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 78,
         SampleSet<CLadDrawScaleNonLinear>([](CLadDrawScaleNonLinear& box) {
             box.m_input = SampleTagOperand("TEMP");
             box.m_nOutputTagId = TagId("TEMP_CURVE");
             box.m_nPointCount = 2;
             box.m_points[0] = {SampleConstant(0), SampleConstant(0)};
             box.m_points[1] = {SampleConstant(1000), SampleConstant(100)};
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 79,
         SampleSet<CLadDrawUserDefFaults>([](CLadDrawUserDefFaults& box) {
             box.m_nFaultCodeTagId = TagId("FAULT_CODE");
             box.m_nFaultFoundTagId = TagId("FAULT");
             box.m_nResetTagId = TagId("RESET_COUNT");
             box.m_nFaultCount = 1;
             box.m_faults[0].condition = 4;  // above 800
             box.m_faults[0].input1TagId = TagId("TEMP");
             box.m_faults[0].input2Source = 0;
             box.m_faults[0].input2Constant = {0x20, 0x03, 0, 0};
         })},
        // 48-50: while mixing, a jump passes over the rung that would clear NOT_SKIPPED.
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_JUMP_LABEL,
         SampleSet<CLadDrawJumpLabel>([](CLadDrawJumpLabel& jump) { jump.m_strLabel = "MIXING"; })},
        {LAD_KIND_NC_CONTACT, "MIXER", LAD_KIND_NONE, {}, LAD_KIND_NO_COIL, "NOT_SKIPPED"},
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_NONE, {}, LAD_KIND_NO_COIL, "LANDED", "MIXING"},
        // 51-54: the status's low bits to four discretes; the name copied, measured and compared.
        {LAD_KIND_NO_CONTACT, "MIXER", kMoveBitKind,
         SampleSet<CLadDrawMoveBitElement>([](CLadDrawMoveBitElement& box) {
             box.m_nNumberOfBits = 4;
             box.m_nStartBit = 4;
             box.m_nSourceTagId = TagId("STATUS");
             box.m_nDestinationTagId = TagId("BIT0");
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", 36, SampleString("NAME", "NAME_COPY", 4)},
        {LAD_KIND_NO_CONTACT, "MIXER", 38, SampleString("NAME", "NAME_LENGTH", 4)},
        {LAD_KIND_NO_CONTACT, "MIXER", 37, SampleString("NAME", "NAME_COPY", 4), LAD_KIND_NO_COIL, "NAME_SAME"},
        // 55: a timed drum opens valve A for a step, then valve B.
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_DRUM,
         SampleSet<CLadDrawDrumElement>([](CLadDrawDrumElement& drum) {
             drum.m_nResetTagId = TagId("RESET_COUNT");
             drum.m_nStepTagId = TagId("DRUM_STEP");
             drum.m_nCountTagId = TagId("DRUM_TIME");
             drum.m_nOutputTagId[0] = TagId("VALVE_A");
             drum.m_nOutputTagId[1] = TagId("VALVE_B");
             drum.m_nTimeBase = 2;
             drum.m_stepCount[0] = {3, 0, 0, 0};
             drum.m_stepCount[1] = {3, 0, 0, 0};
             drum.m_stepOutputs[0][0] = 1;
             drum.m_stepOutputs[1][1] = 1;
         })},
        // 56, 57: the speed as four digits of text, and the text's number again.
        {LAD_KIND_NO_CONTACT, "MIXER", kStrPackKind,
         SampleSet<CLadDrawStrPack>([](CLadDrawStrPack& box) {
             box.m_nOutputTagId = TagId("SPEED_TEXT");
             box.m_nInputCount = 1;
             box.m_inputs[0].value = SampleTagOperand("SPEED");
             box.m_inputs[0].length = 4;
             box.m_inputs[0].digits = 4;
         })},
        {LAD_KIND_NO_CONTACT, "MIXER", kStrUnPackKind,
         SampleSet<CLadDrawStrUnPack>([](CLadDrawStrUnPack& box) {
             box.m_nInputTagId = TagId("SPEED_TEXT");
             box.m_nOutputCount = 1;
             box.m_outputs[0] = {TagId("SPEED_READ"), 4, UNSIGNED_INT_16};
         })},
        // 58: each finished mix adds a line with the speed to the file "MIXLOG".
        {LAD_KIND_NO_CONTACT, "MIXER", 70,
         SampleSet<CLadDrawDataLogToFile>([](CLadDrawDataLogToFile& box) {
             box.m_strFixedFileName = "MIXLOG";
             box.m_nLogType = 0;  // on MIX_DONE's rising edge
             box.m_nEventTagId = TagId("MIX_DONE");
             box.m_nStatusTagId = TagId("LOG_STATUS");
             box.m_nFileSizeTagId = TagId("LOG_SIZE");
             box.m_nLoggedTagCount = 1;
             box.m_loggedTags[0].tagId = TagId("SPEED");
         })},
        // 59: the panel's data log keeps the speed and the level of each pass.
        {LAD_KIND_NO_CONTACT, "MIX_DONE", 69,
         SampleSet<CLadDrawDataLog>([](CLadDrawDataLog& box) {
             box.m_nClearTagId = TagId("CLEAR_LOG");
             box.m_nStatusTagId = TagId("MIX_LOG_STATUS");
             box.m_nRecordsTagId = TagId("MIX_LOG_RECORDS");
             box.m_nMaxRecords = 100;
             box.m_nLoggedTagCount = 2;
             box.m_definition.m_tags.push_back(std::make_unique<CLadDataLogTag>(TagId("SPEED"), "Speed"));
             box.m_definition.m_tags.push_back(std::make_unique<CLadDataLogTag>(TagId("LEVEL"), "Level"));
         })},
        // 60-63: with PRINT on the printer's port is opened, the ticket sent and its reply
        // received; off, the port is closed.
        {LAD_KIND_NO_CONTACT, "PRINT", 50, {}},
        {LAD_KIND_NO_CONTACT, "PRINT", 51,
         SampleSet<CLadDrawSendRecPort>([](CLadDrawSendRecPort& box) {
             box.m_nTagId = {TagId("TICKET"), TagId("PRINT_CONTROL"), TagId("PRINT_COUNT")};
         })},
        {LAD_KIND_NO_CONTACT, "PRINT", 52,
         SampleSet<CLadDrawSendRecPort>([](CLadDrawSendRecPort& box) {
             box.m_nTagId = {TagId("PRINTER_REPLY"), TagId("REPLY_CONTROL"), TagId("REPLY_COUNT")};
         })},
        {LAD_KIND_NC_CONTACT, "PRINT", 53, {}},
        // 64: with POLL on, two holding registers of slave 1 from address 1.
        {LAD_KIND_NO_CONTACT, "POLL", 67,
         SampleSet<CLadDrawModbusMasterElements>([](CLadDrawModbusMasterElements& box) {
             box.m_operands = {SampleConstant(1), SampleConstant(3), SampleConstant(1), SampleConstant(2)};
             box.m_nPlcTagId = TagId("SUPPLY_LEVEL");
             box.m_nControlTagId = TagId("POLL_CONTROL");
             box.m_nErrorTagId = TagId("POLL_ERROR");
         })},
        // 65: the alarm's message on the marquee.
        {LAD_KIND_NO_CONTACT, "ALARM", 64,
         SampleSet<CLadDrawSendMarqueeElements>([](CLadDrawSendMarqueeElements& box) {
             box.m_source = SampleConstant(1);
             box.m_nStatusTagId = TagId("MARQUEE_STATUS");
         })},
        // 66: the dosing subroutine runs with the mixer (its number set by the caller).
        {LAD_KIND_NO_CONTACT, "MIXER", LAD_KIND_CALL_SUBROUTINE, none},
    };
}

/// Draws the rungs from the window's second rung on.
void DrawSampleRungs(SampleBuilder& b, const std::vector<SampleRung>& rungs, int32_t firstRung,
                     std::function<void(CDrawObjLad&)> callSetter = {})
{
    constexpr int32_t kCoil = 21;
    for (size_t i = 0; i < rungs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "rung " << firstRung + static_cast<int32_t>(i));
        const SampleRung& wanted = rungs[i];
        if (wanted.label[0] != '\0')
            b.Label(firstRung + static_cast<int32_t>(i), wanted.label);
        const int32_t row = b.RowOf(firstRung + static_cast<int32_t>(i));
        int32_t column = 3;
        if (wanted.contactKind != LAD_KIND_NONE) {
            b.Disc(wanted.contactKind, row, column, wanted.contactTag);
            column = 5;
        }
        if (wanted.kind != LAD_KIND_NONE) {
            // Outputs stand at the rung's end; Next stands alone in the first column.
            const bool output = wanted.kind == LAD_KIND_CALL_SUBROUTINE || wanted.kind == LAD_KIND_RETURN;
            CDrawObjLad* element =
                b.Place(wanted.kind, row, wanted.kind == LAD_KIND_NEXT ? 1 : output ? kCoil : column);
            ASSERT_NE(element, nullptr);
            if (wanted.set)
                wanted.set(*element);
            if (wanted.kind == LAD_KIND_CALL_SUBROUTINE && callSetter)
                callSetter(*element);
        }
        if (wanted.coilTag[0] != '\0')
            b.Disc(wanted.coilKind, row, kCoil, wanted.coilTag);
    }
}

TEST_F(SampleProjectTest, Generate)
{
    const char* target = std::getenv("LUM_MAKE_SAMPLE_PROJECT");
    if (target == nullptr)
        GTEST_SKIP() << "LUM_MAKE_SAMPLE_PROJECT names the folder the sample is written to";
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->SetSize(1200, 900);
    m_frame->Show();
    StartProject(kSampleName);
    SampleBuilder b(*m_frame);
    for (const SampleTagSpec& tag : kSampleTags)
        b.NewTag(tag.name, tag.dataType, tag.memberKind, tag.parameter, tag.characters);

    ASSERT_TRUE(m_frame->RouteCommand(33616));  // Main Logic...
    PumpUiEvents();
    ASSERT_NE(ActiveLadderView(*m_frame), nullptr);
    const std::vector<SampleRung> rungs = SampleMainLogic();
    b.MakeRungs(rungs.size() + 1);

    // 1. START or the running MIXER, and not STOP, keep MIXER running.
    const int32_t row = b.RowOf(1);
    CDrawObjLad* start = b.Disc(LAD_KIND_NO_CONTACT, row, 3, "START");
    b.Disc(LAD_KIND_NC_CONTACT, row, 6, "STOP");
    b.Disc(LAD_KIND_NO_COIL, row, 21, "MIXER");
    ASSERT_NE(start, nullptr);
    b.Parallel(*start);
    b.Disc(LAD_KIND_NO_CONTACT, row + 1, 3, "MIXER");

    const int32_t number = LadderLogic().AddNewSubroutine(kSubroutineName, false);
    ASSERT_GE(number, CLadderLogic::kFirstSubroutine);
    DrawSampleRungs(b, rungs, 2, [number](CDrawObjLad& call) {
        dynamic_cast<CLadDrawSubroutineElements&>(call).m_nSubroutineNumber = static_cast<uint32_t>(number);
    });

    // The subroutine: DOSE is 42 while it runs, then it returns.
    ASSERT_TRUE(LadderLogic().ShowLogic(number));
    PumpUiEvents();
    const std::vector<SampleRung> subroutine = {
        {LAD_KIND_NO_CONTACT, "MIXER", 27, SampleMove(42, "DOSE")},
        {LAD_KIND_NONE, "", LAD_KIND_RETURN, {}},
    };
    b.MakeRungs(subroutine.size());
    DrawSampleRungs(b, subroutine, 1);

    m_dialogs->Clear();
    ASSERT_TRUE(LadderLogic().VerifyAllScreens())
        << (GetCompileErrorRecords().empty() ? std::string("?") : GetCompileErrorRecords().front().message);
    SetProjectModified();
    ASSERT_TRUE(m_frame->RouteCommand(ID_SAVE_PROJECT));
    EXPECT_FALSE(m_app->m_bProjectModified);
    const std::string saved = g_strProjectFolder + kSampleFile;
    ASSERT_TRUE(fs::exists(saved));
    fs::create_directories(target);
    fs::copy_file(saved, fs::path(target) / kSampleFile, fs::copy_options::overwrite_existing);
}

// ---- the sample as a user opens and runs it ------------------------------------------------

/// The running simulator's view of the sample's tags, through the device protocol.
class SamplePlc {
public:
    explicit SamplePlc(CCommInterface& comm) : m_comm(comm) {}

    /// The tag's word (a discrete's state, a register's value); 0xDEAD when unread.
    uint16_t Read(const std::string& name)
    {
        const CTagList* tag = SampleTag(name);
        if (tag == nullptr || !tag->HasAddressBytes())
            return 0xDEAD;
        const uint8_t* a = tag->GetAddressBytes();
        std::vector<uint8_t> values;
        if (!m_comm.ReadTagValues(std::span<const uint8_t>(a, 3), values) || values.empty())
            return 0xDEAD;
        if (tag->m_nDataType == DISCRETE && a[0] == PLC_MEMORY_S)
            return values[0];
        return values.size() >= 2 ? static_cast<uint16_t>((values[0] << 8) | values[1]) : uint16_t{0xDEAD};
    }
    bool Write(const std::string& name, uint16_t value)
    {
        const CTagList* tag = SampleTag(name);
        if (tag == nullptr || !tag->HasAddressBytes())
            return false;
        const uint8_t* a = tag->GetAddressBytes();
        const uint8_t record[] = {a[0], a[1], a[2], static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        return m_comm.WriteTagValues(record);
    }
    /// The PLC's scan count, fault word and error code (SR6, SR8, SR9), for a failure's message.
    std::string Diagnosis()
    {
        const uint8_t words[] = {PLC_MEMORY_SR, 0, 5, PLC_MEMORY_SR, 0, 7, PLC_MEMORY_SR, 0, 8};
        std::vector<uint8_t> values;
        if (!m_comm.ReadTagValues(words, values) || values.size() < 6)
            return "no answer";
        return FormatString("scans %d, fault word %04X, error %d", (values[0] << 8) | values[1],
                            static_cast<unsigned>((values[2] << 8) | values[3]), (values[4] << 8) | values[5]);
    }
    /// Whether the tag comes to the value within five seconds of scans.
    bool Becomes(const std::string& name, uint16_t value)
    {
        for (int i = 0; i < 500; ++i) {
            if (Read(name) == value)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    CCommInterface& m_comm;
};

TEST_F(SampleProjectTest, OpensCompilesAndRunsInTheSimulator)
{
    // The build installs the sample beside the program; the start-up copies
    // it into the user's sample folder.
    const std::string installed = g_strProgramFolder + "SampleProjects/" + kSampleFile;
    ASSERT_TRUE(fs::exists(installed)) << installed;
    const std::string projects = m_app->CreateUserProjectFolder();
    ASSERT_FALSE(projects.empty());
    const std::string samples = projects + "SampleProjects/";
    ASSERT_TRUE(fs::exists(samples + kSampleFile));

    // Opened from there through the start-up dialog.
    g_strProjectFolder = samples;
    ASSERT_NE(CreateFrame(), nullptr);
    StartProject(kSampleName);
    EXPECT_EQ(NavigatorRoot(), kSampleFile);
    for (const char* name : {"START", "STOP", "MIXER", "T_MIX", "T_MIX.ACC", "T_MIX.PRE", "C_BATCH", "DOSE"})
        EXPECT_NE(SampleTag(name), nullptr) << name;
    ASSERT_EQ(LadderLogic().m_arrSubroutineNames, (std::vector<std::string>{kSubroutineName}));
    if (std::getenv("LUM_UI_SHOTS") != nullptr) {
        m_frame->SetSize(1200, 900);
        m_frame->Show();
        ASSERT_TRUE(m_frame->RouteCommand(33616));  // Main Logic...
        for (int i = 0; i < 25; ++i) {
            PumpUiEvents(2);
            wxMilliSleep(20);
        }
        plat::ui::testing::SaveWindowShot(*m_frame, "sample_main_logic");
    }

    // Every screen compiles without an error.
    m_dialogs->Clear();
    EXPECT_TRUE(LadderLogic().VerifyAllScreens())
        << (GetCompileErrorRecords().empty() ? std::string() : GetCompileErrorRecords().front().message);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "No errors found");

    // Written to a simulator on a free port and started.
    sim::SimulatorOptions options;
    options.editorPort = 0;
    options.modbusPort = 0;
    sim::SimulatorHost host(options, sim::FlashArea{});
    host.Start();
    ASSERT_GT(host.EditorPort(), 0);
    g_nComMode = COM_MODE_ETHERNET;
    m_app->m_ipAddress = {127, 0, 0, 1};
    m_app->m_nEthernetPort = host.EditorPort();
    {
        CCommInterface comm;
        comm.SerialComm().SetTimeoutOverride(3000);
        m_dialogs->Clear();
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        bool cleared = false;
        ASSERT_TRUE(comm.DownloadProject(nullptr, cleared, false));
        ASSERT_TRUE(comm.StartPlc());
        // The simulator starts running its empty program; the download asked to stop it.
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "PLC is running, do you want to stop it?");
        m_dialogs->Clear();
        SamplePlc plc(comm);

        // What the machine does, step by step: a tag written, or a tag that
        // comes to its value within the scans that follow.
        enum : uint8_t { kWrite, kBecomes };
        struct Step { uint8_t action; const char* tag; uint16_t value; };
        const Step steps[] = {
            // Stopped: the mixer is off, the subroutine has not run.
            {kBecomes, "STOPPED", 1}, {kBecomes, "MIXER", 0}, {kBecomes, "DOSE", 0},
            // A press of START: the mixer runs and holds itself over START's release.
            {kWrite, "START", 1}, {kBecomes, "MIXER", 1}, {kWrite, "START", 0}, {kBecomes, "START", 0},
            {kBecomes, "STOPPED", 0}, {kBecomes, "MIXER", 1},
            // The boxes: the recipe moved, the subroutine's dose, the speed command.
            {kBecomes, "RECIPE", 1234}, {kBecomes, "DOSE", 42}, {kBecomes, "SPEED_CMD", 25}, {kBecomes, "FAST", 0},
            {kWrite, "SPEED", 150}, {kBecomes, "FAST", 1}, {kBecomes, "SPEED_CMD", 175}, {kBecomes, "SPEED_X2", 300},
            {kWrite, "STATUS", 0x1234}, {kBecomes, "STATUS_LOW", 0x34}, {kBecomes, "STATUS_INV", 0xEDCB},
            {kBecomes, "SHIFTED", 0x340}, {kBecomes, "RECIPE_OK", 1},
            {kBecomes, "STATUS_OR", 0x12F4}, {kBecomes, "STATUS_XOR", 0x12CB}, {kBecomes, "STATUS_SHR", 0x0123},
            {kBecomes, "STATUS_ROL", 0x2341}, {kBecomes, "STATUS_ROR", 0x4123},
            {kBecomes, "SPEED_LESS", 100}, {kBecomes, "SPEED_DIV", 37}, {kBecomes, "SPEED_MOD", 2},
            {kBecomes, "SPEED_ABS", 150}, {kBecomes, "SPEED_32", 150}, {kBecomes, "ROOT", 0x4080},
            {kBecomes, "SPEED_NE", 1}, {kBecomes, "SPEED_LT", 0}, {kBecomes, "SPEED_GE", 1}, {kBecomes, "SPEED_LE", 0},
            {kBecomes, "ABOVE", 1}, {kBecomes, "AT", 0}, {kBecomes, "BELOW", 0},
            {kWrite, "TEMP", 500}, {kBecomes, "TEMP_PCT", 50}, {kBecomes, "TEMP_MAX", 500},
            {kBecomes, "RAMP_DONE", 1}, {kBecomes, "RAMP_OUT", 100},
            {kBecomes, "COPY", 500}, {kBecomes, "FILL", 7}, {kBecomes, "FILL.RES2", 7}, {kBecomes, "TABLE", 11},
            {kBecomes, "TABLE.RES2", 33}, {kBecomes, "SPEED_BCD", 0x0150}, {kBecomes, "TEMP_CURVE", 50},
            {kBecomes, "TEMP_HH", 0}, {kBecomes, "TEMP_L", 0}, {kBecomes, "FAULT", 0},
            {kWrite, "TEMP", 950}, {kBecomes, "TEMP_HH", 1}, {kBecomes, "TEMP_H", 1}, {kBecomes, "FAULT", 1},
            {kBecomes, "TEMP_CURVE", 95},
            // Passed over while mixing: the rung would have cleared it.
            {kBecomes, "LANDED", 1}, {kBecomes, "NOT_SKIPPED", 1},
            // STATUS 0x1234: bits 4-7 are 1, 1, 0, 0.
            {kBecomes, "BIT0", 1}, {kBecomes, "BIT1", 1}, {kBecomes, "BIT2", 0}, {kBecomes, "BIT3", 0},
            {kWrite, "NAME", 0x4142}, {kBecomes, "NAME_COPY", 0x4142}, {kBecomes, "NAME_SAME", 1},
            // The drum has stepped from valve A to valve B, its last step.
            {kBecomes, "DRUM_STEP", 1}, {kBecomes, "VALVE_B", 1}, {kBecomes, "VALVE_A", 0},
            // 150 packed as "0150" and unpacked again.
            {kBecomes, "SPEED_READ", 150},
            // The beacon flashes; the level window.
            {kBecomes, "BEACON", 1}, {kBecomes, "BEACON", 0},
            {kWrite, "LEVEL", 50}, {kBecomes, "LEVEL_OK", 1}, {kWrite, "LEVEL", 95}, {kBecomes, "LEVEL_OK", 0},
            // The timed mix ends after half a second and counts one batch of three.
            {kBecomes, "MIX_DONE", 1}, {kBecomes, "T_MIX.ACC", 5}, {kBecomes, "C_BATCH", 1},
            {kBecomes, "BATCH_FULL", 0}, {kBecomes, "ALARM", 0}, {kBecomes, "RAN", 0},
            // STOP ends the run; the mixer's falling edge marks that it ran.
            {kWrite, "STOP", 1}, {kBecomes, "MIXER", 0}, {kBecomes, "STOPPED", 1}, {kBecomes, "MIX_DONE", 0},
            {kBecomes, "RAN", 1},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.tag << " " << step.value);
            if (step.action == kWrite)
                ASSERT_TRUE(plc.Write(step.tag, step.value));
            else
                ASSERT_TRUE(plc.Becomes(step.tag, step.value)) << "now " << plc.Read(step.tag) << "; " << plc.Diagnosis();
        }
        // Every pass that ran the loop added three.
        const uint16_t loops = plc.Read("LOOPS");
        EXPECT_GT(loops, 0);
        EXPECT_EQ(loops % 3, 0) << loops;
    }
    host.Stop();
    // The finished mix was logged into the user's documents.
    const fs::path log = fs::path(plat::UserDocumentsFolder()) / "Halvexa" / "MIXLOG.csv";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::ReadWholeFile(log, bytes)) << log;
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("150"), std::string::npos) << text;
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

}  // namespace
