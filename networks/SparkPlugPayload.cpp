/*
 * Reads a binary Sparkplug configuration into the program-wide SparkplugNodeState, then builds the
 * node birth and the device birth and encodes each with nanopb into the state's fixed output
 * buffer. load_sparkplug_file must run first. It fills the broker, topic and tag tables and binds
 * each published and fixed tag to a SparkplugValueRef that points into the memory images the
 * constructor sized. The birth builders collect SparkplugMetric values in a SparkplugPayloadData,
 * reading tag values through those refs and copying them into lastValues. SparkplugEncode then
 * streams the metrics through a nanopb callback, and check_sparkplug_payload runs the three steps
 * in that order, stopping at the first failure.
 */
#include "networks/SparkPlugPayload.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <pb_encode.h>

#include "networks/sparkplug_b.pb.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

// Metric names are built up to kSparkplugMaxName, 510 characters, two below this buffer size.
constexpr size_t kSparkplugNameBuffer = 512;
constexpr size_t kSparkplugMaxName = kSparkplugNameBuffer - 2;
// The signed word at this index of the SR image is taken as minutes and shifted out of the clock
// by SparkplugNowMilliseconds.
constexpr uint16_t kSrTimeZoneWord = 28;
// Slots of fixedTags and fixedRefs. The constructor and load_sparkplug_file address them by these
// indices, which do not follow alias order.
constexpr size_t kFixedRunning = 0, kFixedAnalogFilter = 1, kFixedDriveInserted = 2, kFixedFreeSpace = 3;

// Reads a big-endian 16-bit value: bytes 0x12, 0x34 give 0x1234. Every 16-bit field of the file is
// read through it.
uint16_t SparkplugGet16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

template <size_t N>
void SparkplugCopyName(std::array<char, N>& name, const uint8_t* bytes)
{
    // Copies exactly N bytes and forces the last to zero, so a name filling all 64 bytes is cut to
    // 63 characters. The 68- and 76-byte record takes guarantee that N source bytes exist.
    std::memcpy(name.data(), bytes, N);
    name[N - 1] = 0;
}

// Stops at the first zero or at the array's end, so an unterminated name still yields at most 64
// characters.
std::string SparkplugNameOf(const std::array<char, 64>& name) { return std::string(name.data(), strnlen(name.data(), name.size())); }

SparkplugTagRecord SparkplugFixedTag(const char* name, uint8_t memoryType, uint16_t word, uint8_t dataType,
                                     uint8_t flags, uint16_t words)
{
    SparkplugTagRecord record;
    record.memoryType = memoryType;
    record.wordAddress = word;
    record.dataType = dataType;
    record.flags = flags;
    record.words = words;
    // Copies at most 63 characters into a zero-initialised array, so the name stays terminated.
    std::strncpy(record.name.data(), name, record.name.size() - 1);
    return record;
}

// Where a record's value lies: its memory image from its word address on,
// as many words as the image still holds from there.
struct SparkplugValueWords {
    const uint16_t* value = nullptr;
    size_t available = 0;
};

// Finds the memory image that contains the pointer and counts the words from it to that image's
// end. A null ref, or one inside no image, gets zero available words, so every read through it
// gives zero.
SparkplugValueWords SparkplugValueOf(const SparkplugNodeState& state, const SparkplugValueRef& ref)
{
    if (ref.value == nullptr)
        return {};
    for (const std::vector<uint16_t>& image : state.memory)
        if (!image.empty() && ref.value >= image.data() && ref.value < image.data() + image.size())
            return {ref.value, static_cast<size_t>(image.data() + image.size() - ref.value)};
    return {};
}

// The alias and the lastValues index are stored as given; only the value pointer depends on the
// record's memory type and address.
SparkplugValueRef SparkplugRefOf(SparkplugNodeState& state, const SparkplugTagRecord& record, uint32_t alias,
                                 uint32_t lastValueWord)
{
    SparkplugValueRef ref;
    ref.alias = alias;
    ref.lastValueWord = lastValueWord;
    // XR and #R, and addresses past an image, have no value here: it reads as zeros.
    if (record.memoryType < state.memory.size() && record.wordAddress < state.memory[record.memoryType].size())
        ref.value = state.memory[record.memoryType].data() + record.wordAddress;
    return ref;
}

uint64_t SparkplugNowMilliseconds(SparkplugNodeState& state)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The cast to int16_t makes a word such as 0xFFC4 read as -60, and subtracting 60000 * -60
    // adds one hour to the timestamp.
    const auto zoneMinutes = static_cast<int16_t>(state.memory[PLC_MEMORY_SR][kSrTimeZoneWord]);
    return static_cast<uint64_t>(now - 60000LL * zoneMinutes);
}

void SparkplugStartPayload(SparkplugNodeState& state, SparkplugPayloadData& payload)
{
    // Resets the payload so metrics and uuid from an earlier use do not carry over.
    payload = SparkplugPayloadData{};
    payload.timestamp = SparkplugNowMilliseconds(state);
    payload.seq = state.sequence;
    // Each started payload takes the current number, which runs 0 to 255 and then wraps: 255 is
    // followed by 0.
    state.sequence = state.sequence >= 255 ? 0 : state.sequence + 1;
}

bool SparkplugAddMetric(SparkplugPayloadData& payload, SparkplugMetric metric)
{
    try {
        // Capacity grows in steps of eight before push_back, so an allocation failure surfaces
        // here as false and push_back never has to reallocate.
        if (payload.metrics.capacity() == payload.metrics.size())
            payload.metrics.reserve(payload.metrics.size() + 8);
    } catch (const std::bad_alloc&) {
        std::printf(payload.metrics.empty() ? "Cannot allocate initial memory for data\n"
                                            : "Cannot allocate more memory.\n");
        return false;
    }
    // Every metric gets the payload's timestamp, whatever the caller had set.
    metric.timestamp = payload.timestamp;
    payload.metrics.push_back(std::move(metric));
    return true;
}

SparkplugMetric SparkplugBooleanMetric(const char* name, uint64_t alias, bool value)
{
    SparkplugMetric metric;
    metric.name = name;
    metric.alias = alias;
    metric.datatype = SPARKPLUG_BOOLEAN;
    metric.booleanValue = value;
    return metric;
}

// The topic path of a topic: its ancestors' names, then its own, joined by
// "/". Topics 0 and 1 (the root) add nothing. False when the topic itself is
// missing or its name does not fit; a missing or unfitting ancestor is skipped.
bool SparkplugAppendTopicPath(const SparkplugNodeState& state, uint16_t topicId, bool own, std::string& text,
                              size_t depth)
{
    // Ids 0 and 1 add no path segment and end the recursion up the parent chain.
    if (topicId == 0 || topicId == 1)
        return true;
    const SparkplugTopicRecord* topic = nullptr;
    // When several records share the id, the last one in the table is used.
    for (size_t i = 0; i < state.topicCount; ++i)
        if (state.topics[i].topicId == topicId)
            topic = &state.topics[i];
    if (topic == nullptr)
        return !own;
    // A parent chain that runs in a circle stops after as many steps as there are topics.
    if (depth < SparkplugNodeState::kMaxTopics)
        (void)SparkplugAppendTopicPath(state, topic->parentTopicId, false, text, depth + 1);
    const std::string name(topic->name.data(), strnlen(topic->name.data(), topic->name.size()));
    if (text.size() + name.size() > kSparkplugMaxName)
        return !own;
    // A separator goes only between segments, so a path that starts empty has no leading '/'.
    if (!text.empty() && text.back() != '/')
        text += '/';
    text += name;
    return true;
}

// Adds the metric of a published or fixed tag; false when it is left out.
bool SparkplugAddTagMetric(SparkplugNodeState& state, SparkplugPayloadData& payload, const SparkplugTagRecord& record,
                           const SparkplugValueRef& ref)
{
    // The topic path is built into the metric name first; when the tag's own topic is missing or
    // too long, no metric is added.
    SparkplugMetric metric;
    if (!SparkplugAppendTopicPath(state, record.topicId, true, metric.name, 0))
        return false;
    const std::string name = SparkplugNameOf(record.name);
    // The same length limit then applies to the path plus the tag name.
    if (metric.name.size() + name.size() > kSparkplugMaxName)
        return false;
    if (!metric.name.empty())
        metric.name += '/';
    metric.name += name;

    const SparkplugValueWords words = SparkplugValueOf(state, ref);
    // Words past the end of the image read as zero, as do all words of an unbound ref, so a tag
    // near an image's end cannot read beyond it.
    const auto word = [&words](size_t index) -> uint32_t {
        return index < words.available ? words.value[index] : 0;
    };
    // First word high, second low: words 0x0001 and 0x0002 give 0x00010002.
    const auto twoWords = [&word] { return (word(0) << 16) | word(1); };
    switch (record.dataType) {
    case DISCRETE:
        metric.datatype = SPARKPLUG_BOOLEAN;
        // With a bit byte, its low four bits pick the bit of the word, so 0x83 tests bit 3.
        // Without one, the word's low byte decides.
        metric.booleanValue = record.bitByte != 0 ? ((word(0) >> (record.bitByte & 0x0F)) & 1) != 0
                                                  : (word(0) & 0xFF) != 0;
        break;
    case SIGNED_INT_16:
        metric.datatype = SPARKPLUG_INT16;
        // Sign-extends through int16_t: 0xFFFF becomes -1, stored as 0xFFFFFFFF in the unsigned
        // field.
        metric.intValue = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word(0))));
        break;
    case SIGNED_INT_32:
        // Three-word records, such as the fixed Free Space tag, are published as 64-bit values.
        if (record.words == 3) {
            // 48 bits, first word lowest, sign-extended.
            const uint64_t raw = uint64_t{word(0)} | (uint64_t{word(1)} << 16) | (uint64_t{word(2)} << 32);
            metric.datatype = SPARKPLUG_INT64;
            // Bit 47 set extends the sign: raw 0x800000000000 becomes 0xFFFF800000000000.
            metric.longValue = (raw & 0x800000000000ULL) != 0 ? raw | 0xFFFF000000000000ULL : raw;
        } else {
            metric.datatype = SPARKPLUG_INT32;
            metric.intValue = twoWords();
        }
        break;
    case UNSIGNED_INT_16:
        metric.datatype = SPARKPLUG_UINT16;
        metric.intValue = word(0);
        break;
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        metric.datatype = SPARKPLUG_UINT32;
        // BCD_INT_32 shares this case, so its two words go out as stored, with no decimal
        // conversion.
        metric.longValue = twoWords();
        break;
    case BCD_INT_16:
        metric.datatype = SPARKPLUG_UINT16;
        // Mode 0 converts from BCD: the word 0x1234 becomes 1234.
        metric.intValue = ConvertBcd16(0, static_cast<uint16_t>(word(0)));
        break;
    case FLOATING_PT_32: {
        // The first word fills the lower-addressed half of the float and the second word the upper
        // half.
        const uint16_t raw[2] = {static_cast<uint16_t>(word(0)), static_cast<uint16_t>(word(1))};
        metric.datatype = SPARKPLUG_FLOAT;
        std::memcpy(&metric.floatValue, raw, sizeof metric.floatValue);
        break;
    }
    case ASCII_STRING:
        metric.datatype = SPARKPLUG_STRING;
        // Each word holds two characters with the low byte first: 0x4241 gives "AB". The text ends
        // at the first zero byte or after words*2 characters.
        for (size_t i = 0; i < size_t{record.words} * 2; ++i) {
            const auto byte = static_cast<char>((i % 2 == 0 ? word(i / 2) : word(i / 2) >> 8) & 0xFF);
            if (byte == 0)
                break;
            metric.stringValue += byte;
        }
        break;
    default:
        // Any other data type adds no metric and leaves lastValues unchanged.
        return false;
    }
    // The device notices changes against these words.
    for (size_t i = 0; i < record.words; ++i)
        if (ref.lastValueWord + i < state.lastValues.size())
            state.lastValues[ref.lastValueWord + i] = static_cast<uint16_t>(word(i));
    metric.alias = ref.alias;
    // False only when the metrics vector cannot grow.
    return SparkplugAddMetric(payload, std::move(metric));
}

// Called by nanopb for the repeated metrics field. arg carries the vector that SparkplugEncode
// stored. Each metric is written as a field tag plus a length-delimited submessage, and the first
// failure aborts the whole encode.
bool SparkplugEncodeMetrics(pb_ostream_t* stream, const pb_field_t* field, void* const* arg)
{
    const auto& metrics = *static_cast<const std::vector<SparkplugMetric>*>(*arg);
    // One metric is large (its text value has room for the whole R image).
    auto message = std::make_unique<lumsp_Payload_Metric>();
    for (const SparkplugMetric& metric : metrics) {
        *message = lumsp_Payload_Metric_init_zero;
        // Names and string values longer than the message fields are cut; the zeroed message keeps
        // them terminated.
        std::strncpy(message->name, metric.name.c_str(), sizeof message->name - 1);
        message->has_name = true;
        message->has_alias = true;
        message->alias = metric.alias;
        message->has_timestamp = true;
        message->timestamp = metric.timestamp;
        message->has_datatype = true;
        message->datatype = metric.datatype;
        switch (metric.datatype) {
        case SPARKPLUG_BOOLEAN:
            message->which_value = lumsp_Payload_Metric_boolean_value_tag;
            message->value.boolean_value = metric.booleanValue;
            break;
        case SPARKPLUG_INT64:
        case SPARKPLUG_UINT32:
            message->which_value = lumsp_Payload_Metric_long_value_tag;
            message->value.long_value = metric.longValue;
            break;
        case SPARKPLUG_FLOAT:
            message->which_value = lumsp_Payload_Metric_float_value_tag;
            message->value.float_value = metric.floatValue;
            break;
        case SPARKPLUG_STRING:
            message->which_value = lumsp_Payload_Metric_string_value_tag;
            std::strncpy(message->value.string_value, metric.stringValue.c_str(),
                         sizeof message->value.string_value - 1);
            break;
        default:
            // INT16, INT32, UINT16 and any other code go through int_value.
            message->which_value = lumsp_Payload_Metric_int_value_tag;
            message->value.int_value = metric.intValue;
            break;
        }
        if (!pb_encode_tag_for_field(stream, field) ||
            !pb_encode_submessage(stream, lumsp_Payload_Metric_fields, message.get()))
            return false;
    }
    return true;
}

// Encodes into the output buffer; a failure sets the encode status word.
int SparkplugEncode(SparkplugNodeState& state, const SparkplugPayloadData& payload)
{
    lumsp_Payload message = lumsp_Payload_init_zero;
    message.has_timestamp = true;
    message.timestamp = payload.timestamp;
    message.has_seq = true;
    message.seq = payload.seq;
    if (!payload.uuid.empty()) {
        message.has_uuid = true;
        std::strncpy(message.uuid, payload.uuid.c_str(), sizeof message.uuid - 1);
    }
    message.metrics.funcs.encode = SparkplugEncodeMetrics;
    // The callback only reads the metrics; the cast is needed because nanopb's arg is not const.
    message.metrics.arg = const_cast<std::vector<SparkplugMetric>*>(&payload.metrics);
    pb_ostream_t stream = pb_ostream_from_buffer(state.buffer.data(), state.buffer.size());
    // Left at zero on failure, so Encoded() then returns an empty span.
    state.encodedLength = 0;
    if (!pb_encode(&stream, lumsp_Payload_fields, &message)) {
        const char* error = PB_GET_ERROR(&stream);
        std::printf("Encoding failed: %s\n", error != nullptr ? error : "(none)");
        // Byte offset 58 of the SD image is word 29; the failure is recorded there as 1.
        state.StatusWord(SparkplugNodeState::kEncodeStatusByte) = 1;
        return -1;
    }
    state.encodedLength = stream.bytes_written;
    return 0;
}

}  // namespace

// Each memory image is sized one word beyond what its memory type table gives and filled with
// zeros. The fixed tags are then defined against SD and SR addresses.
SparkplugNodeState::SparkplugNodeState()
{
    for (uint8_t code = 0; code < memory.size(); ++code)
        memory[code].assign(size_t{g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].sizeInWords} + 1,
                            0);
    fixedTags[kFixedRunning] = SparkplugFixedTag("Running", PLC_MEMORY_SD, 3, DISCRETE, 1, 1);
    fixedTags[kFixedAnalogFilter] = SparkplugFixedTag("Analog Filter", PLC_MEMORY_SD, 8, DISCRETE, 1, 1);
    fixedTags[kFixedDriveInserted] = SparkplugFixedTag("Drive Inserted", PLC_MEMORY_SD, 24, DISCRETE, 0, 1);
    // Free Space spans three SR words from 24 and is read as a 48-bit signed value.
    fixedTags[kFixedFreeSpace] = SparkplugFixedTag("Free Space", PLC_MEMORY_SR, 24, SIGNED_INT_32, 0, 3);
}

SparkplugNodeState& SparkplugNode()
{
    // Built on the first call and shared by every caller for the rest of the program.
    static SparkplugNodeState state;
    return state;
}

// Rewrites a value place by place between two tables of eight place values. It first counts how
// many places of from do not exceed the value, then subtracts each place as often as it fits,
// adding the matching place of to. From BCD to decimal, 0x0123 (291) takes 256 once, 16 twice and
// 1 three times, giving 100 + 20 + 3 = 123. The result is cut to 16 bits.
uint32_t ConvertByPlaceValues(uint32_t value, const uint32_t* from, const uint32_t* to)
{
    constexpr int kPlaces = 8;
    int places = 1;
    while (places < kPlaces && from[places] <= value)
        ++places;
    uint32_t result = 0;
    for (int place = places - 1; place >= 0 && value != 0; --place)
        while (value >= from[place]) {
            value -= from[place];
            result += to[place];
        }
    return result & 0xFFFF;
}

uint16_t ConvertBcd16(int mode, uint16_t word)
{
    static constexpr uint32_t kDecimal[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    static constexpr uint32_t kBcd[8] = {1, 16, 256, 4096, 65536, 1048576, 16777216, 268435456};
    // Mode 2 runs the other direction: decimal 1234 becomes 0x1234.
    return static_cast<uint16_t>(mode == 2 ? ConvertByPlaceValues(word, kDecimal, kBcd)
                                           : ConvertByPlaceValues(word, kBcd, kDecimal));
}

int load_sparkplug_file()
{
    SparkplugNodeState& state = SparkplugNode();
    // The load status is set to 1 up front and cleared only at the very end, so every early return
    // leaves it at 1.
    uint16_t& status = state.StatusWord(SparkplugNodeState::kLoadStatusByte);
    status = 1;
    std::vector<uint8_t> bytes;
    // A file shorter than the 182-byte header fails before any field is read, so the header take
    // below cannot return null.
    if (!plat::ReadWholeFile(state.path, bytes) || bytes.size() < state.header.size())
        return -1;
    size_t position = 0;
    // Hands out the next count bytes and advances. When fewer remain it returns null and does not
    // move. position never passes bytes.size(), so the subtraction cannot wrap.
    const auto take = [&bytes, &position](size_t count) -> const uint8_t* {
        if (bytes.size() - position < count)
            return nullptr;
        position += count;
        return bytes.data() + position - count;
    };
    std::memcpy(state.header.data(), take(state.header.size()), state.header.size());
    const uint8_t* h = state.header.data();
    // The header counts are big-endian words at fixed byte offsets.
    state.brokerCount = SparkplugGet16(h + 10);
    state.publishUsbHostTags = SparkplugGet16(h + 12);
    state.publishCpuCardTags = SparkplugGet16(h + 14);
    state.topicCount = SparkplugGet16(h + 176);
    state.publishTagCount = SparkplugGet16(h + 178);
    state.reservedCount = SparkplugGet16(h + 180);

    // The file's count includes the first 470-byte record; after the decrement, a count of 3
    // leaves 2 records for the loop.
    if (state.brokerCount < 2)
        return -1;
    const uint8_t* general = take(470);
    if (general == nullptr)
        return -1;
    std::memcpy(state.brokers[0].data(), general, 470);
    --state.brokerCount;
    // At most four records may follow; slots past the count are zero-filled.
    if (state.brokerCount > SparkplugNodeState::kMaxBrokers)
        return -1;
    for (size_t slot = 0; slot < SparkplugNodeState::kMaxBrokers; ++slot) {
        if (slot >= state.brokerCount) {
            state.brokers[slot].fill(0);
            continue;
        }
        const uint8_t* record = take(470);
        if (record == nullptr)
            return -1;
        std::memcpy(state.brokers[slot].data(), record, 470);
    }

    // Each topic record is 68 bytes: parent id, own id, then a 64-byte name.
    if (state.topicCount > SparkplugNodeState::kMaxTopics)
        return -1;
    for (size_t i = 0; i < state.topicCount; ++i) {
        const uint8_t* record = take(68);
        if (record == nullptr)
            return -1;
        SparkplugTopicRecord& topic = state.topics[i];
        topic.parentTopicId = SparkplugGet16(record);
        topic.topicId = SparkplugGet16(record + 2);
        SparkplugCopyName(topic.name, record + 4);
    }

    // Reserved records are read and kept after the published ones, but they get no ref and no
    // lastValues words.
    const size_t tagRecords = size_t{state.publishTagCount} + state.reservedCount;
    if (tagRecords > SparkplugNodeState::kMaxPublishTags)
        return -1;
    // lastValues begins with six words for the fixed tags: Drive Inserted at 0, Free Space at 1 to
    // 3, Running at 4 and Analog Filter at 5.
    size_t lastValueWords = 6;
    for (size_t i = 0; i < tagRecords; ++i) {
        const uint8_t* record = take(76);
        if (record == nullptr)
            return -1;
        SparkplugTagRecord& tag = state.publishTags[i];
        tag.topicId = SparkplugGet16(record);
        tag.bitByte = record[2];
        tag.memoryType = record[3];
        tag.wordAddress = SparkplugGet16(record + 4);
        tag.dataType = record[6];
        tag.flags = record[7];
        tag.words = SparkplugGet16(record + 8);
        // The name occupies bytes 10 to 73 of the 76-byte record, and the tag id the last two.
        SparkplugCopyName(tag.name, record + 10);
        tag.tagId = SparkplugGet16(record + 74);
        if (i < state.publishTagCount)
            lastValueWords += tag.words;
    }

    // The fixed tags take aliases 3 to 6; the node control metrics use 0 to 2, and Firmware
    // Version uses 8.
    state.fixedRefs[kFixedDriveInserted] = SparkplugRefOf(state, state.fixedTags[kFixedDriveInserted], 3, 0);
    state.fixedRefs[kFixedFreeSpace] = SparkplugRefOf(state, state.fixedTags[kFixedFreeSpace], 4, 1);
    state.fixedRefs[kFixedRunning] = SparkplugRefOf(state, state.fixedTags[kFixedRunning], 5, 4);
    state.fixedRefs[kFixedAnalogFilter] = SparkplugRefOf(state, state.fixedTags[kFixedAnalogFilter], 6, 5);
    state.lastValues.assign(lastValueWords, 0);
    uint32_t lastValueWord = 6;
    for (size_t i = 0; i < state.publishTagCount; ++i) {
        // Published tag i gets alias 10+i, and its lastValues run starts where the previous one
        // ended: with word counts 2 and 1, the first two tags start at words 6 and 8.
        state.publishRefs[i] = SparkplugRefOf(state, state.publishTags[i], static_cast<uint32_t>(10 + i), lastValueWord);
        lastValueWord += state.publishTags[i].words;
    }
    status = 0;
    return 0;
}

int publish_node_birth()
{
    SparkplugNodeState& state = SparkplugNode();
    // The node birth restarts the sequence, so it carries seq 0 and a device birth built right
    // after carries 1.
    state.sequence = 0;
    SparkplugPayloadData payload;
    SparkplugStartPayload(state, payload);
    payload.uuid = "MyUUID";
    // Next Server is offered only when more than one broker remains after the load's decrement.
    if (state.brokerCount > 1)
        (void)SparkplugAddMetric(payload, SparkplugBooleanMetric("Node Control/Next Server", 0, false));
    (void)SparkplugAddMetric(payload, SparkplugBooleanMetric("Node Control/Rebirth", 1, false));
    (void)SparkplugAddMetric(payload, SparkplugBooleanMetric("Node Control/Reboot", 2, false));
    return SparkplugEncode(state, payload);
}

int build_device_birth()
{
    SparkplugNodeState& state = SparkplugNode();
    SparkplugPayloadData payload;
    SparkplugStartPayload(state, payload);
    // CPU card metrics are Running and Analog Filter from SD bits, then a Firmware Version string
    // built from SR words 2 to 4.
    if (state.publishCpuCardTags != 0) {
        for (const size_t fixed : {kFixedRunning, kFixedAnalogFilter})
            (void)SparkplugAddTagMetric(state, payload, state.fixedTags[fixed], state.fixedRefs[fixed]);
        const std::vector<uint16_t>& sr = state.memory[PLC_MEMORY_SR];
        char version[64] = {};
        // Word 2 prints as a character and words 3 and 4 as numbers: 'V', 1, 2 give "V.1.2".
        std::snprintf(version, sizeof version, "%c.%u.%u", static_cast<char>(sr[2]), unsigned{sr[3]}, unsigned{sr[4]});
        SparkplugMetric metric;
        metric.name = "Firmware Version";
        metric.alias = 8;
        metric.datatype = SPARKPLUG_STRING;
        metric.stringValue = version;
        (void)SparkplugAddMetric(payload, std::move(metric));
    }
    if (state.publishUsbHostTags != 0)
        for (const size_t fixed : {kFixedDriveInserted, kFixedFreeSpace})
            (void)SparkplugAddTagMetric(state, payload, state.fixedTags[fixed], state.fixedRefs[fixed]);
    // Published tags follow in file order; a tag whose metric is refused is left out without
    // failing the birth.
    for (size_t i = 0; i < state.publishTagCount; ++i)
        (void)SparkplugAddTagMetric(state, payload, state.publishTags[i], state.publishRefs[i]);
    return SparkplugEncode(state, payload);
}

int check_sparkplug_payload(const char* path)
{
    SparkplugNodeState& state = SparkplugNode();
    // The load reads the file from this stored path, so it must be set first.
    state.path = path;
    if (load_sparkplug_file() != 0) {
        std::printf("failed to load config\n");
        return 1;
    }
    // Both births encode into the same buffer, so after success it holds the device birth.
    if (publish_node_birth() != 0 || build_device_birth() != 0) {
        std::printf("publish_node_birth () failed\n");
        return 1;
    }
    return 0;
}
