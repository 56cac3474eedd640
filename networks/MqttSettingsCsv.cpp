/*
 * Turns the MQTT broker settings and topic list into CSV text and reads them back. The writer
 * functions each return one piece of text, and the caller joins the pieces into a file. On import,
 * MqttCsvLines turns the file's bytes into trimmed UTF-8 lines; the caller then passes the broker
 * value lines to ImportMqttBrokerLines and each topic line to ImportMqttTopicLine. Text lengths
 * are counted in the file's single-byte encoding, so they match the device's fixed-width fields.
 */
#include "networks/MqttSettingsCsv.h"

#include <arpa/inet.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "platform/base/Encoding.h"

namespace {

constexpr const char* kMqttCsvRule = "//-------------------------------------\r\n";

// At most count characters of the file's single-byte text.
std::string MqttCsvCut(const std::string& text, size_t count)
{
    const std::string bytes = plat::Utf8ToCp1252(text);
    return bytes.size() <= count ? text : plat::Cp1252ToUtf8(bytes.substr(0, count));
}

// Accepts only decimal digits, and an empty text reads as 0. Leading zeros are dropped before the
// five-digit limit, so "000080" gives 80 and "123456" is refused; the limit also keeps stoul far
// from overflow, and callers check the range.
bool MqttCsvDigits(const std::string& text, uint32_t& value)
{
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // With all zeros, find_first_not_of gives npos; the min with the size turns that into an empty
    // text, which reads as 0.
    const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (digits.size() > 5)
        return false;
    value = digits.empty() ? 0 : static_cast<uint32_t>(std::stoul(digits));
    return true;
}

// Each refusal is the offending line, its message and a blank line, so several refusals read as
// separate paragraphs.
void MqttCsvRefuse(std::string& errors, const std::string& line, const char* message)
{
    errors += line + "\r\n" + message + "\r\n\r\n";
}

}  // namespace

std::string MqttCsvBrokerSection(const MqttBrokerSettings& broker)
{
    std::string text = kMqttCsvRule;
    text += "//MQTT Broker\r\n";
    text += kMqttCsvRule;
    for (const char* comment : {"//Broker IP", "//Port Number", "//Keep alive Interval", "//Cliend ID", "//User Name",
                                "//Password"})
        text += std::string(comment) + "\r\n";
    text += kMqttCsvRule;
    // These six values are in the same order as the comment lines above and the indexes
    // ImportMqttBrokerLines reads. The last one is the password, always written empty.
    for (const std::string& value : {broker.address, std::to_string(broker.port), std::to_string(broker.keepAlive),
                                     broker.clientId, broker.userName, std::string()})
        text += value + "\r\n";
    return text;
}

std::string MqttCsvTopicHeader()
{
    std::string text = kMqttCsvRule;
    for (const char* line : {"//MQTT Topics\r\n", kMqttCsvRule, "//Topic Name,QoS,Retain\r\n", kMqttCsvRule})
        text += line;
    return text;
}

std::string MqttCsvTopicLine(const MqttTopic& topic)
{
    // QoS comes before retain, as in the header's "Topic Name,QoS,Retain".
    return QuoteCsvField(topic.name) + "," + std::to_string(topic.qos) + "," + std::to_string(topic.retain) + "\r\n";
}

// Expects only the value lines, in export order; a short list leaves the later fields as they
// were.
void ImportMqttBrokerLines(MqttBrokerSettings& broker, const std::vector<std::string>& lines, std::string& errors)
{
    if (lines.empty())
        return;
    in_addr parsed{};
    const uint32_t address = inet_pton(AF_INET, lines[0].c_str(), &parsed) == 1 ? ntohl(parsed.s_addr) : 0;
    if (address == 0 || address == 0xFFFFFFFFu)
        MqttCsvRefuse(errors, lines[0], "Unable to import Broker IP.");
    else
        broker.address = FormatString("%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                                      address & 0xFF);
    uint32_t value = 0;
    if (lines.size() >= 2) {
        // The port must be 1 to 65535, while the keep-alive interval below may also be 0.
        if (MqttCsvDigits(app_text::Trim(lines[1]), value) && value >= 1 && value <= 65535)
            broker.port = value;
        else
            MqttCsvRefuse(errors, lines[1], "Unable to import Port Number.");
    }
    if (lines.size() >= 3) {
        if (MqttCsvDigits(app_text::Trim(lines[2]), value) && value <= 65535)
            broker.keepAlive = value;
        else
            MqttCsvRefuse(errors, lines[2], "Unable to import Keep Alive Interval.");
    }
    if (lines.size() >= 4)
        broker.clientId = MqttCsvCut(app_text::Trim(lines[3]), MqttBrokerSettings::kClientIdSize - 1);
    if (lines.size() >= 5)
        broker.userName = MqttCsvCut(app_text::Trim(lines[4]), MqttBrokerSettings::kUserNameSize - 1);
    // An empty password line keeps the stored password, so importing an exported file, whose
    // password line is always empty, does not erase it.
    if (lines.size() >= 6)
        if (const std::string password = app_text::Trim(lines[5]); !password.empty())
            broker.password = MqttCsvCut(password, MqttBrokerSettings::kPasswordSize - 1);
}

std::string ImportMqttTopicLine(std::vector<MqttTopic>& topics, const std::string& line, size_t* index)
{
    std::vector<std::string> fields;
    // A line must split into exactly three fields. Any positive QoS or retain value becomes 1, and
    // anything else becomes 0.
    if (SplitCsvLine(line, fields) != 3)
        return line + "\r\nUnable to import topic.\r\n\r\n";
    MqttTopic topic;
    topic.name = MqttCsvCut(fields[0], 64);
    topic.qos = StringToInt(fields[1]) > 0 ? 1 : 0;
    topic.retain = StringToInt(fields[2]) > 0 ? 1 : 0;
    // Names are compared after the cut to 64, so two names that differ only beyond that length
    // count as the same topic.
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].name == topic.name) {
            topic.topicId = topics[i].topicId;
            topics[i] = topic;
            if (index != nullptr)
                *index = i;
            return {};
        }
    // The new ID is the last entry's ID plus one, not the largest ID: with IDs 1, 5, 2 the new
    // topic gets 3.
    topic.topicId = topics.empty() ? 1 : topics.back().topicId + 1;
    topics.push_back(topic);
    if (index != nullptr)
        *index = topics.size() - 1;
    return {};
}

// Splits at LF only and trims each line. Text after the last LF becomes a line, but a final LF
// adds no empty line, so "a\r\nb\n" gives "a" and "b".
std::vector<std::string> MqttCsvLines(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        const std::string raw(reinterpret_cast<const char*>(bytes.data()) + start, end - start);
        lines.push_back(app_text::Trim(plat::Cp1252ToUtf8(raw)));
        start = end + 1;
    }
    return lines;
}
