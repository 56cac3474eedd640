/*
 * Wraps libjpeg for in-memory encoding of RGB rows and decoding to RGB, turning libjpeg's fatal
 * errors into false returns. Both directions install an ErrorManager whose error_exit longjmps
 * back to a setjmp in RunCompress or RunDecompress. Those functions destroy the libjpeg object and
 * return false, and the public functions turn the stored message into errorText. Decoding reads
 * the header first, refuses empty or oversized pictures, and sizes the output before any row is
 * read. It then converts each scanline to three bytes a pixel, folding CMYK through its fourth
 * channel.
 */
#include "imagelib/JpegCodec.h"

#include "imagelib/DibFormat.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace glivet {
namespace {

// Larger pictures are refused before any memory is taken for them.
constexpr uint64_t kMaxDecodedBytes = 256ull * 1024 * 1024;

// libjpeg's default error_exit ends the process; this one jumps back to the
// call that set it up. Only C objects live between setjmp and longjmp.
struct ErrorManager {
    // pub must stay the first member: ErrorExit casts cinfo->err, which points at pub, back to the
    // whole ErrorManager.
    jpeg_error_mgr pub;
    // Set by setjmp in RunCompress or RunDecompress before any libjpeg call that can fail.
    std::jmp_buf jump;
    // Filled by format_message just before the jump, then read by the public functions to build
    // errorText.
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    // error_exit must not return into libjpeg, so control leaves through the jump.
    std::longjmp(manager->jump, 1);
}

// Warnings are dropped, except a stream cut short: libjpeg would pad it
// with grey, and a cut picture is refused like any damaged one.
void EmitMessage(j_common_ptr cinfo, int level)
{
    // Trace messages (level 0 and up) are ignored as well.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
}

// Replaces output_message, so libjpeg prints nothing to stderr.
void SilentMessage(j_common_ptr) {}

struct CompressState {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    // jpeg_mem_dest allocates this buffer. JpegEncodeRgb frees it after copying, on success or
    // failure.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Returns false with state.error.message set on a libjpeg error.
bool RunCompress(CompressState& state, const uint8_t* rgb, int width, int height, int quality,
                 const std::string& comment)
{
    state.cinfo.err = jpeg_std_error(&state.error.pub);
    state.error.pub.error_exit = ErrorExit;
    state.error.pub.output_message = SilentMessage;
    // Non-zero only on the jump back from ErrorExit. The object is destroyed there and false
    // returned, with state.error.message already filled.
    if (setjmp(state.error.jump)) {
        jpeg_destroy_compress(&state.cinfo);
        return false;
    }
    // Created after setjmp, so a failure during creation also lands in the handler above.
    jpeg_create_compress(&state.cinfo);
    jpeg_mem_dest(&state.cinfo, &state.buffer, &state.size);
    state.cinfo.image_width = static_cast<JDIMENSION>(width);
    state.cinfo.image_height = static_cast<JDIMENSION>(height);
    state.cinfo.input_components = 3;
    state.cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults needs in_color_space, so the lines above must come before it.
    jpeg_set_defaults(&state.cinfo);
    // FALSE: quantisation values are not limited to the baseline range.
    jpeg_set_quality(&state.cinfo, quality, FALSE);
    jpeg_start_compress(&state.cinfo, TRUE);
    // The comment marker must go after jpeg_start_compress and before the first scanline.
    if (!comment.empty())
        jpeg_write_marker(&state.cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned>(comment.size()));
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (state.cinfo.next_scanline < state.cinfo.image_height) {
        // libjpeg's row type is non-const, but the rows are only read.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + rowBytes * state.cinfo.next_scanline);
        jpeg_write_scanlines(&state.cinfo, &row, 1);
    }
    jpeg_finish_compress(&state.cinfo);
    jpeg_destroy_compress(&state.cinfo);
    return true;
}

struct DecompressState {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    // Set only when StartDecompress refuses a picture itself. JpegDecodeRgb prefers it over the
    // libjpeg message.
    const char* refusal = nullptr;
};

// Reads the header and sets the output form; the caller then takes the rows.
bool StartDecompress(DecompressState& state, const uint8_t* data, size_t size)
{
    state.cinfo.err = jpeg_std_error(&state.error.pub);
    state.error.pub.error_exit = ErrorExit;
    state.error.pub.output_message = SilentMessage;
    state.error.pub.emit_message = EmitMessage;
    jpeg_create_decompress(&state.cinfo);
    jpeg_mem_src(&state.cinfo, data, static_cast<unsigned long>(size));
    // TRUE requires an image, so a tables-only stream raises an error that jumps back through
    // ErrorExit.
    jpeg_read_header(&state.cinfo, TRUE);
    // CMYK and YCCK sources are both delivered as four-component CMYK. Every other source space is
    // asked for as RGB.
    const bool cmyk = state.cinfo.jpeg_color_space == JCS_CMYK || state.cinfo.jpeg_color_space == JCS_YCCK;
    state.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Fills in the output size and component count without starting the decode, so the size is
    // checked before libjpeg allocates image buffers.
    jpeg_calc_output_dimensions(&state.cinfo);
    // Counted at four bytes a pixel, the larger output form. For example, 8192 × 8192 gives
    // exactly 256 MiB and passes, while 8193 × 8192 is refused.
    const uint64_t bytes = uint64_t(state.cinfo.output_width) * state.cinfo.output_height * 4;
    if (state.cinfo.output_width == 0 || state.cinfo.output_height == 0 || bytes > kMaxDecodedBytes) {
        // Returns without destroying the object; RunDecompress destroys it on this path.
        state.refusal = "The JPEG picture is too large.";
        return false;
    }
    jpeg_start_decompress(&state.cinfo);
    return true;
}

bool RunDecompress(DecompressState& state, const uint8_t* data, size_t size, DecodedRgb& out)
{
    // setjmp sits in this caller rather than in StartDecompress, so its frame is still live for
    // the jump during both the header read and the row loop.
    if (setjmp(state.error.jump)) {
        jpeg_destroy_decompress(&state.cinfo);
        return false;
    }
    if (!StartDecompress(state, data, size)) {
        jpeg_destroy_decompress(&state.cinfo);
        return false;
    }
    const int width = static_cast<int>(state.cinfo.output_width);
    // 3 for RGB output, 4 for CMYK; the loop below handles both.
    const int components = state.cinfo.output_components;
    // Sized before any row is read, so nothing is constructed between a
    // libjpeg error and the jump back.
    out.width = width;
    out.height = static_cast<int>(state.cinfo.output_height);
    // Zero-filled, so rows never read because the loop stops early stay black.
    out.rgb.assign(size_t(width) * 3 * size_t(out.height), 0);
    // From libjpeg's own pool, which its destroy call frees even after an error jump.
    JSAMPARRAY rows = (*state.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&state.cinfo), JPOOL_IMAGE,
                                                       JDIMENSION(width * components), 1);
    while (state.cinfo.output_scanline < state.cinfo.output_height) {
        const size_t y = state.cinfo.output_scanline;
        // A zero return ends the loop instead of repeating forever; the remaining rows stay zero.
        if (jpeg_read_scanlines(&state.cinfo, rows, 1) != 1)
            break;
        uint8_t* target = out.rgb.data() + y * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rows[0] + size_t(x) * size_t(components);
            // Each stored channel times the stored fourth channel gives RGB. For example, 200 and
            // 128 give 200 × 128 / 255 = 100.
            if (components == 4) {
                // Adobe writes CMYK inverted: the stored value is 255 - ink.
                target[x * 3 + 0] = static_cast<uint8_t>(p[0] * p[3] / 255);
                target[x * 3 + 1] = static_cast<uint8_t>(p[1] * p[3] / 255);
                target[x * 3 + 2] = static_cast<uint8_t>(p[2] * p[3] / 255);
            } else {
                // RGB output is copied unchanged.
                target[x * 3 + 0] = p[0];
                target[x * 3 + 1] = p[1];
                target[x * 3 + 2] = p[2];
            }
        }
    }
    // An error inside jpeg_finish_decompress still jumps to the handler, which destroys the
    // object.
    jpeg_finish_decompress(&state.cinfo);
    jpeg_destroy_decompress(&state.cinfo);
    return true;
}

}  // namespace

bool JpegEncodeRgb(std::span<const uint8_t> rgb, int width, int height, int quality, const std::string& comment,
                   std::vector<uint8_t>& out, std::string* errorText)
{
    // The size check is done in size_t, so rgb must hold at least width × height × 3 bytes; extra
    // bytes are ignored.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        SetError(errorText, "No picture to code as JPEG.");
        return false;
    }
    // Zero-initialised, so buffer starts null and message starts empty.
    CompressState state{};
    const bool ok = RunCompress(state, rgb.data(), width, height, quality, comment);
    if (ok)
        out.assign(state.buffer, state.buffer + state.size);
    else
        SetError(errorText, std::string("JPEG coding failed: ") + state.error.message);
    // Freed on both paths; freeing a null buffer does nothing.
    std::free(state.buffer);
    return ok;
}

bool JpegDecodeRgb(std::span<const uint8_t> jpeg, DecodedRgb& out, std::string* errorText)
{
    if (jpeg.empty()) {
        SetError(errorText, "The JPEG data is empty.");
        return false;
    }
    // Decoded into a local first, so out is left untouched when decoding fails.
    DecompressState state{};
    DecodedRgb decoded;
    if (!RunDecompress(state, jpeg.data(), jpeg.size(), decoded)) {
        // A size refusal from StartDecompress takes precedence; otherwise the libjpeg message set
        // in ErrorExit is used.
        SetError(errorText, state.refusal ? std::string(state.refusal)
                                          : std::string("The JPEG data is damaged: ") + state.error.message);
        return false;
    }
    out = std::move(decoded);
    return true;
}

}  // namespace glivet
