// The Modbus PDU functions over the PLC memory and the RTU frame collector.

#include "simulator/MemoryTypeTable.h"
#include "simulator/ModbusSlave.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sim;

namespace {

// Runs one request PDU, unit byte first, through ProcessModbusRequest and keeps only the n reply
// bytes it reports.
std::vector<uint8_t> Modbus(MemoryTypeTable& memory, const std::vector<uint8_t>& request)
{
    std::array<uint8_t, kModbusPduBytes> reply{};
    const size_t n = ProcessModbusRequest(request, memory, reply);
    return {reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(n)};
}

TEST(ModbusSlaveTest, FunctionsOverTheAddressMap)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> request;
        std::vector<uint8_t> reply;
    };
    // Exception replies carry the function with 0x80 set, plus the standard code 2 for an address
    // outside the map or 3 for a bad quantity, byte count or length. Coil bytes put the lowest
    // address in bit 0, so S0 and S2 give 0x05, and O1 and O9 give 0x02 in each of two bytes.
    // 0x2710 is 10000, 0x2AFC is 11004, and 0x07D1 is 2001.
    const std::vector<Case> cases = {
        {"coils 1000-1007 are S0-S7", {1, 1, 0x03, 0xE8, 0, 8}, {1, 1, 1, 0x05}},
        {"coils 0-9 are O0-O9, two bytes", {1, 1, 0, 0, 0, 10}, {1, 1, 2, 0x02, 0x02}},
        {"discrete inputs are I", {1, 2, 0, 0, 0, 3}, {1, 2, 1, 0x04}},
        {"holding registers are R", {1, 3, 0, 5, 0, 2}, {1, 3, 4, 0x12, 0x34, 0x00, 0x07}},
        {"holding 10000 is OR0", {1, 3, 0x27, 0x10, 0, 1}, {1, 3, 2, 0xBE, 0xEF}},
        {"holding 11004 is SR4", {1, 3, 0x2A, 0xFC, 0, 1}, {1, 3, 2, 0, 111}},
        {"input registers are IR", {1, 4, 0, 63, 0, 1}, {1, 4, 2, 0, 9}},
        {"ten registers from 8185 pass R's end", {1, 3, 0x1F, 0xF9, 0, 10}, {1, 0x83, 2}},
        {"a range across two areas", {1, 1, 0, 120, 0, 10}, {1, 0x81, 2}},
        {"input register 64 is outside", {1, 4, 0, 64, 0, 1}, {1, 0x84, 2}},
        {"function 7", {1, 7}, {1, 0x87, 2}},
        {"126 registers pass the standard's limit", {1, 3, 0, 0, 0, 126}, {1, 0x83, 3}},
        {"2001 coils pass it", {1, 1, 0, 0, 0x07, 0xD1}, {1, 0x81, 3}},
        {"quantity 0", {1, 3, 0, 0, 0, 0}, {1, 0x83, 3}},
        {"a byte count that does not match", {1, 16, 0, 0, 0, 2, 3, 0, 1, 0, 2}, {1, 0x90, 3}},
        {"a request shorter than its byte count", {1, 15, 0, 0, 0, 9, 2, 0xFF}, {1, 0x8F, 3}},
        {"a read with bytes after it", {1, 3, 0, 0, 0, 1, 0}, {1, 0x83, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh memory for each case keeps one case's writes out of the next.
        MemoryTypeTable memory;
        memory.SetIdentityRegisters();
        // SR4 is set after SetIdentityRegisters, so the expected 111 does not depend on what that
        // call writes.
        memory.Array(mem::SR)[4] = 111;
        (void)memory.Write(mem::S, 0, 1);
        (void)memory.Write(mem::S, 2, 1);
        (void)memory.Write(mem::O, 1, 1);
        (void)memory.Write(mem::O, 9, 1);
        (void)memory.Write(mem::I, 2, 1);
        (void)memory.Write(mem::R, 5, 0x1234);
        (void)memory.Write(mem::R, 6, 7);
        (void)memory.Write(mem::OR, 0, 0xBEEF);
        (void)memory.Write(mem::IR, 63, 9);
        EXPECT_EQ(Modbus(memory, c.request), c.reply);
    }
}

TEST(ModbusSlaveTest, WritesLandInMemoryAndEchoTheRequest)
{
    MemoryTypeTable memory;
    // 0x0BBB is coil 3003. The value word 0x0001 sets it, and the reply echoes the request.
    EXPECT_EQ(Modbus(memory, {1, 5, 0x0B, 0xBB, 0x00, 0x01}), (std::vector<uint8_t>{1, 5, 0x0B, 0xBB, 0x00, 0x01}));
    EXPECT_EQ(memory.Read(mem::SD, sys::SD_Run), 1);  // coil 3003 is RUN
    // 0x2711 is holding register 10001, which is OR1.
    EXPECT_EQ(Modbus(memory, {1, 6, 0x27, 0x11, 0xAB, 0xCD}), (std::vector<uint8_t>{1, 6, 0x27, 0x11, 0xAB, 0xCD}));
    EXPECT_EQ(memory.Read(mem::OR, 1), 0xABCD);
    // Ten coils from 1000 need two data bytes: 0x05 sets S0 and S2, and 0x02 in the second byte
    // sets S9.
    EXPECT_EQ(Modbus(memory, {1, 15, 0x03, 0xE8, 0, 10, 2, 0x05, 0x02}), (std::vector<uint8_t>{1, 15, 0x03, 0xE8, 0, 10}));
    EXPECT_EQ(memory.Read(mem::S, 0), 1);
    EXPECT_EQ(memory.Read(mem::S, 1), 0);
    EXPECT_EQ(memory.Read(mem::S, 2), 1);
    EXPECT_EQ(memory.Read(mem::S, 9), 1);
    // The words 0x0001 and 0xFFFE go to R100 and R101, each sent high byte first.
    EXPECT_EQ(Modbus(memory, {1, 16, 0, 100, 0, 2, 4, 0, 1, 0xFF, 0xFE}), (std::vector<uint8_t>{1, 16, 0, 100, 0, 2}));
    EXPECT_EQ(memory.Read(mem::R, 100), 1);
    EXPECT_EQ(memory.Read(mem::R, 101), 0xFFFE);
    // A refused write changes nothing.
    EXPECT_EQ(Modbus(memory, {1, 16, 0x1F, 0xFF, 0, 2, 4, 0, 9, 0, 9}), (std::vector<uint8_t>{1, 0x90, 2}));
    // Two registers from 0x1FFF run past the map, so the request gets exception 2. R8191, which
    // lies inside the map, keeps 0, so no part of the write is applied.
    EXPECT_EQ(memory.Read(mem::R, 8191), 0);
}

TEST(ModbusSlaveTest, RtuFramesByLengthCrcAndStation)
{
    // The CRC goes on the wire low byte first, 0xC5 then 0xCD, as in the frame below.
    EXPECT_EQ(ModbusCrc16(std::vector<uint8_t>{1, 3, 0, 0, 0, 10}), 0xCDC5);
    RtuFrameCollector rtu;
    const std::vector<uint8_t> read = {1, 3, 0, 0, 0, 10, 0xC5, 0xCD};
    uint32_t now = 0;
    bool done = false;
    // Bytes arrive 1 ms apart with 5 as the last argument; the eighth byte completes a frame for
    // station 1, and the call reports true.
    for (const uint8_t b : read)
        done = rtu.ReceiveRtuFrame(b, 1, now++, 5);
    EXPECT_TRUE(done);
    EXPECT_EQ(std::vector<uint8_t>(rtu.Frame().begin(), rtu.Frame().end()), read);
    // Another station's frame, a bad CRC, and a frame broken by a gap are dropped.
    for (const uint8_t b : read)
        done = rtu.ReceiveRtuFrame(b, 2, now++, 5);
    EXPECT_FALSE(done);
    std::vector<uint8_t> bad = read;
    // Flipping one bit of the CRC's high byte makes the check fail.
    bad[7] ^= 1;
    for (const uint8_t b : bad)
        done = rtu.ReceiveRtuFrame(b, 1, now++, 5);
    EXPECT_FALSE(done);
    for (size_t k = 0; k < 4; ++k)
        (void)rtu.ReceiveRtuFrame(read[k], 1, now++, 5);
    // A 10 ms pause, above the 5 passed in, breaks off the four-byte partial frame, so the full
    // frame after it is taken on its own.
    now += 10;
    for (const uint8_t b : read)
        done = rtu.ReceiveRtuFrame(b, 1, now++, 5);
    EXPECT_TRUE(done);
    // Functions 15 and 16 grow the frame by their byte count.
    std::vector<uint8_t> write = {1, 16, 0, 0, 0, 1, 2, 0x12, 0x34};
    const uint16_t crc = ModbusCrc16(write);
    write.push_back(static_cast<uint8_t>(crc));
    write.push_back(static_cast<uint8_t>(crc >> 8));
    for (size_t k = 0; k < write.size(); ++k)
        done = rtu.ReceiveRtuFrame(write[k], 1, now++, 5);
    EXPECT_TRUE(done);
    EXPECT_EQ(rtu.Frame().size(), write.size());
}

}  // namespace
