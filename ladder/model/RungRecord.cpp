// The rung record of the ladder elements file: geometry and flags, comment
// and label, the compiled code and the rows. Numbers are low byte first.

#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderHosts.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/LsbMsb.h"

namespace {

constexpr size_t kRungHeaderSize = 26;

int32_t HalfHeight(const CLadderDocBase* document) { return (document ? document->PageHeight() : kLadderPageHeight) / 2; }

void Put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) { return Get16(at) | (static_cast<uint32_t>(Get16(at + 2)) << 16); }

bool WriteText(plat::ByteStream& file, const std::string& text)
{
    return file.Write(text.c_str(), text.size() + 1);  // with its 0
}

bool ReadText(plat::ByteStream& file, std::string& text) { return plat::ReadZeroEndedBytes(file, text); }

// The rows and the y band of a rung record, as stored.
struct RungStoredBand {
    int32_t firstRow;
    int32_t lastRow;
    uint32_t top;     ///< down from the page top
    uint32_t bottom;
};

// Whether the stored rows and band make a rung the editor can hold: page rows
// from 1 down to the deepest page, at most the element rows plus the header
// rows shown, the band as high as those rows at most, and header rows no
// more than the rung's texts need.
bool RungBandFits(const RungStoredBand& band, const CRung& rung)
{
    // No comment takes fewer rows than none, so a count within those needs no wrapping.
    static const int32_t fewestHeaderRows = RungHeaderRowsFor({});
    if ((rung.m_nHeaderRowCount > fewestHeaderRows && rung.m_nHeaderRowCount > RungHeaderRowsFor(rung.m_strComment)) ||
        rung.m_nHeaderRowsShown > rung.m_nHeaderRowCount)
        return false;
    const int64_t rows = int64_t{band.lastRow} - band.firstRow + 1;
    if (band.firstRow < 1 || rows < 1 || rows > int64_t{kLadderMaxRungRows} + rung.m_nHeaderRowsShown ||
        band.lastRow > kLadderMaxStoredDepth / kLadderCellSize)
        return false;
    const int64_t top = band.top, bottom = band.bottom;
    return top < bottom && bottom <= kLadderMaxStoredDepth && bottom - top <= rows * kLadderCellSize;
}

}  // namespace

bool WriteRowEndMarker(plat::ByteStream& file)
{
    static constexpr uint8_t kRowEnd[3] = {0x03, 0x00, '-'};
    return file.Write(kRowEnd, sizeof kRowEnd);
}

bool CRung::WriteRecord(plat::ByteStream& file)
{
    const int32_t half = HalfHeight(m_pDocument);
    uint8_t header[kRungHeaderSize] = {};
    header[0] = m_bChanged ? 1 : 0;
    header[1] = m_bBoundaryShown ? 1 : 0;
    Put16(header + 2, static_cast<uint32_t>(m_nHeaderRowsShown));
    Put16(header + 4, static_cast<uint32_t>(m_nHeaderRowCount));
    Put16(header + 6, static_cast<uint32_t>(m_nRungNumber));
    Put32(header + 8, static_cast<uint32_t>(m_nFirstRow));
    Put32(header + 12, static_cast<uint32_t>(m_nLastRow));
    Put16(header + 16, static_cast<uint32_t>(m_nColumnCount));
    Put32(header + 18, static_cast<uint32_t>(half - m_nTop));
    Put32(header + 22, static_cast<uint32_t>(half - m_nBottom));
    if (!file.Write(header, sizeof header) || !WriteText(file, m_strComment) || !WriteText(file, m_strLabel) ||
        !CLsbMsbFourBytes::WriteValue(file, static_cast<uint32_t>(m_code.size())))
        return false;
    if (!m_code.empty() && !file.Write(m_code.data(), m_code.size()))
        return false;
    if (!CLsbMsb::WriteValue(file, static_cast<int32_t>(m_rows.size())))
        return false;
    for (const auto& row : m_rows)
        if (!row->WriteElements(file, m_bRemapOnWrite))
            return false;
    return true;
}

bool CRung::ReadRecord(plat::ByteStream& file, CLadderDocBase* document)
{
    m_pDocument = document;
    uint8_t header[kRungHeaderSize];
    if (!file.Read(header, sizeof header))
        return false;
    const int32_t half = HalfHeight(document);
    m_bChanged = header[0] != 0;
    m_bBoundaryShown = header[1] != 0;
    m_nHeaderRowsShown = Get16(header + 2);
    m_nHeaderRowCount = Get16(header + 4);
    m_nRungNumber = Get16(header + 6);
    m_nColumnCount = Get16(header + 16);
    const RungStoredBand band{static_cast<int32_t>(Get32(header + 8)), static_cast<int32_t>(Get32(header + 12)),
                              Get32(header + 18), Get32(header + 22)};
    uint32_t codeLength = 0;
    if (!ReadText(file, m_strComment) || !ReadText(file, m_strLabel) || !CLsbMsbFourBytes::ReadValue(file, codeLength))
        return false;
    if (!RungBandFits(band, *this) || m_nColumnCount > PageWidth() / kLadderCellSize)
        return false;
    // Inside those bounds every value fits 32 bits.
    m_nFirstRow = band.firstRow;
    m_nLastRow = band.lastRow;
    m_nTop = half - static_cast<int32_t>(band.top);
    m_nBottom = half - static_cast<int32_t>(band.bottom);
    // A broken length must not make us allocate more than the file holds.
    if (codeLength > file.Length() - file.Tell())
        return false;
    // Read in place behind any code the rung holds; a short read takes it back.
    const size_t held = m_code.size();
    m_code.resize(held + codeLength);
    if (!file.Read(m_code.data() + held, codeLength)) {
        m_code.resize(held);
        return false;
    }
    if (!IsStoredCodeSound(std::span<const uint8_t>(m_code).subspan(held))) {
        // Code that would send the PLC broken records is compiled afresh instead.
        m_code.clear();
        m_bChanged = true;
    }
    uint16_t rowCount = 0;
    if (!CLsbMsb::ReadValue(file, rowCount) || rowCount > kLadderMaxRungRows)
        return false;
    DeleteRowList(m_rows);
    m_rows.reserve(rowCount);
    for (int32_t i = 1; i <= rowCount; ++i) {
        auto row = std::make_unique<CRowRung>(i);
        row->m_pRung = this;
        if (!row->ReadElements(file, document)) {
            std::vector<std::unique_ptr<CRowRung>> failed;
            failed.push_back(std::move(row));
            DeleteRowList(failed);
            return false;
        }
        m_rows.push_back(std::move(row));
    }
    return true;
}
