/*
 * Reads the package through plat::File and turns any read or seek beyond Length() into a sticky
 * m_failed flag. Once the flag is set, ReadByte returns 0 and Read returns false without touching
 * the file. Callers and the little-endian readers can therefore read a whole header and test
 * Failed() once. Open clears the flag.
 */
#include "updater/PackageFile.h"

namespace framsey {

bool CPackageFile::Open(const std::string& path)
{
    m_failed = false;
    return m_file.Open(path, plat::File::Mode::Read);
}

uint8_t CPackageFile::ReadByte()
{
    uint8_t value = 0;
    if (m_failed || Tell() >= Length() || !m_file.ReadByte(value)) {
        m_failed = true;
        return 0;
    }
    return value;
}

bool CPackageFile::Read(std::vector<uint8_t>& out, size_t count)
{
    out.assign(count, 0);
    if (m_failed || count > Length() - std::min(Tell(), Length()) || !m_file.Read(out.data(), count)) {
        m_failed = true;
        return false;
    }
    return true;
}

void CPackageFile::SeekTo(uint64_t position)
{
    if (position > Length() || !m_file.Seek(position))
        m_failed = true;
}

uint16_t CLsbMsb::Read(CPackageFile& file)
{
    const uint16_t low = file.ReadByte();
    const uint16_t high = file.ReadByte();
    return static_cast<uint16_t>(low | (high << 8));
}

uint32_t CLsbMsbFourBytes::Read(CPackageFile& file)
{
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<uint32_t>(file.ReadByte()) << shift;
    return value;
}

}  // namespace framsey
