#pragma once
// Turns the stored image data of bitmap screen objects back into the plain
// panel bitmap bytes: run-length data is decoded here, packed data is handed
// to the outside compression library through two temporary files.
//
// Run-length form: the first byte is the escape byte E; then any byte other
// than E stands for itself; E, n (1-255) stands for n copies of a value byte V
// that follows when n >= 4, or of E itself when n < 4; E, 0, lo, hi stands for
// the 16-bit count N likewise.

#include <cstdint>

class CImageDataDecoder {
public:
    /// The output buffer the image records decode into.
    static constexpr uint32_t kOutputBufferSize = 1024000;

    void SetPacked(uint8_t packed) { m_bPacked = packed; }
    /// Decodes into output and returns the output count: the bytes the data
    /// decodes to, also those that did not fit (a result above capacity tells
    /// the caller the data did not fit; only capacity bytes are written).
    /// 0 when nothing was decoded. Truncated run-length data keeps what was
    /// decoded before the end.
    uint32_t Decode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t capacity);

    /// The next input byte; 0 with the input-exhausted flag set when none is left.
    uint8_t ReadByte();
    /// Stores the byte when there is room, else only counts it.
    void WriteByte(uint8_t value);

    [[nodiscard]] bool InputExhausted() const { return m_bInputExhausted != 0; }
    [[nodiscard]] bool OutputOverflow() const { return m_bOutputOverflow != 0; }

private:
    uint32_t DecodeRunLength();
    uint32_t DecodePacked(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t capacity);
    void WriteRun(uint32_t count, uint8_t value);

    uint8_t m_bPacked = 0;
    uint8_t m_escapeByte = 0;
    const uint8_t* m_pInput = nullptr;
    uint32_t m_nInputLeft = 0;
    int32_t m_bInputExhausted = 0;
    uint8_t* m_pOutput = nullptr;
    uint32_t m_nOutputCapacity = 0;
    uint32_t m_nOutputCount = 0;
    int32_t m_bOutputOverflow = 0;
};
