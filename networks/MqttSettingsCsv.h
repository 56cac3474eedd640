#pragma once
// The MQTT settings as CSV text: a broker section of one value per line and
// a topic section of one "name",qos,retain line per topic; lines that begin
// with "//" are comments and close the broker section. Lines end in CR LF.
// The password never leaves the program this way: its line is written empty.

#include <string>
#include <vector>

#include "app/TextUtil.h"
#include "networks/MqttConfiguration.h"

/// The comment block and the broker value lines (password left empty).
[[nodiscard]] std::string MqttCsvBrokerSection(const MqttBrokerSettings& broker);
/// The comment block that opens the topic section.
[[nodiscard]] std::string MqttCsvTopicHeader();
/// One topic line: the quoted name (quotes inside doubled), QoS, retain.
[[nodiscard]] std::string MqttCsvTopicLine(const MqttTopic& topic);

/// Takes the broker value lines into the record; each value that cannot be
/// taken keeps its field and adds its line and message to errors.
void ImportMqttBrokerLines(MqttBrokerSettings& broker, const std::vector<std::string>& lines, std::string& errors);
/// Takes one topic line: a topic of the same name is replaced (keeping its
/// ID), another one appended with the next ID. Returns the error text, empty
/// on success; index tells the topic taken.
[[nodiscard]] std::string ImportMqttTopicLine(std::vector<MqttTopic>& topics, const std::string& line,
                                              size_t* index = nullptr);

/// The trimmed lines of a text file (CR LF or LF), in the file's single-byte
/// text, as UTF-8.
[[nodiscard]] std::vector<std::string> MqttCsvLines(const std::vector<uint8_t>& bytes);
