#pragma once
// The file records of the two clock kinds. Both start with the common header
// and the object label (CFQvButtonBase); Write() emits the frame from
// GetStoredSize(), Read() takes the body after the frame.
//
// Analog clock, kind 25:  header (12), label, frame (4), face colour,
//                         marker colour, hands colour, show-seconds flag,
//                         second-hand colour
// Digital clock, kind 26: header (12), label, frame (4), text style (3),
//                         show date, date format - 1 (0-3), show time,
//                         time format code, show-seconds flag
//
// Time format code (shared with the line graph): 0 seconds and 24-hour,
// 1 no seconds and 24-hour, 2 seconds and 12-hour, 3 no seconds and 12-hour.
//
// FillFrom/ApplyTo are defined with the object kinds (screens/objects),
// which sit above this library.

#include <cstdint>

#include "screens/model/ButtonRecords.h"

class CDrawAnalogClock;
class CDrawDigitalClock;

class CFQvAnalogClock : public CFQvButtonBase {
public:
    CFQvAnalogClock() : CFQvButtonBase(25, "ANALOG") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    void FillFrom(const CDrawAnalogClock& clock, CRecordOrigin origin);
    void ApplyTo(CDrawAnalogClock& clock, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    FrameStyle m_frame;
    uint8_t m_nFaceColor = 0;
    uint8_t m_nMarkerColor = 0;
    uint8_t m_nHandsColor = 0;
    uint8_t m_bShowSeconds = 1;
    uint8_t m_nSecondHandColor = 0;
};

/// The time format code of a 24-hour flag and a seconds flag.
[[nodiscard]] uint8_t TimeFormatCode(bool hours24, bool showSeconds);

class CFQvDigitalClock : public CFQvButtonBase {
public:
    CFQvDigitalClock() : CFQvButtonBase(26, "DIGITAL") {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    void FillFrom(const CDrawDigitalClock& clock, CRecordOrigin origin);
    void ApplyTo(CDrawDigitalClock& clock, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file);
    bool Read(plat::ByteStream& file);

    FrameStyle m_frame;
    TextStyle m_textStyle{1, 1};
    uint8_t m_bShowDate = 0;
    uint8_t m_nDateFormat = 0;  ///< the object's date format - 1
    uint8_t m_bShowTime = 1;
    uint8_t m_nTimeFormat = 0;
    uint8_t m_bShowSeconds = 1;
};

/// The record's display bytes from the object's display mode (0 date,
/// 1 time, 2 both), 24-hour and seconds flags, and back. Decoding keeps
/// the object's mode when neither show byte is set, and its 24-hour flag
/// for a time format code above 3 (the writer stores neither).
void EncodeDigitalClockRecord(int32_t displayMode, uint8_t hours24, uint8_t showSeconds, CFQvDigitalClock& record);
void DecodeDigitalClockRecord(const CFQvDigitalClock& record, int32_t& displayMode, uint8_t& hours24,
                              uint8_t& showSeconds);
bool WriteDigitalClockRecord(plat::ByteStream& file, CFQvDigitalClock& record);
bool ReadDigitalClockRecord(plat::ByteStream& file, CFQvDigitalClock& record);
