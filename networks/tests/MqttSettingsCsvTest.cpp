// The MQTT settings as CSV text: the lines written, the broker values and
// topic lines read back with each refusal the import reports.

#include <gtest/gtest.h>

#include "networks/MqttSettingsCsv.h"

namespace {

TEST(MqttSettingsCsvTest, ExportWritesTheSectionsWithoutThePassword)
{
    MqttBrokerSettings broker;
    broker.clientId = "cell-1";
    broker.userName = "op";
    broker.password = "secret";
    // Every line of the export, comment or value, ends with CRLF.
    const std::string text = MqttCsvBrokerSection(broker) + MqttCsvTopicHeader() +
                             MqttCsvTopicLine({"a \"b\",c", 0, 1, 1}) + MqttCsvTopicLine({"", 1, 0, 2});
    const std::string rule = "//-------------------------------------\r\n";
    // Broker values follow the header rule in the order of the comment lines, and the password
    // line is empty whatever the password holds. Topic lines put QoS before retain. A name with a
    // comma or quote is quoted with its quotes doubled, and an empty name gives an empty field.
    EXPECT_EQ(text, rule + "//MQTT Broker\r\n" + rule +
                        "//Broker IP\r\n//Port Number\r\n//Keep alive Interval\r\n//Cliend ID\r\n//User Name\r\n"
                        "//Password\r\n" +
                        rule + "192.168.0.1\r\n1883\r\n30\r\ncell-1\r\nop\r\n\r\n" + rule + "//MQTT Topics\r\n" +
                        rule + "//Topic Name,QoS,Retain\r\n" + rule + "\"a \"\"b\"\",c\",1,0\r\n,0,1\r\n");
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(MqttSettingsCsvTest, SplitCsvLineFields)
{
    struct SplitCase {
        const char* line;
        std::vector<std::string> fields;
    };
    // The cases cover plain fields, a quoted comma, doubled quotes, a short line, a trailing comma
    // that adds no empty field, and an empty line with no fields; the return value is the field
    // count.
    for (const SplitCase& test : {SplitCase{"x,1,1", {"x", "1", "1"}}, SplitCase{"\"a,b\",0,1", {"a,b", "0", "1"}},
                                  SplitCase{"\"say \"\"hi\"\"\",1,0", {"say \"hi\"", "1", "0"}},
                                  SplitCase{"a,1", {"a", "1"}}, SplitCase{"a,1,", {"a", "1"}}, SplitCase{"", {}}}) {
        SCOPED_TRACE(test.line);
        std::vector<std::string> fields;
        EXPECT_EQ(SplitCsvLine(test.line, fields), test.fields.size());
        EXPECT_EQ(fields, test.fields);
    }
}

TEST(MqttSettingsCsvTest, BrokerLinesAreTakenOrReported)
{
    MqttBrokerSettings broker;
    broker.password = "kept";
    std::string errors;
    // A leading zero in the port is accepted, an empty keep-alive line sets 0, the client id is
    // trimmed, and an empty sixth line leaves the password as it was.
    ImportMqttBrokerLines(broker, {"10.0.0.7", "01883", "", " id ", "user", ""}, errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(broker.address, "10.0.0.7");
    EXPECT_EQ(broker.port, 1883u);
    EXPECT_EQ(broker.keepAlive, 0u);
    EXPECT_EQ(broker.clientId, "id");
    EXPECT_EQ(broker.userName, "user");
    EXPECT_EQ(broker.password, "kept") << "an empty sixth line leaves it";
    ImportMqttBrokerLines(broker, {"10.0.0.7", "1", "1", "", "", "new"}, errors);
    EXPECT_EQ(broker.password, "new");

    struct RefusalCase {
        std::vector<std::string> lines;
        std::string errors;
    };
    // Each refused line is reported as the line, CRLF, the message and a blank CRLF line, and
    // reports pile up in order. The IP must be a non-zero dotted address, the port 1 to 65535, and
    // the keep-alive a number. A shorter list imports only the lines given and reports nothing for
    // the rest.
    for (const RefusalCase& test :
         {RefusalCase{{"0.0.0.0"}, "0.0.0.0\r\nUnable to import Broker IP.\r\n\r\n"},
          RefusalCase{{"broker.plant"}, "broker.plant\r\nUnable to import Broker IP.\r\n\r\n"},
          RefusalCase{{"10.0.0.8", "0"}, "0\r\nUnable to import Port Number.\r\n\r\n"},
          RefusalCase{{"10.0.0.8", "65536", "x1"},
                      "65536\r\nUnable to import Port Number.\r\n\r\nx1\r\nUnable to import Keep Alive Interval.\r\n\r\n"}}) {
        SCOPED_TRACE(test.lines[0]);
        MqttBrokerSettings before;
        before.address = "10.9.9.9";
        MqttBrokerSettings imported = before;
        std::string report;
        ImportMqttBrokerLines(imported, test.lines, report);
        EXPECT_EQ(report, test.errors);
        // Refused values leave the earlier settings in place; the address is checked only in the
        // cases where the IP line itself was refused.
        EXPECT_EQ(imported.port, before.port);
        EXPECT_EQ(imported.keepAlive, before.keepAlive);
        if (test.lines[0] != "10.0.0.8")
            EXPECT_EQ(imported.address, "10.9.9.9");
    }
}

TEST(MqttSettingsCsvTest, TopicLinesReplaceByNameOrAppend)
{
    std::vector<MqttTopic> topics = {{"a", 0, 0, 4}};
    size_t index = 9;
    // A name already in the list ("a") updates QoS and retain in place, keeps id 4, and writes the
    // entry's index 0 through the pointer.
    EXPECT_EQ(ImportMqttTopicLine(topics, "\"a\",1,1", &index), "");
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(topics[0].topicId, 4u);
    EXPECT_EQ(topics[0].qos, 1);
    EXPECT_EQ(topics[0].retain, 1);
    // Names match case-sensitively, so "A" is appended with the next id, the largest existing id 4
    // plus one; the retain of 2 is stored as 1.
    EXPECT_EQ(ImportMqttTopicLine(topics, "A,yes,2", &index), "");
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[1].topicId, 5u);
    EXPECT_EQ(topics[1].qos, 0) << "a text that is no number counts as 0";
    EXPECT_EQ(topics[1].retain, 1);
    // A line with fewer than three fields is refused, and the message quotes the line; the index
    // pointer may be left out.
    EXPECT_EQ(ImportMqttTopicLine(topics, "x,1"), "x,1\r\nUnable to import topic.\r\n\r\n");
    EXPECT_EQ(ImportMqttTopicLine(topics, ""), "\r\nUnable to import topic.\r\n\r\n");
    EXPECT_EQ(topics.size(), 2u);
}

TEST(MqttSettingsCsvTest, LinesAreSplitAndTrimmed)
{
    const std::string text = " a \r\n\r\nb\nc";
    // LF and CRLF both end a line, and the last line needs no terminator. Spaces around a line are
    // trimmed and empty lines are kept.
    EXPECT_EQ(MqttCsvLines({text.begin(), text.end()}), (std::vector<std::string>{"a", "", "b", "c"}));
}

}  // namespace
