/*
 * Restores plain bytes from stored image data. Decode resets the input and output cursors and both
 * flags, then takes the packed path when the packed flag is set and the run-length path otherwise.
 * Run-length decoding pulls bytes through ReadByte, which raises a flag instead of failing, and
 * emits them through WriteByte, which keeps counting past capacity. Packed data makes a round trip
 * through two temporary files, which are removed on every exit.
 */
#include "app/project/ImageDataDecoder.h"

#include <filesystem>
#include <system_error>

#include "imagelib/QvMetaUtility.h"
#include "outside/compression/QvCompression.h"
#include "platform/base/File.h"

namespace {

// An empty path is skipped, and the error_code overload keeps a missing file from throwing.
void RemoveDecoderTempFile(const std::string& path)
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove(path, ignored);
}

}  // namespace

uint8_t CImageDataDecoder::ReadByte()
{
    if (m_nInputLeft == 0 || m_pInput == nullptr) {
        // Because 0 is also a valid data byte, callers must check InputExhausted after each read.
        m_bInputExhausted = 1;
        return 0;
    }
    --m_nInputLeft;
    return *m_pInput++;
}

void CImageDataDecoder::WriteByte(uint8_t value)
{
    if (m_nOutputCount < m_nOutputCapacity && m_pOutput != nullptr)
        m_pOutput[m_nOutputCount] = value;
    else
        m_bOutputOverflow = 1;
    // The count advances even when the byte is not stored, so the result reports the full decoded
    // size.
    ++m_nOutputCount;
}

void CImageDataDecoder::WriteRun(uint32_t count, uint8_t value)
{
    for (uint32_t k = 0; k < count; ++k)
        WriteByte(value);
}

uint32_t CImageDataDecoder::Decode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t capacity)
{
    m_nOutputCount = 0;
    m_pInput = input;
    // Null input is treated as empty; null output gives capacity 0, so every byte is only counted.
    m_nInputLeft = input ? inputLength : 0;
    m_pOutput = output;
    m_nOutputCapacity = output ? capacity : 0;
    m_bInputExhausted = 0;
    m_bOutputOverflow = 0;
    if (m_bPacked != 0)
        return DecodePacked(input, inputLength, output, capacity);
    return DecodeRunLength();
}

uint32_t CImageDataDecoder::DecodeRunLength()
{
    // Example: FF 41 FF 05 20 yields 41 and then five 20 bytes, so the result is 6.
    m_escapeByte = ReadByte();
    if (InputExhausted())
        return 0;
    uint8_t value = ReadByte();
    if (InputExhausted())
        return 0;
    while (!InputExhausted()) {
        if (value != m_escapeByte) {
            WriteByte(value);
        } else {
            uint32_t count = ReadByte();
            if (InputExhausted())
                break;
            // A count of 0 means a 16-bit little-endian count follows; lo 00, hi 01 gives 256.
            if (count == 0) {
                const uint8_t low = ReadByte();
                const uint8_t high = ReadByte();
                if (InputExhausted())
                    break;
                count = static_cast<uint32_t>(low | (high << 8));
            }
            // Counts below 4 repeat the escape byte itself with no value byte, so E,1 is one
            // literal E.
            if (count >= 4) {
                const uint8_t repeated = ReadByte();
                if (InputExhausted())
                    break;
                WriteRun(count, repeated);
            } else {
                WriteRun(count, m_escapeByte);
            }
        }
        value = ReadByte();
    }
    return m_nOutputCount;
}

uint32_t CImageDataDecoder::DecodePacked(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                         uint32_t capacity)
{
    const std::string packedPath = CQvMetaUtility::GetTemporaryFileName();
    const std::string plainPath = CQvMetaUtility::GetTemporaryFileName();
    auto finish = [&](uint32_t result) {
        RemoveDecoderTempFile(packedPath);
        RemoveDecoderTempFile(plainPath);
        return result;
    };
    if (packedPath.empty() || plainPath.empty())
        return finish(0);
    // Clears plainPath so that no earlier file sits where the expanded data goes.
    RemoveDecoderTempFile(plainPath);
    {
        plat::File packed;
        if (!packed.Open(packedPath, plat::File::Mode::Create) || (inputLength && !packed.Write(input, inputLength)))
            return finish(0);
    }
    CUnzip unzip(packedPath);
    if (!unzip.SwapSize(plainPath))
        return finish(0);
    plat::File plain;
    if (!plain.Open(plainPath, plat::File::Mode::Read))
        return finish(0);
    const uint64_t length = plain.Length();
    // A size beyond 32 bits cannot be reported as a count, so the result is 0.
    if (length > 0xFFFFFFFFu)
        return finish(0);
    m_nOutputCount = static_cast<uint32_t>(length);
    // Example: 1500 expanded bytes with capacity 1024 stores 1024, sets overflow and returns 1500.
    const uint32_t stored = output ? (m_nOutputCount < capacity ? m_nOutputCount : capacity) : 0;
    if (stored < m_nOutputCount)
        m_bOutputOverflow = 1;
    if (stored && !plain.Read(output, stored))
        return finish(0);
    plain.Close();
    return finish(m_nOutputCount);
}
