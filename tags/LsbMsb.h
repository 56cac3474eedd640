#pragma once
// Byte-order value fields: every 16-bit and 32-bit number of a binary record
// goes through one of these, so that the stored byte order is fixed by the
// record, not by the machine.

#include <cstdint>
#include <span>

namespace plat {
class ByteStream;
}

/// A 16-bit field whose byte order is chosen once, at construction.
class CLsbMsb {
public:
    static constexpr uint8_t HighByteFirst = 0;
    static constexpr uint8_t LowByteFirst = 1;

    /// order: nonzero writes and reads the low byte first, 0 the high byte first.
    explicit CLsbMsb(uint8_t order = LowByteFirst) : m_order(order) {}
    CLsbMsb(uint8_t order, int32_t value) : m_order(order) { SetValue(value); }
    virtual ~CLsbMsb() = default;

    /// Keeps bits 0-15; returns the argument unchanged.
    int32_t SetValue(int32_t value)
    {
        m_low = static_cast<uint8_t>(value & 0xFF);
        m_high = static_cast<uint8_t>((value >> 8) & 0xFF);
        return value;
    }
    /// Zero-extended: 0-65535.
    [[nodiscard]] uint16_t GetValue() const { return static_cast<uint16_t>(m_low | (m_high << 8)); }
    [[nodiscard]] uint16_t GetSwappedValue() const { return static_cast<uint16_t>((m_low << 8) | m_high); }
    /// The value taken as a signed 16-bit number (the field itself keeps no sign).
    [[nodiscard]] int16_t GetSignedValue() const { return static_cast<int16_t>(GetValue()); }

    [[nodiscard]] uint8_t GetLowByte() const { return m_low; }
    [[nodiscard]] uint8_t GetHighByte() const { return m_high; }
    void SetLowByte(uint8_t value) { m_low = value; }
    void SetHighByte(uint8_t value) { m_high = value; }
    [[nodiscard]] bool IsLowByteFirst() const { return m_order != 0; }

    /// Reads two bytes in the field's order. Returns the count of bytes read:
    /// 2 when complete, less at the end of the file (a byte not read is 0 and
    /// the stream reports the short read), 0 for a null file.
    int ReadFromFile(plat::ByteStream* file);
    /// Writes two bytes in the field's order. Returns 2, or the count written
    /// before the stream refused, 0 for a null file.
    int WriteToFile(plat::ByteStream* file) const;

    /// Reference forms for record codecs: true when both bytes went through.
    [[nodiscard]] bool Read(plat::ByteStream& file) { return ReadFromFile(&file) == 2; }
    [[nodiscard]] bool Write(plat::ByteStream& file) const { return WriteToFile(&file) == 2; }

    /// The two bytes in stored order, to or from a buffer of at least 2 bytes.
    void StoreTo(std::span<uint8_t> bytes) const
    {
        bytes[0] = IsLowByteFirst() ? m_low : m_high;
        bytes[1] = IsLowByteFirst() ? m_high : m_low;
    }
    void LoadFrom(std::span<const uint8_t> bytes)
    {
        m_low = IsLowByteFirst() ? bytes[0] : bytes[1];
        m_high = IsLowByteFirst() ? bytes[1] : bytes[0];
    }

    /// One-line forms: a 16-bit number written or read in the given order.
    [[nodiscard]] static bool WriteValue(plat::ByteStream& file, int32_t value, uint8_t order = LowByteFirst)
    {
        return CLsbMsb(order, value).Write(file);
    }
    [[nodiscard]] static bool ReadValue(plat::ByteStream& file, uint16_t& value, uint8_t order = LowByteFirst)
    {
        CLsbMsb field(order);
        const bool ok = field.Read(file);
        value = field.GetValue();
        return ok;
    }

private:
    uint8_t m_order;
    uint8_t m_low = 0;
    uint8_t m_high = 0;
};

/// A 32-bit field, always least significant byte first.
class CLsbMsbFourBytes {
public:
    CLsbMsbFourBytes() = default;
    explicit CLsbMsbFourBytes(uint32_t value) { SetValue(value); }
    virtual ~CLsbMsbFourBytes() = default;

    void SetValue(uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            m_bytes[k] = static_cast<uint8_t>(value >> (8 * k));
    }
    [[nodiscard]] uint32_t GetValue() const
    {
        return static_cast<uint32_t>(m_bytes[0]) | (static_cast<uint32_t>(m_bytes[1]) << 8) |
               (static_cast<uint32_t>(m_bytes[2]) << 16) | (static_cast<uint32_t>(m_bytes[3]) << 24);
    }
    [[nodiscard]] int32_t GetSignedValue() const { return static_cast<int32_t>(GetValue()); }

    [[nodiscard]] uint8_t GetByte(int index) const { return m_bytes[index]; }
    void SetByte(int index, uint8_t value) { m_bytes[index] = value; }

    /// Reads bytes 0-3 one by one. Returns the count read: 4 when complete,
    /// less at the end of the file (bytes not read keep their content and the
    /// stream reports the short read), 0 for a null file.
    int ReadFromFile(plat::ByteStream* file);
    /// Writes bytes 0-3. Returns 4, or the count written before the stream refused, 0 for a null file.
    int WriteToFile(plat::ByteStream* file) const;

    [[nodiscard]] bool Read(plat::ByteStream& file) { return ReadFromFile(&file) == 4; }
    [[nodiscard]] bool Write(plat::ByteStream& file) const { return WriteToFile(&file) == 4; }

    // Inline, so that a value loaded and read at once is not stored byte by byte first.
    void StoreTo(std::span<uint8_t> bytes) const
    {
        for (int k = 0; k < 4; ++k)
            bytes[k] = m_bytes[k];
    }
    void LoadFrom(std::span<const uint8_t> bytes)
    {
        for (int k = 0; k < 4; ++k)
            m_bytes[k] = bytes[k];
    }

    [[nodiscard]] static bool WriteValue(plat::ByteStream& file, uint32_t value)
    {
        return CLsbMsbFourBytes(value).Write(file);
    }
    [[nodiscard]] static bool ReadValue(plat::ByteStream& file, uint32_t& value)
    {
        CLsbMsbFourBytes field;
        const bool ok = field.Read(file);
        value = field.GetValue();
        return ok;
    }

private:
    uint8_t m_bytes[4] = {0, 0, 0, 0};
};
