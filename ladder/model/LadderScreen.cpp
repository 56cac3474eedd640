#include "ladder/model/LadderScreen.h"

#include <array>

#include "app/TarvoApp.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderHosts.h"
#include "platform/base/File.h"

namespace {

constexpr const char* kInterruptName = "Interrupt Logic";

// Reads one record into a scratch screen just to find where it ends.
bool SkipRecord(plat::ByteStream& file, uint8_t& number)
{
    CLadderScreen scratch;
    if (!scratch.ReadRecord(file, nullptr))
        return false;
    number = scratch.m_nScreenNumber;
    return true;
}

}  // namespace

CLadderScreen::CLadderScreen() = default;

CLadderScreen::~CLadderScreen()
{
    m_compileErrors.clear();
    DeleteRungs();
}

void CLadderScreen::DeleteRungs()
{
    m_selectedRungs.clear();
    m_rungs.clear();
}

std::string CLadderScreen::GetTitle(std::string& title) const
{
    if (m_nScreenNumber == SCREEN_MAIN_LOGIC)
        title = "Main Logic";
    else if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC)
        title = kInterruptName;
    else
        title = "Subroutine Logic - " + m_strName;
    return title;
}

bool CLadderScreen::WriteRecord(plat::ByteStream& file)
{
    const auto height = static_cast<uint32_t>(m_nExtraHeight);
    const auto count = static_cast<uint16_t>(m_rungs.size());
    const std::array<uint8_t, kRecordHeaderSize> header{
        m_nFormat,
        m_nScreenNumber,
        static_cast<uint8_t>(m_nStored != 0 ? 1 : 0),
        static_cast<uint8_t>(m_bLabelsShown != 0 ? 1 : 0),
        static_cast<uint8_t>(height),
        static_cast<uint8_t>(height >> 8),
        static_cast<uint8_t>(height >> 16),
        static_cast<uint8_t>(height >> 24),
        static_cast<uint8_t>(count),
        static_cast<uint8_t>(count >> 8),
    };
    if (!file.Write(header.data(), header.size()))
        return false;
    for (auto& rung : m_rungs) {
        if (!rung->WriteRecord(file))
            return false;
    }
    if (m_nScreenNumber == SCREEN_MAIN_LOGIC)
        return true;
    if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC)
        m_strName = kInterruptName;
    return file.Write(m_strName.c_str(), m_strName.size() + 1);
}

bool CLadderScreen::ReadRecord(plat::ByteStream& file, CLadderDocBase* document)
{
    DeleteRungs();
    std::array<uint8_t, kRecordHeaderSize> header{};
    if (!file.Read(header.data(), header.size()))
        return false;
    m_nFormat = header[0];
    m_nScreenNumber = header[1];
    m_nStored = header[2] != 0 ? 1 : 0;
    m_bLabelsShown = header[3] != 0 ? 1 : 0;
    m_nExtraHeight = static_cast<int32_t>(uint32_t{header[4]} | uint32_t{header[5]} << 8 |
                                          uint32_t{header[6]} << 16 | uint32_t{header[7]} << 24);
    const unsigned count = header[8] | unsigned{header[9]} << 8;
    for (unsigned i = 0; i < count; ++i) {
        auto rung = std::make_unique<CRung>();
        if (!rung->ReadRecord(file, document))
            return false;
        m_rungs.push_back(std::move(rung));
    }
    if (m_nScreenNumber != SCREEN_MAIN_LOGIC) {
        m_strName.clear();
        uint8_t byte = 0;
        // A name without its 0 byte ends at the end of the file.
        while (file.Remaining() > 0 && file.ReadByte(byte) && byte != 0)
            m_strName.push_back(static_cast<char>(byte));
    }
    return true;
}

bool CLadderScreen::SeekToScreen(plat::ByteStream& file)
{
    while (file.Remaining() > 0) {
        const uint64_t start = file.Tell();
        uint8_t number = 0;
        if (!SkipRecord(file, number))
            return false;
        if (number == m_nScreenNumber)
            return file.Seek(start);
    }
    return false;
}

bool CLadderScreen::Load(const std::filesystem::path& path, CLadderDocBase* document)
{
    m_pDocument = document;
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read) || file.Length() == 0)
        return false;
    if (!SeekToScreen(file) || !ReadRecord(file, document))
        return false;
    if (document != nullptr)
        document->SetLadderModified(false);
    return true;
}

bool CLadderScreen::LoadInterruptLogic(const std::filesystem::path& path, CLadderDocBase* document)
{
    m_nScreenNumber = SCREEN_INTERRUPT_LOGIC;
    return Load(path, document);
}

bool CLadderScreen::Save(const std::filesystem::path& path)
{
    // Records in front of this one are kept as they are, the record of the
    // same number is dropped and those behind follow this one unchanged.
    std::vector<uint8_t> old;
    if (std::filesystem::exists(path) && !plat::ReadWholeFile(path, old))
        return false;
    plat::MemoryFile existing(old);
    uint64_t insertAt = existing.Length();
    uint64_t tailAt = existing.Length();
    while (existing.Remaining() > 0) {
        const uint64_t start = existing.Tell();
        uint8_t number = 0;
        if (!SkipRecord(existing, number))
            return false;  // an unreadable file is not overwritten
        if (number >= m_nScreenNumber) {
            insertAt = start;
            tailAt = number == m_nScreenNumber ? existing.Tell() : start;
            break;
        }
    }

    plat::AtomicFileWriter writer(path);
    if (!writer.Open()) {
        theApp().AppMessageBox("Unable to create ladder elements file!", plat::MB_ICONERROR);
        return false;
    }
    plat::File& out = writer.Stream();
    if (insertAt > 0 && !out.Write(old.data(), insertAt))
        return false;
    if (!WriteRecord(out))
        return false;
    if (tailAt < old.size() && !out.Write(old.data() + tailAt, old.size() - tailAt))
        return false;
    if (!writer.Commit())
        return false;
    if (m_pDocument != nullptr)
        m_pDocument->SetLadderModified(false);
    return true;
}

size_t CLadderScreen::EncodeHeaderForPlc(std::vector<uint8_t>& buffer) const
{
    std::string name;
    if (m_nScreenNumber == SCREEN_INTERRUPT_LOGIC)
        name = kInterruptName;
    else if (m_nScreenNumber != SCREEN_MAIN_LOGIC)
        name = m_strName;
    const size_t nameLength = name.size() + 1;
    const size_t padding = (4 - (nameLength + 13) % 4) % 4;
    const size_t total = nameLength + 13 + padding;
    auto put16 = [&buffer](size_t value) {
        buffer.push_back(static_cast<uint8_t>(value >> 8));
        buffer.push_back(static_cast<uint8_t>(value));
    };
    buffer.clear();
    put16(total);
    buffer.push_back(2);
    buffer.push_back(1);
    put16(padding + nameLength + 9);
    put16(nameLength);
    buffer.insert(buffer.end(), name.begin(), name.end());
    buffer.push_back(0);
    put16(1);
    buffer.push_back(0);
    buffer.insert(buffer.end(), padding, 0);
    uint16_t sum = 0;
    for (const uint8_t byte : buffer)
        sum = static_cast<uint16_t>(sum + byte);
    put16(sum);
    return total;
}

bool ReadInterruptScreen(CLadderScreen& screen, const std::filesystem::path& path)
{
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read))
        return false;
    while (file.Remaining() > 0) {
        if (!screen.ReadRecord(file, nullptr))
            return false;
        if (screen.IsInterrupt())
            return true;
    }
    return false;
}
