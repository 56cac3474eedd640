/*
 * Checks how MessageOutput turns a message body into text and sends it. BuildMessageText expands
 * escape records against MemoryTypeTable values and puts a header made from the body's address
 * bytes in front. FindMessageBody picks a body out of a database image by message number, and
 * SendMessages drives both onto a paced SerialChannel. The helpers Body and Database build those
 * byte images by hand, so each test controls every byte. BuildMessageText keeps state between
 * calls: called again with the same body, number and memory values, it returns an empty string.
 */
#include "simulator/MessageOutput.h"

#include "simulator/MemoryTypeTable.h"
#include "simulator/SerialChannel.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Lays out a body with the address big-endian in bytes 0-1, byte 2 left at zero, the content from
// byte 3 and one closing zero byte; Body(0x1001, {'A'}) gives 10 01 00 41 00.
std::vector<uint8_t> Body(uint16_t address, std::vector<uint8_t> content)
{
    std::vector<uint8_t> b(3 + content.size() + 1);
    b[0] = static_cast<uint8_t>(address >> 8);
    b[1] = static_cast<uint8_t>(address);
    std::copy(content.begin(), content.end(), b.begin() + 3);
    return b;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Builds a database image: a 14-byte header, the default body, then one record per entry holding a
// 16-bit length, a 32-bit number and the body, all big-endian. Bytes 0-3 hold the total size, 4-7
// the entry count and 8-9 the value w.
std::vector<uint8_t> Database(const std::vector<uint8_t>& defaultBody,
                              const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& entries)
{
    std::vector<uint8_t> db(14, 0);
    db.insert(db.end(), defaultBody.begin(), defaultBody.end());
    // w is the distance from byte 8 to the first entry record. With the 11-byte default body of
    // DEFAULT the image is 25 bytes here, so w is 17.
    const size_t w = db.size() - 8;
    for (const auto& [number, body] : entries) {
        // The length counts its own two bytes and the four number bytes as well as the body: the
        // 9-byte body of SEVEN gives 15.
        const size_t length = 6 + body.size();
        db.push_back(static_cast<uint8_t>(length >> 8));
        db.push_back(static_cast<uint8_t>(length));
        for (int shift = 24; shift >= 0; shift -= 8)
            db.push_back(static_cast<uint8_t>(number >> shift));
        db.insert(db.end(), body.begin(), body.end());
    }
    // The header is filled in last, once the total size is known.
    const size_t total = db.size();
    for (int k = 0; k < 4; ++k) {
        db[static_cast<size_t>(k)] = static_cast<uint8_t>(total >> (24 - 8 * k));
        db[4 + static_cast<size_t>(k)] = static_cast<uint8_t>(entries.size() >> (24 - 8 * k));
    }
    db[8] = static_cast<uint8_t>(w >> 8);
    db[9] = static_cast<uint8_t>(w);
    return db;
}

}  // namespace

TEST(MessageOutput, HeaderAndEscapesFromMemory)
{
    // R0 holds -12 as 0xFFF4, and R2 and R3 pack ABC high byte first with a zero byte ending it.
    MemoryTypeTable m;
    (void)m.Write(mem::R, 0, static_cast<uint16_t>(-12));
    (void)m.Write(mem::R, 1, 1);
    (void)m.Write(mem::R, 2, 0x4142);
    (void)m.Write(mem::R, 3, 0x4300);
    std::vector<uint8_t> content = Text("T=");
    // With R0 read as signed, -12 comes out as -0012 in width 4.
    content.insert(content.end(), {27, 11, 2, mem::R, 0, 0, 1, 4, 0, 0, 0x21, 0});  // signed 16, width 4
    content.insert(content.end(), {' '});
    // R1 is 1, so this record yields ON rather than OFF.
    content.insert(content.end(), {27, 14, 1, mem::R, 0, 1, 'O', 'N', 0, 'O', 'F', 'F', 0, 0, 0x22});
    content.insert(content.end(), {27, 7, 3, mem::R, 0, 2, 0x23, 0});             // text from R2
    // The 27 of an unknown kind is dropped and the bytes after it pass through as plain text, as
    // the \x05\x09xyz tail of the expected string shows.
    content.insert(content.end(), {27, 5, 9, 'x', 'y', 'z'});                     // unknown kind: read on
    MessageOutput out;
    const std::string text = out.BuildMessageText(Body(0x2003, content), 1, m);
    // The address 0x2003 appears in the header as 020003.
    EXPECT_EQ(text, std::string("^A020003T=-0012 ONABC") + "\x05\x09xyz");
}

TEST(MessageOutput, UnchangedMessageIsNotSentAgain)
{
    MemoryTypeTable m;
    const auto body = Body(0x1001, {27, 11, 2, mem::R, 0, 0, 3, 0, 0, 0, 0x41, 0});
    MessageOutput out;
    EXPECT_EQ(out.BuildMessageText(body, 4, m), "^A010001" "0");
    // The same body, number and memory values a second time give an empty string, so the text is
    // not sent twice.
    EXPECT_EQ(out.BuildMessageText(body, 4, m), "");
    (void)m.Write(mem::R, 0, 9);
    // A changed value in R0 changes the text, so it is built again.
    EXPECT_EQ(out.BuildMessageText(body, 4, m), "^A010001" "9");
    // A new message number also gives the text again, though its content has not changed.
    EXPECT_EQ(out.BuildMessageText(body, 5, m), "^A010001" "9");  // another message number
}

TEST(MessageOutput, TextIsCutAt254AndEscapesStayInsideTheBody)
{
    MemoryTypeTable m;
    MessageOutput out;
    // The header plus 400 characters is cut to 254 characters in all.
    EXPECT_EQ(out.BuildMessageText(Body(0, std::vector<uint8_t>(400, 'A')), 1, m).size(), 254u);
    const std::vector<uint8_t> cutEscape = {0, 0, 0, 'Z', 27, 5, 2};  // escape record beyond the body
    // This body has no closing zero and its escape record is cut off by the end of the body, so
    // the escape bytes are copied as they stand.
    EXPECT_EQ(out.BuildMessageText(cutEscape, 2, m), std::string("^A000000Z\x1b\x05\x02"));
}

TEST(MessageOutput, DatabaseLookupAndDefault)
{
    const auto db = Database(Body(0, Text("DEFAULT")), {{7, Body(0, Text("SEVEN"))}, {9, Body(0, Text("NINE"))}});
    const auto nine = FindMessageBody(db, 9);
    EXPECT_FALSE(nine.isDefault);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(nine.body.data() + 3)), "NINE");
    const auto none = FindMessageBody(db, 8);
    EXPECT_TRUE(none.isDefault);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(none.body.data() + 3)), "DEFAULT");
    auto damaged = db;
    // Bytes 4-7 hold the entry count. Raising byte 5 claims far more entries than exist, yet the
    // lookup still ends at the data and returns the default body.
    damaged[5] = 0x7F;  // a count far beyond the entries present
    EXPECT_TRUE(FindMessageBody(damaged, 8).isDefault);
    // An image shorter than its header also yields the default.
    EXPECT_TRUE(FindMessageBody(std::vector<uint8_t>(5, 0), 1).isDefault);
}

TEST(MessageOutput, SendMessagesWritesPacedText)
{
    uint32_t now = 0;
    // The clock reads the local now, so the test moves time by assignment.
    TickClock clock([&] { return now; });
    MemoryTypeTable m;
    std::vector<uint8_t> sent;
    SerialChannel serial(1024, [&](uint8_t b) { sent.push_back(b); });
    const auto db = Database(Body(0, Text("IDLE")), {{3, Body(0x1001, Text("HELLO"))}});
    MessageOutput out;
    // SD_MessageOn is still clear, so nothing is queued.
    out.SendMessages(m, db, serial, clock);
    EXPECT_TRUE(serial.TransmitIdle());  // SD4 off: nothing sent
    (void)m.Write(mem::SD, sys::SD_MessageOn, 1);
    (void)m.Write(mem::SR, sys::SR_MessageNumber, 3);
    // With SD_MessageOn set and message 3 present, sending starts: SD_MessageSending is set,
    // SD_DefaultMessage is cleared and Mode reports 3.
    out.SendMessages(m, db, serial, clock);
    EXPECT_EQ(m.Read(mem::SD, sys::SD_MessageSending), 1);
    EXPECT_EQ(m.Read(mem::SD, sys::SD_DefaultMessage), 0);
    EXPECT_EQ(out.Mode(), 3);
    now = 30;
    // Twenty paced byte slots at time 30 are enough for all 13 characters of the text.
    for (int k = 0; k < 20; ++k)
        serial.SendPacedByte(clock);
    EXPECT_EQ(std::string(sent.begin(), sent.end()), "^A010001HELLO");
    (void)m.Write(mem::SR, sys::SR_MessageNumber, 4);
    out.SendMessages(m, db, serial, clock);  // the send timer (13 x 18 ms) still runs
    EXPECT_EQ(m.Read(mem::SD, sys::SD_MessageSending), 1);
    now = 30 + 13 * 18;
    // Once the timer has run out, message 4 is looked up. It is not in the image, so the default
    // body is used and SD_DefaultMessage is set.
    out.SendMessages(m, db, serial, clock);
    EXPECT_EQ(m.Read(mem::SD, sys::SD_DefaultMessage), 1);
    EXPECT_TRUE(out.OutputBusy(m, serial));
}
