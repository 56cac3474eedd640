/*
 * Converts whole files and byte buffers between plain and zlib-packed form. CMamaZip::SwapSize
 * reads the source file, passes its bytes to the virtual Convert, which CZip routes to QvPackBytes
 * and CUnzip to QvUnpackBytes, then writes the result to the output path. Packing is a single
 * compress2 call at best compression. Unpacking inflates in fixed chunks so it can stop at
 * kQvUnpackedSizeLimit and can tell truncated input from input with extra bytes.
 */
#include "outside/compression/QvCompression.h"

#include <zlib.h>

#include <system_error>

#include "platform/base/File.h"

bool CMamaZip::SwapSize(const std::filesystem::path& output)
{
    // Cleared first so ErrorText reports only this call's failure, or nothing after a success.
    m_errorText.clear();
    std::vector<uint8_t> source;
    // A read or conversion failure returns before the output is opened, so an existing output file
    // is left as it was.
    if (!plat::ReadWholeFile(m_source, source, &m_errorText))
        return false;
    std::vector<uint8_t> result;
    if (!Convert(source, result, m_errorText))
        return false;
    plat::File file;
    if (!file.Open(output, plat::File::Mode::Create) || !file.Write(result.data(), result.size()) || !file.Flush()) {
        m_errorText = file.LastErrorText();
        file.Close();
        std::error_code ignored;
        // Removal errors go into a discarded error_code so the reported reason stays the open,
        // write or flush failure; a partly written output does not remain.
        std::filesystem::remove(output, ignored);
        return false;
    }
    return true;
}

bool CZip::Convert(std::span<const uint8_t> source, std::vector<uint8_t>& result, std::string& error)
{
    return QvPackBytes(source, result, &error);
}

bool CUnzip::Convert(std::span<const uint8_t> source, std::vector<uint8_t>& result, std::string& error)
{
    return QvUnpackBytes(source, result, &error);
}

bool QvPackBytes(std::span<const uint8_t> source, std::vector<uint8_t>& packed, std::string* error)
{
    // compressBound is the worst-case packed size, so compress2 cannot run out of room; on return
    // size holds the real length, which trims the vector below.
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    packed.resize(size);
    const int result = compress2(packed.data(), &size, source.data(), static_cast<uLong>(source.size()),
                                 Z_BEST_COMPRESSION);
    if (result != Z_OK) {
        packed.clear();
        if (error)
            *error = std::string("Cannot pack the data: ") + zError(result);
        return false;
    }
    packed.resize(size);
    return true;
}

bool QvUnpackBytes(std::span<const uint8_t> packed, std::vector<uint8_t>& unpacked, std::string* error)
{
    unpacked.clear();
    auto fail = [&](const std::string& text) {
        unpacked.clear();
        if (error)
            *error = text;
        return false;
    };
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail("Cannot start unpacking.");
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    uint8_t chunk[16384];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        // Z_BUF_ERROR here means inflate could make no progress, which happens when the input runs
        // out before the stream's end.
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            return fail(result == Z_BUF_ERROR ? "The packed data ends early." : "The packed data is damaged.");
        }
        const size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so unpacked never grows past the limit, even by one chunk.
        if (unpacked.size() + produced > kQvUnpackedSizeLimit) {
            inflateEnd(&stream);
            return fail("The packed data unpacks to more than the limit.");
        }
        unpacked.insert(unpacked.end(), chunk, chunk + produced);
        // Z_OK with no output and no input left means the stream is incomplete; without this check
        // the loop would spin forever on truncated input.
        if (result == Z_OK && produced == 0 && stream.avail_in == 0) {
            inflateEnd(&stream);
            return fail("The packed data ends early.");
        }
    }
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing)
        return fail("The packed data has bytes after its end.");
    return true;
}
