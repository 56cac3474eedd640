// The rung image sent to the PLC and the resolution of operand tag IDs into
// PLC addresses that it is built from.

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "ladder/model/Rung.h"

#include "app/AppMessages.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/DrumImageTags.h"
#include "ladder/model/MqttTopicAddress.h"
#include "platform/base/UserDialogs.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Marks an unused byte position; WriteAddress skips any position that is not above it.
constexpr int kNone = -1;

DrumImageTagReader& DrumReader()
{
    // Starts empty; SetDrumImageTagReader replaces it, and while it is empty every drum record
    // fails.
    static DrumImageTagReader reader;
    return reader;
}

MqttTopicAddressLookup& TopicAddressLookup()
{
    // Starts empty; while it is empty MqttPublish writes address 0.
    static MqttTopicAddressLookup lookup;
    return lookup;
}

/// One operand slot: where its tag ID sits and which bytes receive the address.
struct OperandSlot {
    // Offset of the operand's big-endian tag ID inside the record, or kNone when the ID comes from
    // elsewhere.
    int idAt;
    int bitAt = kNone;  ///< 0x80 + bit index inside a register, else 0
    int mtAt = kNone;   ///< memory type
    int adAt = kNone;   ///< word address, high byte first
    int lenAt = kNone;  ///< the string tag's character count
    // Offsets set to 0 before the address is written.
    std::initializer_list<int> zeros = {};
    // Message reported when the tag is absent or has no address bytes.
    const char* missing = "Tag not found!";
};

/// Writes into a copy while every read comes from the rung's own code, so one
/// operand never changes what is read for another.
class CodeResolver {
public:
    /// With checkOnly the positions are only checked against the record and nothing is written.
    CodeResolver(std::span<const uint8_t> code, std::vector<uint8_t>& out, bool checkOnly = false)
        : m_code(code), m_out(out), m_bCheckOnly(checkOnly)
    {
    }

    // Byte 0 of each record is its length and byte 1 its opcode. Operand slots are chained with
    // &&, so the first failure stops the record and keeps its message, and opcodes without
    // operands pass untouched.
    bool Record(size_t start)
    {
        m_start = start;
        m_len = m_code[start];
        const int op = m_code[start + 1];
        switch (op) {
        case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 12: case 14: case 15: case 16:
        case 42: case 43: case 44: case 45: case 46: case 47:
            // For example, an opcode 1 record has its tag ID in bytes 8 and 9 and gets the bit
            // marker at 2, the memory type at 3 and the word address at 4 and 5.
            return Slot({.idAt = 8, .bitAt = 2, .mtAt = 3, .adAt = 4, .missing = "Tag not found!!"});
        case 17: case 18: case 33: case 34: case 35: case 38: case 41: case 48: case 49: case 51:
            return true;
        case 20: case 22: case 25:
            return Slot({.idAt = 22, .mtAt = 5, .adAt = 10, .zeros = {4, 8, 9}}) &&
                   Slot({.idAt = 24, .mtAt = 7, .adAt = 14, .zeros = {6, 12, 13}}) &&
                   Slot({.idAt = 26, .mtAt = 17, .adAt = 18, .zeros = {16}});
        case 21:
            return Slot({.idAt = 18, .mtAt = 5, .adAt = 10, .zeros = {4, 8, 9}}) &&
                   Slot({.idAt = 20, .mtAt = 7, .adAt = 14, .zeros = {6, 12, 13}});
        case 23: case 32: case 30: {
            // Opcode 30 carries its two tag IDs two bytes later, at 18 and 20 instead of 16 and
            // 18.
            const int first = op == 30 ? 18 : 16;
            return Slot({.idAt = first, .mtAt = 9, .adAt = 6, .zeros = {4, 5, 8}}) &&
                   Slot({.idAt = first + 2, .mtAt = 11, .adAt = 12, .zeros = {10}});
        }
        case 26:
            return Slot({.idAt = 24, .mtAt = 17, .adAt = 6, .zeros = {4, 5, 16}}) &&
                   Slot({.idAt = 26, .mtAt = 19, .adAt = 10, .zeros = {8, 9, 18}}) &&
                   Slot({.idAt = 28, .mtAt = 21, .adAt = 14, .zeros = {12, 13, 20}});
        case 27: case 28:
            return Slot({.idAt = 20, .bitAt = 4, .mtAt = 5, .adAt = 10, .missing = "Tag not found!!"}) &&
                   Slot({.idAt = 22, .bitAt = 6, .mtAt = 7, .adAt = 12, .missing = "Tag not found!!"}) &&
                   Slot({.idAt = 24, .bitAt = 14, .mtAt = 15, .adAt = 16, .missing = "Tag not found!!"});
        case 29:
            return Slot({.idAt = 16, .mtAt = 5, .adAt = 8, .lenAt = 4}) &&
                   Slot({.idAt = 18, .mtAt = 7, .adAt = 10, .lenAt = 6});
        case 31:
            // The tag ID is the record's last two bytes, so a 12-byte record holds it at 10; a
            // zero ID fails only when resolving, not when checking.
            if (m_len < 4 || !Has(static_cast<int>(m_len) - 2, 2))
                return Malformed();
            if (Word(static_cast<int>(m_len) - 2) == 0 && !m_bCheckOnly)
                return Fail("Move constant's tag index zero!");
            return Slot({.idAt = static_cast<int>(m_len) - 2, .mtAt = 9, .adAt = 6, .zeros = {4, 5, 8}});
        case 36:
            return Slot({.idAt = 16, .mtAt = 9, .adAt = 6, .zeros = {8, 4, 5}, .missing = "Adv Math: Input tag not found!"}) &&
                   Slot({.idAt = 18, .mtAt = 11, .adAt = 12, .zeros = {10}, .missing = "Adv Math: Result tag not found!"});
        case 37:
            return Slot({.idAt = 20, .mtAt = 8, .adAt = 6, .zeros = {4, 5}}) &&
                   Slot({.idAt = 22, .mtAt = 11, .adAt = 12, .lenAt = 10});
        case 39: case 40:
            return Slot({.idAt = 22, .mtAt = 3, .adAt = 6, .lenAt = 13, .zeros = {2}}) &&
                   Slot({.idAt = 24, .mtAt = 5, .adAt = 8, .zeros = {4}}) &&
                   Slot({.idAt = 26, .mtAt = 12, .adAt = 10});
        case 50:
            return Slot({.idAt = 8, .mtAt = 3, .adAt = 4, .zeros = {2}});
        // Checking skips drum records because their operand positions come from the reader.
        case 52: return m_bCheckOnly || Drum();
        case 53:
            return Slot({.idAt = 28, .mtAt = 2, .adAt = 4}) && Slot({.idAt = 30, .mtAt = 3, .adAt = 6});
        case 54:
            return Slot({.idAt = 11, .mtAt = 3, .adAt = 4}) && Slot({.idAt = 13, .mtAt = 8, .adAt = 6});
        case 55: case 56:
            return Slot({.idAt = 12, .mtAt = 4, .adAt = 2}) && Slot({.idAt = 14, .mtAt = 5, .adAt = 6});
        case 57: {
            // Memory type and address offsets for the seven tag IDs at 38, 40 and up to 50.
            static constexpr int kSlots[7][2] = {{2, 4}, {3, 6}, {8, 10}, {9, 12}, {14, 16}, {15, 18}, {22, 20}};
            for (int k = 0; k < 7; ++k)
                if (!Slot({.idAt = 38 + 2 * k, .mtAt = kSlots[k][0], .adAt = kSlots[k][1]}))
                    return false;
            return true;
        }
        case 58: return DataLog();
        case 59: return DataLogToFile();
        // Each pair is a type offset and an address offset, resolved by MarkedSlot.
        case 60: return Marked({{3, 18}, {5, 22}, {7, 24}, {9, 26}, {11, 28}});
        case 61:
            return Marked({{3, 26}, {5, 30}, {7, 34}, {9, 38}, {11, 42}, {13, 44}, {15, 46}, {17, 48}, {19, 50}});
        // The rate, then the flasher's output and base or the change of value's input and output.
        case 63: case 69: return Marked({{4, 14}, {6, 16}, {8, 18}});
        case 64: return Marked({{3, 12}, {5, 14}, {7, 16}, {9, 18}});
        case 65: return Marked({{3, 22}, {5, 26}, {7, 30}, {9, 34}, {11, 38}, {13, 40}, {15, 42}});
        case 66: return Marked({{3, 18}, {5, 22}, {7, 26}, {9, 30}, {11, 34}, {13, 36}});
        // After two fixed slots, byte 3 counts entries 12 bytes apart, so entry 1 uses types 28
        // and 30 with addresses 34 and 38.
        case 67: return Marked({{4, 10}, {6, 12}}) && MarkedEntries(3, {{16, 22}, {18, 26}}, 12);
        case 68: return Marked({{3, 10}, {5, 12}, {7, 14}}) && MarkedEntries(2, {{18, 22}, {20, 26}}, 16);
        case 70: return Marked({{3, 6}}) && MarkedEntries(5, {{10, 12}}, 8);
        case 71: return Marked({{3, 6}}) && MarkedEntries(5, {{9, 18}}, 12);
        case 72: return MqttPublish();
        case 73: return Marked({{6, 8}});
        default: return Fail("Unknown instruction found!");
        }
    }

    [[nodiscard]] const std::string& Message() const { return m_message; }

private:
    // Bounds are checked against this record's length, not the whole code, and negative offsets
    // always fail.
    bool Has(int at, int count) const { return at >= 0 && at + count <= static_cast<int>(m_len); }
    uint8_t Byte(int at) const { return m_code[m_start + at]; }
    // High byte first: bytes 0x01 0x2C read as 300.
    uint16_t Word(int at) const { return static_cast<uint16_t>((Byte(at) << 8) | Byte(at + 1)); }
    // In check-only mode m_out is empty, and every path that writes returns before reaching this
    // call when m_bCheckOnly is set.
    void Put(int at, uint8_t value) { m_out[m_start + at] = value; }
    bool Fail(const char* message)
    {
        m_message = message;
        return false;
    }
    bool Malformed() { return Fail("Unknown instruction found!"); }

    bool WriteAddress(const OperandSlot& s, uint16_t tagId)
    {
        // Every target position is bounds-checked before any tag lookup, so a short record fails
        // as malformed rather than half-written; the word address needs two bytes.
        for (int at : {s.bitAt, s.mtAt, s.lenAt, s.adAt, s.adAt + 1})
            if (at > kNone && !Has(at, 1))
                return Malformed();
        for (int at : s.zeros)
            if (!Has(at, 1))
                return Malformed();
        if (m_bCheckOnly)
            return true;
        CTagDialogUtilities access;
        // A tag that is missing, or has no address bytes, fails with the slot's own message.
        const CTagList* tag = access.GetTagById(tagId, false);
        const uint8_t* address = tag != nullptr ? tag->GetAddressBytes() : nullptr;
        if (address == nullptr)
            return Fail(s.missing);
        for (int at : s.zeros)
            Put(at, 0);
        if (s.bitAt != kNone) {
            uint8_t bit = 0;
            // A bit tag gets 0x80 plus its index, so bit 5 gives 0x85; any other tag gets 0.
            Put(s.bitAt, tag->GetAddressBit(&bit) ? static_cast<uint8_t>(0x80 + bit) : 0);
        }
        if (s.lenAt != kNone)
            Put(s.lenAt, static_cast<uint8_t>(tag->m_nCharCount & 0xFF));
        // Address byte 0 is the memory type, and bytes 1 and 2 are the word address, high byte
        // first.
        Put(s.mtAt, address[0]);
        Put(s.adAt, address[1]);
        Put(s.adAt + 1, address[2]);
        return true;
    }

    bool Slot(const OperandSlot& s)
    {
        if (!Has(s.idAt, 2))
            return Malformed();
        const uint16_t tagId = Word(s.idAt);
        // When resolving, a zero tag ID marks an unused operand and its bytes stay as copied; when
        // checking, a zero ID is still bounds-checked.
        return (tagId == 0 && !m_bCheckOnly) || WriteAddress(s, tagId);
    }

    /// A slot resolved only when its type bytes carry the marker 0xFF 0xFF.
    bool MarkedSlot(int typeAt, int addressAt)
    {
        if (!Has(typeAt, 2) || !Has(addressAt, 2))
            return Malformed();
        // An unmarked slot is left exactly as copied; checking goes no further than the two bounds
        // checks.
        if (Byte(typeAt) != 0xFF || Byte(typeAt + 1) != 0xFF || m_bCheckOnly)
            return true;
        const uint16_t tagId = Word(addressAt);
        // Unlike Slot, a marked slot with a zero ID is an error.
        if (tagId == 0)
            return Fail("Tag not found!");
        // The two marker bytes receive the bit marker and memory type, and the bytes that held the
        // tag ID receive the word address.
        return WriteAddress({.idAt = addressAt, .bitAt = typeAt, .mtAt = typeAt + 1, .adAt = addressAt,
                             .missing = "Tag not found!!"},
                            tagId);
    }

    bool Marked(std::initializer_list<std::pair<int, int>> slots)
    {
        return std::all_of(slots.begin(), slots.end(), [this](const auto& s) { return MarkedSlot(s.first, s.second); });
    }

    bool MarkedEntries(int countAt, std::initializer_list<std::pair<int, int>> slots, int stride, int base = 0)
    {
        if (!Has(countAt, 1))
            return Malformed();
        // The count at countAt sets how many entries follow, each shifted by base plus stride
        // times its index.
        for (int k = 0; k < Byte(countAt); ++k)
            for (const auto& s : slots)
                if (!MarkedSlot(base + s.first + stride * k, base + s.second + stride * k))
                    return false;
        return true;
    }

    bool DataLog()
    {
        if (!Has(18, 1))
            return Malformed();
        const int n = Byte(18);
        // The last 2n + 6 bytes are tag IDs: three fixed ones, then one for each entry. With
        // length 40 and n = 2, they start at 30, the entries' IDs are at 36 and 38, and their
        // addresses go to 21 and 22 and to 37 and 38.
        const int ids = static_cast<int>(m_len) - (2 * n + 6);
        if (ids < 0)
            return Malformed();
        static constexpr int kFirst[3][2] = {{5, 6}, {9, 10}, {13, 14}};
        for (int k = 0; k < 3; ++k)
            if (!Slot({.idAt = ids + 2 * k, .mtAt = kFirst[k][0], .adAt = kFirst[k][1]}))
                return false;
        // Each entry's address goes into that entry's own slot, so a blank
        // entry never shifts the later ones onto the wrong entries.
        for (int j = 0; j < n; ++j)
            if (!Slot({.idAt = ids + 6 + 2 * j, .mtAt = 21 + 16 * j, .adAt = 22 + 16 * j}))
                return false;
        return true;
    }

    bool Drum()
    {
        const DrumImageTagReader& reader = DrumReader();
        if (!reader)
            return Fail("Drum: tag resolution is not available.");
        // The reader receives just this record's bytes; an empty result means it could not parse
        // them.
        const std::optional<CDrumImageTags> tags = reader(m_code.subspan(m_start, m_len));
        if (!tags)
            return Malformed();
        const int m = tags->mode;
        // Modes 2 and 3 add bit markers at 19 and 20 and push the step entries from 20 to 22.
        const bool current = m == 2 || m == 3;
        auto slot = [this](const OperandSlot& s, uint32_t tagId) {
            // Here a zero ID skips the operand whatever the mode.
            return tagId == 0 || WriteAddress(s, static_cast<uint16_t>(tagId));
        };
        if (!slot({.idAt = kNone, .bitAt = current ? 19 : kNone, .mtAt = 3, .adAt = 4,
                   .missing = "Drum Reset Tag not found!"},
                  tags->resetTagId) ||
            !slot({.idAt = kNone, .mtAt = 6, .adAt = 8, .missing = "Current Step Tag not found!"},
                  tags->currentStepTagId) ||
            !slot({.idAt = kNone, .mtAt = 7, .adAt = 10, .missing = "Current Count Tag not found!"},
                  tags->currentCountTagId) ||
            !slot({.idAt = kNone, .bitAt = current ? 20 : kNone, .mtAt = 13, .adAt = 14,
                   .missing = "Jog Tag not found!"},
                  tags->jogTagId))
            return false;
        auto common = [&](int typeAt, int addressAt, uint32_t tagId) {
            return slot({.idAt = kNone, .bitAt = typeAt, .mtAt = typeAt + 1, .adAt = addressAt,
                         .missing = "Tag not found!!"},
                        tagId);
        };
        const int steps = static_cast<int>(tags->stepTagIds.size());
        const int t0 = current ? 22 : 20;
        // Each step takes four bytes, a type pair and then an address pair, so in mode 2 step 1
        // has its type at 26 and its address at 28.
        for (int k = 0; k < steps; ++k)
            if (!common(t0 + 4 * k, t0 + 4 * k + 2, tags->stepTagIds[k]))
                return false;
        // Only modes 1 and 3 carry event entries.
        if (m != 1 && m != 3)
            return true;
        // Events follow the steps and are eight bytes apart; mode 3 with three steps starts them
        // at 12 + 26 = 38.
        const int t1 = 4 * steps + (m == 3 ? 26 : 24);
        for (int k = 0; k < static_cast<int>(tags->eventTagIds.size()); ++k)
            if (!common(t1 + 8 * k, t1 + 8 * k + 2, tags->eventTagIds[k]))
                return false;
        return true;
    }

    /// The topic's area code (10) and its address in the MQTT settings file
    /// replace the four 0xFF bytes at 18; the topic ID stays after the tag IDs.
    bool MqttPublish()
    {
        // Byte 5 counts the 10-byte entries, and the topic ID follows them at 32 plus 10 per
        // entry, so two entries put it at 52.
        if (!Has(5, 1) || !Has(32 + 10 * Byte(5), 2) || !Has(18, 4))
            return Malformed();
        if (!Marked({{6, 8}, {10, 12}, {14, 16}}) || !MarkedEntries(5, {{22, 24}}, 10))
            return false;
        if (m_bCheckOnly)
            return true;
        const uint16_t topicId = Word(32 + 10 * Byte(5));
        // With no lookup installed, address 0 is written.
        const uint16_t address = TopicAddressLookup() ? TopicAddressLookup()(topicId) : 0;
        Put(18, 0);
        Put(19, 10);
        Put(20, static_cast<uint8_t>(address >> 8));
        Put(21, static_cast<uint8_t>(address & 0xFF));
        return true;
    }

    bool DataLogToFile()
    {
        if (!Has(23, 1))
            return Malformed();
        if (!Marked({{6, 8}, {10, 12}, {14, 16}, {18, 20}}))
            return false;
        // A zero at 22 with the top bit of 23 set marks a text whose length is the low seven bits
        // of 23; otherwise 22 and 24 form a marked slot and the gap is 2.
        const bool textForm = Byte(22) == 0 && (Byte(23) & 0x80) != 0;
        if (!textForm && !MarkedSlot(22, 24))
            return false;
        const int s = textForm ? (Byte(23) & 0x7F) : 2;
        // With a text of length 5, the first entry's type is at 29 and its address at 31.
        return MarkedEntries(5, {{0, 2}}, 10, 24 + s);
    }

    std::span<const uint8_t> m_code;
    std::vector<uint8_t>& m_out;
    bool m_bCheckOnly;
    size_t m_start = 0;
    size_t m_len = 0;
    std::string m_message;
};

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    // High byte first; anything above 16 bits is dropped.
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void ShowStopMessage(const std::string& text)
{
    plat::MessageBoxRequest request;
    request.text = text;
    request.type = plat::MB_OK | plat::MB_ICONSTOP;
    plat::ShowMessageBox(request);
}

}  // namespace

namespace {

/// Walks the records: lengths of at least 4, multiples of 4, inside the code.
bool WalkRecords(std::span<const uint8_t> code, CodeResolver& resolver, std::string& message)
{
    // Each step advances by at least 4, so the walk ends; comparing against code.size() - i cannot
    // overflow because i is below the size.
    for (size_t i = 0; i < code.size();) {
        const size_t length = code[i];
        if (length < 4 || length % 4 != 0 || length > code.size() - i) {
            message = "Unknown instruction found!";
            return false;
        }
        // The walk stops at the first record the resolver rejects.
        if (!resolver.Record(i)) {
            message = resolver.Message();
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

void SetDrumImageTagReader(DrumImageTagReader reader) { DrumReader() = std::move(reader); }

void SetMqttTopicAddressLookup(MqttTopicAddressLookup lookup) { TopicAddressLookup() = std::move(lookup); }

bool CRung::ResolveTagAddresses(std::vector<uint8_t>& resolved, std::string& message) const
{
    // Resolving starts from a copy, so bytes no operand touches keep their stored values; on
    // failure the copy is cleared and message holds the reason.
    resolved = m_code;
    message.clear();
    CodeResolver resolver(m_code, resolved);
    if (WalkRecords(m_code, resolver, message))
        return true;
    resolved.clear();
    return false;
}

bool IsStoredCodeSound(std::span<const uint8_t> code)
{
    std::vector<uint8_t> unused;
    std::string message;
    // Checks lengths and operand positions only, with no tag lookups and no writes.
    CodeResolver checker(code, unused, true);
    return WalkRecords(code, checker, message);
}

uint16_t RungImageChecksum(std::span<const uint8_t> bytes)
{
    uint16_t sum = 0;
    // The sum wraps at 16 bits, so 0xFFFF plus 0x02 gives 0x0001.
    for (uint8_t b : bytes)
        sum = static_cast<uint16_t>(sum + b);
    return sum;
}

bool CRung::EncodeForPlc(std::vector<uint8_t>& image, std::string* failure) const
{
    image.clear();
    std::vector<uint8_t> code;
    std::string message;
    if (!ResolveTagAddresses(code, message)) {
        // An image with unresolved operands must never reach the PLC.
        ShowStopMessage(message);
        if (failure != nullptr)
            *failure = message;
        return false;
    }
    const size_t l1 = m_strLabel.size() + 1, l2 = m_strComment.size() + 1;
    // Sixteen fixed bytes plus the terminated label and comment and the code, padded to a multiple
    // of 4. Code of 40 bytes, label "A" (l1 2) and an empty comment (l2 1) give base 59, pad 1 and
    // 60 bytes in all.
    const size_t base = code.size() + l1 + l2 + 16, pad = (4 - base % 4) % 4;
    // The total must fit the 16-bit length word at the image's start.
    if (base + pad > 0xFFFF) {
        message = FormatString("Rung %d: Error %d : Rung too large, please reduce number of instructions",
                               m_nRungNumber, 1);
        ShowStopMessage(message);
        if (failure != nullptr)
            *failure = message;
        return false;
    }
    image.reserve(base + pad);
    AppendWord(image, static_cast<uint32_t>(base + pad));
    image.push_back(1);
    image.push_back(1);
    // Counts from this word through the padding, so the code starts 4 bytes past it; in the
    // example, 1 + 1 + 2 + 8 = 12 and the code starts at offset 16.
    AppendWord(image, static_cast<uint32_t>(pad + l2 + l1 + 8));
    AppendWord(image, static_cast<uint32_t>(l1));
    image.insert(image.end(), m_strLabel.begin(), m_strLabel.end());
    image.push_back(0);
    AppendWord(image, static_cast<uint32_t>(l2));
    image.insert(image.end(), m_strComment.begin(), m_strComment.end());
    image.push_back(0);
    AppendWord(image, static_cast<uint32_t>(m_rows.size()));
    // The padding goes before the code, so the code begins on a multiple of 4.
    image.insert(image.end(), pad, 0);
    image.insert(image.end(), code.begin(), code.end());
    image.push_back(0x04);
    image.push_back(0x00);
    // The checksum covers every byte before it, the length word included.
    AppendWord(image, RungImageChecksum(image));
    return true;
}
