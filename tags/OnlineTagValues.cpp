/*
 * Holds the live values of tags read from the PLC and turns user edits into device write commands.
 * Reads go from ReadTagValuesInBatches, which packs each tag's 3-byte word references into
 * requests under a byte budget, to ReadTagValuesFromPlc, which sends one request.
 * ApplyOnlineValues then walks the reply in the same tag order and stores each tag's share in its
 * online snapshot under one shared mutex. Writes go through WriteValueOnline, which validates and
 * converts the text, then sends force, release or write records built by BuildTagWriteRecords. For
 * the context menu, AppendOnlineMenuItems remembers the tag and OnTagOnlineMenuCommand consumes
 * that pointer, so the menu must be built before its command runs.
 */
#include "tags/OnlineTagValues.h"

#include <mutex>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDeviceCommands.h"
#include "tags/TagList.h"

namespace {

// Guards the online fields of every tag: the monitoring thread writes them,
// the user interface reads them.
std::mutex& OnlineMutex()
{
    // A function-local static is built on first call, so the mutex exists before any tag is
    // touched. One lock serves every tag, so snapshot reads and writes of different tags also wait
    // on each other.
    static std::mutex mutex;
    return mutex;
}

// AppendOnlineMenuItems sets it and OnTagOnlineMenuCommand or ForgetOnlineMenuTag clears it. It is
// a plain pointer, so it must be forgotten before the tag it names is destroyed.
const CTagList* g_pOnlineMenuTag = nullptr;  // user-interface thread only

std::function<bool(const CTagList&, const std::string&, int)>& OnlineWriter()
{
    // Stays empty until SetOnlineValueWriter runs; OnTagOnlineMenuCommand tests it and does
    // nothing while it is empty.
    static std::function<bool(const CTagList&, const std::string&, int)> writer;
    return writer;
}

// These groups pick the reply width in ApplyOnlineValues: 2 bytes for word types, 1 for byte types
// and 4 for the 32-bit and float types.
bool IsWordType(uint8_t type) { return type == SIGNED_INT_16 || type == UNSIGNED_INT_16 || type == BCD_INT_16; }
bool IsByteType(uint8_t type) { return type == SIGNED_INT_8 || type == UNSIGNED_INT_8 || type == BCD_INT_8; }
bool IsLongType(uint8_t type)
{
    return type == SIGNED_INT_32 || type == UNSIGNED_INT_32 || type == BCD_INT_32 || type == FLOATING_PT_32;
}

}  // namespace

// ---- online fields of CTagList ---------------------------------------------

CTagOnlineSnapshot CTagList::GetOnlineSnapshot() const
{
    // All three fields are copied under the lock, so a reader never pairs a value from one reply
    // with text or status from another.
    std::lock_guard lock(OnlineMutex());
    return CTagOnlineSnapshot{m_onlineValue, m_strOnlineText, m_nOnlineStatus};
}

void CTagList::SetOnlineSnapshot(const CTagOnlineSnapshot& snapshot)
{
    std::lock_guard lock(OnlineMutex());
    m_onlineValue = snapshot.value;
    m_strOnlineText = snapshot.text;
    m_nOnlineStatus = snapshot.status;
}

// Only a discrete tag can be on. A bit inside a register is taken from the 16-bit online word,
// e.g. bit 3 of 0x0009 is on. A plain discrete takes bit 0 of the first byte.
bool CTagList::GetOnlineBitState() const
{
    if (m_nDataType != DISCRETE)
        return false;
    const ValueImage online = GetOnlineSnapshot().value;
    uint8_t bit = 0;
    if (GetAddressBit(&bit)) {
        int32_t word = 0;
        CValueTypeUtilities(UNSIGNED_INT_16).BytesToValue(&word, online);
        return ((word >> bit) & 1) != 0;
    }
    return (online[0] & 1) != 0;
}

bool CTagList::IsForcedOnline() const
{
    // Only a plain discrete tag carries a force flag: bit 7 (0x80) of its online byte, while bit 0
    // holds the state. A discrete bit inside a register is never reported as forced.
    if (m_nDataType != DISCRETE || GetAddressBit(nullptr))
        return false;
    return (GetOnlineSnapshot().value[0] & 0x80) != 0;
}

std::string CTagList::GetOnlineValueText(uint32_t displayFormat) const
{
    // An offline tag gives an empty string rather than its last value.
    return IsOnline() ? FormatOnlineValueText(displayFormat) : std::string();
}

std::string CTagList::FormatOnlineValueText(uint32_t displayFormat) const
{
    if (m_nDataType == ASCII_STRING)
        return GetOnlineSnapshot().text;
    if (m_nDataType == DISCRETE)
        return std::string(IsForcedOnline() ? "FORCED " : "") + (GetOnlineBitState() ? "ON" : "OFF");
    std::string text;
    CValueTypeUtilities(m_nDataType)
        .FormatBytesForDisplay(text, GetOnlineSnapshot().value, displayFormat, 0,
                               m_nDataType == FLOATING_PT_32 ? 2 : 0, PAD_LEFT_ALIGNED);
    // The formatted text is trimmed, so the left-aligned padding does not reach the caller.
    return app_text::Trim(text);
}

std::vector<CTagOnlineMenuItem> CTagList::AppendOnlineMenuItems(bool withName) const
{
    std::vector<CTagOnlineMenuItem> items;
    if (m_nDataType != DISCRETE)
        return items;
    const std::string suffix = withName ? " -> " + m_strName + " [ " + m_strAddress + " ]" : std::string();
    const uint8_t* address = GetAddressBytes();
    const bool physical = address != nullptr && (address[0] == PLC_MEMORY_I || address[0] == PLC_MEMORY_O);
    const bool forced = IsForcedOnline();
    if (!physical || !forced) {
        items.push_back({ID_TAG_SET_ON, "Set On" + suffix});
        items.push_back({ID_TAG_SET_OFF, "Set Off" + suffix});
    }
    if (physical) {
        if (!forced)
            items.push_back({0, {}});
        items.push_back({ID_TAG_FORCE_ON, "Force On" + suffix});
        items.push_back({ID_TAG_FORCE_OFF, "Force Off" + suffix});
        if (forced)
            items.push_back({ID_TAG_FORCE_RELEASE, "Force Release" + suffix});
    }
    // The tag is remembered only after the items are built. A non-discrete tag returns earlier and
    // leaves the previous tag remembered.
    g_pOnlineMenuTag = this;
    return items;
}

bool CTagList::WriteValueOnline(CTagDeviceCommands* device, std::string text, int mode) const
{
    if (device == nullptr)
        return false;
    const bool discrete = m_nDataType == DISCRETE;
    ValueImage image{};
    if (m_nDataType == ASCII_STRING) {
        // A string is only checked against m_nCharCount here; BuildTagWriteRecords writes its text
        // later, so the image stays zero for strings.
        if (static_cast<int64_t>(text.size()) > m_nCharCount) {
            theApp().AppMessageBox(FormatString("Maximum string length exceeded.\nMaximum length = %d\nEntered length = %d",
                                                m_nCharCount, static_cast<int>(text.size())),
                                   plat::MB_ICONSTOP);
            return false;
        }
    } else {
        text = app_text::Trim(text);
        if (discrete) {
            if (app_text::EqualNoCase(text, "on"))
                text = "1";
            else if (app_text::EqualNoCase(text, "off"))
                text = "0";
            // A plain write to a tag that is already forced becomes a force, so the point stays
            // forced and holds the new value.
            if (mode == TAG_WRITE && IsForcedOnline())
                mode = TAG_FORCE;
        }
        const CValueTypeUtilities utilities(m_nDataType);
        if (!utilities.IsValidValueText(text) || !utilities.TextToBytes(text, image)) {
            theApp().AppMessageBox(FormatString("'%s' is not valid.", text.c_str()), plat::MB_ICONSTOP);
            return false;
        }
    }

    // An address that cannot be parsed gives no word references, and the write ends with false
    // even after the value passed validation.
    const std::vector<TagWordReference> words = GetTagWordReferences(*this);
    if (words.empty())
        return false;
    std::vector<uint8_t> request;
    uint8_t bit = 0;
    if (discrete) {
        const uint8_t value = image[0] != 0 ? 1 : 0;
        request.assign(words[0].begin(), words[0].end());
        // A force sends the word reference followed by one state byte. A release sends the
        // reference alone. Both count as one word.
        if (mode == TAG_FORCE) {
            request.push_back(value);
            return device->ForceTagValues(1, request);
        }
        if (mode == TAG_RELEASE_FORCE)
            return device->ReleaseForcedTags(1, request);
        image = {value, 0, 0, 0};
    }
    if (discrete && GetAddressBit(&bit)) {
        // A bit inside a register: the rest of the word keeps its online value.
        int32_t word = 0;
        CValueTypeUtilities(UNSIGNED_INT_16).BytesToValue(&word, GetOnlineSnapshot().value);
        // Read-modify-write: setting bit 3 on an online word of 0x0001 gives 0x0009, sent as
        // reference, 0x00, 0x09. The other 15 bits come from the last value read.
        word = image[0] != 0 ? (word | (1 << bit)) : (word & ~(1 << bit));
        request.assign(words[0].begin(), words[0].end());
        request.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
        request.push_back(static_cast<uint8_t>(word & 0xFF));
    } else {
        request = BuildTagWriteRecords(*this, image, text);
    }
    // The count is words.size(), which matches the records sent: one per word for every type.
    return device->WriteTagValues(static_cast<uint32_t>(words.size()), request);
}

std::vector<uint8_t> BuildTagWriteRecords(const CTagList& tag, const ValueImage& image, const std::string& text)
{
    const std::vector<TagWordReference> words = GetTagWordReferences(tag);
    std::vector<uint8_t> records;
    const auto addEntry = [&](const TagWordReference& word, uint8_t high, uint8_t low) {
        records.insert(records.end(), word.begin(), word.end());
        records.push_back(high);
        records.push_back(low);
    };
    if (words.empty())
        return records;
    if (tag.m_nDataType == ASCII_STRING) {
        for (size_t i = 0; i < words.size(); ++i) {
            // Characters past the end of the text pad with 0. For example, "ABC" on a 4-character
            // tag gives the words ('A','B') and ('C',0); each record is the 3-byte reference plus
            // these two bytes.
            const auto at = [&](size_t index) { return index < text.size() ? static_cast<uint8_t>(text[index]) : 0; };
            addEntry(words[i], at(2 * i), at(2 * i + 1));
        }
    } else if (IsLongType(tag.m_nDataType)) {
        // Words come high half first for both word orders (see the words table).
        addEntry(words[0], image[3], image[2]);
        // For 32-bit integers words[0] is the word at base+1, so the high half lands there; for
        // floats words[0] is base+0.
        addEntry(words[1], image[1], image[0]);
    } else {
        addEntry(words[0], image[1], image[0]);
    }
    return records;
}

// ---- requests and replies ----------------------------------------------------

std::vector<TagWordReference> GetTagWordReferences(const CTagList& tag)
{
    std::vector<TagWordReference> words;
    const uint8_t* address = tag.GetAddressBytes();
    if (address == nullptr)
        return words;
    // Each reference is the memory code, then the word address high byte and low byte. Adding an
    // offset wraps at 16 bits.
    const uint16_t base = tag.GetWordAddress();
    const auto word = [&](uint32_t offset) {
        const uint16_t at = static_cast<uint16_t>(base + offset);
        return TagWordReference{address[0], static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at & 0xFF)};
    };
    switch (tag.m_nDataType) {
    case DISCRETE: case SIGNED_INT_8: case SIGNED_INT_16: case UNSIGNED_INT_8: case UNSIGNED_INT_16:
    case BCD_INT_8: case BCD_INT_16:
        words.push_back(word(0));
        break;
    case SIGNED_INT_32: case UNSIGNED_INT_32: case BCD_INT_32:
        // 32-bit integers list base+1 first and floats list base+0 first, so the first word in
        // request order always holds the high half. ApplyOnlineValues parses the reply to match.
        words.push_back(word(1));
        words.push_back(word(0));
        break;
    case FLOATING_PT_32:
        words.push_back(word(0));
        words.push_back(word(1));
        break;
    case ASCII_STRING:
        // A string takes one word per two characters, rounded down, e.g. 9 characters give 4
        // words.
        for (int32_t i = 0; i < tag.m_nCharCount / 2; ++i)
            words.push_back(word(static_cast<uint32_t>(i)));
        break;
    default:
        break;
    }
    return words;
}

size_t GetReadRequestEstimate(const CTagList& tag)
{
    // The estimate is three request bytes per word reference: 3 for one-word tags, 6 for 32-bit
    // tags, and 15 for a 10-character string. A negative character count counts as zero.
    if (tag.m_nDataType == ASCII_STRING)
        return 3 * static_cast<size_t>(std::max(tag.m_nCharCount, 0) / 2);
    return IsLongType(tag.m_nDataType) ? 6 : 3;
}

void ApplyOnlineValues(std::span<const uint8_t> reply, const std::vector<CTagList*>& tags)
{
    // The reply has no separators. p advances by each tag's width, so the tags must come in the
    // same order as the references in the request.
    size_t p = 0;
    for (CTagList* tag : tags) {
        if (p >= reply.size())
            return;
        CTagOnlineSnapshot online = tag->GetOnlineSnapshot();
        const uint8_t type = tag->m_nDataType;
        size_t width = 0;
        if (type == ASCII_STRING) {
            // A string takes m_nCharCount reply bytes, and its text stops at the first zero byte.
            width = static_cast<size_t>(std::max(tag->m_nCharCount, 0));
            if (p + width > reply.size())
                return;
            online.text.clear();
            for (size_t k = 0; k < width && reply[p + k] != 0; ++k)
                online.text += static_cast<char>(reply[p + k]);
        } else if (IsWordType(type) || (type == DISCRETE && tag->GetAddressBit(nullptr))) {
            // A bit-addressed discrete reads its whole 2-byte word, high byte first, into value[1]
            // and value[0]; GetOnlineBitState masks the bit out later.
            width = 2;
            if (p + width > reply.size())
                return;
            online.value[1] = reply[p];
            online.value[0] = reply[p + 1];
        } else if (IsByteType(type) || type == DISCRETE) {
            // One byte needs no length check, because the loop head already ensured p is inside
            // the reply.
            width = 1;
            online.value[0] = reply[p];
        } else if (IsLongType(type)) {
            width = 4;
            if (p + width > reply.size())
                return;
            // The bytes are reversed, so the first reply byte lands in value[3] and the last in
            // value[0].
            for (size_t k = 0; k < 4; ++k)
                online.value[3 - k] = reply[p + k];
        }
        // A type that matches no branch keeps width 0, so its snapshot is untouched and it uses no
        // reply bytes.
        if (width != 0)
            tag->SetOnlineSnapshot(online);
        p += width;
    }
}

bool ReadTagValuesFromPlc(CTagDeviceCommands* device, uint32_t wordCount, std::span<const uint8_t> request,
                          const std::vector<CTagList*>& tags)
{
    if (device == nullptr || request.empty() || wordCount == 0)
        return false;
    // The request is copied into a vector for the device call. The reported reply length is
    // clamped to the buffer size before the reply is parsed.
    const std::vector<uint8_t> copy(request.begin(), request.end());
    std::array<uint8_t, kTagReplyBufferSize> reply{};
    uint32_t replyLength = 0;
    if (!device->ReadTagValues(wordCount, copy, reply, replyLength))
        return false;
    ApplyOnlineValues(std::span<const uint8_t>(reply.data(), std::min<size_t>(replyLength, reply.size())), tags);
    return true;
}

bool ReadTagValuesInBatches(CTagDeviceCommands* device, const std::vector<CTagList*>& tags)
{
    std::vector<uint8_t> request;
    std::vector<CTagList*> batch;
    uint32_t words = 0;
    // send resets the request, batch and word count whether or not the read succeeded.
    const auto send = [&] {
        const bool ok = ReadTagValuesFromPlc(device, words, request, batch);
        request.clear();
        batch.clear();
        words = 0;
        return ok;
    };
    for (CTagList* tag : tags) {
        const std::vector<TagWordReference> references = GetTagWordReferences(*tag);
        if (references.empty())
            continue;
        // The budget is tested only when the batch is not empty, so a single tag larger than
        // kMaxReadRequestBytes still goes alone. Example: 76 one-word tags fill 228 bytes; the
        // 77th would make 231, so the 76 are sent first. A failed batch returns false at once, and
        // later tags are not read.
        if (!batch.empty() && request.size() + GetReadRequestEstimate(*tag) > kMaxReadRequestBytes && !send())
            return false;
        batch.push_back(tag);
        for (const TagWordReference& reference : references)
            request.insert(request.end(), reference.begin(), reference.end());
        words += static_cast<uint32_t>(references.size());
    }
    // The last partial batch is sent here. A list with no tags that can be requested gives true
    // without any device call.
    return batch.empty() || send();
}

// ---- context menu --------------------------------------------------------------

void SetOnlineValueWriter(std::function<bool(const CTagList&, const std::string&, int)> writer)
{
    OnlineWriter() = std::move(writer);
}

void ForgetOnlineMenuTag() { g_pOnlineMenuTag = nullptr; }

void OnTagOnlineMenuCommand(uint32_t commandId, std::string valueText)
{
    // The remembered tag is cleared before acting, so each menu build serves at most one command.
    const CTagList* tag = g_pOnlineMenuTag;
    if (tag == nullptr)
        return;
    g_pOnlineMenuTag = nullptr;
    valueText = app_text::Trim(valueText);
    int mode = TAG_WRITE;
    const bool discrete = tag->m_nDataType == DISCRETE;
    // Force On/Off reuse the Set On/Off path with TAG_FORCE. Toggle picks the opposite of the
    // current online bit.
    if (commandId == ID_TAG_FORCE_ON || commandId == ID_TAG_FORCE_OFF) {
        mode = TAG_FORCE;
        commandId = commandId == ID_TAG_FORCE_ON ? ID_TAG_SET_ON : ID_TAG_SET_OFF;
    } else if (commandId == ID_TAG_TOGGLE) {
        commandId = tag->GetOnlineBitState() ? ID_TAG_SET_OFF : ID_TAG_SET_ON;
    }
    if (commandId == ID_TAG_SET_ON || commandId == ID_TAG_SET_OFF) {
        if (!discrete)
            return;
        valueText = commandId == ID_TAG_SET_ON ? "1" : "0";
    } else if (commandId == ID_TAG_FORCE_RELEASE) {
        if (!discrete)
            return;
        mode = TAG_RELEASE_FORCE;
        // Release needs non-empty text to pass the check below, so a placeholder "1" is set.
        valueText = "1";
    }
    // Any other command writes the caller's trimmed text as is. Empty text or no registered writer
    // does nothing, and the writer's result is ignored.
    if (!valueText.empty() && OnlineWriter())
        OnlineWriter()(*tag, valueText, mode);
}
