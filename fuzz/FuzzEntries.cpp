#include "fuzz/FuzzEntries.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppStrings.h"
#include "app/TarvoApp.h"
#include "app/project/UsbLoaderFiles.h"
#include "app/ui/ProgramLanguage.h"
#include "databases/DatabaseStrings.h"
#include "databases/MsgObjDBList.h"
#include "imagelib/MetaFile.h"
#include "imagelib/PictureDecoders.h"
#include "imagelib/QvBmpUtilities.h"
#include "imagelib/QvDIBUtilities.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderModelStrings.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/Rung.h"
#include "networks/EipConfiguration.h"
#include "networks/EipFirstVersion.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/MultiFrame.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/Settings.h"
#include "platform/base/StringTable.h"
#include "simulator/ModbusSlave.h"
#include "simulator/PlcRuntime.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "screens/model/ScreenFileIndex.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/TagsStrings.h"
#include "updater/QvupdateCore.h"

namespace lumfuzz {

namespace {

// What the program has in place before it reads anything: its texts, the
// loader, the application object, the project's tags and the element
// factory, with every message box answered at once and recorded.
struct FuzzProgram {
    FuzzProgram()
    {
        plat::StringTable::Instance().Clear();
        plat::StringTable::Instance().Register("app", AppStrings());
        RegisterTagsStrings();
        RegisterLadderModelStrings();
        RegisterLadderElementsStrings();
        RegisterDatabaseStrings();
        InstallProgramLoader(&loader);
        InstallTheApp(&app);
        InstallLadderElementFactory();
    }
    ~FuzzProgram()
    {
        InstallTheApp(nullptr);
        InstallProgramLoader(nullptr);
    }
    FuzzProgram(const FuzzProgram&) = delete;
    FuzzProgram& operator=(const FuzzProgram&) = delete;

    CProgramLoader loader{CProgramLoader::kLoaderType};
    CTarvoApp app;
    plat::DialogRecorder dialogs;
    CProjectTagList projectTags;
};

// The program state one input may leave behind is dropped before the next.
FuzzProgram& Program()
{
    static FuzzProgram program;
    program.dialogs.Clear();
    g_strPseudoCodeListing.clear();
    g_bRestrictedInstruction = 0;
    g_strRestrictedInstructionMessage.clear();
    return program;
}

// Readers that take a path read the bytes from a file of this process, in
// memory where the system offers it: a disk's stalls are no reader's hangs.
// The folder goes when the process ends.
struct FuzzScratchFolder {
    FuzzScratchFolder()
    {
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = base / ("lumfuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, error);
    }
    ~FuzzScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;
    std::filesystem::path path;
};

std::filesystem::path FuzzInputFile(std::span<const uint8_t> data, const char* name)
{
    static const FuzzScratchFolder folder;
    const std::filesystem::path path = folder.path / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

// What the editor does with a rung it has read: draw it and compile a copy.
void UseRung(const CRung& rung)
{
    plat::ImageCanvas canvas(64, 128);
    canvas.SetScaleMapping(32, 64, 0.05, -0.05);
    rung.Draw(canvas, nullptr, false);
    std::unique_ptr<CRung> copy = rung.Clone(0);
    std::string pseudoCode;
    CCompileErrorList errors;
    if (copy != nullptr)
        copy->Compile(pseudoCode, errors);
}

void FuzzLadderScreens(std::span<const uint8_t> data)
{
    Program();
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    while (file.Remaining() > 0) {
        CLadderScreen screen;
        if (!screen.ReadRecord(file, nullptr))
            return;
        for (const auto& rung : screen.m_rungs)
            UseRung(*rung);
    }
}

// A project file's screens: the index of its blocks, then each block's
// frames and check byte; the same bytes as an annotation file.
void FuzzScreenFile(std::span<const uint8_t> data)
{
    Program();
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    CScreenFileIndex index;
    (void)index.LoadScreens(file);
    for (const CScreenNameIDOffSet& screen : index.Screens())
        (void)index.CheckScreen(file, screen);
    plat::MemoryFile text(std::vector<uint8_t>(data.begin(), data.end()));
    CTextLineFile lines(text);
    (void)index.ReadAnnotationLines(lines);
}

void FuzzRungRecord(std::span<const uint8_t> data)
{
    Program();
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    CRung rung;
    if (rung.ReadRecord(file, nullptr))
        UseRung(rung);
}

void FuzzRungImage(std::span<const uint8_t> data)
{
    Program();
    // The first byte says how many rows the rungs above took.
    if (data.empty())
        return;
    const int32_t rowsAbove = data[0];
    CRung rung;
    if (!rung.DecodeFromPlc(data.subspan(1), 1, rowsAbove))
        return;
    UseRung(rung);
    std::vector<uint8_t> image;
    (void)rung.EncodeForPlc(image);
}

void FuzzTagDatabase(std::span<const uint8_t> data)
{
    Program();
    CTagListArray tags;
    (void)ReadTagDatabaseFile(FuzzInputFile(data, "tags.ptd").string(), tags);
}

// What the editor does with a message database it has read: shows and
// writes every message again.
void FuzzMessageDatabase(std::span<const uint8_t> data)
{
    Program();
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    CMsgObjDBListArray messages;
    (void)ReadPlcMessageDatabase(file, messages);
    for (const auto& entry : messages) {
        (void)entry->GetDisplayText(0, nullptr);
        (void)entry->GetMarqueeCodeText(true);
    }
    plat::MemoryFile again;
    (void)WritePlcMessageDatabase(again, messages);
}

void FuzzMemoryImage(std::span<const uint8_t> data)
{
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    CPlcMemoryImage image;
    image.Alloc();
    if (!image.Load(file))
        return;
    int32_t value = 0;
    image.GetValue(&value, 0, 5, 0);
}

// A Modbus request as the TCP server hands it on, and the same bytes arriving on the RTU side.
void FuzzModbusRequest(std::span<const uint8_t> data)
{
    static sim::MemoryTypeTable memory;
    std::array<uint8_t, sim::kModbusPduBytes> reply{};
    (void)sim::ProcessModbusRequest(data.first(std::min(data.size(), sim::kModbusPduBytes)), memory, reply);
    sim::RtuFrameCollector rtu;
    uint32_t now = 0;
    for (const uint8_t b : data)
        if (rtu.ReceiveRtuFrame(b, 1, now++, 1000))
            (void)sim::ProcessModbusRequest(rtu.Frame().first(rtu.Frame().size() - 2), memory, reply);
}

// The elements of one downloaded rung, scanned twice by the simulator.
void FuzzSimulatorScan(std::span<const uint8_t> data)
{
    static const FuzzScratchFolder documents;
    std::vector<uint8_t> program = {0, 8, 2, 0, 0, 4, 0, 0};  // the network record
    const size_t rung = program.size();
    program.insert(program.end(), {0, 0, 1, 0, 0, 4, 0, 0});
    program.insert(program.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(data.size(), 4000)));
    program.insert(program.end(), {2, 0});  // the end of the rung
    while (program.size() % 4 != 0)
        program.push_back(0);
    const size_t length = program.size() - rung;
    program[rung] = static_cast<uint8_t>(length >> 8);
    program[rung + 1] = static_cast<uint8_t>(length);
    program.insert(program.end(), {0, 4, 3, 0, 0, 4, 4, 0});
    uint32_t now = 0;
    sim::PlcRuntime runtime{sim::TickClock([&now] { return now; })};
    runtime.InitializePlc();
    runtime.State().dataLog.SetDocumentsFolder(documents.path.string());
    if (!runtime.State().store.SetRegion(sim::region::Program, program))
        return;
    runtime.State().store.RebuildBlockTable();
    for (int pass = 0; pass < 2; ++pass) {
        now += 1000;
        runtime.RunPass();
    }
}

void FuzzDeviceFrames(std::span<const uint8_t> data)
{
    devframe::FrameView view;
    if (devframe::ParseFrame(data, view) == devframe::FrameError::None) {
        (void)devframe::FrameChecksumOk(data.first(view.frameBytes));
        // As a reply to a multi-frame read of its own code.
        const devframe::MultiFrameLayout layout = devframe::LayoutForCommand(view.code, 0);
        for (const bool first : {true, false})
            (void)devframe::TakeReadPiece(layout, view.data, view.data.empty() ? 0 : view.data[0], first);
    }
    (void)devframe::CheckRequest(data, devframe::kDefaultStation);
    (void)devframe::CheckResponse(data, data);
    std::vector<std::span<const uint8_t>> frames;
    (void)devframe::SplitRecordedFrames(data, frames);
}

void FuzzDib(std::span<const uint8_t> data)
{
    HDIB dib = CQvDIBUtilities::DibLoadFromBytes(data);
    if (dib != nullptr) {
        plat::Image image;
        (void)CQvDIBUtilities::DibCopyToDdb(dib.get(), image);
    }
    plat::MemoryFile file(std::vector<uint8_t>(data.begin(), data.end()));
    (void)CQvDIBUtilities::ReadDIBFile(file);
}

void FuzzGifIcon(std::span<const uint8_t> data)
{
    plat::Image image;
    (void)glivet::DecodeGif(data, image, nullptr);
    (void)glivet::DecodeIcon(data, image, nullptr);
}

void FuzzMetafile(std::span<const uint8_t> data)
{
    CMetaFile metafile;
    if (!metafile.Read(data))
        return;
    plat::ImageCanvas canvas(64, 64);
    (void)metafile.Play(canvas, plat::Rect(0, 0, 64, 64));
}

void FuzzPanelCompression(std::span<const uint8_t> data)
{
    // Four bytes of geometry, then the stream.
    if (data.size() < 4)
        return;
    const uint32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    static constexpr uint8_t kDepths[] = {1, 4, 8, 16, 24, 32};
    const uint8_t depth = kDepths[data[2] % std::size(kDepths)];
    std::vector<uint8_t> output(size_t{CQvBmpUtilities::GetBmpPixelBufferWidth(width, depth)} * height +
                                (data[3] & 1));
    (void)CQvBmpUtilities::Decompress(data.subspan(4), output, height, width, depth);
}

void FuzzSettings(std::span<const uint8_t> data)
{
    plat::SettingsStore store;
    if (store.Load(FuzzInputFile(data, "registry.ini")))
        (void)store.SubKeys("");
}

void FuzzLanguageFile(std::span<const uint8_t> data)
{
    CLanguageResources resources;
    if (resources.Load(FuzzInputFile(data, "texts.lang")))
        (void)resources.String(1);
}

// The updater's start checks and its walk of the packet sections, with no
// device behind it. The input is sealed with its own length and checksum
// first, so that the reading goes on past the start checks.
void FuzzUpdaterPackage(std::span<const uint8_t> data)
{
    std::vector<uint8_t> bytes(data.begin(), data.end());
    if (bytes.size() >= 6) {
        const auto total = static_cast<uint32_t>(bytes.size());
        for (size_t i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(total >> (8 * i));
        const uint16_t crc = devframe::CalculateChecksum(1, std::span(bytes).first(bytes.size() - 2), 0);
        bytes[bytes.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
        bytes[bytes.size() - 1] = static_cast<uint8_t>(crc >> 8);
    }
    const plat::DialogRecorder quiet;
    framsey::CQvupdateCore core;
    core.SetPackagePath(FuzzInputFile(bytes, "update.pkg").string());
    (void)core.CheckPackage();
    if (!core.ReadOemInformation() || !core.ReadPackageDeviceType())
        return;
    core.m_comm.m_reportErrors = false;
    if (core.PackageHasFirmware())
        (void)core.SendFirmware(false);
    (void)core.SendProject();  // no port to open: the first packet sent ends it
}

// A PLC firmware file as the USB firmware file is made from it: its header
// readers, the image and, for an image of modest size, the scrambled file.
void FuzzSRecordFile(std::span<const uint8_t> data)
{
    const std::string path = FuzzInputFile(std::vector<uint8_t>(data.begin(), data.end()), "fw.hex_plc").string();
    (void)ReadFirmwareFileVersion(path);
    (void)ReadFirmwareType(path);
    const auto image = ReadSRecordImage(path, 0);
    if (image && image->image.size() <= (size_t{1} << 20))
        (void)ScrambleFirmware(image->image, UsbScramblerKey{});
}

// The EtherNet/IP setup file as a project open reads it, then what the
// program does with the setup: labels, sizes, checks, usage entries and the
// file written again.
void FuzzEipConfiguration(std::span<const uint8_t> data)
{
    Program();
    std::vector<CEIP_BlockHelper> blocks;
    ReadFirstVersionBlocks(data, blocks);
    CEIP_Configuration configuration;
    if (!configuration.ReadFileBytes(data))
        return;
    for (const auto& device : configuration.devices)
        for (const auto& connection : configuration.ConnectionsOf(device.get())) {
            CEIP_Device* owner = nullptr;
            (void)configuration.GetConnectionDisplayName(owner, connection.get());
            for (const auto& assembly : configuration.AssembliesOf(connection.get())) {
                (void)CEIP_Configuration::GetDirectionName(device->side == 0 ? 1 : 0, assembly->kind);
                (void)configuration.ValidateAssemblyData(assembly.get(), connection.get(), nullptr);
            }
        }
    CTagUsageList entries;
    configuration.AddTagUsageEntries(entries);
    const CEIP_Totals totals = configuration.CountTotals();
    if (CEIP_Configuration::CheckLimits(totals.connections, totals.assemblies, totals.fields).empty())
        (void)configuration.FileBytes();
}

constexpr FuzzTarget kFuzzTargets[] = {
    {"ptd", FuzzTagDatabase},
    {"lad_screens", FuzzLadderScreens},
    {"screen_file", FuzzScreenFile},
    {"rung_record", FuzzRungRecord},
    {"rung_image", FuzzRungImage},
    {"frames", FuzzDeviceFrames},
    {"dib", FuzzDib},
    {"gif_ico", FuzzGifIcon},
    {"metafile", FuzzMetafile},
    {"panel_compression", FuzzPanelCompression},
    {"ini", FuzzSettings},
    {"language", FuzzLanguageFile},
    {"mem", FuzzMemoryImage},
    {"modbus", FuzzModbusRequest},
    {"sim_scan", FuzzSimulatorScan},
    {"package", FuzzUpdaterPackage},
    {"qmx", FuzzMessageDatabase},
    {"eth", FuzzEipConfiguration},
    {"srecord", FuzzSRecordFile},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return kFuzzTargets; }

FuzzEntry FindFuzzEntry(std::string_view name)
{
    for (const FuzzTarget& target : kFuzzTargets)
        if (name == target.name)
            return target.entry;
    return nullptr;
}

}  // namespace lumfuzz
