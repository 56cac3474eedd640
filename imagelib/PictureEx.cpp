/*
 * Loads one picture, or the frames of an animated GIF, into a CPictureEx. Every load starts from
 * UnLoad. Non-GIF bytes, and GIFs with one graphic block, are decoded whole into m_picture by
 * glivet::DecodePicture. For a GIF the raw bytes stay in m_data, and the shared cursor
 * m_currentOffset walks its blocks from m_dataStart: one pass counts graphic blocks,
 * ResetDataPointer rewinds, and a second pass cuts each block into a standalone one-frame GIF that
 * DecodeGif turns into a TFrame. The block helpers all move that one cursor.
 */
#include "imagelib/PictureEx.h"

#include <algorithm>
#include <cctype>

#include "imagelib/DibFormat.h"
#include "imagelib/PictureDecoders.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"

using glivet::Le16;

namespace {

// The signature takes 6 bytes and the logical screen descriptor 7; the packed flags sit at 10 and
// the background index at 11.
constexpr size_t kGifHeaderSize = 13;  // signature and logical screen descriptor
// No picture the panels can show comes near this; larger files are not read.
constexpr uint64_t kMaxPictureFileBytes = 256ull * 1024 * 1024;

// When the top bit is set, the table holds 2^(n+1) three-byte colours, where n is the low three
// bits: n = 0 gives 6 bytes and n = 7 gives 768. Without the flag the size is 0.
size_t ColourTableBytes(uint8_t packed)
{
    return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
}

}  // namespace

// Reads <program folder>/res/<name>.<lowercased type>, so "logo" and "JPG" give res/logo.jpg, then
// loads those bytes. This overload passes on Load's result unchanged.
int CPictureEx::Load(const std::string& resourceName, const std::string& resourceType)
{
    std::string extension = resourceType;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string folder = plat::ProgramFolder();
    // A resource name is a plain file name: nothing in it may leave the folder.
    if (folder.empty() || resourceName.empty() || resourceName.find('/') != std::string::npos ||
        resourceName.find("..") != std::string::npos || extension.find('/') != std::string::npos) {
        // Every failing path unloads first, so no earlier picture stays reported as loaded.
        UnLoad();
        m_errorText = "No such resource: " + resourceName;
        return PICEX_NO_RESOURCE;
    }
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(std::filesystem::path(folder) / "res" / (resourceName + "." + extension), bytes,
                             &m_errorText)) {
        UnLoad();
        return PICEX_NO_RESOURCE;
    }
    return Load(std::span<const uint8_t>(bytes));
}

// Unlike the other overloads, this one reports PICEX_ANIMATED_GIF instead of PICEX_OK when the
// loaded GIF is animated.
int CPictureEx::Load(const std::filesystem::path& path)
{
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read)) {
        UnLoad();
        m_errorText = file.LastErrorText();
        return PICEX_CANNOT_OPEN_FILE;
    }
    // Checked before the buffer is sized from the length, so an oversized file costs no
    // allocation; it is reported as PICEX_NO_MEMORY.
    if (file.Length() > kMaxPictureFileBytes) {
        UnLoad();
        m_errorText = "The picture file is too large.";
        return PICEX_NO_MEMORY;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Length()));
    if (!file.Read(bytes)) {
        UnLoad();
        m_errorText = file.LastErrorText();
        return PICEX_CANNOT_READ_FILE;
    }
    file.Close();
    const int result = Load(std::span<const uint8_t>(bytes));
    if (result == PICEX_OK && IsAnimatedGIF())
        return PICEX_ANIMATED_GIF;
    return result;
}

// On failure only m_errorText changes, taking the decoder's text.
int CPictureEx::LoadPicture(std::span<const uint8_t> data)
{
    plat::Image picture;
    if (!glivet::DecodePicture(data, picture, &m_errorText))
        return PICEX_LOADER_REFUSED;
    m_picture = std::move(picture);
    m_havePicture = true;
    m_width = m_picture.Width();
    m_height = m_picture.Height();
    m_loaded = true;
    return PICEX_OK;
}

int CPictureEx::Load(std::span<const uint8_t> data)
{
    UnLoad();
    m_dataSize = data.size();
    const bool gif = data.size() >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
    if (!gif)
        return LoadPicture(data);

    if (data.size() < kGifHeaderSize) {
        m_errorText = "The GIF header is cut short.";
        return PICEX_LOADER_REFUSED;
    }
    // The GIF is kept in m_data, so the later block walking and frame cutting do not depend on the
    // caller's span.
    m_data.assign(data.begin(), data.end());
    m_isGif = true;
    const uint8_t packed = m_data[10];
    m_globalColorTableSize = ColourTableBytes(packed);
    // Example: packed flags with n = 7 need 13 + 768 = 781 bytes before the first block.
    if (kGifHeaderSize + m_globalColorTableSize > m_data.size()) {
        m_errorText = "The GIF colour table is cut short.";
        UnLoad();
        return PICEX_LOADER_REFUSED;
    }
    m_width = Le16(m_data, 6);
    m_height = Le16(m_data, 8);
    if (m_globalColorTableSize) {
        // Byte 11 picks a three-byte entry of the global table. With a 6-byte table and index 5
        // the entry starts at 28, and 31 > 19, so the background stays white.
        const size_t entry = kGifHeaderSize + 3 * size_t(m_data[11]);
        if (entry + 3 <= kGifHeaderSize + m_globalColorTableSize)
            m_bkColor = plat::RGB(m_data[entry], m_data[entry + 1], m_data[entry + 2]);
    }
    m_dataStart = kGifHeaderSize + m_globalColorTableSize;

    ResetDataPointer();
    int frames = 0;
    // Counts graphic blocks until one cannot be read whole, so a damaged tail ends the count
    // without failing the load.
    while (SkipNextGraphicBlock())
        ++frames;
    if (frames == 0) {
        m_errorText = "The GIF data holds no picture.";
        UnLoad();
        return PICEX_GIF_WITHOUT_FRAMES;
    }
    if (frames == 1) {
        // A single frame is decoded as an ordinary picture from the stored bytes, with m_isGif
        // left set.
        const int result = LoadPicture(m_data);
        if (result != PICEX_OK)
            UnLoad();
        return result;
    }
    // The second pass starts from the same block. Frames DecodeGif refuses are dropped, so
    // m_frames can be shorter than frames, and the last error text is cleared once at least one
    // frame has loaded.
    ResetDataPointer();
    for (int i = 0; i < frames; ++i) {
        TFrame frame;
        const std::vector<uint8_t> one = GetNextGraphicBlock(frame.delay, frame.frameSize, frame.frameOffset,
                                                             frame.disposal);
        if (one.empty())
            break;
        if (glivet::DecodeGif(one, frame.picture, &m_errorText))
            m_frames.push_back(std::move(frame));
    }
    if (m_frames.empty()) {
        UnLoad();
        return PICEX_NO_FRAME_LOADED;
    }
    m_errorText.clear();
    m_loaded = true;
    return PICEX_OK;
}

// Draws only the single decoded picture, at its natural size.
int CPictureEx::Draw(plat::Canvas& canvas, plat::Point at)
{
    if (!m_loaded)
        return PICEX_NOTHING_LOADED;
    // Animated GIFs are not played; their first frame is for the caller to take.
    if (IsAnimatedGIF())
        return PICEX_CANNOT_DRAW;
    if (!m_havePicture)
        return PICEX_CANNOT_DRAW;
    canvas.DrawImage(m_picture, at.x, at.y);
    return PICEX_OK;
}

void CPictureEx::UnLoad()
{
    m_picture = plat::Image();
    m_havePicture = false;
    m_frames.clear();
    m_data.clear();
    m_dataStart = 0;
    m_currentOffset = 0;
    m_globalColorTableSize = 0;
    m_dataSize = 0;
    m_isGif = false;
    m_loaded = false;
    m_width = m_height = 0;
    m_bkColor = plat::RGB(255, 255, 255);
}

// A zero or negative size, or the natural size, gives m_picture as it is. Any other size scales it
// onto a new canvas of that size.
bool CPictureEx::GetHBITMAP(plat::Image& bitmap, plat::Size size) const
{
    if (!m_havePicture)
        return false;
    if (size.cx <= 0 || size.cy <= 0 || (size.cx == m_width && size.cy == m_height)) {
        bitmap = m_picture;
        return true;
    }
    plat::ImageCanvas canvas(size.cx, size.cy, true);
    if (!canvas.IsOk())
        return false;
    canvas.DrawImage(m_picture, plat::Rect(0, 0, size.cx, size.cy));
    bitmap = canvas.ToImage();
    return true;
}

// Unloads on every path, so only the bitmap outlives the call.
int CPictureEx::LoadImageFromJPG(uint16_t resourceId, plat::Size size, plat::Image& bitmap)
{
    int result = Load(resourceId, "JPG");
    if (result == PICEX_OK && !GetHBITMAP(bitmap, size))
        result = PICEX_CANNOT_DRAW;
    UnLoad();
    return result;
}

// ------------------------------------------------------------------ GIF blocks

void CPictureEx::ResetDataPointer()
{
    m_currentOffset = m_dataStart;
}

// Sums a chain of size-prefixed sub-blocks up to and including the zero-size terminator: sizes 3
// then 0 give 4 + 1 = 5. A chain running past the end, or a sum above INT32_MAX, gives 0, which
// callers take as failure.
int CPictureEx::GetSubBlocksLen(size_t offset) const
{
    size_t position = offset;
    uint64_t total = 0;
    for (;;) {
        if (position >= m_data.size())
            return 0;
        const uint8_t size = m_data[position];
        total += size + 1u;
        position += size + 1u;
        if (size == 0)
            break;
    }
    return total > INT32_MAX ? 0 : static_cast<int>(total);
}

// Classifies the block at the cursor by its introducer byte and, for extensions, the label byte
// after it. A cursor past the end, or an unlisted byte, gives BLOCK_UNKNOWN.
CPictureEx::GIFBlockTypes CPictureEx::GetNextBlock() const
{
    if (m_currentOffset >= m_data.size())
        return BLOCK_UNKNOWN;
    switch (m_data[m_currentOffset]) {
    case 0x21:
        if (m_currentOffset + 1 >= m_data.size())
            return BLOCK_UNKNOWN;
        switch (m_data[m_currentOffset + 1]) {
        case 0x01: return BLOCK_PLAINTEXT;
        case 0xF9: return BLOCK_CONTROLEXT;
        case 0xFE: return BLOCK_COMMEXT;
        case 0xFF: return BLOCK_APPEXT;
        }
        return BLOCK_UNKNOWN;
    case 0x2C: return BLOCK_IMAGE;
    case 0x3B: return BLOCK_TRAILER;
    }
    return BLOCK_UNKNOWN;
}

// Gives the whole length of the block at the cursor: a fixed part plus its sub-block chain. 0
// means the block is cut short and -1 means it is unknown. For an image, the fixed part is the
// 10-byte descriptor, an optional local table sized from its packed byte at 9, and one more byte;
// a table with n = 1 makes it 11 + 12 = 23.
int CPictureEx::GetNextBlockLen() const
{
    const size_t at = m_currentOffset;
    auto withChain = [&](size_t fixed) {
        if (at + fixed > m_data.size())
            return 0;
        const int chain = GetSubBlocksLen(at + fixed);
        return chain ? static_cast<int>(fixed) + chain : 0;
    };
    switch (GetNextBlock()) {
    case BLOCK_APPEXT: return withChain(14);
    case BLOCK_COMMEXT: return withChain(2);
    case BLOCK_CONTROLEXT: return at + 8 <= m_data.size() ? 8 : 0;
    case BLOCK_PLAINTEXT: return withChain(15);
    case BLOCK_IMAGE:
        if (at + 10 > m_data.size())
            return 0;
        return withChain(11 + ColourTableBytes(m_data[at + 9]));
    case BLOCK_TRAILER: return 1;
    case BLOCK_UNKNOWN: return -1;
    }
    return -1;
}

// Moves the cursor past one block only when its length is positive and fits in the data; otherwise
// the cursor stays put.
bool CPictureEx::SkipNextBlock()
{
    const int length = GetNextBlockLen();
    if (length <= 0 || m_currentOffset + size_t(length) > m_data.size())
        return false;
    m_currentOffset += size_t(length);
    return true;
}

namespace {

bool IsEnd(CPictureEx::GIFBlockTypes block)
{
    return block == CPictureEx::BLOCK_UNKNOWN || block == CPictureEx::BLOCK_TRAILER;
}

}  // namespace

bool CPictureEx::SkipNextGraphicBlock()
{
    int delay = 0, disposal = 0;
    plat::Size size;
    plat::Point offset;
    return !GetNextGraphicBlock(delay, size, offset, disposal).empty();
}

// Takes from the cursor the next graphic block (an optional graphic control extension, then an
// image or plain text block), leaves the cursor just past it, and returns it as a standalone GIF.
// delay stays -1 without a control extension. Any failure returns empty, possibly with the cursor
// partly advanced.
std::vector<uint8_t> CPictureEx::GetNextGraphicBlock(int& delay, plat::Size& frameSize, plat::Point& frameOffset,
                                                     int& disposal)
{
    if (m_data.empty())
        return {};
    delay = -1;
    disposal = 0;
    GIFBlockTypes block = GetNextBlock();
    while (block != BLOCK_CONTROLEXT && block != BLOCK_IMAGE && block != BLOCK_PLAINTEXT && !IsEnd(block)) {
        if (!SkipNextBlock())
            return {};
        block = GetNextBlock();
    }
    if (IsEnd(block) || GetNextBlockLen() <= 0)
        return {};
    const size_t start = m_currentOffset;
    if (block == BLOCK_CONTROLEXT) {
        // Disposal comes from bits 2 to 4 of the packed byte at +3, and the delay from the 16-bit
        // field at +4.
        disposal = (m_data[start + 3] >> 2) & 7;
        delay = Le16(m_data, start + 4);
        if (!SkipNextBlock())
            return {};
        block = GetNextBlock();
        while (block != BLOCK_IMAGE && block != BLOCK_PLAINTEXT && !IsEnd(block)) {
            if (!SkipNextBlock())
                return {};
            block = GetNextBlock();
        }
        if (IsEnd(block))
            return {};
    }
    // Offset and size are read only for image blocks; a plain text block leaves those outputs
    // unchanged.
    if (block == BLOCK_IMAGE && m_currentOffset + 10 <= m_data.size()) {
        const size_t at = m_currentOffset;
        frameOffset = {Le16(m_data, at + 1), Le16(m_data, at + 3)};
        frameSize = {Le16(m_data, at + 5), Le16(m_data, at + 7)};
    }
    if (!SkipNextBlock())
        return {};
    // The header and global table come first, then every byte from start to the cursor, including
    // any blocks skipped between the extension and the image. The 0x3B pushed after them is the
    // byte GetNextBlock reads as the trailer.
    std::vector<uint8_t> frame(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_dataStart));
    frame.insert(frame.end(), m_data.begin() + std::ptrdiff_t(start),
                 m_data.begin() + std::ptrdiff_t(m_currentOffset));
    frame.push_back(0x3B);
    return frame;
}
