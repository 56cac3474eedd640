#pragma once
// The PLC's Sparkplug B node code, built into the editor to check that a
// configuration's birth payloads fit the device: it reads a Sparkplug file
// into the device's fixed tables, fills the node birth and the device birth
// and encodes each into the device's 16384-byte output buffer with nanopb.
// The tables, the buffer and the sequence number are program-wide, as on the
// device; only the payload check uses them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Sparkplug B metric datatype codes.
enum SPARKPLUG_DATATYPE : uint32_t {
    SPARKPLUG_INT16 = 2,
    SPARKPLUG_INT32 = 3,
    SPARKPLUG_INT64 = 4,
    SPARKPLUG_UINT16 = 6,
    SPARKPLUG_UINT32 = 7,
    SPARKPLUG_FLOAT = 9,
    SPARKPLUG_BOOLEAN = 11,
    SPARKPLUG_STRING = 12,
};

/// A published-tag record of the file in native order (fixed metrics too).
struct SparkplugTagRecord {
    uint16_t topicId = 0;
    uint8_t bitByte = 0;     ///< 0x80 + bit inside a register, else 0
    uint8_t memoryType = 0;  ///< PLC_MEMORY_CODE
    uint16_t wordAddress = 0;
    uint8_t dataType = 0;    ///< TAG_DATA_TYPE
    uint8_t flags = 0;
    uint16_t words = 0;
    std::array<char, 64> name{};
    uint16_t tagId = 0;
};

struct SparkplugTopicRecord {
    uint16_t parentTopicId = 0;
    uint16_t topicId = 0;
    std::array<char, 64> name{};
};

/// Where a metric's value lies and where the device keeps its last value.
struct SparkplugValueRef {
    const uint16_t* value = nullptr;  ///< null: outside the memory images (read as zeros)
    uint32_t alias = 0;
    uint32_t lastValueWord = 0;
};

/// One metric as the births add it.
struct SparkplugMetric {
    std::string name;
    uint64_t alias = 0;
    uint64_t timestamp = 0;
    uint32_t datatype = 0;
    uint32_t intValue = 0;
    uint64_t longValue = 0;
    float floatValue = 0;
    bool booleanValue = false;
    std::string stringValue;
};

struct SparkplugPayloadData {
    uint64_t timestamp = 0;
    uint64_t seq = 0;
    std::string uuid;  ///< empty: none
    std::vector<SparkplugMetric> metrics;
};

/// The device's Sparkplug state.
struct SparkplugNodeState {
    static constexpr size_t kBufferSize = 16384;
    static constexpr size_t kMaxBrokers = 4, kMaxTopics = 16, kMaxPublishTags = 256;
    static constexpr size_t kLoadStatusByte = 56, kEncodeStatusByte = 58;

    std::array<uint8_t, 182> header{};
    uint16_t brokerCount = 0, publishUsbHostTags = 0, publishCpuCardTags = 0, topicCount = 0, publishTagCount = 0,
             reservedCount = 0;
    std::array<std::array<uint8_t, 470>, kMaxBrokers> brokers{};
    std::array<SparkplugTopicRecord, kMaxTopics> topics{};
    std::array<SparkplugTagRecord, kMaxPublishTags> publishTags{};
    /// The four fixed metrics: Running, Analog Filter, Drive Inserted, Free Space.
    std::array<SparkplugTagRecord, 4> fixedTags{};
    std::array<SparkplugValueRef, 4> fixedRefs{};
    std::array<SparkplugValueRef, kMaxPublishTags> publishRefs{};
    std::vector<uint16_t> lastValues;
    /// Memory images by memory type code 0 to 7 (I, O, S, IR, OR, R, SD, SR), in words.
    std::array<std::vector<uint16_t>, 8> memory;
    uint64_t sequence = 0;
    std::array<uint8_t, kBufferSize> buffer{};
    size_t encodedLength = 0;
    std::string path;

    SparkplugNodeState();
    /// The word at a byte offset of the SD image.
    [[nodiscard]] uint16_t& StatusWord(size_t byteOffset) { return memory[6][byteOffset / 2]; }
    /// The last encoded payload.
    [[nodiscard]] std::span<const uint8_t> Encoded() const { return {buffer.data(), encodedLength}; }
};

/// The program-wide device state.
[[nodiscard]] SparkplugNodeState& SparkplugNode();

/// 0 when both birth payloads of the Sparkplug file were built and encoded, 1 otherwise.
int check_sparkplug_payload(const char* path);
/// Device-side steps on SparkplugNode(), each 0 for success and -1 for failure.
int load_sparkplug_file();
int publish_node_birth();
int build_device_birth();

/// Mode 2: a plain number to BCD; any other mode: BCD to a plain number.
[[nodiscard]] uint16_t ConvertBcd16(int mode, uint16_t word);
[[nodiscard]] uint32_t ConvertByPlaceValues(uint32_t value, const uint32_t* from, const uint32_t* to);
