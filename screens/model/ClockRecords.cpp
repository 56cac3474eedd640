/*
 * Reads and writes the analog and digital clock records on a byte stream. Each write emits the
 * shared lead with the record's stored size, then the frame style (and, for the digital clock, the
 * text style), then five single bytes. The matching read takes them back in the same order. For
 * the digital clock, the encode and decode helpers translate those bytes to and from the object's
 * display mode, 24-hour flag and seconds flag.
 */
#include "screens/model/ClockRecords.h"

#include "platform/base/File.h"

// The five trailing single bytes are the face, marker and hands colours, the seconds flag and the
// second-hand colour.
uint32_t CFQvAnalogClock::GetStoredSize() const { return kScreenFrameShortBytes + LeadBytes() + FrameStyle::kStoredSize + 5; }

bool CFQvAnalogClock::Write(plat::ByteStream& file)
{
    return WriteLead(file, GetStoredSize()) && m_frame.Write(file) &&
           WriteRecordBytes(file, {m_nFaceColor, m_nMarkerColor, m_nHandsColor, m_bShowSeconds, m_nSecondHandColor});
}

bool CFQvAnalogClock::Read(plat::ByteStream& file)
{
    if (!ReadLead(file) || !m_frame.Read(file) ||
        !ReadRecordBytes(file, {&m_nFaceColor, &m_nMarkerColor, &m_nHandsColor, &m_bShowSeconds, &m_nSecondHandColor}))
        return false;
    // Any nonzero stored byte counts as shown, and it is normalised so the record holds only 0 or
    // 1.
    m_bShowSeconds = m_bShowSeconds != 0 ? 1 : 0;
    return true;
}

uint8_t TimeFormatCode(bool hours24, bool showSeconds)
{
    // Example: 12-hour with no seconds gives 2 + 1 = 3, and 24-hour with seconds gives 0 + 0 = 0.
    return static_cast<uint8_t>((hours24 ? 0 : 2) + (showSeconds ? 0 : 1));
}

uint32_t CFQvDigitalClock::GetStoredSize() const
{
    return kScreenFrameShortBytes + LeadBytes() + FrameStyle::kStoredSize + TextStyle::kStoredSize + 5;
}

bool CFQvDigitalClock::Write(plat::ByteStream& file) { return WriteDigitalClockRecord(file, *this); }

bool CFQvDigitalClock::Read(plat::ByteStream& file) { return ReadDigitalClockRecord(file, *this); }

void EncodeDigitalClockRecord(int32_t displayMode, uint8_t hours24, uint8_t showSeconds, CFQvDigitalClock& record)
{
    // A mode outside 0-2 clears both show bytes. The date format byte is not touched here.
    record.m_bShowDate = displayMode == 0 || displayMode == 2 ? 1 : 0;
    record.m_bShowTime = displayMode == 1 || displayMode == 2 ? 1 : 0;
    record.m_nTimeFormat = TimeFormatCode(hours24 != 0, showSeconds != 0);
    record.m_bShowSeconds = showSeconds != 0 ? 1 : 0;
}

void DecodeDigitalClockRecord(const CFQvDigitalClock& record, int32_t& displayMode, uint8_t& hours24,
                              uint8_t& showSeconds)
{
    // Only a byte of exactly 1 counts as set, so a stored 2 leaves displayMode as it was.
    const bool date = record.m_bShowDate == 1, time = record.m_bShowTime == 1;
    if (date || time)
        displayMode = date && time ? 2 : (date ? 0 : 1);
    if (record.m_nTimeFormat <= 3)
        hours24 = record.m_nTimeFormat <= 1 ? 1 : 0;
    showSeconds = record.m_bShowSeconds != 0 ? 1 : 0;
}

bool WriteDigitalClockRecord(plat::ByteStream& file, CFQvDigitalClock& record)
{
    return record.WriteLead(file, record.GetStoredSize()) && record.m_frame.Write(file) &&
           record.m_textStyle.Write(file) &&
           WriteRecordBytes(file, {record.m_bShowDate, record.m_nDateFormat, record.m_bShowTime, record.m_nTimeFormat,
                                   record.m_bShowSeconds});
}

bool ReadDigitalClockRecord(plat::ByteStream& file, CFQvDigitalClock& record)
{
    return record.ReadLead(file) && record.m_frame.Read(file) && record.m_textStyle.Read(file) &&
           ReadRecordBytes(file, {&record.m_bShowDate, &record.m_nDateFormat, &record.m_bShowTime,
                                  &record.m_nTimeFormat, &record.m_bShowSeconds});
}
